#pragma once

#include "pos_v3/transactions/sales_transaction_states.h"

#include <QAbstractListModel>
#include <QMetaObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class SalesTransactionController;

/**
 * @class PaymentMethodSelector
 * The payment method cards of a sale, a return or a payment entry: one row per method with its title,
 * its picture, whether it is the selected one (by id) and the amount entered on it in the transaction's
 * currency. Choosing a card and the landscape double tap go to the owner's callbacks.
 */
class PaymentMethodSelector : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screen that shows the payment methods")

    /// @brief Cards other than the selected one show their amount.
    Q_PROPERTY(bool showAmounts READ showAmounts CONSTANT)

public:
    enum Role { MethodIdRole = Qt::UserRole + 1, TitleRole, IconRole, SelectedRole, AmountRole };
    Q_ENUM(Role)

    struct Source {
        std::function<PaymentMethodList()> methods;
        std::function<PaymentMethodPtr()> selected;
        /// The title written after each amount (the profile's currency).
        QString currencyTitle;
        std::function<void(const PaymentMethodPtr &)> choose;
        /// The landscape double tap on a card (after its tap chose it).
        std::function<void(const PaymentMethodPtr &)> doubleTap;
    };

    PaymentMethodSelector(Source source, bool showAmounts, QObject *parent = nullptr);

    /// The sales checkout's cards: a tap selects the method and, while nothing was paid yet, proposes the
    /// amount due on it (once per state); choosing "Cash" then runs `cashChosen` (the amount field takes
    /// the keys). A double tap puts the remaining amount on it. They follow the controller's payments and
    /// selection.
    [[nodiscard]] static std::unique_ptr<PaymentMethodSelector> forSales(SalesTransactionController &controller,
                                                                         std::function<void()> cashChosen = {},
                                                                         QObject *parent = nullptr);

    /// The picture of a method by its id ("Cash", "Credit Card", "Cheque", "Bank Draft"; a card otherwise).
    [[nodiscard]] static QUrl iconFor(const QString &methodId);

    [[nodiscard]] bool showAmounts() const { return m_showAmounts; }

    Q_INVOKABLE void choose(int row);
    Q_INVOKABLE void doubleTap(int row);
    /// The methods, their amounts or the selection changed.
    void reload();

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    Source m_source;
    bool m_showAmounts;
    PaymentMethodList m_methods;
    QList<QMetaObject::Connection> m_followed;
};
