/*
 * Lists the invoices or orders that need approval, one tab per list, and opens an entry once it is
 * approved. Tables of member pointers name the pager, status, message, filter and search a list
 * uses in its holder; invoiceBinding() and orderBinding() turn a table into closures, and the same
 * ApprovalBody model serves every kind through them. ApprovalDialog derives the tabs from the mode
 * and two flags, and builds a new body, which refreshes its list, whenever the tab changes. The
 * rows stay in the holders' pagers, so both holders must outlive the dialog.
 */
#include "approval_dialog.h"

#include "app/core/coroutines.h"
#include "approval_cards.h"
#include "pos_v3/transactions/cashier/cashier_cubit.h"
#include "pos_v3/transactions/cashier/credit_approval_transaction_cubit.h"

using namespace Qt::StringLiterals;
using CashierEnums::ApprovalType;
using Mode = PosEnums::SalesOperationMode;

namespace
{
using OverdueFilter = CashierEnums::OverdueInvoicesStatus;
using InvoiceState = CreditApprovalTransactionState;
using Cubit = CreditApprovalTransactionCubit;

/// The fields of one invoice list in the credit-approval holder.
struct InvoiceList {
    // make() fills this table by position. The member types all differ, so two swapped entries do
    // not compile, but an entry of the right type taken from another list does.
    OffsetPager<InvoiceOut> &(Cubit::*pager)();
    PosEnums::RequestStatus InvoiceState::*status;
    QString (Cubit::*errorMessage)() const;
    OverdueFilter InvoiceState::*filter;
    QCoro::Task<> (Cubit::*setFilter)(OverdueFilter);
    QCoro::Task<> (Cubit::*search)(QString);
    const QString &(Cubit::*searchText)() const;
};

/// The fields of one order list in the cashier holder.
struct OrderList {
    OffsetPager<OrderOut> &(CashierCubit::*pager)();
    CashierEnums::CashierStatus CashierState::*status;
    // Here the message is an optional field of the state, where an invoice list calls a method of
    // its holder.
    std::optional<QString> CashierState::*message;
    OverdueFilter CashierState::*filter;
    QCoro::Task<> (CashierCubit::*setFilter)(OverdueFilter);
    QCoro::Task<> (CashierCubit::*search)(QString);
    const QString &(CashierCubit::*searchText)() const;
    /// An order opened from this list may not be checked out.
    bool fromApproval;
};

/// What every list shares: its pager's rows, its refresh and paging, the holder's filter and search.
template<typename Row, typename Holder>
ApprovalBody::Binding pagedBinding(Holder &holder, OffsetPager<Row> &pager)
{
    // The closures keep references to the pager and read it when called, so the pager must outlive
    // the binding, and count() can already differ from the row count the model has announced.
    ApprovalBody::Binding binding;
    binding.count = [&pager] { return int(pager.items().size()); };
    binding.row = [&pager](int row) {
        const Row &item = pager.items().at(row);
        // The pair holds copies, which stay valid when the pager's rows change.
        return std::pair(item.id, item.approvalStatus);
    };
    binding.pageLoading = [&pager] { return pager.isLoading(); };
    binding.ended = [&pager] { return pager.isLastPage(); };
    binding.refresh = [&pager] { return pager.refresh(); };
    binding.fetchNextPage = [&pager] { return pager.fetchNextPage(); };
    binding.rowChanges = &pager.changes();
    binding.holder = &holder;
    return binding;
}

ApprovalBody::Binding invoiceBinding(Cubit &holder, const InvoiceList &list)
{
    // The outer parentheses are needed, because a call binds tighter than the member pointer
    // operator.
    OffsetPager<InvoiceOut> &pager = (holder.*list.pager)();
    ApprovalBody::Binding binding = pagedBinding<InvoiceOut>(holder, pager);
    binding.invoices = true;
    binding.card = [&pager](int row) { return ApprovalCards::invoiceCard(pager.items().at(row)); };
    // An invoice list keeps showing its rows while a page loads.
    binding.area = [&holder, list] {
        return holder.state().*list.status == PosEnums::RequestStatus::error ? ApprovalBody::Error : ApprovalBody::List;
    };
    binding.errorMessage = [&holder, list] { return (holder.*list.errorMessage)(); };
    binding.open = [&holder](QString id) { return holder.getInvoiceDetails(std::move(id)); };
    // initialSearch is read once, while the binding is made, so a tab opened again starts with the
    // search text its holder has at that moment. The other entries ask the holder on each call.
    binding.filter = {
        .status = [&holder, list] { return holder.state().*list.filter; },
        .setStatus = [&holder, list](OverdueFilter filter) { return (holder.*list.setFilter)(filter); },
        .search = [&holder, list](QString text) { return (holder.*list.search)(std::move(text)); },
        .initialSearch = (holder.*list.searchText)(),
        .invoices = true,
    };
    return binding;
}

ApprovalBody::Binding orderBinding(CashierCubit &holder, const OrderList &list)
{
    OffsetPager<OrderOut> &pager = (holder.*list.pager)();
    ApprovalBody::Binding binding = pagedBinding<OrderOut>(holder, pager);
    binding.invoices = false;
    binding.card = [&pager](int row) { return ApprovalCards::orderCard(pager.items().at(row), true); };
    binding.area = [&holder, list] {
        // An order list gives way to the loading view while its status is loading. Any status
        // other than error and loading shows the rows.
        switch (holder.state().*list.status) {
        case CashierEnums::CashierStatus::error:
            return ApprovalBody::Error;
        case CashierEnums::CashierStatus::loading:
            return ApprovalBody::Loading;
        default:
            return ApprovalBody::List;
        }
    };
    binding.errorMessage = [&holder, list] { return (holder.state().*list.message).value_or(QString()); };
    // This captures the holder and the flag but nothing of the body, so tap() can run a copy of it
    // after asking the dialog to close.
    binding.open = [&holder, fromApproval = list.fromApproval](QString id) {
        return holder.loadOrder(std::move(id), fromApproval, true);
    };
    binding.filter = {
        .status = [&holder, list] { return holder.state().*list.filter; },
        .setStatus = [&holder, list](OverdueFilter filter) { return (holder.*list.setFilter)(filter); },
        .search = [&holder, list](QString text) { return (holder.*list.search)(std::move(text)); },
        .initialSearch = (holder.*list.searchText)(),
        .invoices = false,
    };
    return binding;
}
} // namespace

