/*
 * Publishes the state of the cashier screen and feeds its paged lists from the server. A pager
 * calls a fetch method with an offset; that method marks the list as loading, awaits the call and
 * records rows or an error through update(), which hands a changed copy to emitState(). Search and
 * filter methods store their criterion before refreshing the pager, because the fetch reads it
 * when it starts. The credit kind is refused for the profile's default customer, both when the
 * kind is chosen and when the customer changes. A cleared sale replaces the state and applies the
 * default kind again; close() stops later publishing.
 */
#include "cashier_cubit.h"

#include "api/call_api.h"
#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "cashier_dialogs.h"
#include "cashier_sale.h"
#include "pos_v3/pos_client.h"
#include "pos_v3/transactions/pos_events.h"

#include <QPointer>

using namespace Qt::StringLiterals;
using CashierEnums::CashierTabs;
using CashierEnums::SalesTransactionType;

/// The state fields one order list writes and what it asks the server for.
struct CashierCubit::OrderList {
    // Pointers to members let one fetchOrders() serve five lists: for the overdue pager,
    // state.*list.status is getOverdueOrdersStatus.
    Status CashierState::*status;
    std::optional<QString> CashierState::*message;
    QList<OrderOut> CashierState::*rows;
    // Functions rather than values, so that the filter and the search text are those of the moment
    // of the fetch, not of construction.
    std::function<OrderSearchFilters(const CashierState &)> filters;
    std::function<QString()> search;
};

namespace
{
// The status counts as set for `all` too, which goes out as the text "All". The block reason
// carries no length, so it must end in a zero, as a literal does.
OrderSearchFilters approvalFilters(CashierEnums::OverdueInvoicesStatus filter, const char16_t *blockReason,
                                   std::optional<QString> sort)
{
    return {.sort = std::move(sort),
            .approvalStatusIsSet = true,
            .approvalStatus = CashierEnums::overdueStatusServerText(filter),
            .approvalBlockReason = QString::fromUtf16(blockReason)};
}

const QString CreationDescending = u"creation_desc"_s;
} // namespace

// m_fileClient is built from m_services because the parameter has been moved from by then. This
// relies on m_services being declared before it in the class, since members are initialised in
// that order.
CashierCubit::CashierCubit(Services services, QObject *parent)
    : QObject(parent)
    , m_logger(makeLogger(u"CashierCubit"_s))
    , m_services(std::move(services))
    , m_fileClient(m_services.client->siteAddress(), m_services.sale.token())
    , m_paidInvoices([this](int offset) { return fetchPaidInvoices(offset); }, [this] { Q_EMIT listsChanged(); })
    , m_readyToPay(
          [this](int offset) {
              return fetchOrders({&CashierState::getReadyToPayStatus, &CashierState::getReadyToPayErrorMessage,
                                  &CashierState::getReadyToOrders,
                                  [](const CashierState &) { return OrderSearchFilters{.sort = CreationDescending}; },
                                  [this] { return m_state.searchOrder.value_or(QString()); }},
                                 offset);
          },
          [this] { Q_EMIT listsChanged(); })
    , m_overdueOrders([this](int offset) {
        // The approval pagers get no change callback, so listsChanged() is not raised for them.
        return fetchOrders({&CashierState::getOverdueOrdersStatus, &CashierState::getOverdueOrdersErrorMessage,
                            &CashierState::overdueOrders,
                            [](const CashierState &state) {
                                return approvalFilters(state.overDueSalesOrderFilter, u"Customer Overdue Exceeded",
                                                       std::nullopt);
                            },
                            [this] { return m_overdueSearch; }},
                           offset);
    })
    , m_discountOrders([this](int offset) {
        return fetchOrders({&CashierState::getDiscountOrdersStatus, &CashierState::getDiscountOrdersErrorMessage,
                            &CashierState::discountOrders,
                            [](const CashierState &state) {
                                return approvalFilters(state.discountOrderFilter, u"Item Maximum Discount Exceeded",
                                                       std::nullopt);
                            },
                            [this] { return m_discountSearch; }},
                           offset);
    })
    , m_creditFacilityOrders([this](int offset) {
        return fetchOrders({&CashierState::getCreditFacilityOrdersStatus,
                            &CashierState::getCreditFacilityOrdersErrorMessage, &CashierState::creditFacilityOrders,
                            [](const CashierState &state) {
                                return approvalFilters(state.creditFacilityOrderFilter, u"Customer Has No Credit Limit",
                                                       CreationDescending);
                            },
                            [this] { return m_creditFacilitySearch; }},
                           offset);
    })
    , m_creditLimitOrders([this](int offset) {
        return fetchOrders({&CashierState::getCustomerCreditLimitOrdersStatus,
                            &CashierState::getCustomerCreditLimitOrdersErrorMessage,
                            &CashierState::customerCreditLimitOrders,
                            [](const CashierState &state) {
                                return approvalFilters(state.customerCreditLimitOrderFilter,
                                                       u"POSProfile Credit Limit Exceeded", CreationDescending);
                            },
                            [this] { return m_customerCreditLimitSearch; }},
                           offset);
    })
    , m_transactionCleared(eventBus().subscribe<TransactionClearedEvent>([this](const TransactionClearedEvent &) {
        onTransactionCleared();
    }))
{
    // In cashier mode the tabs shrink from posItems, readyToPay, paid to readyToPay, paid. The
    // initial selection, readyToPay, is in both lists.
    if (m_services.sale.operationMode() == PosEnums::SalesOperationMode::Cashier) {
        m_tabs.removeAll(Tab::posItems);
    }
    setDefaultTransactionType();
}

