/*
 * Runs the return of one invoice through four steps: Loading, Loaded, Created and Submitted.
 * Loading builds an editable cart from the invoice; each edit fires an event that voids the last
 * validation, and a validation replaces the cart's lines and totals with the server's draft.
 * Creating stores a local record, then submitting sends it, and a receipt is printed. Cart,
 * invoice, draft id and payment amounts are shared by these steps, so their order matters and
 * ensureStep() guards it. Coroutines may outlive the controller and hold a QPointer to notice
 * that.
 */
#include "pos_return_invoice_controller.h"

#include "api/call_api.h"
#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "app/core/device_helper.h"
#include "configuration/connectivity/app_offline_controller.h"
#include "file/download/stream_file_client.h"
#include "pos_shared/printer_service.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/managers/pos_session_manager.h"
#include "pos_v3/managers/pos_transaction_manager.h"
#include "pos_v3/models/order_models.h"
#include "pos_v3/pos_client.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/services/cart_service.h"
#include "pos/decimal_text.h"
#include "pos/pos_controls.h"
#include "return_invoice_dialogs.h"
#include "return_invoice_events.h"

#include <QDir>
#include <QPointer>
#include <QScopeGuard>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
QString stepName(ReturnInvoiceEnums::ReturnStep step)
{
    switch (step) {
    case ReturnInvoiceEnums::ReturnStep::Loading:
        return u"LoadingState"_s;
    case ReturnInvoiceEnums::ReturnStep::Loaded:
        return u"LoadedState"_s;
    case ReturnInvoiceEnums::ReturnStep::Created:
        return u"ReturnTransactionCreated"_s;
    case ReturnInvoiceEnums::ReturnStep::Submitted:
        return u"ReturnSubmittedState"_s;
    }
    // Reached only by a value outside the enumeration; the switch has no default, so a compiler
    // can warn about a step that was added but not named.
    return {};
}

QString boolText(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

QString missingItemText(const InvoiceItemOut &line)
{
    return line.title + u" ("_s + line.id
        + u") not found! Probably returning an invoice from another branch or POS Profile. Returning invoice "
          u"from another branch isn't supported yet"_s;
}

/// A line the server priced for the return, on the local item.
CartLinePtr returnLineFromDraft(const DraftInvoiceItemOut &line, const POSItem &localItem, int lineNumber,
                                const POSProfileData &profile)
{
    // Works on a copy, so the local item keeps its units, alternatives and quantity limit. The
    // return line takes its unit and its discount limit from the server's line instead.
    POSItem item = localItem;
    item.uoms.clear();
    item.alternatives.clear();
    item.equivalents.clear();
    item.maxAllowedQtyPerTransaction.reset();
    item.maxAllowedDiscountPercent = line.maxDiscountPercent;
    CartLineValues values;
    values.currency = profile.currency;
    // The cart counts in positive figures whatever sign the draft uses: a quantity of -2 is
    // entered as 2.
    values.enteredQuantity = std::abs(line.quantity);
    // The cart line keeps rate and discount apart, so the rate before the discount is worked out
    // from the draft's rate and its discount amount.
    values.enteredRate = CartLine::rateBeforeDiscount(line.rate, line.discountAmount);
    values.enteredDiscountValue = line.discountAmount;
    values.selectedUOM = line.unitOfMeasurement;
    values.serialNumber = line.serialNumber;
    values.batchCode = line.batchNumber;
    values.returnedLineId = line.returnedLineId;
    values.discountedQuantityFrom = line.discountedQuantityFrom;
    values.itemId = line.itemId;
    values.isGivenItem = line.isGivenItem;
    values.invoiceOfferId = line.invoiceOfferId;
    values.pickingLocation = line.pickingLocation;
    values.lineNumber = lineNumber;
    // A line belongs to an offer when it is a given item or takes its discounted quantity from
    // another line; either one is enough.
    values.isOfferLine = line.isGivenItem || line.discountedQuantityFrom.has_value();
    // Taxes are built from the profile's list together with the local item's own taxes, not read
    // from the draft line.
    for (const SalesTax &tax : profile.salesTaxes) {
        values.lineTaxes.append(CartLineTax::fromSalesTax(tax, localItem.taxes));
    }
    return std::make_shared<CartLine>(std::move(item), std::abs(line.priceListRate), std::move(values));
}
} // namespace

QString ReturnInvoiceState::toString() const
{
    return stepName(step) + u"(busy: "_s + boolText(isBusy) + u", validating: "_s + boolText(isValidating)
        + u", error: "_s + errorMessage.value_or(u"none"_s) + u", printed: "_s + QString::number(printCount) + u')';
}

// Client, file client and transaction manager are built from the members, because the parameters
// have been moved from by then. The subscription calls back into this object and is cancelled in
// the destructor. Nothing is loaded until start().
POSReturnInvoiceController::POSReturnInvoiceController(QString invoiceId, bool openedValidated,
                                                       std::shared_ptr<POSSession> session, UserSessionData user,
                                                       Services services, QObject *parent)
    : StateControllerBase(parent)
    , m_logger(makeLogger(u"POSReturnInvoiceScreen"_s))
    , m_invoiceId(std::move(invoiceId))
    , m_openedValidated(openedValidated)
    , m_session(std::move(session))
    , m_user(std::move(user))
    , m_services(services)
    , m_client(std::make_shared<const POSClient>(m_user.site, m_user.token))
    , m_fileClient(std::make_shared<StreamFileClient>(m_user.site, m_user.token))
    , m_transactionManager(std::make_unique<POSTransactionManager>(*m_session, m_user))
    , m_operationMode(getOperationMode(m_session->openShift().profile))
    , m_changes(eventBus().subscribe<ReturnTransactionChangedEvent>(
          [this](const ReturnTransactionChangedEvent &) { onReturnChanged(); }))
{
}

POSReturnInvoiceController::~POSReturnInvoiceController()
{
    m_changes.cancel();
}

