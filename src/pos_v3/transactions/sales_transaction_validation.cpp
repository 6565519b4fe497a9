/*
 * Has the cart checked by the server and takes the answered draft invoice over into the
 * transaction. validate() tests the preconditions, sends the request, looks up the items of the
 * answer, rebuilds the lines, and only then writes to the transaction. It suspends on the way, so
 * a ticket from m_validationSequence decides whether the answer still fits the cart.
 * updateOfferStatus() sends changed offers first and then validates again, and takeOverOffers()
 * refreshes the offer lists from each accepted answer. Failures end in the shared offline-or-error
 * dialog.
 */
#include "sales_transaction_controller.h"

#include "app/core/app_localizations.h"
#include "pos_v3/managers/pos_transaction_manager.h"
#include "pos_v3/managers/pos_session.h"
#include "sales_transaction_view_model.h"
#include "pos_v3/services/item_service.h"
#include "pos_v3/services/offer_service.h"
#include "pos_v3/transactions/sales_transaction_dialogs.h"

#include <QPointer>
#include <QScopeGuard>

#include <chrono>

using namespace std::chrono_literals;

QCoro::Task<> SalesTransactionController::validate()
{
    const auto loaded = ensureState<LoadedState>();
    loaded->validating->setValue(true);
    // Lowers the flag on every exit, the early co_returns included. It captures loaded instead of
    // this because it also runs on the path where the controller is gone.
    const auto clearValidating = qScopeGuard([loaded] { loaded->validating->setValue(false); });

    AppLocalizations &localizations = *AppLocalizations::instance();
    // Must come before the request is built: selectedCustomerId() throws std::logic_error without
    // a customer.
    if (!currentTransaction().selectedCustomer.value()) {
        co_await showError(localizations.translate(QStringLiteral("select_customer_first")));
        co_return;
    }
    if (!isSimplePOS() && !isTransactionTypeSelected()) {
        co_await showError(localizations.translate(QStringLiteral("select_transaction_type")));
        co_return;
    }
    if (!canProceedWithSalesPerson()) {
        co_await showError(localizations.translate(QStringLiteral("please_select_sales_person")));
        co_return;
    }
    // An empty cart ends without a message or a request, and validated keeps its value.
    if (currentTransaction().cart.isEmpty()) {
        co_return;
    }

    // A copy, because it is used again after the awaits below.
    const POSProfileData profile = m_session->profileData();
    ValidateTransactionOptions options;
    options.isReadyToPay = false;
    options.salesPersons = salesPersonsIn();
    options.orderId = tryGetOrderId();
    options.isCreditFacility = isCreditFacility();
    options.timeoutDuration = 30s;
    // Drawn only after the checks have passed, so a refused call does not make a running request
    // outdated.
    const quint64 ticket = m_validationSequence.begin();
    // A change of the cart can start a validation that the closing screen does not wait for.
    const QPointer<SalesTransactionController> self(this);
    const QString customerId = currentTransaction().selectedCustomerId();
    // Empty until a first answer has been taken; the id stored at the end of this method makes the
    // next validation name the same draft.
    const std::optional<QString> draftInvoiceId = currentTransaction().invoiceId.value();
    auto result = co_await m_transactionManager->validateTransaction(
        profile.allowSupervisorToBypassInvoiceGrandTotalDiscount, profile.currency.id, customerId, draftInvoiceId,
        m_transactionType == TransactionType::Returns, false, m_session->openShift().id, loadedPayments(*loaded),
        currentTransaction().cart, std::move(options));
    // Has to precede the ticket test, which reads a member of the controller.
    if (!self) {
        co_return;
    }
    // The cart (or the whole transaction) may have changed while the request was on its way.
    if (!m_validationSequence.isCurrent(ticket)) {
        m_logger.info(QStringLiteral("Dropped a validation answer for an older cart"));
        co_return;
    }
    if (!result) {
        // The guard would lower the flag only after the awaited dialog, so it is lowered here
        // first.
        loaded->validating->setValue(false);
        co_await showOfflineOrError(result.error());
        Q_EMIT focusRequested(false);
        co_return;
    }
    const DraftInvoiceOut invoice = std::move(result->data);

    // Every item of the answer is looked up before anything is taken, so a missing one changes nothing.
    QHash<QString, POSItem> items;
    for (const auto &entry : invoice.items) {
        // Several lines can carry the same item, which is then looked up once.
        if (items.contains(entry.id)) {
            continue;
        }
        // An item that is not found raises no error here; it is just absent from the map given to
        // the rebuild.
        if (auto item = co_await m_itemService->getItemById(profile.priceList, entry.id)) {
            items.insert(entry.id, *std::move(item));
        }
    }
    // The item lookups suspend too, so the ticket is tested again. The path that applies the
    // answer has no further co_await.
    if (!m_validationSequence.isCurrent(ticket)) {
        m_logger.info(QStringLiteral("Dropped a validation answer for an older cart"));
        co_return;
    }
    // Fetched after the last lookup, so no reference to the transaction is held across a
    // suspension.
    SalesTransactionViewModel &transaction = currentTransaction();
    const auto rebuilt =
        SalesTransactionRules::rebuildLinesFromDraftInvoice(invoice, transaction.cart.lines(), items, profile);
    // Only the first missing item is named to the user. The draft invoice, offers, due date and
    // discount limits are still untouched at this point.
    if (!rebuilt.missingItems.isEmpty()) {
        validated.setValue(false);
        const QStringList missingItem(rebuilt.missingItems.constFirst());
        QString message = localizations.valueOfFormat(QStringLiteral("item_not_found_format"), missingItem);
        co_await showError(std::move(message));
        co_return;
    }

    transaction.draftInvoice.setValue(invoice);
    takeOverOffers(invoice.offers);
    if (invoice.dueDateReadonly) {
        m_dueDateReadOnly = true;
    }
    if (invoice.dueDate) {
        dueDateText.setValue(*invoice.dueDate);
        // The text is shown as sent, while m_dueDate changes only if the text parses as an ISO
        // date, such as 2031-05-20.
        const QDateTime parsed = QDateTime::fromString(*invoice.dueDate, Qt::ISODate);
        if (parsed.isValid()) {
            m_dueDate = parsed;
        }
    }
    // Runs before the cart is handed to takeOverDraftInvoice(), so the old and new limits are
    // compared on the total the cart has now.
    transaction.takeMaxDiscount(invoice.maxGrandTotalDiscountPercent, invoice.maxGrandTotalDiscountAmount);
    validated.setValue(SalesTransactionRules::takeOverDraftInvoice(transaction.cart, invoice, rebuilt));
    transaction.updateInvoiceId(invoice.invoiceId);
}

