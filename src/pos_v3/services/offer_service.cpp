/*
 * Keeps a list of offers in which isApplied carries the user's choice and status tells what the
 * server applied; comparing the two shows what has to be sent. Toggling changes the choice alone.
 * updateOfferStatus() sends the differences but leaves the list as it is, so hasOfferChanges()
 * goes on reporting them until updateAvailableOffers() brings new statuses.
 */
#include "offer_service.h"

#include "api/call_api.h"

#include <algorithm>
#include <stdexcept>

namespace
{
bool isAppliedOnServer(const Offer &offer)
{
    return offer.status == QLatin1StringView(Offer::AppliedStatus);
}
} // namespace

OfferService::OfferService(QList<Offer> offers, QUrl siteAddress, QString token)
    : m_offers(std::move(offers))
    , m_client(std::make_shared<const POSClient>(std::move(siteAddress), std::move(token)))
{
}

void OfferService::updateAvailableOffers(const QList<Offer> &offers)
{
    m_offers = offers;
}

QList<Offer> OfferService::getAppliedOffers() const
{
    QList<Offer> applied;
    std::ranges::copy_if(m_offers, std::back_inserter(applied), [](const Offer &offer) { return offer.isApplied->value(); });
    return applied;
}

bool OfferService::hasOfferChanges() const
{
    return std::ranges::any_of(m_offers, [](const Offer &offer) { return offer.isApplied->value() != isAppliedOnServer(offer); });
}

bool OfferService::toggleOfferByIndex(qsizetype index)
{
    if (index < 0 || index >= m_offers.size()) {
        throw std::out_of_range("offer index out of range");
    }
    const ObservableBool &flag = *m_offers.at(index).isApplied;
    m_offers[index].isApplied->setValue(!flag.value());
    return flag.value();
}

QCoro::Task<QStringList> OfferService::updateOfferStatus(QString invoiceId)
{
    // Removals go first, so that an offer that excludes another is gone before the other is applied. The
    // list keeps its order: the view's rows toggle offers by position.
    QList<Offer> offers = m_offers;
    // Offers not chosen come first and each group keeps its order: A on, B off, C on, D off
    // becomes B, D, A, C.
    std::ranges::stable_partition(offers, [](const Offer &offer) { return !offer.isApplied->value(); });
    QStringList failures;
    for (const Offer &offer : offers) {
        const bool apply = offer.isApplied->value();
        if (apply == isAppliedOnServer(offer)) {
            continue;
        }
        const ApplyOfferInputModel request{invoiceId, offer.name};
        // The lambda shares ownership of the client and copies the request, so a running call does
        // not lean on this service. The loop does: it reads m_client again for the next changed
        // offer.
        auto call = callApi([client = m_client, request, apply] { return client->updateOfferStatus(request, apply); });
        const auto result = co_await std::move(call);
        if (!result) {
            failures.append(result.error().message);
        }
    }
    co_return failures;
}
