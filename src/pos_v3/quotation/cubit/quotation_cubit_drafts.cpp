// Validation, offers and submission of the quotation built in the cart.

#include "quotation_cubit.h"

#include "api/call_api.h"
#include "app/core/app_localizations.h"
#include "pos_v3/pos_client.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/quotation/cubit/quotation_dialogs.h"
#include "pos_v3/quotation/cubit/quotation_rules.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/transactions/sales_transaction_controller.h"


using namespace Qt::StringLiterals;

// Reads the cart, customer, shift and currency at the moment of the call, so the request is a
// snapshot that later changes of the sale can't alter while it is under way. A cart validation
// passes the lines and no file; a CSV upload passes the file and no lines.
QuotationTransactionIn QuotationCubit::draftRequest(bool withLines, std::optional<QString> quotationId,
                                                    std::optional<QString> csvFile) const
{
    const SalesTransactionViewModel &transaction = currentTransaction();
    return QuotationRules::draftRequest(transaction.cart, withLines,
                                        {.shift = m_session->openShift().id,
                                         .quotationId = std::move(quotationId),
                                         .customer = transaction.selectedCustomerId(),
                                         .currency = m_session->profileData().currency.id,
                                         .now = QDateTime::currentDateTimeUtc(),
                                         .csvFile = std::move(csvFile)});
}

QCoro::Task<> QuotationCubit::validateQuotation()
{
    const QPointer<QuotationCubit> self(this);
    const bool hasCustomer = co_await checkCustomer();
    // The holder may be destroyed while a dialog is open, so `self` has to be tested before
    // posCart() is reached. An empty cart ends here without a message and with the status
    // unchanged.
    if (!hasCustomer || !self || posCart().isEmpty()) {
        co_return;
    }
    co_await runValidation();
}

QCoro::Task<> QuotationCubit::runValidation()
{
    update([](QuotationState &state) {
        state.validateQuotationStatus = RequestStatus::loading;
        state.base64CsvFile.reset();
    });
    // Beginning a new ticket makes the answer to any earlier validation stale; sendDraft compares
    // against it after each wait.
    const quint64 ticket = m_validations.begin();
    std::optional<QString> revised;
    // The first validation names no draft. Later ones send the last validated id, so the server
    // revises that draft instead of getting another quotation for the same cart.
    if (m_state.validatedQuotation) {
        revised = m_state.validatedQuotation->quotationId;
    }
    // A CSV file travels only with its own upload, so its lines are never added twice.
    const QuotationTransactionIn request = draftRequest(true, revised, std::nullopt);
    const std::optional<CheckedDraft> checked = co_await sendDraft(ticket, request);
    // No value can also mean that the holder is gone, so members may be touched only inside this
    // branch.
    if (checked) {
        const POSProfileData &profile = m_session->profileData();
        // The rebuilt lines are computed from the cart's present ones before takeDraft replaces
        // them.
        takeDraft(checked->draft, QuotationRules::rebuildLines(checked->draft, posCart().lines(), checked->items, profile));
    }
}

// Waits twice, for the server and for the items, and after each wait checks first that the holder
// lives, then that the ticket is current. If validation B starts while A is in flight, A's answer
// returns nothing and leaves the status alone, since the loading status now belongs to B.
QCoro::Task<std::optional<QuotationCubit::CheckedDraft>> QuotationCubit::sendDraft(quint64 ticket,
                                                                                    QuotationTransactionIn request)
{
    const QPointer<QuotationCubit> self(this);
    const auto client = m_client;
    // The client and the request are captured by value, so the call doesn't depend on the holder
    // staying alive.
    const auto call = [client, request] { return client->validateQuotation(request); };
    const auto result = co_await callApi(call);
    if (!self) {
        co_return std::nullopt;
    }
    // Tested ahead of the result, so that a failure of an outdated request opens no error dialog.
    if (!m_validations.isCurrent(ticket)) {
        m_logger.info(u"Dropped a quotation draft for an older cart"_s);
        co_return std::nullopt;
    }
    if (!result) {
        co_await failValidation(ticket, result.error().message);
        co_return std::nullopt;
    }
    CheckedDraft checked{result->data, {}};
    // Every item of the draft is looked up before anything of it is taken, so a missing one changes nothing.
    const ItemLookup lookup = co_await lookUpItems(QuotationRules::itemCodes(checked.draft));
    if (!self) {
        co_return std::nullopt;
    }
    // The cart can also change during the item lookup, so the first check isn't enough.
    if (!m_validations.isCurrent(ticket)) {
        m_logger.info(u"Dropped a quotation draft for an older cart"_s);
        co_return std::nullopt;
    }
    // A failed lookup takes precedence over missing items, and only the first missing code is
    // reported: with A and B missing, the message names A.
    if (lookup.error || !lookup.missing.isEmpty()) {
        const QString message = lookup.error ? *lookup.error : itemNotFoundText(lookup.missing.constFirst());
        co_await failValidation(ticket, message);
        co_return std::nullopt;
    }
    checked.items = lookup.items;
    co_return checked;
}