// The one place where the state is replaced. The transition is logged even when nothing changes,
// but an equal state sends no signal. rulesChanged goes out as well because rules such as
// canValidate() and canCreate() read the step.
void POSReturnInvoiceController::setState(ReturnInvoiceState state)
{
    m_logger.info(u"State transition: "_s + m_state.toString() + u" -> "_s + state.toString());
    if (state == m_state) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged();
    Q_EMIT rulesChanged();
}

// Changes a copy and hands it to setState(), so several fields set in one call reach the views as
// one change.
void POSReturnInvoiceController::updateState(const std::function<void(ReturnInvoiceState &)> &change)
{
    ReturnInvoiceState next = m_state;
    change(next);
    setState(std::move(next));
}

// Compares steps by their order in the enumeration, so a new step must be declared at its place in
// the sequence. With orLater, Submitted satisfies a demand for Created.
void POSReturnInvoiceController::ensureStep(Step step, bool orLater) const
{
    if (m_state.step == step || (orLater && m_state.step > step)) {
        return;
    }
    failUnexpectedState(u"Unexpected state. Expected "_s + stepName(step) + u" but got "_s + stepName(m_state.step));
}

void POSReturnInvoiceController::setValidated(bool validated)
{
    if (m_isValidated != validated) {
        m_isValidated = validated;
        Q_EMIT validatedChanged();
        Q_EMIT rulesChanged();
    }
}

void POSReturnInvoiceController::setPickSlipLoading(bool loading)
{
    if (m_isPickSlipLoading != loading) {
        m_isPickSlipLoading = loading;
        Q_EMIT pickSlipLoadingChanged();
    }
}

void POSReturnInvoiceController::setReturnReason(const QString &reason)
{
    if (m_returnReason != reason) {
        m_returnReason = reason;
        Q_EMIT returnReasonChanged();
    }
}

QString POSReturnInvoiceController::customerTitle() const
{
    return m_invoice ? m_invoice->customer.title : QString();
}

QString POSReturnInvoiceController::salesPersonTitle() const
{
    // An invoice can name several sales persons; the first one is shown.
    return m_invoice && !m_invoice->salesPersons.isEmpty() ? m_invoice->salesPersons.first().title : QString();
}

double POSReturnInvoiceController::outstandingAmount() const
{
    return m_invoice ? std::abs(m_invoice->outstandingAmount) : 0;
}

QString POSReturnInvoiceController::currencyId() const
{
    return m_session->profileData().currency.id;
}

QString POSReturnInvoiceController::currencyTitle() const
{
    return m_session->profileData().currency.title;
}

int POSReturnInvoiceController::selectedLine() const
{
    // Looks the selected line up by its shared pointer, so the index stays right when rows above
    // it go. It is -1 without a cart or a selection.
    return m_cart && m_selectedLine ? int(m_cart->lines().indexOf(m_selectedLine)) : -1;
}

bool POSReturnInvoiceController::isCartReadOnly() const
{
    return m_invoice && ReturnInvoiceRules::isCartReadOnly(m_openedValidated, *m_invoice);
}

double POSReturnInvoiceController::totalPaidAmount() const
{
    return m_invoice ? ReturnInvoiceRules::totalPaidAmount(*m_invoice) : 0;
}

bool POSReturnInvoiceController::showPayment() const
{
    // Payment needs something to return, an operation mode that handles money and the consent of
    // the return policy; one missing hides it.
    return hasLinesToReturn() && canEnterAmount()
        && ReturnInvoiceRules::shouldShowPayment(m_session->profileData().enableReturnPolicy, totalPaidAmount(),
                                                 m_openedValidated);
}

bool POSReturnInvoiceController::canEnterAmount() const
{
    return m_operationMode != PosEnums::SalesOperationMode::Sales;
}

bool POSReturnInvoiceController::showReturnReasonField() const
{
    return m_session->profileData().requireReturnReason;
}

bool POSReturnInvoiceController::showPickingLocation() const
{
    return m_session->profileData().enableLocationBasedItemPicking;
}

bool POSReturnInvoiceController::hasLinesToReturn() const
{
    return m_cart && !ReturnInvoiceRules::returnedLines(m_cart->lines()).isEmpty();
}

bool POSReturnInvoiceController::canValidate() const
{
    return m_state.step == Step::Loaded && !m_isValidated && hasLinesToReturn();
}

// Builds a separate cart without the lines at 0, carrying over the discount and the server's
// totals. The discount amount and the fetched data are set after construction, which takes only
// lines and percentage. A cart must be loaded before the call.
std::unique_ptr<POSCart> POSReturnInvoiceController::returnedCart() const
{
    auto returned = std::make_unique<POSCart>(ReturnInvoiceRules::returnedLines(m_cart->lines()),
                                              m_cart->discountPercent());
    returned->setDiscountAmount(m_cart->discountAmount());
    returned->setFetched(m_cart->fetched());
    return returned;
}

bool POSReturnInvoiceController::canCreate() const
{
    return m_state.step == Step::Loaded && m_isValidated;
}

double POSReturnInvoiceController::amountToReturn() const
{
    // 0 until both the invoice and the cart are there, which also holds the limits built on it in
    // maxAmount().
    return m_invoice && m_cart ? ReturnInvoiceRules::amountToReturn(*m_invoice, m_cart->grandTotal()) : 0;
}

double POSReturnInvoiceController::maxSelectedAmount() const
{
    return maxAmount(m_selectedMethodId);
}

double POSReturnInvoiceController::maxAmount(const QString &methodId) const
{
    return m_invoice ? ReturnInvoiceRules::maxAllowedAmount(m_session->profileData(), *m_invoice, methodId,
                                                             amountToReturn())
                     : 0;
}

