/*
 * Fetches the invoices waiting for approval in three lists and puts a chosen one into the sale's
 * cart, read-only. Each pager is given one of the three getters as its fetcher; these share a
 * single fetch routine and differ in the fields and the block reason they pass to it. A search or
 * filter change stores its value first and then refreshes the pager, because the fetch reads the
 * stored value. State changes go through one emitter, which ignores them after closing. Coroutines
 * check after a wait that the object still exists before they touch it again.
 */
#include "credit_approval_transaction_cubit.h"

#include "api/call_api.h"
#include "app/core/coroutines.h"
#include "cashier_sale.h"
#include "pos_v3/pos_client.h"
#include "pos_v3/transactions/pos_events.h"

#include <QPointer>

#include <cmath>

using namespace Qt::StringLiterals;
using PosEnums::RequestStatus;

/// Which fields of the state one list writes, and what it asks the server for.
struct CreditApprovalTransactionCubit::ListFields {
    // Pointers to members rather than references, so that one description works on the current
    // state and on the copy that is being prepared.
    RequestStatus CreditApprovalTransactionState::*status;
    CreditApprovalTransactionState::Filter CreditApprovalTransactionState::*filter;
    QList<InvoiceOut> CreditApprovalTransactionState::*rows;
    std::optional<QString> CreditApprovalTransactionState::*message;
    // Points into the cubit, since the search texts live outside the state and so survive a reset.
    QString CreditApprovalTransactionCubit::*search;
    const char16_t *blockReason;
};

namespace
{
using Cubit = CreditApprovalTransactionCubit;
using State = CreditApprovalTransactionState;

QString itemNotFoundText(const InvoiceItemOut &line)
{
    return line.title + u" ("_s + line.id
        + u") not found! Probably returning an invoice from another branch or POS Profile. Returning invoice "
          u"from another branch isn't supported yet"_s;
}

/// The invoice could not be loaded; the text is what the dialog shows.
class InvoiceLoadError : public std::runtime_error
{
public:
    // The exception carries bytes: the text is stored as UTF-8 here, and getInvoiceDetails turns
    // it back with fromUtf8.
    explicit InvoiceLoadError(const QString &text)
        : std::runtime_error(text.toStdString())
    {
    }
};
} // namespace

QString CreditApprovalTransactionState::toString() const
{
    return u"CreditApprovalTransactionState(overdue: %1, creditLimit: %2, discount: %3, invoice: %4, readOnly: %5)"_s
        .arg(PosEnums::enumName(getOverdueInvoicesStatus), PosEnums::enumName(customerCreditLimitInvoicesStatus),
             PosEnums::enumName(getDiscountInvoicesStatus), PosEnums::enumName(getInvoiceDetailsStatus),
             isReadOnlyCart ? u"true"_s : u"false"_s);
}

// Decides whether emitState signals a change. A field added to the state must be added here too,
// or a change in that field alone would be dropped without a signal.
bool CreditApprovalTransactionState::operator==(const CreditApprovalTransactionState &other) const
{
    // Gives no id for no invoice: two empty states compare equal, while an empty and a loaded one
    // differ.
    const auto invoiceId = [](const std::optional<ReturnInvoice> &invoice) {
        return invoice ? std::optional(invoice->id) : std::nullopt;
    };
    return getOverdueInvoicesStatus == other.getOverdueInvoicesStatus && overdueInvoices == other.overdueInvoices
        && getOverdueInvoicesErrorMessage == other.getOverdueInvoicesErrorMessage
        && overdueCreditTransactionStatus == other.overdueCreditTransactionStatus
        && getInvoiceDetailsStatus == other.getInvoiceDetailsStatus
        && getInvoiceDetailsErrorMessage == other.getInvoiceDetailsErrorMessage
        && invoiceId(invoiceOut) == invoiceId(other.invoiceOut)
        && customerCreditLimitTransactionStatus == other.customerCreditLimitTransactionStatus
        && customerCreditLimitInvoicesStatus == other.customerCreditLimitInvoicesStatus
        && customerCreditLimitInvoices == other.customerCreditLimitInvoices
        && customerCreditLimitInvoicesErrorMessage == other.customerCreditLimitInvoicesErrorMessage
        && discountInvoiceTransactionStatus == other.discountInvoiceTransactionStatus
        && getDiscountInvoicesStatus == other.getDiscountInvoicesStatus && discountInvoices == other.discountInvoices
        && getDiscountInvoicesErrorMessage == other.getDiscountInvoicesErrorMessage
        && isReadOnlyCart == other.isReadOnlyCart;
}