CashierCubit::~CashierCubit() = default;

void CashierCubit::emitState(CashierState state)
{
    // A fetch answered after close() ends here while the object still exists; the QPointer checks
    // in the fetch methods cover the object being destroyed.
    if (m_closed) {
        return;
    }
    m_logger.info(u"State transition: "_s + m_state.toString() + u" -> "_s + state.toString());
    // Compared after logging, so an unchanged state leaves a log line but raises no signal.
    if (state == m_state) {
        return;
    }
    // Assigned before the signal, so that a slot reading state() gets the new one.
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

// The copy is taken at the moment of the change. Fetches that overlap therefore alter just their
// own fields, where a copy held across an await would put back old values of the others.
void CashierCubit::update(const StateChange &change)
{
    CashierState next = m_state;
    change(next);
    emitState(std::move(next));
}

QString CashierCubit::text(const char *key) const
{
    return m_services.localizations.translate(QString::fromLatin1(key));
}

// Lists.

QCoro::Task<QList<OrderOut>> CashierCubit::fetchOrders(OrderList list, int offset)
{
    update([&](CashierState &state) { state.*list.status = Status::loading; });
    const auto client = m_services.client;
    const QString profile = m_services.sale.profileData().posProfileId;
    const QString search = list.search();
    const OrderSearchFilters filters = list.filters(m_state);
    // Captures local copies and not `this`, so the call can outlive the cubit; the shared pointer
    // keeps the client alive meanwhile.
    const auto call = [=] { return client->searchOrders(offset, profile, search, filters); };
    // The screen may close while the server answers: the holder is gone then.
    const QPointer<CashierCubit> alive(this);
    const auto result = co_await callApi(call);
    if (!alive) {
        co_return QList<OrderOut>{};
    }
    if (!result) {
        // Status and message change but the rows do not: those of the last good answer stay in the
        // state, while the pager receives an empty list.
        update([&](CashierState &state) {
            state.*list.status = Status::error;
            state.*list.message = result.error().message;
        });
        co_return QList<OrderOut>{};
    }
    update([&](CashierState &state) {
        state.*list.status = Status::loaded;
        // Holds just the page fetched last: an answer for offset 20 replaces the rows of offset 0.
        // The pager gets its page through the return value.
        state.*list.rows = result->data.orders;
    });
    co_return result->data.orders;
}

QCoro::Task<QList<InvoiceOut>> CashierCubit::fetchPaidInvoices(int offset)
{
    update([](CashierState &state) { state.getPaidInvoicesStatus = Status::loading; });
    const auto client = m_services.client;
    const QString profile = m_services.sale.profileData().posProfileId;
    const QString search = m_state.searchInvoice.value_or(QString());
    const InvoiceSearchFilters filters{.isReadyToPay = true};
    const auto call = [=] { return client->searchInvoices(offset, profile, search, filters); };
    // Guards against destruction during the await, as in fetchOrders().
    const QPointer<CashierCubit> alive(this);
    const auto result = co_await callApi(call);
    if (!alive) {
        co_return QList<InvoiceOut>{};
    }
    if (!result) {
        update([&](CashierState &state) {
            state.getPaidInvoicesStatus = Status::error;
            state.getPaidInvoicesErrorMessage = result.error().message;
        });
        co_return QList<InvoiceOut>{};
    }
    update([&](CashierState &state) {
        state.getPaidInvoicesStatus = Status::loaded;
        state.paidInvoices = result->data.invoices;
    });
    co_return result->data.invoices;
}

QCoro::Task<> CashierCubit::search(QString text)
{
    // An unset search differs from an empty text, so a first search for "" still refreshes, and a
    // second one does not. Texts are compared untrimmed: "ab" and "ab " are two searches.
    if (m_state.searchOrder != text) {
        update([&](CashierState &state) { state.searchOrder = text; });
        co_await m_readyToPay.refresh();
    }
}

QCoro::Task<> CashierCubit::searchInvoice(QString text)
{
    if (m_state.searchInvoice != text) {
        update([&](CashierState &state) { state.searchInvoice = text; });
        co_await m_paidInvoices.refresh();
    }
}

QCoro::Task<> CashierCubit::searchOverdueOrders(QString text)
{
    // Outer spaces do not count as a change: "ab " after "ab" sends no request.
    if (m_overdueSearch.trimmed() != text.trimmed()) {
        m_overdueSearch = text.trimmed();
        co_await m_overdueOrders.refresh();
    }
}

QCoro::Task<> CashierCubit::searchApprovalDiscountOrders(QString text)
{
    // Both sides are trimmed because the text is stored as typed: "ab" after "ab " is no new
    // search.
    if (m_discountSearch.trimmed() != text.trimmed()) {
        m_discountSearch = text;
        co_await m_discountOrders.refresh();
    }
}

QCoro::Task<> CashierCubit::searchCreditFacilityOrders(QString text)
{
    if (m_creditFacilitySearch.trimmed() != text.trimmed()) {
        m_creditFacilitySearch = text;
        co_await m_creditFacilityOrders.refresh();
    }
}

QCoro::Task<> CashierCubit::searchCustomerCreditOrders(QString text)
{
    if (m_customerCreditLimitSearch.trimmed() != text.trimmed()) {
        m_customerCreditLimitSearch = text.trimmed();
        co_await m_creditLimitOrders.refresh();
    }
}

QCoro::Task<> CashierCubit::updateOverdueOrderFilter(Filter filter)
{
    // Choosing the current filter again publishes nothing, since the state is equal, but the list
    // is still fetched anew.
    update([&](CashierState &state) { state.overDueSalesOrderFilter = filter; });
    co_await m_overdueOrders.refresh();
}

QCoro::Task<> CashierCubit::updateDiscountOrderFilter(Filter filter)
{
    update([&](CashierState &state) { state.discountOrderFilter = filter; });
    co_await m_discountOrders.refresh();
}

QCoro::Task<> CashierCubit::updateCreditFacilityOrderFilter(Filter filter)
{
    update([&](CashierState &state) { state.creditFacilityOrderFilter = filter; });
    co_await m_creditFacilityOrders.refresh();
}

QCoro::Task<> CashierCubit::updateCustomerCreditOrderFilter(Filter filter)
{
    update([&](CashierState &state) { state.customerCreditLimitOrderFilter = filter; });
    co_await m_creditLimitOrders.refresh();
}

void CashierCubit::updateSelectedTab(int index)
{
    // The meaning of an index depends on the mode: 1 is readyToPay with three tabs and paid with
    // two.
    if (index < 0 || index >= m_tabs.size()) {
        return;
    }
    m_selectedTab = m_tabs.at(index);
    m_logger.info(u"Selected tab: "_s + PosEnums::enumText(m_selectedTab));
}

// Refreshes the list behind the selected tab; with posItems selected it does nothing, and the
// approval lists are not touched.
QCoro::Task<> CashierCubit::reloadCashierData()
{
    if (m_selectedTab == Tab::readyToPay) {
        co_await m_readyToPay.refresh();
    } else if (m_selectedTab == Tab::paid) {
        co_await m_paidInvoices.refresh();
    }
}

QCoro::Task<> CashierCubit::refreshReadyToPayOrders()
{
    co_await m_readyToPay.refresh();
}

QCoro::Task<> CashierCubit::refreshPaidInvoice()
{
    co_await m_paidInvoices.refresh();
}

// Payment kind and customer.

bool CashierCubit::isCashCustomer() const
{
    // Compares optional ids: customer "C1" with default "C1" is true, while a customer without a
    // default, or a default without a customer, is false.
    const auto customer = m_services.sale.customer();
    const auto &defaultCustomer = m_services.sale.profileData().defaultCustomer;
    return (customer ? std::optional(customer->id) : std::nullopt)
        == (defaultCustomer ? std::optional(defaultCustomer->id) : std::nullopt);
}

void CashierCubit::updateTransactionType(std::optional<TransactionType> type)
{
    // Tested before the toggle below, so a cash customer gets the toast even if credit is already
    // selected, and the selection stays as it was.
    if (isCashCustomer() && type == SalesTransactionType::creditFacility) {
        m_services.dialogs.showToast(text("cash_customer_cannot_use_with_credit_facility"));
        return;
    }
    update([&](CashierState &state) {
        // With Cash selected, Cash gives no selection and prepayment gives prepayment; an absent
        // type clears the selection.
        state.selectedTransactionType = (!type || type == state.selectedTransactionType) ? std::nullopt : type;
    });
}

// Sets Cash without the toggle of updateTransactionType(), so repeated calls keep it selected.
void CashierCubit::updateSalesTransactionType()
{
    update([](CashierState &state) { state.selectedTransactionType = SalesTransactionType::Cash; });
}

void CashierCubit::setDefaultTransactionType()
{
    const auto &defaultType = m_services.sale.profileData().defaultTransactionType;
    m_logger.info(u"Init Transaction Type with value "_s + defaultType.value_or(u"null"_s));
    // An absent or unknown default gives no type, and the update below then clears the selection.
    const auto type = CashierEnums::salesTransactionTypeFromString(defaultType);
    // Applying the default sets it; it never deselects a kind that already equals it.
    if (type == SalesTransactionType::creditFacility && isCashCustomer()) {
        m_services.dialogs.showToast(text("cash_customer_cannot_use_with_credit_facility"));
        return;
    }
    update([&](CashierState &state) { state.selectedTransactionType = type; });
}

QCoro::Task<> CashierCubit::updateCustomer(std::optional<POSCustomer> customer)
{
    const auto &defaultCustomer = m_services.sale.profileData().defaultCustomer;
    const auto id = customer ? std::optional(customer->id) : std::nullopt;
    // Tests the incoming customer; isCashCustomer() would test the one still in the sale. A
    // refusal leaves both the customer and the payment kind unchanged.
    if (id == (defaultCustomer ? std::optional(defaultCustomer->id) : std::nullopt)
        && m_state.selectedTransactionType == SalesTransactionType::creditFacility) {
        m_services.dialogs.showToast(text("cash_customer_cannot_use_with_credit_facility"));
        co_return;
    }
    co_await m_services.sale.updateCustomer(std::move(customer));
}

void CashierCubit::onTransactionCleared()
{
    // Comes first, since a later reset would wipe the loading status and the default kind set
    // below. It also clears the searches and filters held in the state; the four approval search
    // texts are members and stay.
    emitState(CashierState{});
    if (m_services.sale.operationMode() == PosEnums::SalesOperationMode::Cashier) {
        // Detached because this handler is no coroutine and cannot await the reload.
        runDetached(reloadCashierData());
    }
    setDefaultTransactionType();
}

QCoro::Task<> CashierCubit::close()
{
    // These five share one pager type and can stand in one list; the invoice pager has another
    // type and is disposed of separately.
    for (auto *pager : {&m_readyToPay, &m_overdueOrders, &m_discountOrders, &m_creditFacilityOrders,
                        &m_creditLimitOrders}) {
        pager->dispose();
    }
    m_paidInvoices.dispose();
    m_transactionCleared.cancel();
    m_logger.info(u"Cashier Cubit closed"_s);
    // From here emitState() drops every change, including those of fetches still waiting for an
    // answer.
    m_closed = true;
    co_return;
}
