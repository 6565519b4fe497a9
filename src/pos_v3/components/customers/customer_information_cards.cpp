/*
 * Turns the customer of the current sales transaction into a list of title and value cards, plus
 * one credit line as text. A state change of the sales controller re-attaches the model to the
 * current transaction and its balance object; a change of the customer or the balance leads
 * straight to a rebuild. The rebuild collects a fresh snapshot, compares it with the kept one and
 * resets the list only when they differ or the list is still empty. Cards and credit line are both
 * made from the kept snapshot, so they show the same balance.
 */
#include "customer_information_cards.h"

#include "api/models/money.h"
#include "app/core/app_localizations.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/transactions/sales_transaction_controller.h"

using namespace Qt::StringLiterals;

namespace
{
constexpr qreal WideScreen = 1200;
} // namespace

CustomerInformationCards::CustomerInformationCards(SalesTransactionController &sales, QObject *parent)
    : QAbstractListModel(parent)
    , m_sales(sales)
{
    connect(&sales, &StateControllerBase::stateChanged, this, &CustomerInformationCards::followTransaction);
    followTransaction();
}

// Moves the change connections to the current transaction and its balance, then refreshes. The
// QPointer members read as null once their object is destroyed, so a new object at the same
// address still counts as different and gets connected.
void CustomerInformationCards::followTransaction()
{
    SalesTransactionViewModel *transaction = &m_sales.currentTransaction();
    if (transaction != m_transaction) {
        if (m_transaction) {
            // Without this, a replaced transaction that is still alive would keep triggering
            // refreshes here.
            disconnect(&m_transaction->selectedCustomer, nullptr, this, nullptr);
        }
        m_transaction = transaction;
        connect(&transaction->selectedCustomer, &ObservableBase::changed, this, &CustomerInformationCards::refresh);
    }
    // The balance belongs to the loaded state, which the states of a checkout share.
    const auto state = transaction->loadedState();
    QObject *balance = state ? state->customerBalance.get() : nullptr;
    if (balance != m_balanceSource) {
        if (m_balanceSource) {
            disconnect(m_balanceSource, nullptr, this, nullptr);
        }
        m_balanceSource = balance;
        if (balance) {
            connect(state->customerBalance.get(), &ObservableBase::changed, this, &CustomerInformationCards::refresh);
        }
    }
    // Runs even when neither object was replaced, since the currency and the ZATCA flag have no
    // connection of their own and are picked up only by reading them again.
    refresh();
}

QString CustomerInformationCards::creditText() const
{
    const POSCustomerBalance &balance = m_information.balance;
    // A credit overdrawn keeps its minus in front inside the Arabic line.
    const QString available = leftToRightNumber(DoubleExtensionHelper::asFixed(balance.availableCredit));
    const QString limit = leftToRightNumber(DoubleExtensionHelper::asFixed(balance.creditLimit));
    return localized(u"available_credit"_s) + u": "_s + available + u"   "_s + localized(u"credit_limit"_s) + u": "_s
        + limit;
}

void CustomerInformationCards::refresh()
{
    CustomerInformation information;
    const auto customer = m_transaction ? m_transaction->selectedCustomer.value() : std::nullopt;
    const auto state = m_transaction ? m_transaction->loadedState() : nullptr;
    information.currency = m_sales.profileData().currency;
    information.isZatcaEnabled = m_sales.profileData().isZatcaEnabled;
    if (state) {
        information.balance = state->customerBalance->value();
    }
    if (customer) {
        information.name = customer->title;
        information.number = customer->id;
        information.phone = customer->phone;
        information.groupTitle = customer->customerGroup ? std::optional(customer->customerGroup->title) : std::nullopt;
        if (customer->zatcaConfig) {
            information.vatNumber = customer->zatcaConfig->vat;
            const auto &ids = customer->zatcaConfig->buyerIds;
            // The match is exact and the first hit wins: with the type codes "TIN", "CRN", "CRN"
            // the second entry is taken, and a lower-case "crn" is not found.
            const auto crn = std::ranges::find(ids, u"CRN"_s, &CustomerZatcaBuyersIds::typeCode);
            if (crn != ids.end()) {
                information.buyerId = *crn;
            }
        }
    }
    // The empty-list test makes the first run build the cards even when the snapshot equals a
    // default one. After that an equal snapshot returns early, because a model reset makes the
    // views build their delegates anew.
    if (information == m_information && !m_cards.isEmpty()) {
        return;
    }
    // Stored before cards() is called, because cards() reads m_information and not the local
    // snapshot.
    m_information = information;
    beginResetModel();
    m_cards = cards();
    endResetModel();
    Q_EMIT creditTextChanged();
}

QList<CustomerInformationCards::Card> CustomerInformationCards::cards() const
{
    const CustomerInformation &info = m_information;
    const auto text = [](const std::optional<QString> &value) { return value.value_or(QString()); };
    const auto amount = [](double value) { return leftToRightNumber(DoubleExtensionHelper::asFixed(value)); };
    // These six come first in a fixed order, whatever the customer lacks; ZATCA adds one or two
    // more, so the list has six to eight rows.
    QList<Card> cards{
        {u"person"_s, localized(u"customer_name"_s), text(info.name), false},
        {u"numbers"_s, localized(u"customer_number"_s), text(info.number), false},
        {u"group"_s, localized(u"customerGroup"_s), text(info.groupTitle), false},
        {u"phone"_s, localized(u"phone_number"_s), text(info.phone), false},
        {u"credit_card"_s, localized(u"available_credit"_s), amount(info.balance.availableCredit), true},
        {u"credit_card"_s, localized(u"credit_limit"_s), amount(info.balance.creditLimit), true},
    };
    if (info.isZatcaEnabled) {
        cards.append({u"credit_card"_s, localized(u"vat_number"_s), text(info.vatNumber), false});
        if (info.buyerId) {
            // The stored type name is the server's English; the card reads in the cashier's language.
            cards.append({u"credit_card"_s, localized(u"crn"_s), info.buyerId->value, false});
        }
    }
    return cards;
}

int CustomerInformationCards::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant CustomerInformationCards::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const Card &card = m_cards.at(index.row());
    switch (role) {
    case IconRole:
        return card.icon;
    case TitleRole:
        return card.title;
    case ValueRole:
        return card.value;
    case AmountRole:
        return card.amount;
    case CurrencyIdRole:
        return m_information.currency.id;
    case CurrencyTitleRole:
        return m_information.currency.title;
    default:
        return {};
    }
}

QHash<int, QByteArray> CustomerInformationCards::roleNames() const
{
    return {{IconRole, "icon"},     {TitleRole, "title"},           {ValueRole, "value"},
            {AmountRole, "amount"}, {CurrencyIdRole, "currencyId"}, {CurrencyTitleRole, "currencyTitle"}};
}

qreal CustomerInformationCards::cardWidth(qreal screenWidth, bool landscape)
{
    // At 1500 in landscape a card is 240 wide (0.16). At exactly 1200, or at 1500 in portrait, the
    // factor is 0.25, which gives 300 and 375.
    return screenWidth * (landscape && screenWidth > WideScreen ? 0.16 : 0.25);
}