// The filter row.

ApprovalFilter::ApprovalFilter(Binding binding, const QObject &holder, QObject *parent)
    : QObject(parent)
    , m_binding(std::move(binding))
    , m_text(m_binding.initialSearch)
{
    // The initial text is read from m_binding, as the parameter has been moved from by then;
    // m_binding must therefore be declared before m_text.
    m_timer.setSingleShot(true);
    m_timer.setInterval(SearchDelay);
    // The text is trimmed for the search alone; m_text keeps what was typed.
    connect(&m_timer, &QTimer::timeout, this, [this] { runDetached(m_binding.search(m_text.trimmed())); });
    // Connected by name, since the holder is known here as a plain QObject, which has no
    // stateChanged of its own. A holder without that signal would give a warning at run time, not
    // a compile error.
    connect(&holder, SIGNAL(stateChanged()), this, SIGNAL(statusChanged()));
}

QString ApprovalFilter::titleKey() const
{
    return m_binding.invoices ? QStringLiteral(QT_TR_NOOP("invoice_filter")) : QStringLiteral(QT_TR_NOOP("order_filter"));
}

QString ApprovalFilter::hintKey() const
{
    return m_binding.invoices ? QStringLiteral(QT_TR_NOOP("basic_invoice_search_hint"))
                              : QStringLiteral(QT_TR_NOOP("basic_order_search_hint"));
}

QStringList ApprovalFilter::statusKeys()
{
    // Follows the order of overdueFilters, as statusIndex() and chooseStatus() do, so a key's
    // position here is the index the other two work with.
    QStringList keys;
    for (const Status filter : CashierEnums::overdueFilters) {
        keys << CashierEnums::overdueStatusTitleKey(filter);
    }
    return keys;
}

int ApprovalFilter::statusIndex() const
{
    const Status current = m_binding.status();
    int index = 0;
    for (const Status filter : CashierEnums::overdueFilters) {
        if (filter == current) {
            return index;
        }
        ++index;
    }
    // A filter that is not among the offered ones is shown as the first entry.
    return 0;
}