CreditApprovalTransactionCubit::CreditApprovalTransactionCubit(CashierSale &sale,
                                                               std::shared_ptr<const POSClient> client,
                                                               QObject *parent)
    : QObject(parent)
    , m_logger(makeLogger(u"CreditTransactionCubit"_s))
    , m_sale(sale)
    , m_client(std::move(client))
    , m_overdue([this](int offset) { return getOverdueInvoices(offset); })
    , m_creditLimit([this](int offset) { return getCustomerCreditLimitInvoices(offset); })
    , m_discount([this](int offset) { return getApprovalDiscountInvoices(offset); })
    , m_transactionCleared(eventBus().subscribe<TransactionClearedEvent>([this](const TransactionClearedEvent &) {
        reset();
    }))
{
}

CreditApprovalTransactionCubit::~CreditApprovalTransactionCubit() = default;

void CreditApprovalTransactionCubit::emitState(CreditApprovalTransactionState state)
{
    // A request may still be answered after close(); its result then ends here without a signal.
    if (m_closed) {
        return;
    }
    m_logger.info(u"State transition: "_s + m_state.toString() + u" -> "_s + state.toString());
    if (state == m_state) {
        return;
    }
    // Stored before the signal goes out, so that a slot calling state() reads the new values.
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

// Marks the list as loading, asks the server for the page at the offset, then writes the outcome
// into the fields the description points to. The description is taken by value because the callers
// pass a temporary, which is gone once this coroutine is suspended. A failure is told through the
// status and message; the pager receives an empty page.
QCoro::Task<QList<InvoiceOut>> CreditApprovalTransactionCubit::fetchPage(ListFields list, int offset)
{
    State loading = m_state;
    loading.*list.status = RequestStatus::loading;
    emitState(std::move(loading));

    const InvoiceSearchFilters filters{
        .approvalStatusIsSet = true,
        .approvalStatus = CashierEnums::overdueStatusServerText(m_state.*list.filter),
        .approvalBlockReason = QString::fromUtf16(list.blockReason),
    };
    // Local copies, so that the call captures values and not this object, which may be destroyed
    // before the server answers.
    const auto client = m_client;
    const QString profile = m_sale.profileData().posProfileId;
    const QString search = this->*list.search;
    const auto call = [=] { return client->searchInvoices(offset, profile, search, filters); };
    // The screen may close while the server answers: the holder and the sale are gone then.
    const QPointer<CreditApprovalTransactionCubit> alive(this);
    const auto result = co_await callApi(call);
    if (!alive) {
        co_return QList<InvoiceOut>{};
    }
    // Copied anew after the wait: the other lists or an invoice load may have changed the state
    // meanwhile, and the earlier copy would undo that.
    State next = m_state;
    if (!result) {
        // The rows of the last successful fetch stay in the state.
        next.*list.status = RequestStatus::error;
        next.*list.message = result.error().message;
        emitState(std::move(next));
        co_return QList<InvoiceOut>{};
    }
    next.*list.status = RequestStatus::success;
    // The state holds the latest page alone: the rows fetched at offset 20 replace those from
    // offset 0.
    next.*list.rows = result->data.invoices;
    emitState(std::move(next));
    co_return result->data.invoices;
}

QCoro::Task<QList<InvoiceOut>> CreditApprovalTransactionCubit::getOverdueInvoices(int offset)
{
    // All five pointers and the reason must belong to the same list. The compiler rejects a wrong
    // kind of field, but not the right kind taken from another list.
    return fetchPage({&State::getOverdueInvoicesStatus, &State::overdueCreditTransactionStatus, &State::overdueInvoices,
                      &State::getOverdueInvoicesErrorMessage, &Cubit::m_overdueSearch, u"Customer Overdue Exceeded"},
                     offset);
}

QCoro::Task<QList<InvoiceOut>> CreditApprovalTransactionCubit::getCustomerCreditLimitInvoices(int offset)
{
    return fetchPage({&State::customerCreditLimitInvoicesStatus, &State::customerCreditLimitTransactionStatus,
                      &State::customerCreditLimitInvoices, &State::customerCreditLimitInvoicesErrorMessage,
                      &Cubit::m_customerCreditLimitSearch, u"POSProfile Credit Limit Exceeded"},
                     offset);
}

QCoro::Task<QList<InvoiceOut>> CreditApprovalTransactionCubit::getApprovalDiscountInvoices(int offset)
{
    return fetchPage({&State::getDiscountInvoicesStatus, &State::discountInvoiceTransactionStatus,
                      &State::discountInvoices, &State::getDiscountInvoicesErrorMessage,
                      &Cubit::m_approvalDiscountSearch, u"Item Maximum Discount Exceeded"},
                     offset);
}

QCoro::Task<> CreditApprovalTransactionCubit::searchOverdueInvoice(QString text)
{
    const QString trimmed = text.trimmed();
    // With "A1" stored, typing " A1 " changes nothing and sends no request.
    if (trimmed != m_overdueSearch.trimmed()) {
        m_overdueSearch = trimmed;
        co_await m_overdue.refresh();
    }
}

QCoro::Task<> CreditApprovalTransactionCubit::searchCustomerCreditLimitInvoice(QString text)
{
    // With "A1" stored, "A1 " counts as a new search here.
    if (text != m_customerCreditLimitSearch) {
        m_customerCreditLimitSearch = text;
        co_await m_creditLimit.refresh();
    }
}

QCoro::Task<> CreditApprovalTransactionCubit::searchApprovalDiscountOrders(QString text)
{
    const QString trimmed = text.trimmed();
    if (trimmed != m_approvalDiscountSearch.trimmed()) {
        m_approvalDiscountSearch = trimmed;
        co_await m_discount.refresh();
    }
}

QCoro::Task<> CreditApprovalTransactionCubit::updateOverdueInvoiceFilter(Filter filter)
{
    State next = m_state;
    next.overdueCreditTransactionStatus = filter;
    // The filter must be in the state before the refresh, because fetchPage builds its request
    // from there.
    emitState(std::move(next));
    co_await m_overdue.refresh();
}

QCoro::Task<> CreditApprovalTransactionCubit::updateCustomerCreditLimitInvoiceFilter(Filter filter)
{
    State next = m_state;
    next.customerCreditLimitTransactionStatus = filter;
    emitState(std::move(next));
    co_await m_creditLimit.refresh();
}

QCoro::Task<> CreditApprovalTransactionCubit::updateApprovalDiscountInvoiceFilter(Filter filter)
{
    State next = m_state;
    next.discountInvoiceTransactionStatus = filter;
    emitState(std::move(next));
    co_await m_discount.refresh();
}

QString CreditApprovalTransactionCubit::overdueErrorMessage() const
{
    return m_state.getOverdueInvoicesErrorMessage.value_or(QString());
}

QString CreditApprovalTransactionCubit::customerCreditLimitErrorMessage() const
{
    return m_state.customerCreditLimitInvoicesErrorMessage.value_or(QString());
}

QString CreditApprovalTransactionCubit::discountErrorMessage() const
{
    return m_state.getDiscountInvoicesErrorMessage.value_or(QString());
}

// Runs loadInvoice and turns any standard exception from it, whether from the server's answer, the
// item lookup or the sale, into the error status and its message. Callers therefore learn of such
// a failure from the state, not from an exception.
QCoro::Task<> CreditApprovalTransactionCubit::getInvoiceDetails(QString invoiceId)
{
    const QPointer<CreditApprovalTransactionCubit> alive(this);
    try {
        co_await loadInvoice(std::move(invoiceId));
    } catch (const std::exception &error) {
        // The exception may arrive after a wait during which this object was destroyed; there is
        // no state left to write then.
        if (!alive) {
            co_return;
        }
        State next = m_state;
        next.getInvoiceDetailsStatus = RequestStatus::error;
        next.getInvoiceDetailsErrorMessage = QString::fromUtf8(error.what());
        emitState(std::move(next));
    }
}

// Works in two stages: first it gathers everything that can be missing, the invoice and its items,
// and only then changes the sale. Keep new lookups in the first stage, so that their failure
// leaves the cart alone.
QCoro::Task<> CreditApprovalTransactionCubit::loadInvoice(QString invoiceId)
{
    State loading = m_state;
    loading.getInvoiceDetailsStatus = RequestStatus::loading;
    emitState(std::move(loading));

    const auto client = m_client;
    const auto call = [=] { return client->getInvoiceDetails(invoiceId); };
    const QPointer<CreditApprovalTransactionCubit> alive(this);
    const auto answer = co_await callApi(call);
    if (!alive) {
        co_return;
    }
    if (!answer) {
        // Thrown rather than emitted, so that getInvoiceDetails remains the one place that reports
        // a failed load.
        throw InvoiceLoadError(answer.error().message);
    }
    // Refers into the answer, which lives in the coroutine's frame and so stays valid across the
    // waits below.
    const InvoiceDetailsOut &details = answer->data;
    QList<POSItem> localItems;
    for (const InvoiceItemOut &line : details.items) {
        std::optional<POSItem> item;
        try {
            item = co_await m_sale.findItem(line.id);
        } catch (const std::exception &) {
            // Whatever the lookup threw, the cashier is shown this text with the line's title and
            // id.
            throw InvoiceLoadError(itemNotFoundText(line));
        }
        if (!alive) {
            co_return;
        }
        // A lookup that ends without an item and without an exception adds nothing, so this list
        // can be shorter than the invoice's.
        if (item) {
            localItems.append(*item);
        }
    }
    // Converted before the sale is cleared, so that an exception here still finds the old sale in
    // place.
    const ReturnInvoice invoice = details.toReturnInvoice(localItems, m_sale.profileData().salesTaxes);
    // Only a whole invoice takes the cart's place: a failed load leaves the sale as it was.
    co_await m_sale.clearCurrentTransactionAndReload();
    if (!alive) {
        co_return;
    }
    POSCart &cart = m_sale.cart();
    // Drops whatever lines the reload left, so that the cart ends up with the invoice's lines
    // alone.
    cart.replaceLines({});
    co_await m_sale.setCustomerWithBalance(invoice.customer);
    if (!alive) {
        co_return;
    }
    // The lines are the server's as they stand: adding them one by one through the cart service would
    // ask for codes per line and re-validate the sale after each.
    for (const CartLinePtr &line : invoice.items) {
        cart.addLine(line, false);
    }
    // The cart is given the size of the percentage without its sign: -10 and 10 both become 10.
    cart.setDiscountPercent(std::abs(invoice.additionalDiscountPercentage));
    m_sale.updateInvoiceId(invoice.id);

    // Taken after the clearing and the waits, so that a reset caused by a cleared sale in between
    // is built upon and not overwritten with older values.
    State loaded = m_state;
    loaded.getInvoiceDetailsStatus = RequestStatus::success;
    loaded.invoiceOut = invoice;
    // Set in the same emission as the success status, so that no listener sees the invoice loaded
    // while the cart still counts as editable.
    loaded.isReadOnlyCart = true;
    emitState(std::move(loaded));
}

void CreditApprovalTransactionCubit::reset()
{
    // The three filters return to their default and the read-only flag is lifted; the pagers are
    // not refreshed.
    emitState(State{});
}

void CreditApprovalTransactionCubit::close()
{
    m_logger.info(u"CreditTransactionCubit closed"_s);
    // The pagers and the subscription are stopped first, then the flag shuts emitState. Nothing
    // sets the flag back, so a closed cubit stays closed.
    m_overdue.dispose();
    m_creditLimit.dispose();
    m_discount.dispose();
    m_transactionCleared.cancel();
    m_closed = true;
}
