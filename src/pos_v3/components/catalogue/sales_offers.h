#pragma once

#include "pos_v3/transactions/items_offers_cubit.h"

#include <QAbstractListModel>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class SalesTransactionController;

/**
 * @class SalesOffers
 * The offers the server proposes for the sale, one card per offer: the cashier ticks the ones wanted
 * and applies them, which sends the changes and validates again. Shown in the landscape side pane
 * (opened with "show_offers") or, in portrait, in a sheet; the count row reads its summary.
 */
class SalesOffers : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sales screen")

    /// @brief The side pane shows the list.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    /// @brief "show_offers" (the button and the floating entry): an online sale with offers, not a cashier's.
    Q_PROPERTY(bool canShow READ canShow NOTIFY changed)
    Q_PROPERTY(int availableCount READ availableCount NOTIFY changed)
    Q_PROPERTY(int appliedCount READ appliedCount NOTIFY changed)
    /// @brief "offer_summary_format" with the available and applied counts.
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY changed)
    /// @brief The choices are being sent and the sale validated again.
    Q_PROPERTY(bool applying READ applying NOTIFY changed)

public:
    enum Role { NameRole = Qt::UserRole + 1, FieldsRole, AppliedRole };
    Q_ENUM(Role)

    /// The controller must outlive it.
    explicit SalesOffers(SalesTransactionController &controller, QObject *parent = nullptr);

    /// "offer_summary_format" filled with the two counts, available first.
    [[nodiscard]] static QString summary(int available, int applied);

    [[nodiscard]] bool shown() const { return m_sideBar.state().showOffersInSideBar; }
    [[nodiscard]] bool canShow() const;
    [[nodiscard]] int availableCount() const;
    [[nodiscard]] int appliedCount() const;
    [[nodiscard]] QString summaryText() const { return summary(availableCount(), appliedCount()); }
    [[nodiscard]] bool applying() const { return m_applying; }

    /// "show_offers": the side pane's list on or off.
    Q_INVOKABLE void toggleShown();
    /// The list's close icon: off, and no cart line stays selected.
    Q_INVOKABLE void close();
    /// Hides a shown list (a cart line chosen, a checkout, the next sale).
    Q_INVOKABLE void closeOffersList();
    /// Ticks or unticks the offer of the row.
    Q_INVOKABLE void toggle(int row);
    /// Sends the changed choices and validates again.
    Q_INVOKABLE void apply();

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void changed();

private:
    void takeOffers();
    QCoro::Task<> applyChoices();

    SalesTransactionController &m_controller;
    ItemsOffersCubit m_sideBar;
    QList<QMetaObject::Connection> m_flagConnections;
    bool m_applying = false;
};