void ApprovalFilter::chooseStatus(int index)
{
    if (index < 0 || index >= int(std::size(CashierEnums::overdueFilters))) {
        return;
    }
    // Nothing is signalled from here: the new index reaches the view through the holder's
    // stateChanged.
    runDetached(m_binding.setStatus(CashierEnums::overdueFilters[index]));
}

void ApprovalFilter::edit(const QString &text)
{
    m_text = text;
    // Each edit restarts the delay, so a run of quick edits ends in one search for the last text.
    m_timer.start();
}

void ApprovalFilter::submit(const QString &text)
{
    m_text = text;
    // Otherwise a search still waiting from edit() would run the same text a second time.
    m_timer.stop();
    runDetached(m_binding.search(text.trimmed()));
}

// A list.

ApprovalBody::ApprovalBody(Binding binding, QObject *parent)
    : QAbstractListModel(parent)
    , m_binding(std::move(binding))
    , m_filter(m_binding.filter, *m_binding.holder, this)
{
    // The pager may already hold rows from an earlier visit. They are counted before any view is
    // attached, so they need no insert signals.
    m_rows = m_binding.count();
    connect(m_binding.rowChanges, &ObservableBase::changed, this, &ApprovalBody::takeRows);
    connect(m_binding.holder, SIGNAL(stateChanged()), this, SIGNAL(changed()));
    // Comes after the connections, so that row and state changes made while the refresh is
    // starting are not missed.
    refresh();
}

std::unique_ptr<ApprovalBody> ApprovalBody::make(Kind kind, CreditApprovalTransactionCubit &invoices,
                                                 CashierCubit &orders, QObject *parent)
{
    using CS = CashierState;
    switch (kind) {
    case Kind::overdueInvoices:
        return std::make_unique<ApprovalBody>(
            invoiceBinding(invoices, {&Cubit::overdueInvoicesPagingController, &InvoiceState::getOverdueInvoicesStatus,
                                      &Cubit::overdueErrorMessage,
                                      &InvoiceState::overdueCreditTransactionStatus, &Cubit::updateOverdueInvoiceFilter,
                                      &Cubit::searchOverdueInvoice, &Cubit::overdueInvoicesSearch}),
            parent);
    case Kind::customerCreditLimitInvoices:
        return std::make_unique<ApprovalBody>(
            invoiceBinding(invoices,
                           {&Cubit::customerCreditLimitInvoicesPagingController,
                            &InvoiceState::customerCreditLimitInvoicesStatus,
                            &Cubit::customerCreditLimitErrorMessage,
                            &InvoiceState::customerCreditLimitTransactionStatus,
                            &Cubit::updateCustomerCreditLimitInvoiceFilter, &Cubit::searchCustomerCreditLimitInvoice,
                            &Cubit::customerCreditLimitInvoicesSearch}),
            parent);
    case Kind::discountInvoices:
        // The discount list shows its own failure, not the overdue list's.
        return std::make_unique<ApprovalBody>(
            invoiceBinding(invoices, {&Cubit::approvalDiscountInvoicesPagingController,
                                      &InvoiceState::getDiscountInvoicesStatus,
                                      &Cubit::discountErrorMessage,
                                      &InvoiceState::discountInvoiceTransactionStatus,
                                      &Cubit::updateApprovalDiscountInvoiceFilter, &Cubit::searchApprovalDiscountOrders,
                                      &Cubit::discountInvoicesSearch}),
            parent);
    // The last value in an order table is fromApproval, handed to loadOrder() when an entry is
    // opened. The overdue and discount lists pass true, the credit limit and credit facility lists
    // false.
    case Kind::overdueOrders:
        return std::make_unique<ApprovalBody>(
            orderBinding(orders, {&CashierCubit::getOverdueOrdersPagingController, &CS::getOverdueOrdersStatus,
                                  &CS::getOverdueOrdersErrorMessage, &CS::overDueSalesOrderFilter,
                                  &CashierCubit::updateOverdueOrderFilter, &CashierCubit::searchOverdueOrders,
                                  &CashierCubit::overdueOrdersSearch, true}),
            parent);
    case Kind::discountOrders:
        // Despite its name, this pager of the cashier holder carries orders; the table's type
        // would reject a pager of invoices.
        return std::make_unique<ApprovalBody>(
            orderBinding(orders, {&CashierCubit::approvalDiscountInvoicesPagingController, &CS::getDiscountOrdersStatus,
                                  &CS::getDiscountOrdersErrorMessage, &CS::discountOrderFilter,
                                  &CashierCubit::updateDiscountOrderFilter, &CashierCubit::searchApprovalDiscountOrders,
                                  &CashierCubit::discountOrdersSearch, true}),
            parent);
    case Kind::customerCreditLimitOrders:
        return std::make_unique<ApprovalBody>(
            orderBinding(orders,
                         {&CashierCubit::getCustomerCreditLimitOrdersPagingController,
                          &CS::getCustomerCreditLimitOrdersStatus, &CS::getCustomerCreditLimitOrdersErrorMessage,
                          &CS::customerCreditLimitOrderFilter, &CashierCubit::updateCustomerCreditOrderFilter,
                          &CashierCubit::searchCustomerCreditOrders, &CashierCubit::customerCreditLimitOrdersSearch,
                          false}),
            parent);
    // Leaves the switch for the return below it, which keeps a return on the path after the
    // switch.
    case Kind::creditFacilityOrders:
        break;
    }
    return std::make_unique<ApprovalBody>(
        orderBinding(orders, {&CashierCubit::getCreditFacilityOrdersPagingController,
                              &CS::getCreditFacilityOrdersStatus, &CS::getCreditFacilityOrdersErrorMessage,
                              &CS::creditFacilityOrderFilter, &CashierCubit::updateCreditFacilityOrderFilter,
                              &CashierCubit::searchCreditFacilityOrders, &CashierCubit::creditFacilityOrdersSearch,
                              false}),
        parent);
}

