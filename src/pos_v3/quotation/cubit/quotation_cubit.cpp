/*
 * Serves the quotation side of a POS session: it lists stored quotations, loads one into the cart,
 * and drops offers and validation results when the cart, customer or transaction changes. The
 * screens' entry points start detached coroutines, which publish their progress through `update`
 * and `emitState`. Answers that come too late are recognised by counters, `m_listGeneration` for
 * the list and `m_detailsGeneration` for a loaded quotation. Cart and customer belong to the
 * session's current transaction, which can be replaced, so the listeners move along with it.
 */
#include "quotation_cubit.h"

#include "api/call_api.h"
#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "pos_v3/pos_client.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/quotation/cubit/quotation_dialogs.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/services/cart_service.h"
#include "pos_v3/services/customer_service.h"
#include "pos_v3/services/item_service.h"
#include "pos_v3/transactions/cashier/cashier_cubit.h"
#include "pos_v3/transactions/pos_events.h"
#include "pos_v3/transactions/sales_transaction_controller.h"

using namespace Qt::StringLiterals;

QuotationCubit::QuotationCubit(std::shared_ptr<POSSession> session, UserSessionData user, Services services,
                               QObject *parent)
    : QObject(parent)
    , m_logger(makeLogger(u"QuotationCubit"_s))
    , m_session(std::move(session))
    , m_user(std::move(user))
    , m_controller(services.controller)
    , m_dialogs(services.dialogs)
    , m_saver(services.saver)
    , m_client(std::make_shared<const POSClient>(m_user.site, m_user.token))
    , m_fileClient(std::make_shared<const StreamFileClient>(m_user.site, m_user.token))
    , m_offerService(std::make_shared<OfferService>(QList<Offer>{}, m_user.site, m_user.token))
    , m_quotationPages(POSClient::PageSize, [this](int offset) { return getQuotations(offset); },
                       [this] { m_quotationList.setRows(m_quotationPages.items()); })
    , m_quotationList({.canFetchMore =
                           [this] {
                               // Refuses another fetch while a page is loading, after the last
                               // page and once closed, so a view that keeps scrolling does not
                               // start overlapping requests.
                               return !m_closed && !m_quotationPages.isLastPage() && !m_quotationPages.isLoading();
                           },
                       .fetchMore = [this] { runDetached(m_quotationPages.fetchNextPage()); }})
    , m_transactionChanged(eventBus().subscribe<TransactionChangedEvent>(
          [this](const TransactionChangedEvent &) { onTransactionChanged(); }))
{
    // Covers the transaction that is already current; later ones are picked up by the handler
    // below.
    watchTransaction();
    // A replaced transaction is another cart and customer: what was validated belongs to the old one.
    connect(m_session.get(), &POSSession::currentTransactionChanged, this, [this] {
        m_validations.cartChanged();
        watchTransaction();
    });
}

QuotationCubit::~QuotationCubit()
{
    // Ends the bus subscription and the connections before the members their handlers use are
    // destroyed.
    close();
}

// Looked up on each call because the session can replace its transaction; a reference kept across
// a co_await may belong to the old one.
SalesTransactionViewModel &QuotationCubit::currentTransaction() const
{
    return m_session->currentTransaction();
}

POSCart &QuotationCubit::posCart() const
{
    return currentTransaction().cart;
}

// May be null; loading a quotation then skips the cashier's type update.
void QuotationCubit::setCashier(CashierCubit *cashier)
{
    m_cashier = cashier;
}

