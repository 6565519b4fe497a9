#pragma once

#include "pos_v3/domain_models/pos_transaction.h"
#include "pos_v3/pos_client.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <memory>

/**
 * @class OfferService
 * The offers of the last draft invoice with the user's choice, and the calls that make the server's
 * draft invoice follow that choice.
 */
class OfferService
{
public:
    OfferService(QList<Offer> offers, QUrl siteAddress, QString token);

    /// Replaces every offer by the given ones, in their order.
    void updateAvailableOffers(const QList<Offer> &offers);
    [[nodiscard]] const QList<Offer> &offers() const { return m_offers; }
    /// The offers the user keeps applied, in list order.
    [[nodiscard]] QList<Offer> getAppliedOffers() const;
    /// Some offer's choice differs from what the server applied.
    [[nodiscard]] bool hasOfferChanges() const;
    /// Flips the choice of the offer at that position and yields it; std::out_of_range outside the list.
    bool toggleOfferByIndex(qsizetype index);
    /// Sends each changed offer to the server, removals first, one call at a time; yields the failures'
    /// messages in call order. The offers keep their status: the caller validates again for the new list.
    [[nodiscard]] QCoro::Task<QStringList> updateOfferStatus(QString invoiceId);

private:
    QList<Offer> m_offers;
    std::shared_ptr<const POSClient> m_client;
};