bool ApprovalBody::empty() const
{
    // Zero rows alone are not enough, since a list whose first page is still on its way has none
    // either; the pager must also have reached its end and be idle.
    return m_rows == 0 && m_binding.ended() && !m_binding.pageLoading();
}

QString ApprovalBody::emptyKey() const
{
    return m_binding.invoices ? QStringLiteral(QT_TR_NOOP("no_invoices")) : QStringLiteral(QT_TR_NOOP("no_orders"));
}

void ApprovalBody::refresh()
{
    // Nobody waits for the task: its outcome arrives through the pager's row changes and the
    // holder's stateChanged.
    runDetached(m_binding.refresh());
}

void ApprovalBody::rowShown(int row)
{
    // Asks for the next page shortly before the end: with 20 rows, showing row 17, 18 or 19 does
    // so.
    if (row >= m_rows - 3) {
        runDetached(m_binding.fetchNextPage());
    }
}

void ApprovalBody::tap(int row)
{
    if (row < 0 || row >= m_rows) {
        return;
    }
    const auto [id, approvalStatus] = m_binding.row(row);
    // An unset status differs from "Approved" too, so such a row gives the toast and leaves the
    // dialog open.
    if (approvalStatus != u"Approved"_s) {
        Q_EMIT toastRequested(m_binding.invoices ? QStringLiteral(QT_TR_NOOP("invoice_not_approved"))
                                                 : QStringLiteral(QT_TR_NOOP("order_not_approved")));
        return;
    }
    // The opening outlives the dialog, which closes first.
    auto open = m_binding.open;
    Q_EMIT closeRequested();
    runDetached(open(id));
}

void ApprovalBody::takeRows()
{
    // A higher count is taken as rows added at the end: going from 20 to 40 announces rows 20 to
    // 39, and the view keeps its place. m_rows changes between the begin and end calls because
    // rowCount() reports it.
    const int rows = m_binding.count();
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows != m_rows) {
        // A lower count, as after a refresh, does not tell which rows went, so the whole model is
        // reset.
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    // Sent after m_rows is up to date, because empty() reads it.
    Q_EMIT changed();
}

int ApprovalBody::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : m_rows;
}

QVariant ApprovalBody::data(const QModelIndex &index, int role) const
{
    // checkIndex() tests against m_rows, while the pager may already hold fewer rows until
    // takeRows() has run; the second bound keeps card() from reading past them.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != CardRole || index.row() >= m_binding.count()) {
        return {};
    }
    return m_binding.card(index.row());
}

QHash<int, QByteArray> ApprovalBody::roleNames() const
{
    return {{CardRole, "card"}};
}

// The dialog.