// Runs without suspending, so no other validation can begin between these steps through a wait.
// The caller must have checked the ticket and the items already.
void QuotationCubit::takeDraft(const QuotationTransactionOut &draft, const QList<CartLinePtr> &lines)
{
    QList<Offer> offers;
    for (const OfferOut &offer : draft.offers) {
        offers.append(offer.toDomain());
    }
    // Must come before the state update below, which asks the service for the applied offers of
    // this draft.
    m_offerService->updateAvailableOffers(offers);

    SalesTransactionViewModel &transaction = currentTransaction();
    POSCart &cart = transaction.cart;
    transaction.takeMaxDiscount(draft.maxGrandTotalDiscountPercent, draft.maxGrandTotalDiscountAmount);
    cart.replaceLines(lines);
    // Written after the lines, so the cart ends with the server's figures whatever replacing the
    // lines does to its totals.
    draft.applyTotalsTo(cart);
    // updateOfferStatus reads this id back as the draft whose offers it changes.
    transaction.updateInvoiceId(draft.quotationId);
    update([&](QuotationState &state) {
        state.availableOffers = {offers};
        state.appliedOffers = {m_offerService->getAppliedOffers()};
        state.validateQuotationStatus = RequestStatus::success;
        state.validateQuotationErrorMessage.reset();
        state.validatedQuotation = draft;
    });
}

QCoro::Task<> QuotationCubit::failValidation(quint64 ticket, QString message)
{
    m_logger.warning(message);
    const QPointer<QuotationCubit> self(this);
    // The status stays loading while the dialog is open. If the transaction changes meanwhile, the
    // ticket is stale and the error isn't recorded against the new cart.
    co_await m_dialogs.showErrorDialog(message);
    if (self && m_validations.isCurrent(ticket)) {
        update([&](QuotationState &state) {
            state.validateQuotationStatus = RequestStatus::error;
            state.validateQuotationErrorMessage = message;
            state.base64CsvFile.reset();
        });
    }
}

bool QuotationCubit::updateOfferApplied(int index)
{
    // An index out of range gives false, the same answer as an offer that has just been
    // deselected.
    if (index < 0 || index >= m_offerService->offers().size()) {
        return false;
    }
    // Only the local selection flips here; the server learns of it in updateOfferStatus.
    const bool selected = m_offerService->toggleOfferByIndex(index);
    update([&](QuotationState &state) { state.appliedOffers = {m_offerService->getAppliedOffers()}; });
    return selected;
}

QCoro::Task<> QuotationCubit::updateOfferStatus()
{
    const std::optional<QString> draftId = currentTransaction().invoiceId.value();
    if (!m_offerService->hasOfferChanges() || m_state.availableOffers.offers.isEmpty() || !draftId) {
        co_return;
    }
    const QPointer<QuotationCubit> self(this);
    update([](QuotationState &state) { state.validateQuotationStatus = RequestStatus::loading; });
    // This copy keeps the service alive through the wait even if the holder is destroyed.
    const auto offerService = m_offerService;
    const QStringList messages = co_await offerService->updateOfferStatus(*draftId);
    if (!self) {
        co_return;
    }
    // Messages don't stop the flow: they are joined into one dialog, one to a row, and the draft
    // is validated again afterwards.
    if (!messages.isEmpty()) {
        co_await m_dialogs.showErrorDialog(messages.join(u'\n'));
        if (!self) {
            co_return;
        }
    }
    // The offers changed the server's draft in any case; without a customer or lines there is nothing
    // to validate, and the status must not stay loading.
    if (!currentTransaction().selectedCustomer.value() || posCart().isEmpty()) {
        update([](QuotationState &state) { state.validateQuotationStatus = RequestStatus::initial; });
        co_return;
    }
    co_await runValidation();
}

QCoro::Task<> QuotationCubit::submitQuotation()
{
    if (!m_state.canSubmit()) {
        co_return;
    }
    const QPointer<QuotationCubit> self(this);
    update([](QuotationState &state) { state.submitQuotationStatus = RequestStatus::loading; });
    // The id is copied before the wait, so a change that drops the validated quotation can't
    // affect the request.
    const SubmitQuotationIn request{m_state.validatedQuotation->quotationId};
    const auto client = m_client;
    const auto call = [client, request] { return client->submitQuotation(request); };
    const auto result = co_await callApi(call);
    if (!self) {
        co_return;
    }
    if (!result) {
        const QString message = result.error().message;
        // Published before the dialog, so the status doesn't stay loading while it is open.
        // Nothing of the holder is used after that wait, which is why no further check follows.
        update([&](QuotationState &state) {
            state.submitQuotationStatus = RequestStatus::error;
            state.submitQuotationErrorMessage = message;
        });
        co_await m_dialogs.showErrorDialog(message);
        co_return;
    }
    m_dialogs.showToast(text("quotation_submitted_successfully"));
    update([](QuotationState &state) {
        state.submitQuotationStatus = RequestStatus::success;
        state.submitQuotationErrorMessage.reset();
    });
}

QCoro::Task<> QuotationCubit::clearCustomer()
{
    // The validation isn't dropped here; that follows from the transaction's change of customer.
    co_await m_controller.updateCustomer(std::nullopt);
}
