/*
 * Backs the controls that pass an order on: the payment kind menu, the hand-over to the cashier,
 * the credit-facility submission and the pick-slip list. The first three keep almost no state of
 * their own; they read the CashierCubit, and the submission also the sale's controller, whenever a
 * property is asked for, and re-emit the sources' signals as changed so that QML asks again.
 * Presses go the other way, each checked against the same conditions that the properties show. The
 * pick-slip list instead works on lines and options fixed when it is made.
 */
#include "order_hand_over.h"

#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "app/core/event_bus.h"
#include "api/models/money.h"
#include "pos_shared/amount_text.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/services/cart_service.h"
#include "pos_v3/transactions/cashier/cashier_cubit.h"
#include "pos_v3/transactions/pos_events.h"
#include "pos_v3/transactions/sales_transaction_controller.h"

using namespace Qt::StringLiterals;
using CashierEnums::CashierStatus;
using CashierEnums::SalesTransactionType;

namespace
{
// The position in this array is the menu index: entryKeys, checkedIndex and toggle all rely on it,
// so 0 is Cash, 1 prepayment and 2 creditFacility. A kind added here appears in all three.
constexpr SalesTransactionType Kinds[] = {SalesTransactionType::Cash, SalesTransactionType::prepayment,
                                          SalesTransactionType::creditFacility};
}

// Transaction type.

TransactionTypeSwitch::TransactionTypeSwitch(CashierCubit &cashier, bool disabledWhileOrderLoaded, QObject *parent)
    : QObject(parent)
    , m_cashier(cashier)
    , m_disabledWhileOrderLoaded(disabledWhileOrderLoaded)
{
    connect(&cashier, &CashierCubit::stateChanged, this, &TransactionTypeSwitch::changed);
}

QString TransactionTypeSwitch::titleKey() const
{
    const auto &selected = m_cashier.state().selectedTransactionType;
    return selected ? CashierEnums::salesTransactionTypeTitleKey(*selected)
                    : QStringLiteral(QT_TR_NOOP("transaction_type"));
}

QStringList TransactionTypeSwitch::entryKeys()
{
    QStringList keys;
    for (const SalesTransactionType kind : Kinds) {
        keys << CashierEnums::salesTransactionTypeTitleKey(kind);
    }
    return keys;
}

int TransactionTypeSwitch::checkedIndex() const
{
    const auto &selected = m_cashier.state().selectedTransactionType;
    for (int index = 0; index < int(std::size(Kinds)); ++index) {
        if (selected == Kinds[index]) {
            return index;
        }
    }
    return -1;
}

bool TransactionTypeSwitch::disabled() const
{
    const CashierState &state = m_cashier.state();
    // Both flags must be true for the switch to work; one false flag disables the whole menu, not
    // just its own entry. With both true and an order loaded, only a switch made with
    // disabledWhileOrderLoaded is disabled.
    return !(state.canUpdatePrepaymentFlag && state.canUpdateCreditFacilityFlag)
        || (m_disabledWhileOrderLoaded && state.orderDetails.has_value());
}

bool TransactionTypeSwitch::toggle(int index)
{
    if (disabled() || index < 0 || index >= int(std::size(Kinds))) {
        return false;
    }
    // Taken as a copy, because a reference into the holder's state could follow the update and
    // make the comparison below find no change. The holder may refuse the kind, so the event is
    // fired only when the selection really differs afterwards.
    const auto before = m_cashier.state().selectedTransactionType;
    m_cashier.updateTransactionType(Kinds[index]);
    if (m_cashier.state().selectedTransactionType == before) {
        return false;
    }
    eventBus().fire(TransactionChangedEvent{});
    return true;
}

// Send to cashier.

SendToCashierButton::SendToCashierButton(CashierCubit &cashier, Actions actions, QObject *parent)
    : QObject(parent)
    , m_cashier(cashier)
    , m_actions(std::move(actions))
    , m_status(cashier.state().sendToCashierStatus)
{
    connect(&cashier, &CashierCubit::stateChanged, this, &SendToCashierButton::onStateChanged);
}

bool SendToCashierButton::loading() const
{
    return m_cashier.state().sendToCashierStatus == CashierStatus::loading;
}

bool SendToCashierButton::enabled() const
{
    return m_actions.allowed() && !loading();
}

void SendToCashierButton::press()
{
    if (enabled()) {
        m_actions.press();
    }
}

void SendToCashierButton::onStateChanged()
{
    const CashierState &state = m_cashier.state();
    // The holder's signal also comes for changes unrelated to the hand-over, so the last seen
    // status decides whether there is something to report. Going from loading to error reports
    // once, and a further change that leaves the status at error reports nothing. The constructor
    // starts m_status from the present status, so a hand-over that ended earlier is not announced
    // again.
    if (state.sendToCashierStatus != m_status) {
        // Stored before the callback and the signals below, so that a state change they cause does
        // not report the same status twice.
        m_status = state.sendToCashierStatus;
        if (m_status == CashierStatus::error && state.sendToCashierErrorMessage
            && !state.sendToCashierErrorMessage->isEmpty()) {
            Q_EMIT errorRequested(*state.sendToCashierErrorMessage);
        } else if (m_status == CashierStatus::loaded) {
            m_actions.sent();
            Q_EMIT toastRequested(QStringLiteral(QT_TR_NOOP("sent_to_cashier_message")));
        }
    }
    // Emitted even when the status is unchanged, since enabled also depends on the screen's own
    // allowed callback.
    Q_EMIT changed();
}

