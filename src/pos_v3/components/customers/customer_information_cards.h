#pragma once

#include "pos_v3/domain_models/pos_customer.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class SalesTransactionController;
class SalesTransactionViewModel;

/// What the landscape screens show about their customer.
struct CustomerInformation {
    std::optional<QString> name;
    std::optional<QString> number;
    std::optional<QString> phone;
    std::optional<QString> groupTitle;
    POSCustomerBalance balance;
    TitledItem currency;
    std::optional<QString> vatNumber;
    std::optional<CustomerZatcaBuyersIds> buyerId;
    bool isZatcaEnabled = false;

    bool operator==(const CustomerInformation &) const = default;
};

/**
 * @class CustomerInformationCards
 * The customer cards of the landscape sales and quotation screens, in order: name, number, group, phone,
 * available credit, credit limit and, with ZATCA, the VAT number and one buyer id (titled by its stored
 * type name). Missing texts show as empty cards. The cards follow the screen's transaction: its customer,
 * the customer's balance, the profile's currency and ZATCA flag. Both screens show the VAT number of the
 * customer's ZATCA settings and its first "CRN" buyer id.
 */
class CustomerInformationCards : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screen with its sales controller")
    /// @brief The portrait credit line: "available_credit: <amount>   credit_limit: <amount>".
    Q_PROPERTY(QString creditText READ creditText NOTIFY creditTextChanged)

public:
    enum Role {
        /// The card's icon: "person", "numbers", "group", "phone" or "credit_card".
        IconRole = Qt::UserRole + 1,
        /// The translated title (a buyer id's stored type name as it is).
        TitleRole,
        /// The text, or for an amount its two-decimal figure.
        ValueRole,
        /// The value is an amount in `currencyId`/`currencyTitle`.
        AmountRole,
        CurrencyIdRole,
        CurrencyTitleRole,
    };

    explicit CustomerInformationCards(SalesTransactionController &sales, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const CustomerInformation &information() const { return m_information; }
    [[nodiscard]] QString creditText() const;
    /// A card's width: 16 % of a landscape screen wider than 1200, else a quarter of it.
    Q_INVOKABLE [[nodiscard]] static qreal cardWidth(qreal screenWidth, bool landscape);

Q_SIGNALS:
    void creditTextChanged();

private:
    struct Card {
        QString icon;
        QString title;
        QString value;
        bool amount = false;
    };

    void followTransaction();
    void refresh();
    [[nodiscard]] QList<Card> cards() const;

    SalesTransactionController &m_sales;
    QPointer<SalesTransactionViewModel> m_transaction;
    QPointer<QObject> m_balanceSource;
    CustomerInformation m_information;
    QList<Card> m_cards;
};