QCoro::Task<> POSReturnInvoiceController::initialize(bool isValidated)
{
    // Sets a fresh state rather than updating the old one, so an error message or a print count
    // from an earlier load does not stay.
    setState({.step = Step::Loading, .isBusy = true});
    const QPointer<POSReturnInvoiceController> self(this);
    std::exception_ptr error;
    try {
        co_await loadInvoice();
    } catch (...) {
        // An exception is kept until the busy flag is off and thrown on afterwards; thrown at
        // once, it would leave the screen busy.
        error = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    updateState([](ReturnInvoiceState &state) { state.isBusy = false; });
    if (error) {
        std::rethrow_exception(error);
    }
    // An ordinary failure leaves the step at Loading with a message, so the step tells whether
    // there is an invoice. One that was opened validated serves as its own draft: its id goes with
    // later requests, and the return can be created without validating first.
    if (isValidated && m_state.step == Step::Loaded) {
        m_draftInvoiceId = m_invoice->id;
        setReturnReason(m_invoice->returnReason.value_or(QString()));
        setValidated(true);
    }
}

QCoro::Task<> POSReturnInvoiceController::loadInvoice()
{
    const auto client = m_client;
    const QString invoiceId = m_invoiceId;
    const auto fetch = [client, invoiceId] { return client->getInvoiceDetails(invoiceId); };
    const auto answer = co_await callApi(fetch);
    if (!answer) {
        updateState([&answer](ReturnInvoiceState &state) { state.errorMessage = answer.error().message; });
        co_return;
    }
    const InvoiceDetailsOut details = answer->data;
    const POSProfileData profile = m_session->profileData();
    auto items = co_await m_session->dbController().getPOSItemRepository();
    QList<POSItem> localItems;
    for (const InvoiceItemOut &line : details.items) {
        // Each line needs its item in the local database under the profile's price list. The first
        // one missing ends the load before the cart is touched; otherwise localItems matches
        // details.items one to one, in the same order.
        const std::optional<POSItem> item = co_await items.tryGetById(profile.priceList, line.id);
        if (!item) {
            const QString message = missingItemText(line);
            updateState([&message](ReturnInvoiceState &state) { state.errorMessage = message; });
            co_return;
        }
        localItems.append(*item);
    }
    ReturnInvoice invoice = details.toReturnInvoice(localItems, profile.salesTaxes);
    if (invoice.items.isEmpty()) {
        const QString message = localized(u"pos_no_items_to_return"_s);
        updateState([&message](ReturnInvoiceState &state) { state.errorMessage = message; });
        co_return;
    }
    // Recorded before the user can edit the cart, since these lines are the measure for the
    // largest quantity that may be returned.
    m_invoicedLines = ReturnInvoiceRules::invoicedLines(invoice.items);
    m_cart = std::make_unique<POSCart>(invoice.items, invoice.additionalDiscountPercentage);
    connect(m_cart.get(), &POSCart::totalsChanged, this, &POSReturnInvoiceController::rulesChanged);
    // The limits follow the refund due: a refusal goes once the cart allows the amount.
    connect(m_cart.get(), &POSCart::totalsChanged, this, &POSReturnInvoiceController::updateAmountError);
    connect(m_cart.get(), &POSCart::linesChanged, this, &POSReturnInvoiceController::rulesChanged);
    m_invoice = std::move(invoice);
    m_available = profile.paymentMethods;
    // The first method of the profile is preselected; a profile without methods leaves an empty
    // id, for which availableMethod() normally finds nothing.
    m_selectedMethodId = m_available.isEmpty() ? QString() : m_available.first().id.value_or(QString());
    // What follows belongs to the invoice loaded before: the autofill mark, the refused text, the
    // selection, the stored record and the PDF. Left in place, they would leak into this return.
    m_grandTotalAssigned = false;
    m_typedRefusal.clear();
    m_selectedLine.reset();
    m_transaction.reset();
    m_pdfPath.reset();
    refreshPaymentRows();
    // The flag stays busy here because initialize() takes it off once this coroutine has ended.
    setState({.step = Step::Loaded, .isBusy = true});
    Q_EMIT loadedChanged();
    Q_EMIT selectedLineChanged();
}

CartLinePtr POSReturnInvoiceController::lineAt(int row) const
{
    // Gives null for a missing cart or a row out of range, so callers test the line instead of the
    // row.
    return m_cart && row >= 0 && row < m_cart->lines().size() ? m_cart->lines().at(row) : nullptr;
}

double POSReturnInvoiceController::maxReturnQuantity(int row) const
{
    const CartLinePtr line = lineAt(row);
    return line ? ReturnInvoiceRules::maxReturnQuantity(*line, m_invoicedLines) : 0;
}

void POSReturnInvoiceController::fireChanged()
{
    // Sent over the event bus, where this controller's own subscription leads to
    // onReturnChanged(). An edit that skips this call would leave an outdated validation in force.
    eventBus().fire(ReturnTransactionChangedEvent{});
}

void POSReturnInvoiceController::checkQuantity()
{
    ensureStep(Step::Loaded);
    // A line at 0 keeps its row, so that + brings it back; it is left out of what is returned.
    fireChanged();
}

void POSReturnInvoiceController::setLineQuantity(int row, double quantity)
{
    ensureStep(Step::Loaded);
    const CartLinePtr line = lineAt(row);
    if (!line) {
        return;
    }
    // With at most 3 to return, 5 becomes 3 and -1 becomes 0. std::clamp requires that the upper
    // bound is not below 0.
    line->setEnteredQuantity(std::clamp(quantity, 0.0, ReturnInvoiceRules::maxReturnQuantity(*line, m_invoicedLines)));
    checkQuantity();
}

void POSReturnInvoiceController::removeItem(int row)
{
    ensureStep(Step::Loaded);
    const CartLinePtr line = lineAt(row);
    if (!line) {
        return;
    }
    // The selection is dropped before its line leaves the cart, so that it never refers to a line
    // that is gone.
    if (line == m_selectedLine) {
        clearSelection();
    }
    m_cart->removeLineAt(row);
    // Sent for any removed row, as the index of the selection can move: with row 3 selected,
    // removing row 1 makes it row 2.
    Q_EMIT selectedLineChanged();
    fireChanged();
}

bool POSReturnInvoiceController::allowsPartialReturn(int row) const
{
    const CartLinePtr line = lineAt(row);
    return line && line->values().allowPartialReturn;
}

void POSReturnInvoiceController::incrementLineQuantity(int row)
{
    ensureStep(Step::Loaded);
    const CartLinePtr line = lineAt(row);
    if (!line || !line->values().allowPartialReturn) {
        return;
    }
    // Tests the quantity after the step, so the limit is never passed: with a limit of 2.5, 1 goes
    // to 2, and 2 stays because 3 would be too much.
    if (line->enteredQuantity() + 1 <= ReturnInvoiceRules::maxReturnQuantity(*line, m_invoicedLines)) {
        line->increaseQuantity();
        fireChanged();
    }
}

void POSReturnInvoiceController::decrementLineQuantity(int row)
{
    ensureStep(Step::Loaded);
    const CartLinePtr line = lineAt(row);
    if (!line || !line->values().allowPartialReturn || line->enteredQuantity() <= 0) {
        return;
    }
    line->decreaseQuantity();
    // One change, one announcement: each one sends a validation.
    checkQuantity();
}

void POSReturnInvoiceController::selectLine(int row)
{
    // A row out of range gives null and thereby clears the selection.
    m_selectedLine = lineAt(row);
    Q_EMIT selectedLineChanged();
}

void POSReturnInvoiceController::clearSelection()
{
    m_selectedLine.reset();
    Q_EMIT selectedLineChanged();
}

void POSReturnInvoiceController::onReturnChanged()
{
    // Comes first: an answer still on its way was computed for the old cart, and its ticket must
    // not count as current any more.
    m_validations.cartChanged();
    setValidated(false);
    // The event can arrive before an invoice is loaded; there is nothing to clear or validate
    // then.
    if (m_state.step < Step::Loaded || !m_cart) {
        return;
    }
    // The server's totals belong to the cart as it was before the edit. They are cleared in the
    // later steps too, while a new validation starts only in Loaded.
    m_cart->clearFetchedData();
    if (m_state.step == Step::Loaded && m_session->profileData().validateOnChange) {
        runDetached(validate());
    }
}

// Returns a pointer into m_available so that callers can change the amount in place; it holds
// until that list is replaced. A method without an id is never found, since the id sought is
// always a set optional.
POSPaymentMethod *POSReturnInvoiceController::availableMethod(const QString &id)
{
    const auto found = std::ranges::find(m_available, std::optional(id), &POSPaymentMethod::id);
    return found == m_available.end() ? nullptr : &*found;
}

double POSReturnInvoiceController::enteredAmount(const QString &methodId) const
{
    const QList<POSPaymentMethod> &methods = availablePaymentMethods();
    const auto found = std::ranges::find(methods, std::optional(methodId), &POSPaymentMethod::id);
    return found == methods.end() ? 0 : found->amount;
}

// Rebuilds all rows from the rules' methods and the amounts entered. A method the rules list but
// the profile does not offer still gets a row, marked as not offered and with amount 0. Call it
// after a change of method, amount or totals, as it also renews the limit message.
void POSReturnInvoiceController::refreshPaymentRows()
{
    QList<ReturnPaymentMethodsModel::Row> rows;
    const QList<POSPaymentMethod> &available = availablePaymentMethods();
    if (m_invoice) {
        for (const POSPaymentMethod &method : ReturnInvoiceRules::paymentMethods(m_session->profileData(), *m_invoice)) {
            const QString id = method.id.value_or(QString());
            const bool offered = std::ranges::find(available, method.id, &POSPaymentMethod::id) != available.end();
            rows.append({id, method.title.value_or(id), enteredAmount(id), id == m_selectedMethodId, offered});
        }
    }
    m_paymentMethodsModel.setRows(rows);
    Q_EMIT rulesChanged();
    updateAmountError();
}

void POSReturnInvoiceController::selectPaymentMethod(const QString &methodId)
{
    ensureStep(Step::Loaded);
    // A row that is shown but not offered cannot be selected.
    if (!availableMethod(methodId)) {
        return;
    }
    m_selectedMethodId = methodId;
    // The field shows this method's amount now.
    m_typedRefusal.clear();
    const POSProfileData &profile = m_session->profileData();
    // Adds up what the other methods already refund, so that the autofill can take it into
    // account: 30 and 20 on two others make 50. The selected method's own amount is left out.
    double others = 0;
    for (const POSPaymentMethod &method : availablePaymentMethods()) {
        if (method.id != methodId) {
            others += method.amount;
        }
    }
    const auto fill = ReturnInvoiceRules::autofill(*m_invoice, {.enableAutofill = profile.enableAutofillAmountInReturn,
                                                                .grandTotalAssigned = m_grandTotalAssigned,
                                                                .enableReturnPolicy = profile.enableReturnPolicy,
                                                                .selectedMethodId = methodId,
                                                                .amountToReturn = amountToReturn(),
                                                                .cartGrandTotal = m_cart->grandTotal(),
                                                                .outstandingAmount = m_invoice->outstandingAmount,
                                                                .otherMethodsAmount = others});
    // Without a fill, the amount entered earlier stays. The assigned mark, once set, lasts until
    // an invoice is loaded again, so later selections tell the rules that the total was already
    // given out.
    if (fill) {
        availableMethod(methodId)->amount = fill->amount;
        m_grandTotalAssigned = m_grandTotalAssigned || fill->marksAssigned;
    }
    refreshPaymentRows();
}

void POSReturnInvoiceController::typeAmount(const QString &text)
{
    // Once the return is created its refund is settled, whatever the field still reports.
    if (m_state.step != Step::Loaded) {
        return;
    }
    POSPaymentMethod *method = availableMethod(m_selectedMethodId);
    if (!method) {
        return;
    }
    // An empty field means 0 and is no error; text that cannot be read gives no value and is
    // refused below.
    const std::optional<double> amount = text.trimmed().isEmpty() ? 0.0 : PosControls::readAmount(text);
    // The missing value is tested first because the comparisons after it dereference the optional.
    if (!amount || *amount < 0) {
        m_typedRefusal = localized(u"invalid_amount"_s);
    } else if (Money::aboveCeiling(*amount)) {
        m_typedRefusal = Money::ceilingMessage();
    } else {
        m_typedRefusal.clear();
    }
    // A refused text refunds nothing: no figure is made of it, nor of what was typed before it.
    method->amount = m_typedRefusal.isEmpty() ? Money::of(*amount).value() : 0;
    refreshPaymentRows();
}

std::optional<QString> POSReturnInvoiceController::refundAboveLimit(const POSPaymentMethod &method) const
{
    const double limit = maxAmount(method.id.value_or(QString()));
    // Both sides are compared as Money, as in draftPaymentEntries(), so that the message and the
    // amounts sent follow one rule.
    if (Money::of(method.amount) <= Money::of(limit)) {
        return std::nullopt;
    }
    const QString title = method.title.value_or(method.id.value_or(QString()));
    return AppLocalizations::instance()->valueOfFormat(u"refund_at_most_format"_s, {DecimalText::fixed(limit), title});
}

std::optional<QString> POSReturnInvoiceController::amountRefusal() const
{
    // The stored message covers the selected method only, so the others are checked here one by
    // one. An amount can come to exceed its limit without being touched, when the cart shrinks
    // after it was typed.
    if (!m_amountError.isEmpty()) {
        return m_amountError;
    }
    for (const POSPaymentMethod &method : availablePaymentMethods()) {
        if (auto refusal = refundAboveLimit(method)) {
            return refusal;
        }
    }
    return std::nullopt;
}

void POSReturnInvoiceController::updateAmountError()
{
    // The typed refusal goes first: a refused text has set the amount to 0, which may pass the
    // limit and would make the message vanish.
    if (!m_typedRefusal.isEmpty()) {
        setAmountError(m_typedRefusal);
        return;
    }
    const POSPaymentMethod *selected = availableMethod(m_selectedMethodId);
    setAmountError(selected ? refundAboveLimit(*selected).value_or(QString()) : QString());
}

void POSReturnInvoiceController::setAmountError(QString error)
{
    if (m_amountError != error) {
        m_amountError = std::move(error);
        Q_EMIT amountErrorChanged();
    }
}

QString POSReturnInvoiceController::selectedAmountText() const
{
    // Always two decimals: 12.5 reads "12.50".
    return QString::number(enteredAmount(m_selectedMethodId), 'f', 2);
}

// The entries for a validation, which may run while an amount is still wrong. The final submission
// sends paymentEntries() unchanged, because amountRefusal() has stopped such amounts before the
// record was created.
QList<LocalizedObject> POSReturnInvoiceController::draftPaymentEntries() const
{
    QList<LocalizedObject> entries = paymentEntries();
    for (LocalizedObject &entry : entries) {
        // A refused text already refunds nothing; an amount above its limit goes as nothing too.
        if (!(Money::of(entry.amount) <= Money::of(maxAmount(entry.id.value_or(QString()))))) {
            entry.amount = 0;
        }
    }
    return entries;
}

QList<LocalizedObject> POSReturnInvoiceController::paymentEntries() const
{
    const QList<POSPaymentMethod> &methods = availablePaymentMethods();
    return {methods.begin(), methods.end()};
}

bool POSReturnInvoiceController::reasonMissing() const
{
    // A reason of spaces only counts as missing, and only when the profile demands one.
    return m_session->profileData().requireReturnReason && m_returnReason.trimmed().isEmpty();
}

// Returns true when the reason is missing, so callers stop on true. The signal is sent although
// the text is the same, because the field now counts as checked.
bool POSReturnInvoiceController::validateReturnReason()
{
    m_reasonChecked = true;
    Q_EMIT returnReasonChanged();
    return reasonMissing();
}

QCoro::Task<> POSReturnInvoiceController::showError(QString message)
{
    // A failure without a message was already shown by the call wrapper (a lost connection).
    if (message.isEmpty()) {
        co_return;
    }
    co_await m_services.dialogs.showErrorDialog(std::move(message));
}

QCoro::Task<> POSReturnInvoiceController::validate()
{
    ensureStep(Step::Loaded);
    // Validations can overlap, as each edit may start one. The flag goes off when the last one
    // ends: with two running, the first to finish brings the count to 1 and leaves it on.
    ++m_validationsRunning;
    updateState([](ReturnInvoiceState &state) { state.isValidating = true; });
    const QPointer<POSReturnInvoiceController> self(this);
    // Runs on each way out, early returns and exceptions included. It goes through the QPointer
    // because the controller may be gone when the coroutine ends.
    const auto done = qScopeGuard([self] {
        if (self && --self->m_validationsRunning == 0) {
            self->updateState([](ReturnInvoiceState &state) { state.isValidating = false; });
        }
    });
    const std::unique_ptr<POSCart> returned = returnedCart();
    // With all lines at 0 nothing is sent, and the return stays as it was.
    if (returned->isEmpty()) {
        co_return;
    }
    if (validateReturnReason()) {
        m_services.dialogs.showToast(localized(u"enter_return_reason"_s));
        co_return;
    }
    const POSProfileData profile = m_session->profileData();
    ValidateTransactionOptions options;
    options.returnedInvoiceId = m_invoice->id;
    if (profile.requireReturnReason) {
        options.returnReason = m_returnReason;
    }
    // Taken after the checks above, so that an attempt that sends nothing does not outdate a
    // request already under way.
    const quint64 ticket = m_validations.begin();
    // Passing the draft id lets the server revise the draft of an earlier validation; it is empty
    // the first time.
    const auto answer = co_await m_transactionManager->validateTransaction(
        profile.allowSupervisorToBypassInvoiceGrandTotalDiscount, profile.currency.id, m_invoice->customer.id,
        m_draftInvoiceId, true, false, m_session->openShift().id, draftPaymentEntries(), *returned, std::move(options));
    if (!self) {
        co_return;
    }
    if (!m_validations.isCurrent(ticket)) {
        // The cart changed or was sent again since: the later answer wins. The draft this one made is
        // the one the next request revises, so that the server keeps no unused draft of it.
        if (answer && !m_draftInvoiceId) {
            m_draftInvoiceId = answer->data.invoiceId;
        }
        co_return;
    }
    if (!answer) {
        co_await showError(answer.error().message);
        co_return;
    }
    co_await rebuildFromDraft(answer->data);
}

// Makes the cart equal to the server's draft: new lines on the local items, then the server's
// totals. The draft is taken by value because the coroutine waits between the lines. The result is
// false when an item is unknown locally, in which case the old lines stay.
QCoro::Task<bool> POSReturnInvoiceController::rebuildFromDraft(DraftInvoiceOut draft)
{
    setValidated(true);
    m_draftInvoice = draft;
    m_cart->setDiscountPercent(std::abs(draft.additionalDiscountPercent));
    const POSProfileData profile = m_session->profileData();
    auto items = co_await m_session->dbController().getPOSItemRepository();
    QList<CartLinePtr> lines;
    for (qsizetype i = 0; i < draft.items.size(); ++i) {
        const DraftInvoiceItemOut &line = draft.items.at(i);
        const std::optional<POSItem> item = co_await items.tryGetById(profile.priceList, line.id);
        if (!item) {
            // The mark was set at the start and is taken back, since the cart could not follow the
            // draft.
            setValidated(false);
            const QStringList arguments{line.id};
            QString message = AppLocalizations::instance()->valueOfFormat(u"item_not_found_format"_s, arguments);
            co_await showError(std::move(message));
            co_return false;
        }
        lines.append(returnLineFromDraft(line, *item, int(i), profile));
    }
    // The taxes are summed by size, whatever their sign: -5 and -2.5 make 7.5.
    double taxes = 0;
    for (const DraftInvoiceTaxOut &tax : draft.taxes) {
        taxes += std::abs(tax.amount);
    }
    // The rebuilt lines are new objects, so a selection held by pointer does not match them and is
    // cleared before the old lines are replaced.
    if (m_selectedLine && !lines.contains(m_selectedLine)) {
        clearSelection();
    }
    // The request left out the lines at 0, so the draft does not have them. They are taken from
    // the present cart, or the user could not raise them again.
    m_cart->replaceLines(ReturnInvoiceRules::withLinesAtZero(m_cart->lines(), lines));
    m_cart->updateFetchedData(std::abs(draft.additionalDiscountPercent), std::abs(draft.grandTotal),
                              std::abs(draft.outstandingAmount), std::abs(draft.netTotal), std::abs(draft.itemsTotal),
                              taxes, std::abs(draft.totalAdvance));
    m_draftInvoiceId = draft.invoiceId;
    // The amount to return now comes from the draft's total, so limits and messages are worked out
    // anew.
    refreshPaymentRows();
    co_return true;
}

// Goes through the checks before a return is created and stops at the first refusal, which it
// reports itself; callers need only the result. The amounts come first, then the reason, then the
// cash in the shift, the one figure that has to be waited for.
QCoro::Task<bool> POSReturnInvoiceController::validateTransaction()
{
    if (const auto refusal = amountRefusal()) {
        m_services.dialogs.showToast(*refusal);
        co_return false;
    }
    QList<double> entered;
    for (const POSPaymentMethod &method : availablePaymentMethods()) {
        entered.append(method.amount);
    }
    const POSProfileData profile = m_session->profileData();
    if (const auto refusal = ReturnInvoiceRules::checkAmounts(entered, amountToReturn(), profile.enableReturnPolicy,
                                                              m_openedValidated)) {
        const QString message = AppLocalizations::instance()->valueOfFormat(refusal->key, refusal->arguments);
        if (refusal->asToast) {
            m_services.dialogs.showToast(message);
        } else {
            co_await showError(message);
        }
        co_return false;
    }
    if (validateReturnReason()) {
        co_return false;
    }
    const double cashRefund = enteredAmount(QString::fromLatin1(ReturnInvoiceRules::CashMethodId));
    ReturnInvoiceRules::CashCheckInput cash{.operationMode = m_operationMode,
                                            .enableReturnPolicy = profile.enableReturnPolicy,
                                            .approvalStatus = m_invoice->approvalStatus,
                                            .cashRefund = cashRefund};
    // The cash in the shift is read only if cash is refunded in a mode that handles money;
    // otherwise the field keeps its default.
    if (cashRefund > 0 && m_operationMode != PosEnums::SalesOperationMode::Sales) {
        cash.cashInShift = co_await m_transactionManager->getCurrentTotalCashAmountInShift();
    }
    if (const auto refusal = ReturnInvoiceRules::checkCashRefund(cash)) {
        co_await showError(AppLocalizations::instance()->valueOfFormat(refusal->key, refusal->arguments));
        co_return false;
    }
    co_return true;
}

// Gathers the local record from the invoice, the cart and the payments as they are now. The
// invoice and the cart must be loaded, and the draft id should be that of the last validation,
// since it links the record to the server's draft.
POSTransaction POSReturnInvoiceController::returnRecord() const
{
    const POSProfileData &profile = m_session->profileData();
    POSTransaction record;
    record.serverId = m_draftInvoiceId;
    record.transactionType = TransactionType::Returns;
    record.shiftId = m_session->openShift().id;
    record.userId = m_user.userId;
    record.customer = m_invoice->customer.toTitledItem();
    record.deviceId = DeviceHelper::getDeviceId();
    record.deviceName = profile.deviceName;
    record.timestamp = QDateTime::currentDateTime();
    record.currency = profile.currency;
    record.grandTotal = std::abs(m_cart->grandTotal());
    double paid = 0;
    for (const POSPaymentMethod &method : availablePaymentMethods()) {
        paid += method.amount;
        record.payments.append({method, method.amount});
    }
    record.changeAmount = POSTransactionManager::changeAmount(paymentEntries(), m_cart->grandTotal());
    // Lines at 0 are left out here as well, so the record lists the same lines that returnedCart()
    // sends.
    for (const CartLinePtr &line : ReturnInvoiceRules::returnedLines(m_cart->lines())) {
        record.items.append(POSTransactionItem::fromTableItem(*line));
    }
    // A return is completed online only: the synchronisation never sends it.
    record.forceOnline = true;
    record.returnedInvoiceId = m_invoiceId;
    record.bypassGrandTotalDiscountValidations = profile.allowSupervisorToBypassInvoiceGrandTotalDiscount;
    return record;
}

QCoro::Task<> POSReturnInvoiceController::createTransaction()
{
    ensureStep(Step::Loaded);
    const POSProfileData profile = m_session->profileData();
    const auto restrictedGroup = [&profile](const CartLinePtr &line) {
        return std::ranges::find(profile.itemGroupsRestrictedInReturn, line->item().itemGroup.id, &TitledItem::id)
            != profile.itemGroupsRestrictedInReturn.end();
    };
    // Only lines that are really returned count: a restricted item set to 0 needs no supervisor.
    const bool restricted = std::ranges::any_of(ReturnInvoiceRules::returnedLines(m_cart->lines()), restrictedGroup);
    const QPointer<POSReturnInvoiceController> self(this);
    // Short-circuits, so the supervisor is asked for only if a restricted item is returned.
    if (restricted && !co_await m_user.checkTOTPFeature(QString::fromLatin1(CartService::SupervisorFeature))) {
        if (self) {
            m_services.dialogs.showToast(localized(u"returning_item_is_restricted"_s));
        }
        co_return;
    }
    // The controller is checked before and after the wait, as both the supervisor's check and the
    // dialogs of the validation can outlast the screen. The terms must keep this order.
    if (!self || !co_await validateTransaction() || !self) {
        co_return;
    }
    updateState([](ReturnInvoiceState &state) { state.isBusy = true; });
    POSTransaction record = returnRecord();
    std::exception_ptr error;
    try {
        record.posTransactionId = co_await m_transactionManager->createTransaction(record);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    // The step is still Loaded after a failure, so the return can be created again once the busy
    // flag is off.
    if (error) {
        updateState([](ReturnInvoiceState &state) { state.isBusy = false; });
        std::rethrow_exception(error);
    }
    // Kept with its new local id before the step moves to Created, because submitTransaction()
    // reads it right away.
    m_transaction = std::move(record);
    updateState([](ReturnInvoiceState &state) { state.step = Step::Created; });
    co_await submitTransaction();
}

// Called at the end of createTransaction() and again by submit() after a failure. The step stays
// Created until the server accepts, so a repeated attempt uses the stored record and does not make
// a second one.
QCoro::Task<> POSReturnInvoiceController::submitTransaction()
{
    ensureStep(Step::Created);
    updateState([](ReturnInvoiceState &state) { state.isBusy = true; });
    const QPointer<POSReturnInvoiceController> self(this);
    const auto done = qScopeGuard([self] {
        if (self) {
            self->updateState([](ReturnInvoiceState &state) { state.isBusy = false; });
        }
    });
    const QDateTime started = QDateTime::currentDateTime();
    const POSProfileData profile = m_session->profileData();
    const QString localId = m_transaction->posTransactionId.value_or(QString());
    ValidateTransactionOptions options;
    options.isReadyToPay = true;
    options.localId = localId;
    options.requestApproval = true;
    // An opened invoice may itself be a return, and then the one it was made against is named: for
    // R1 made against S1, S1 is sent. For any other invoice it is its own id.
    options.returnedInvoiceId = m_invoice->returnAgainst.value_or(m_invoice->id);
    if (profile.requireReturnReason) {
        options.returnReason = m_returnReason;
    }
    options.timeoutDuration = 30s;
    // Marked before the request goes out, so the stored row shows the sending even if no answer
    // comes.
    co_await m_transactionManager->markSentForSubmission(localId);
    const std::unique_ptr<POSCart> returned = returnedCart();
    const auto answer = co_await m_transactionManager->validateTransaction(
        profile.allowSupervisorToBypassInvoiceGrandTotalDiscount, profile.currency.id, m_transaction->customer.id,
        m_draftInvoiceId, true, true, m_session->openShift().id, paymentEntries(), *returned, std::move(options));
    if (!answer) {
        // The row stays stored, marked failed; "submit" sends it again under the same local id.
        co_await m_transactionManager->markSubmissionFailed(localId, started);
        if (self) {
            co_await showError(answer.error().message);
        }
        co_return;
    }
    const DraftInvoiceOut draft = answer->data;
    // A return that needs approval is not finished: its row is marked held back, the step does not
    // become Submitted and nothing is printed. The screen is asked to close after the warning.
    if (draft.approval.requiresApproval) {
        co_await m_transactionManager->markSubmissionHeldBack(localId, started);
        if (!self) {
            co_return;
        }
        co_await m_services.dialogs.showApprovalWarning(draft.approval.warningMessage.value_or(QString()));
        // Sent even if the controller has gone during the warning, since open invoice searches
        // need to hear of it regardless.
        eventBus().fire(RefreshSearchInvoicesRequestedEvent{});
        if (self) {
            Q_EMIT closeRequested();
        }
        co_return;
    }
    co_await m_transactionManager->markSyncedOrSubmitted(localId, started);
    if (!self) {
        co_return;
    }
    // Step and number are set together, so a view never sees a submitted return without its
    // number.
    updateState([&draft](ReturnInvoiceState &state) {
        state.step = Step::Submitted;
        state.returnNumber = draft.invoiceId;
    });
    if (PrinterService::preferPdfPrinting()) {
        // The screen may have closed during the download.
        std::optional<QString> pdfPath = co_await download(draft.pdf, draft.invoiceId + u".pdf"_s);
        if (!self) {
            co_return;
        }
        // Empty after a failed download, in which case printTransactionReceipt() prints the
        // receipt from the cart instead.
        m_pdfPath = std::move(pdfPath);
    }
    if (self) {
        co_await printReceipt();
    }
}

QCoro::Task<std::optional<QString>> POSReturnInvoiceController::download(QUrl address, QString fileName)
{
    // An own reference keeps the file client alive until the download ends, even if the controller
    // is destroyed meanwhile.
    const auto client = m_fileClient;
    // A relative address is completed with the user's site; an absolute one stays as it is.
    const QUrl url = m_user.site.resolved(address);
    const QPointer<POSReturnInvoiceController> self(this);
    const auto file = co_await client->streamFile(url, QDir::tempPath(), fileName);
    if (!self) {
        co_return std::nullopt;
    }
    if (!file) {
        m_services.dialogs.showSnackBar(localized(u"invoice_pdf_download_failed"_s), file.error().message);
        co_return std::nullopt;
    }
    co_return file->data;
}

QCoro::Task<> POSReturnInvoiceController::printReceipt()
{
    ensureStep(Step::Submitted);
    const QPointer<POSReturnInvoiceController> self(this);
    // The first print is free; once printCount is 1 or more, another copy needs the feature's
    // permission.
    if (m_state.printCount > 0 && !co_await m_user.checkTOTPFeature(u"VexaPOS_Multiple_Printing"_s)) {
        if (self) {
            co_await showError(localized(u"already_printed"_s));
        }
        co_return;
    }
    // Counts a print only if the printing reported success, so after a cancelled one the next
    // attempt still needs no permission. The last check guards the update after the wait.
    if (self && co_await printTransactionReceipt() && self) {
        updateState([](ReturnInvoiceState &state) { ++state.printCount; });
    }
}

QCoro::Task<bool> POSReturnInvoiceController::printTransactionReceipt()
{
    updateState([](ReturnInvoiceState &state) { state.isBusy = true; });
    const QPointer<POSReturnInvoiceController> self(this);
    // When called from submitTransaction(), that guard turns the flag off a second time, which
    // setState() ignores as no change.
    const auto done = qScopeGuard([self] {
        if (self) {
            self->updateState([](ReturnInvoiceState &state) { state.isBusy = false; });
        }
    });
    // The print dialog's answer counts: a cancelled print is no print.
    if (PrinterService::preferPdfPrinting() && m_pdfPath) {
        PrintedDocument receipt = PrintedDocument::receiptOf(*m_transaction);
        co_return co_await m_services.printerService.printPdf(*m_pdfPath, std::move(receipt));
    }
    // Reached when PDFs are not preferred or none was downloaded. A print count above 0 is passed
    // on, which tells a repeated receipt from the first.
    const std::unique_ptr<POSCart> returned = returnedCart();
    co_return co_await m_services.printerService.printTransactionReceipt(
        *returned, m_invoice->customer, m_state.printCount > 0, !m_services.offlineController.online(),
        m_session->profileData().receiptPrintFormat, *m_transaction);
}

QCoro::Task<> POSReturnInvoiceController::printPickSlip()
{
    // The draft is set by rebuildFromDraft(), so a pick slip needs a validation made on this
    // screen and a print format in its answer.
    if (!m_draftInvoice || !m_draftInvoice->pickSlipPrintFormat) {
        m_services.dialogs.showToast(localized(u"no_pick_slip_print_format"_s));
        co_return;
    }
    setPickSlipLoading(true);
    const QPointer<POSReturnInvoiceController> self(this);
    const auto done = qScopeGuard([self] {
        if (self) {
            self->setPickSlipLoading(false);
        }
    });
    // A copy, because another validation can replace the draft while the download or the printing
    // runs.
    const DraftInvoiceOut draft = *m_draftInvoice;
    const std::optional<QString> path = co_await download(*draft.pickSlipPrintFormat, draft.invoiceId + u".pdf"_s);
    if (!self) {
        co_return;
    }
    if (PrinterService::preferPdfPrinting() && path) {
        PrintedDocument slip{PrintedDocument::PickSlip, draft.invoiceId};
        co_await m_services.printerService.printPdf(*path, std::move(slip));
        co_return;
    }
    // The way without a PDF: the slip is printed from the cart if the profile has a mobile format;
    // without one nothing is printed.
    const POSProfileData profile = m_session->profileData();
    if (profile.pickSlipPrintFormatMobile) {
        const std::unique_ptr<POSCart> returned = returnedCart();
        co_await m_services.printerService.printPickingSlipReceipt(*returned, m_invoice->customer.title, draft,
                                                                   profile.posProfileId,
                                                                   *profile.pickSlipPrintFormatMobile);
    }
}

void POSReturnInvoiceController::start()
{
    runDetached(initialize(m_openedValidated));
}

void POSReturnInvoiceController::reload()
{
    // Passing false skips the step that takes the invoice over as its own validated draft.
    runDetached(initialize(false));
}

void POSReturnInvoiceController::startValidate()
{
    runDetached(validate());
}

void POSReturnInvoiceController::create()
{
    runDetached(createTransaction());
}

void POSReturnInvoiceController::submit()
{
    // Lets the user send a stored return again after a failed submission; in any other step
    // ensureStep() rejects the call.
    runDetached(submitTransaction());
}

void POSReturnInvoiceController::print()
{
    runDetached(printReceipt());
}

void POSReturnInvoiceController::startPrintPickSlip()
{
    runDetached(printPickSlip());
}