// Credit facility.

SubmitCreditFacilityButton::SubmitCreditFacilityButton(SalesTransactionController &controller, CashierCubit &cashier,
                                                       QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_cashier(cashier)
{
    connect(&cashier, &CashierCubit::stateChanged, this, &SubmitCreditFacilityButton::changed);
    connect(&controller, &SalesTransactionController::stateChanged, this, &SubmitCreditFacilityButton::follow);
    connect(&controller.validated, &ObservableBase::changed, this, &SubmitCreditFacilityButton::changed);
    connect(&controller.cartService().selectedCartLine, &ObservableBase::changed, this,
            &SubmitCreditFacilityButton::changed);
    follow();
}

void SubmitCreditFacilityButton::follow()
{
    // The controller's current transaction can be replaced, so the connections to the former one
    // are dropped first. Without this, each state change would add another pair and one cart
    // change would emit changed several times.
    for (const auto &connection : std::as_const(m_followed)) {
        disconnect(connection);
    }
    SalesTransactionViewModel &transaction = m_controller.currentTransaction();
    m_followed = {connect(&transaction.cart, &POSCart::linesChanged, this, &SubmitCreditFacilityButton::changed),
                  connect(&transaction.hasCustomer, &ObservableBase::changed, this,
                          &SubmitCreditFacilityButton::changed)};
    // A replaced transaction may differ in lines and customer without either of its signals
    // firing, so the properties are read again here.
    Q_EMIT changed();
}

bool SubmitCreditFacilityButton::loading() const
{
    return m_cashier.state().submitCreditFacilityStatus == CashierStatus::loading;
}

bool SubmitCreditFacilityButton::enabled() const
{
    const auto &state = m_controller.state();
    const SalesTransactionViewModel &transaction = m_controller.currentTransaction();
    // Each condition has a signal wired to changed in the constructor or in follow. A condition
    // added here needs one too, or the button keeps showing its former state.
    const bool saleReady = !std::dynamic_pointer_cast<TransactionCreatedState>(state)
        && !std::dynamic_pointer_cast<TransactionSubmittedState>(state) && transaction.cart.isNotEmpty()
        && transaction.hasCustomer.value() && !m_controller.cartService().selectedCartLine.value()
        && m_controller.validated.value() && !loading();
    if (saleReady) {
        return true;
    }
    // Reached when any condition above fails: a loaded credit-facility order enables the button
    // even with an empty cart or an unvalidated sale.
    const auto &order = m_cashier.state().orderDetails;
    return order && order->isCreditFacility;
}

void SubmitCreditFacilityButton::press()
{
    // The loading check is not redundant: for a loaded credit-facility order enabled stays true
    // while a submission runs, so this is what stops a second press.
    if (loading() || !enabled()) {
        return;
    }
    bool creditAccepted = false;
    // A missing customer gets this far only through a loaded credit-facility order, because the
    // sale's own conditions require one.
    if (!m_controller.currentTransaction().hasCustomer.value()) {
        Q_EMIT errorRequested(localized(QStringLiteral(QT_TR_NOOP("select_customer_first"))));
    } else {
        creditAccepted = m_controller.customerHasEnoughCredit();
    }
    runDetached(m_cashier.submitCreditFacilityOrder(m_controller.currentTransaction().cart.isEmpty(), creditAccepted));
}

// Pick-slip preview.

PickSlipPreview::PickSlipPreview(QList<CartLinePtr> lines, Options options, QObject *parent)
    : QAbstractListModel(parent)
    , m_lines(std::move(lines))
    , m_options(std::move(options))
{
    // A location chosen from a row shows at once.
    for (qsizetype row = 0; row < m_lines.size(); ++row) {
        // Capturing the row number by value works because m_lines is not changed after
        // construction, so a line keeps its row. A change to this list that inserts or removes
        // lines would have to rewire these connections.
        const auto changed = [this, row] {
            const QModelIndex at = index(int(row));
            Q_EMIT dataChanged(at, at, {QuantityRole, LocationRole});
        };
        connect(m_lines.at(row).get(), &CartLine::pickingLocationChanged, this, changed);
        connect(m_lines.at(row).get(), &CartLine::enteredQuantityChanged, this, changed);
    }
}

void PickSlipPreview::tap(int row)
{
    if (m_options.onTap && row >= 0 && row < m_lines.size()) {
        m_options.onTap(m_lines.at(row));
    }
}

void PickSlipPreview::print()
{
    // The enabled and loading flags are those given at construction and are not updated here, so
    // the opener's later state does not reach an open preview.
    if (m_options.onPrintPickSlip && m_options.isPrintPickSlipEnabled && !m_options.isPickSlipLoading) {
        m_options.onPrintPickSlip();
    }
}

int PickSlipPreview::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant PickSlipPreview::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const CartLinePtr &line = m_lines.at(index.row());
    switch (role) {
    case ItemCodeRole:
        return line->id();
    case ItemNameRole:
        return line->title();
    case QuantityRole:
        // Formatted through Money, so QML receives the quantity as text and not as a number.
        return Money(line->enteredQuantity()).toString();
    case LocationRole: {
        // The location is optional; a line without one shows the translated "NA" instead of an
        // empty cell.
        const auto &location = line->pickingLocation();
        return location ? location->title : localized(u"NA"_s);
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> PickSlipPreview::roleNames() const
{
    return {{ItemCodeRole, "itemCode"}, {ItemNameRole, "itemName"}, {QuantityRole, "quantity"},
            {LocationRole, "location"}};
}