ApprovalDialog::ApprovalDialog(CreditApprovalTransactionCubit &invoices, CashierCubit &orders, Mode mode,
                               bool showOverdue, bool showDiscount, QObject *parent)
    : QObject(parent)
    , m_invoices(invoices)
    , m_orders(orders)
    , m_mode(mode)
    , m_approvals(availableApprovals(mode, showOverdue, showDiscount))
{
    // Needs at least one tab. availableApprovals() never removes customerCreditLimit, so the list
    // cannot be empty.
    makeBody();
}

ApprovalDialog::~ApprovalDialog() = default;

QList<ApprovalType> ApprovalDialog::availableApprovals(Mode mode, bool showOverdue, bool showDiscount)
{
    // This order is the order of the tabs. With both flags set, Cashier mode keeps overdue,
    // discount and customerCreditLimit; with neither, CashierAndSales keeps the last three.
    QList<ApprovalType> approvals{ApprovalType::overdue, ApprovalType::discount, ApprovalType::customerCreditLimit,
                                  ApprovalType::customerCreditLimitOrder, ApprovalType::creditFacility};
    if (!showOverdue) {
        approvals.removeAll(ApprovalType::overdue);
    }
    if (!showDiscount) {
        approvals.removeAll(ApprovalType::discount);
    }
    if (mode == Mode::Cashier) {
        approvals.removeAll(ApprovalType::creditFacility);
    }
    // Only in CashierAndSales does the customerCreditLimit tab show invoices while orders are
    // handled as well, so credit limit orders get a tab of their own. Outside Cashier and
    // CashierAndSales that tab already shows the orders.
    if (mode != Mode::CashierAndSales) {
        approvals.removeAll(ApprovalType::customerCreditLimitOrder);
    }
    return approvals;
}

ApprovalBody::Kind ApprovalDialog::bodyKind(ApprovalType type, Mode mode)
{
    using Kind = ApprovalBody::Kind;
    switch (type) {
    case ApprovalType::overdue:
        // CashierAndSales gets orders here and for discounts, unlike for the credit limit below,
        // where it shares the invoices with Cashier.
        return mode == Mode::Cashier ? Kind::overdueInvoices : Kind::overdueOrders;
    case ApprovalType::discount:
        return mode == Mode::Cashier ? Kind::discountInvoices : Kind::discountOrders;
    case ApprovalType::customerCreditLimit:
        return mode == Mode::Cashier || mode == Mode::CashierAndSales ? Kind::customerCreditLimitInvoices
                                                                       : Kind::customerCreditLimitOrders;
    case ApprovalType::customerCreditLimitOrder:
        return Kind::customerCreditLimitOrders;
    case ApprovalType::creditFacility:
        break;
    }
    return Kind::creditFacilityOrders;
}

QStringList ApprovalDialog::tabKeys() const
{
    QStringList keys;
    // Keeps the order of m_approvals, so the position of a tab is the index selectTab() expects.
    for (const ApprovalType type : m_approvals) {
        keys << CashierEnums::approvalTypeTitleKey(type);
    }
    return keys;
}

void ApprovalDialog::selectTab(int index)
{
    // Choosing the current tab again is ignored; it would otherwise rebuild the body and fetch its
    // list anew.
    if (index < 0 || index >= m_approvals.size() || index == m_current) {
        return;
    }
    m_current = index;
    makeBody();
}

void ApprovalDialog::makeBody()
{
    // Moved out first, because assigning over m_body would delete the old list before bodyChanged
    // is sent.
    std::unique_ptr<ApprovalBody> old = std::move(m_body);
    // No parent is passed: m_body owns the list.
    m_body = ApprovalBody::make(bodyKind(m_approvals.at(m_current), m_mode), m_invoices, m_orders);
    connect(m_body.get(), &ApprovalBody::closeRequested, this, &ApprovalDialog::closeRequested);
    connect(m_body.get(), &ApprovalBody::toastRequested, this, &ApprovalDialog::toastRequested);
    // Sent once the new body is in place and its signals are connected, so a view reading it from
    // here gets a working one.
    Q_EMIT bodyChanged();
    // The view may still hold the old list until it has taken the new one.
    if (old) {
        // release() gives up ownership, and the event loop then deletes the list; a plain reset
        // would delete it right here.
        old.release()->deleteLater();
    }
}