// Works on the limits last stored by the profile or by a validation answer, so the result can
// change with each validate().
double SalesTransactionController::computeMaxDiscount() const
{
    const SalesTransactionViewModel &transaction = currentTransaction();
    return SalesTransactionRules::computeMaxDiscount(transaction.cart.total(), transaction.maxDiscountPercent.value(),
                                                     transaction.maxDiscountAmount.value());
}

QCoro::Task<> SalesTransactionController::updateOfferStatus()
{
    if (!m_offerService->hasOfferChanges() || m_offers.isEmpty()) {
        co_return;
    }
    // Raised early to cover the offer request as well; validate() raises it again and lowers it
    // when it ends.
    state()->validating->setValue(true);
    const QString invoiceId = currentTransaction().invoiceId.value().value_or(QString());
    const QStringList messages = co_await m_offerService->updateOfferStatus(invoiceId);
    if (!messages.isEmpty()) {
        co_await showOfflineOrErrorDialog(messages.join(u'\n'), std::nullopt);
    }
    // Runs even when messages were shown, so the cart and offers are refreshed from the server's
    // answer in either case.
    co_await validate();
}

// Sends nothing itself; the request goes out with updateOfferStatus().
bool SalesTransactionController::updateOfferApplied(qsizetype index)
{
    return m_offerService->toggleOfferByIndex(index);
}

// Replaces the whole list, so an answer without offers empties it. The applied offers are read
// back after the service has the new list, and the signal comes last so that listeners find both
// lists renewed.
void SalesTransactionController::takeOverOffers(const QList<OfferOut> &serverOffers)
{
    m_offers.clear();
    for (const auto &offer : serverOffers) {
        m_offers.append(offer.toDomain());
    }
    m_offerService->updateAvailableOffers(m_offers);
    m_appliedOffers = m_offerService->getAppliedOffers();
    Q_EMIT offersChanged();
}

// The failure is taken by reference, which holds because validate() awaits this call while the
// result is still in its frame.
QCoro::Task<> SalesTransactionController::showOfflineOrError(const ApiFailure &failure)
{
    m_logger.warning(failure.message);
    co_await showOfflineOrErrorDialog(failure.message, failure.code);
}

// The parameters are taken by value so that they live in the coroutine's frame while the dialog is
// open.
QCoro::Task<> SalesTransactionController::showOfflineOrErrorDialog(QString message, std::optional<QString> errorCode)
{
    const bool forceOnline = m_session->profileData().forceOnlineMode;
    // Named first: GCC 12 destroys a callable made inside an awaited call twice.
    std::function<QCoro::Task<>()> goOffline = [this] { return toggleOnlineMode(); };
    co_await m_dialogs.showOfflineOrErrorDialog(std::move(message), forceOnline, std::move(goOffline),
                                                std::move(errorCode));
}