void QuotationCubit::emitState(QuotationState state)
{
    if (m_closed) {
        return;
    }
    m_logger.info(u"State transition: "_s + m_state.toString() + u" -> "_s + state.toString());
    // An unchanged state is logged above but not signalled.
    if (state == m_state) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

void QuotationCubit::update(const StateChange &change)
{
    // The change is made on a copy, because `emitState` compares it with `m_state`; editing
    // `m_state` in place would leave no difference to signal.
    QuotationState next = m_state;
    change(next);
    emitState(std::move(next));
}

QString QuotationCubit::text(const char *key) const
{
    return AppLocalizations::instance()->translate(QString::fromLatin1(key));
}

QString QuotationCubit::itemNotFoundText(const QString &itemCode) const
{
    return AppLocalizations::instance()->valueOfFormat(u"item_not_found_format"_s, {itemCode});
}

// Changes of the transaction.

void QuotationCubit::watchTransaction()
{
    // Without this, edits of the former transaction would still reset the state of the new one,
    // and repeated calls would stack up listeners. On the first call the handles are empty and
    // disconnecting does nothing.
    disconnect(m_cartLinesListener);
    disconnect(m_cartTotalsListener);
    disconnect(m_customerListener);
    SalesTransactionViewModel &transaction = currentTransaction();
    // Any edit of the lines (also one that fires no bus event) makes an answer on its way stale.
    const auto cartChanged = [this] { m_validations.cartChanged(); };
    m_cartLinesListener = connect(&transaction.cart, &POSCart::linesChanged, this, cartChanged);
    m_cartTotalsListener = connect(&transaction.cart, &POSCart::totalsChanged, this, cartChanged);
    // A customer taken off (or changed) without a bus event leaves a draft of another customer: it must
    // be validated again. The cart stays as it is (loading an order sets the customer this way too).
    m_customerListener = connect(&transaction.selectedCustomer, &ObservableBase::changed, this, [this] {
        m_validations.cartChanged();
        resetStatus();
    });
}

void QuotationCubit::onTransactionChanged()
{
    // On the sales screen the holder only lists and loads quotations: the sale's offers are the sales
    // controller's, which tells the user before any of them goes.
    if (m_closed || m_controller.transactionType() != TransactionType::Quotation) {
        return;
    }
    m_validations.cartChanged();
    POSCart &cart = posCart();
    cart.clearFetchedData();
    // Discounts are reset only when offers had been applied; otherwise those on the cart stay.
    // Free offer lines are removed in either case.
    if (!m_state.appliedOffers.offers.isEmpty()) {
        cart.resetItemDiscount();
        cart.resetTransactionDiscount();
    }
    cart.removeFreeOfferLines();
    // The offers go here and the request statuses in `resetStatus`, so listeners may get two state
    // changes for one event.
    update([](QuotationState &state) {
        state.availableOffers = {};
        state.appliedOffers = {};
    });
    resetStatus();
}

void QuotationCubit::reset()
{
    m_validations.cartChanged();
    // Makes a details answer on its way stale. The list counter is left alone, so a page being
    // fetched still arrives.
    ++m_detailsGeneration;
    m_offerService->updateAvailableOffers({});
    emitState(QuotationState{});
}

// Clears the outcome of validating, submitting and downloading, and the CSV file. The list, the
// loaded details and the offers are kept.
void QuotationCubit::resetStatus()
{
    update([](QuotationState &state) {
        state.submitQuotationStatus = RequestStatus::initial;
        state.downloadSubmittedQuotationStatus = RequestStatus::initial;
        state.validateQuotationStatus = RequestStatus::initial;
        state.base64CsvFile.reset();
    });
}

QCoro::Task<bool> QuotationCubit::checkCustomer()
{
    if (currentTransaction().selectedCustomer.value()) {
        co_return true;
    }
    // Awaited, so the caller gets its false only once the dialog's task is done.
    co_await m_dialogs.showErrorDialog(text("select_customer_first"));
    co_return false;
}

QCoro::Task<ItemLookup> QuotationCubit::lookUpItems(QStringList itemCodes)
{
    return m_controller.itemService().lookUpItems(m_session->profileData().priceList, std::move(itemCodes));
}

// The list.

QCoro::Task<QList<QuotationOut>> QuotationCubit::getQuotations(int offset)
{
    const QPointer<QuotationCubit> self(this);
    // Remembers which list this page belongs to. A page started at generation 4 finds 5 after a
    // refresh, so it returns no rows and leaves the status to the newer request.
    const quint64 generation = m_listGeneration;
    update([](QuotationState &state) { state.getQuotationsStatus = RequestStatus::loading; });
    const auto client = m_client;
    const QString profile = m_session->profileData().posProfileId;
    const QString search = m_searchText;
    const auto call = [=] { return client->searchQuotations(offset, profile, search); };
    const auto result = co_await callApi(call);
    if (!self || generation != m_listGeneration) {
        co_return QList<QuotationOut>{};
    }
    if (!result) {
        update([&](QuotationState &state) {
            state.getQuotationsStatus = RequestStatus::error;
            state.getQuotationsErrorMessage = result.error().message;
        });
        co_return QList<QuotationOut>{};
    }
    update([](QuotationState &state) { state.getQuotationsStatus = RequestStatus::success; });
    co_return result->data.quotations;
}

QCoro::Task<> QuotationCubit::onSubmitSearchQuotations(QString text)
{
    if (text != m_searchText) {
        m_searchText = std::move(text);
        Q_EMIT searchTextChanged();
    }
    co_await refreshQuotations();
}

QCoro::Task<> QuotationCubit::refreshQuotations()
{
    // Raised before the refresh, so pages still on their way for the former search no longer
    // match.
    ++m_listGeneration;
    co_await getQuotationsPagingController().refresh();
}

// Loading a stored quotation.

QCoro::Task<> QuotationCubit::getQuotationDetails(QString quotationId)
{
    const QPointer<QuotationCubit> self(this);
    // Asks only when something would be lost; an empty transaction is replaced without a question.
    if (!currentTransaction().isEmpty()) {
        const bool proceed = co_await m_dialogs.confirm(text("clear_transaction"), text("proceed"), text("cancel"));
        if (!self || !proceed) {
            co_return;
        }
    }
    // Taken after the question, so declining leaves an earlier load running. Once accepted, the
    // newest load wins: if tickets 1 and 2 are under way, the answer for 1 finds 2 and stops.
    const quint64 ticket = ++m_detailsGeneration;
    update([](QuotationState &state) { state.getQuotationsDetailsStatus = RequestStatus::loading; });
    const auto client = m_client;
    const auto call = [client, quotationId] { return client->getQuotationDetails(quotationId); };
    const auto result = co_await callApi(call);
    if (!self || ticket != m_detailsGeneration) {
        co_return;
    }
    if (!result) {
        co_await failDetails(ticket, result.error().message);
        co_return;
    }
    const QuotationDetailsOut details = result->data;
    QStringList codes;
    for (const QuotationItemOut &line : details.items) {
        codes.append(line.id);
    }
    const ItemLookup lookup = co_await lookUpItems(codes);
    if (!self || ticket != m_detailsGeneration) {
        co_return;
    }
    // One missing item stops the whole load while the current sale is still untouched. A lookup
    // error takes precedence; otherwise the first missing code is named, so with A and B missing
    // the message mentions A.
    if (lookup.error || !lookup.missing.isEmpty()) {
        const QString message = lookup.error ? *lookup.error : itemNotFoundText(lookup.missing.constFirst());
        co_await failDetails(ticket, message);
        co_return;
    }
    const POSProfileData profile = m_session->profileData();
    const ReturnInvoice quotation = details.toReturnInvoice(lookup.items.values(), profile.salesTaxes);

    // Everything is read: only now does the quotation take the sale's place.
    std::optional<QString> failure;
    // co_await is not allowed inside a catch handler, so the message is kept and the dialog is
    // shown after the block.
    try {
        // The listeners of `watchTransaction` leave `m_detailsGeneration` alone, so the cart and
        // customer changes made here do not cancel this load through them.
        co_await m_controller.clearCurrentTransactionAndReload(false, std::nullopt, false, false);
        if (self && ticket == m_detailsGeneration) {
            co_await m_controller.customerService().setCustomerWithBalance(quotation.customer);
        }
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self || ticket != m_detailsGeneration) {
        co_return;
    }
    // Unlike the failures above, this one can come after the former sale has been cleared.
    if (failure) {
        co_await failDetails(ticket, *failure);
        co_return;
    }
    // Fetched anew, since the clearing may have put another transaction into the session.
    currentTransaction().holdsQuotation = true;
    for (const CartLinePtr &line : quotation.items) {
        posCart().addLine(line, false);
    }
    m_controller.cartService().setDiscountPercent(quotation.additionalDiscountPercentage);
    if (m_cashier) {
        m_cashier->updateSalesTransactionType();
    }
    // Status and details change together, so whoever reacts to the success already finds the
    // details.
    update([&](QuotationState &state) {
        state.getQuotationsDetailsStatus = RequestStatus::success;
        state.quotationDetails = details;
    });
}

QCoro::Task<> QuotationCubit::failDetails(quint64 ticket, QString message)
{
    m_logger.warning(message);
    const QPointer<QuotationCubit> self(this);
    co_await m_dialogs.showErrorDialog(message);
    // The status stays at loading while the dialog is open. A load or reset begun in that time has
    // raised the counter, and its state must not be overwritten with this error.
    if (self && ticket == m_detailsGeneration) {
        update([&](QuotationState &state) {
            state.getQuotationsDetailsStatus = RequestStatus::error;
            state.getQuotationsErrorMessage = message;
        });
    }
}

void QuotationCubit::close()
{
    // Reached by an explicit call and again from the destructor; the second run does nothing.
    if (m_closed) {
        return;
    }
    m_logger.info(u"Quotation Cubit closed"_s);
    // Set before the clean-up, so signals raised by it can no longer change the state and the list
    // model offers no further fetch.
    m_closed = true;
    m_transactionChanged.cancel();
    disconnect(m_cartLinesListener);
    disconnect(m_cartTotalsListener);
    disconnect(m_customerListener);
    disconnect(m_session.get(), nullptr, this, nullptr);
    m_quotationPages.dispose();
    m_quotationList.setRows({});
}

// The screens' entry points.

void QuotationCubit::search(const QString &text)
{
    // Returns at once while the coroutine runs on. It takes the text by value, so the caller's
    // reference need not last.
    runDetached(onSubmitSearchQuotations(text));
}

void QuotationCubit::refresh()
{
    runDetached(refreshQuotations());
}

void QuotationCubit::loadQuotation(const QString &quotationId)
{
    runDetached(getQuotationDetails(quotationId));
}

void QuotationCubit::validate()
{
    runDetached(validateQuotation());
}

void QuotationCubit::applyOffers()
{
    runDetached(updateOfferStatus());
}

void QuotationCubit::submit()
{
    runDetached(submitQuotation());
}

void QuotationCubit::removeCustomer()
{
    runDetached(clearCustomer());
}

void QuotationCubit::uploadCsv()
{
    runDetached(uploadCSVFile());
}

void QuotationCubit::downloadTemplate()
{
    runDetached(downloadQuotationTemplate());
}

void QuotationCubit::downloadValidatedQuotation()
{
    runDetached(downloadSubmittedQuotation());
}

void QuotationCubit::downloadListedQuotation(int row, bool isPdf)
{
    const auto &rows = m_quotationList.rows();
    // The view may name a row the list no longer has: with 20 rows, 0 to 19 are accepted and
    // anything else is ignored.
    if (row < 0 || row >= rows.size()) {
        return;
    }
    const QuotationOut &quotation = rows.at(row);
    // The row is resolved to its quotation here, before anything is awaited, so a later refresh
    // does not turn the download to another one.
    runDetached(downloadQuotationFile(quotation.excel, quotation.pdf, quotation.id, isPdf));
}
