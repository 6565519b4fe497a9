/*
 * Feeds the cashier's pane from a CashierCubit it borrows by reference: it turns the cubit's
 * orders and invoices into card rows, passes the user's actions on and shows failures. Two signals
 * drive it: listsChanged rebuilds both row models, while stateChanged is compared with the last
 * seen state to decide about an error dialog. Row numbers from the view are looked up again in the
 * cubit's lists at the time of the call. Coroutines are started detached, and the return flow
 * checks after its waits whether the object still exists. The cubit must outlive this object.
 */
#include "landscape_cashier_side.h"

#include "app/core/coroutines.h"
#include "pos_v3/invoices/invoice_card.h"
#include "pos_v3/invoices/order_card.h"
#include "pos_v3/transactions/cashier/cashier_cubit.h"

#include <QPointer>

using namespace Qt::StringLiterals;

void CashierRowsModel::setRows(const QVariantList &rows)
{
    // updateRows() rebuilds both lists although one may be unchanged. Without this check, the
    // unchanged list would be reset too, and a view drops its delegates and position on a reset.
    if (rows == m_rows) {
        return;
    }
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int CashierRowsModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CashierRowsModel::data(const QModelIndex &index, int role) const
{
    // Another role, a row out of range or an index with a parent yields an empty value, so at()
    // below is reached with a valid row only.
    if (role != ItemRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    return m_rows.at(index.row());
}

QHash<int, QByteArray> CashierRowsModel::roleNames() const
{
    return {{ItemRole, "item"}};
}

// The last state starts as the cubit's present one, so a status that was already there does not
// count as a change. The lists may be filled by now, hence the first updateRows() without a
// signal.
LandscapeCashierSide::LandscapeCashierSide(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_last(m_services.cashier.state())
{
    connect(&m_services.cashier, &CashierCubit::stateChanged, this, &LandscapeCashierSide::onCashierChanged);
    connect(&m_services.cashier, &CashierCubit::listsChanged, this, &LandscapeCashierSide::updateRows);
    updateRows();
}

namespace
{
QString titleKeyOf(CashierCubit::Tab tab)
{
    switch (tab) {
    case CashierCubit::Tab::posItems:
        return u"item_list_title"_s;
    case CashierCubit::Tab::readyToPay:
        return u"ready_to_pay"_s;
    case CashierCubit::Tab::paid:
        break;
    }
    return u"returns"_s;
}
} // namespace

QStringList LandscapeCashierSide::tabTitles() const
{
    QStringList titles;
    for (const CashierCubit::Tab tab : m_services.cashier.tabs()) {
        titles << titleKeyOf(tab);
    }
    return titles;
}

QString LandscapeCashierSide::selectedTab() const
{
    return titleKeyOf(m_services.cashier.selectedTab());
}

bool LandscapeCashierSide::isBusy() const
{
    return m_services.cashier.state().getOrderDetailsStatus == CashierEnums::CashierStatus::loading;
}

QString LandscapeCashierSide::searchOrder() const
{
    return m_services.cashier.state().searchOrder.value_or(QString());
}

QString LandscapeCashierSide::searchInvoice() const
{
    return m_services.cashier.state().searchInvoice.value_or(QString());
}

void LandscapeCashierSide::updateRows()
{
    QVariantList orders;
    for (const OrderOut &order : m_services.cashier.readyToPayOrdersPagingController().items()) {
        orders.append(QVariant::fromValue(OrderCardData::of(order)));
    }
    m_orders.setRows(orders);
    QVariantList invoices;
    for (const InvoiceOut &invoice : m_services.cashier.getPaidInvoiceController().items()) {
        invoices.append(QVariant::fromValue(InvoiceCardData::of(invoice)));
    }
    m_invoices.setRows(invoices);
}

void LandscapeCashierSide::onCashierChanged()
{
    const CashierState &state = m_services.cashier.state();
    using Status = CashierEnums::CashierStatus;
    // Only a change of status can open a dialog. A new search text, or a new message under an
    // error that stays, just emits changed().
    const bool statusesChanged = state.getPaidInvoicesStatus != m_last.getPaidInvoicesStatus
        || state.getReadyToPayStatus != m_last.getReadyToPayStatus
        || state.getOrderDetailsStatus != m_last.getOrderDetailsStatus;
    // Stored before the signal goes out, so that a change set off by a handler is compared with
    // this state and not with the older one.
    m_last = state;
    Q_EMIT changed();
    if (!statusesChanged) {
        return;
    }
    // One dialog per change: the first failed of the paid invoices, the orders and the loaded order.
    const std::pair<Status, std::optional<QString>> failures[] = {
        {state.getPaidInvoicesStatus, state.getPaidInvoicesErrorMessage},
        {state.getReadyToPayStatus, state.getReadyToPayErrorMessage},
        {state.getOrderDetailsStatus, state.getOrderDetailsErrorMessage},
    };
    for (const auto &[status, message] : failures) {
        if (status == Status::error) {
            runDetached(m_services.showError(message.value_or(QString())));
            return;
        }
    }
}

void LandscapeCashierSide::tabSettled(int index)
{
    // The cubit decides whether the tab moves, so its answer before and after is compared. The
    // offers list closes in both cases.
    const CashierCubit::Tab before = m_services.cashier.selectedTab();
    m_services.cashier.updateSelectedTab(index);
    if (m_services.cashier.selectedTab() != before) {
        Q_EMIT selectedTabChanged();
    }
    m_services.closeOffersList();
}

void LandscapeCashierSide::reload()
{
    runDetached(m_services.cashier.reloadCashierData());
}

void LandscapeCashierSide::search(const QString &text)
{
    runDetached(m_services.cashier.search(text));
}

void LandscapeCashierSide::searchInvoices(const QString &text)
{
    runDetached(m_services.cashier.searchInvoice(text));
}

const OrderOut *LandscapeCashierSide::orderAt(int row) const
{
    const auto &orders = m_services.cashier.readyToPayOrdersPagingController().items();
    // The pointer leads into the cubit's own list and holds only until that list changes; use it
    // at once or copy the value.
    return row >= 0 && row < orders.size() ? &orders.at(row) : nullptr;
}

const InvoiceOut *LandscapeCashierSide::invoiceAt(int row) const
{
    const auto &invoices = m_services.cashier.getPaidInvoiceController().items();
    return row >= 0 && row < invoices.size() ? &invoices.at(row) : nullptr;
}

void LandscapeCashierSide::loadOrder(int row)
{
    if (const OrderOut *order = orderAt(row)) {
        runDetached(m_services.cashier.loadOrder(order->id, false, true));
    }
}

void LandscapeCashierSide::stopOrder(int row)
{
    if (const OrderOut *order = orderAt(row)) {
        runDetached(m_services.cashier.stopOrder(order->id));
    }
}

void LandscapeCashierSide::ordersShown(int row)
{
    auto &pager = m_services.cashier.readyToPayOrdersPagingController();
    // Reads ahead by three rows: with 20 rows loaded, row 17 or a later one asks for the next
    // page.
    if (row >= pager.items().size() - 3) {
        runDetached(pager.fetchNextPage());
    }
}

void LandscapeCashierSide::invoicesShown(int row)
{
    auto &pager = m_services.cashier.getPaidInvoiceController();
    if (row >= pager.items().size() - 3) {
        runDetached(pager.fetchNextPage());
    }
}

bool LandscapeCashierSide::showsApproval(int row) const
{
    const InvoiceOut *invoice = invoiceAt(row);
    return invoice && InvoiceCardRules::cashierShowsApproval(InvoiceCardData::of(*invoice));
}

bool LandscapeCashierSide::allowsReturn(int row) const
{
    const InvoiceOut *invoice = invoiceAt(row);
    return invoice && InvoiceCardRules::cashierAllowsReturn(InvoiceCardData::of(*invoice));
}

QCoro::Task<> LandscapeCashierSide::returnInvoice(int row)
{
    // Checked here again because the row may have changed since the button was drawn. A true
    // answer also means that the invoice exists, which the dereference below needs.
    if (!allowsReturn(row)) {
        co_return;
    }
    // A copy, because the list can be reloaded while the return screen is open.
    const InvoiceOut invoice = *invoiceAt(row);
    const QPointer<LandscapeCashierSide> self(this);
    co_await m_services.openReturn(invoice);
    if (!self) {
        co_return;
    }
    // The sale is cleared only after the return screen has closed, and the paid invoices are read
    // after that, so that they include what the return changed.
    co_await m_services.clearTransaction();
    if (!self) {
        co_return;
    }
    co_await m_services.cashier.refreshPaidInvoice();
    if (self) {
        m_services.refreshItems();
    }
}

void LandscapeCashierSide::startReturn(int row)
{
    runDetached(returnInvoice(row));
}
