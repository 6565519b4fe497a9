/*
 * Drives the payment-entry screen from one state value, m_state. The update methods copy that
 * state, change the copy and pass it to emitState(), which signals when something differs. The
 * methods for user input combine such updates with a reload of the unpaid invoices or a new
 * allocation of the entered amount. Allocated amounts live in objects shared between the loaded
 * and the ticked invoices, so they change without a new state and are announced separately. Server
 * calls are coroutines, and m_invoiceLoad tells a current invoice answer from an outdated one.
 */
#include "payment_entry_cubit.h"

#include "api/call_api.h"
#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "app/core/date_time_helper.h"
#include "configuration/connectivity/app_offline_controller.h"
#include "file/download/stream_file_client.h"
#include "payment_entry_rules.h"
#include "pos/pos_controls.h"
#include "pos_v3/pos_client.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/managers/pos_sync_transaction_controller.h"

#include <QPointer>

#include <exception>

using namespace Qt::StringLiterals;

namespace
{
// Both listing clients are built with this name, so the metadata and the rows describe the same
// listing.
const QString SalesInvoice = u"sales-invoice"_s;
} // namespace

// The session parameter is moved into m_session, so m_sync has to be built from the member; this
// needs m_session to be declared before m_sync. The clients are held by shared pointer so that a
// running call can keep its own reference.
PaymentEntryCubit::PaymentEntryCubit(std::shared_ptr<POSSession> session, const UserSessionData &user,
                                     Services services, QObject *parent)
    : QObject(parent)
    , m_session(std::move(session))
    , m_site(user.site)
    , m_userId(user.userId)
    , m_services(services)
    , m_client(std::make_shared<const POSClient>(user.site, user.token))
    , m_fileClient(std::make_shared<const StreamFileClient>(user.site, user.token))
    , m_metaDataClient(std::make_shared<const DefaultListingMetaDataClient>(user.site, user.token, SalesInvoice))
    , m_listClient(std::make_shared<const DefaultListingClient>(user.site, user.token, SalesInvoice))
    , m_sync(std::make_unique<POSSyncTransactionController>(m_session, services.syncInterval, user, services.offline))
{
    connect(&services.offline, &AppOfflineController::onlineChanged, this, &PaymentEntryCubit::onlineChanged);
}

PaymentEntryCubit::~PaymentEntryCubit()
{
    // Runs while the controller and the other members still exist, since members are destroyed
    // after this body.
    m_sync->dispose();
}

bool PaymentEntryCubit::online() const
{
    return m_services.offline.online();
}

QString PaymentEntryCubit::totalAllocatedText() const
{
    return DoubleExtensionHelper::asFixed(PaymentEntryRules::totalAllocatedAmount(m_state.selectedInvoices).value());
}

QString PaymentEntryCubit::unallocatedText() const
{
    return DoubleExtensionHelper::asFixed(
        PaymentEntryRules::unallocatedAmount(m_state.enteredAmount, m_state.selectedInvoices).value());
}

// Replaces the state and signals the change; an equal state is dropped silently. Allocated amounts
// are compared as shared pointers in POSUnpaidInvoice, so a new figure inside one does not count
// as a difference here.
void PaymentEntryCubit::emitState(PaymentEntryState state)
{
    if (state == m_state) {
        return;
    }
    // Has to be worked out before the move below, after which the old state is gone and the
    // argument no longer holds its values.
    const bool newMasterData = state.masterData != m_state.masterData;
    m_state = std::move(state);
    Q_EMIT stateChanged();
    Q_EMIT allocationChanged();
    if (newMasterData) {
        Q_EMIT masterDataChanged();
    }
}

// A blank entry that keeps the loaded master data and listing metadata, so starting over needs no
// server call. The first mode of payment is preselected, as after loading; the remaining fields
// take their defaults.
PaymentEntryState PaymentEntryCubit::freshState() const
{
    PaymentEntryState fresh;
    fresh.masterData = m_state.masterData;
    fresh.invoicesMetaData = m_state.invoicesMetaData;
    if (m_state.masterData && !m_state.masterData->modesOfPayment.isEmpty()) {
        fresh.selectedModeOfPayment = m_state.masterData->modesOfPayment.first();
    }
    return fresh;
}

// The typed text is kept beside the numeric amount and has its own signal. Setting the same text
// again emits nothing, so a field that writes its text back does not start a loop.
void PaymentEntryCubit::setAmountText(const QString &text)
{
    if (text == m_amountText) {
        return;
    }
    m_amountText = text;
    Q_EMIT amountTextChanged();
}

// Loads the master data and then the listing metadata, one after the other. Both answers are
// needed: if either fails, the message is shown and no new data is taken over. On success the
// whole entry starts afresh.
QCoro::Task<> PaymentEntryCubit::getMasterData()
{
    const QPointer<PaymentEntryCubit> self(this);
    PaymentEntryState loading = m_state;
    loading.isLoading = true;
    emitState(std::move(loading));

    const QString profile = m_session->sessionProfileId();
    auto masterDataCall = callApi([client = m_client, profile] { return client->getPaymentEntryMasterData(profile); });
    const auto masterData = co_await std::move(masterDataCall);
    auto metaDataCall = callApi([client = m_metaDataClient] { return client->getMetaData(); });
    const auto metaData = co_await std::move(metaDataCall);
    if (!self) {
        co_return;
    }
    PaymentEntryState loaded = m_state;
    loaded.isLoading = false;
    // Ends the loading state first, as a change of its own. The copy is not moved, because the
    // error branch below adds its message to it.
    emitState(loaded);
    if (!masterData || !metaData) {
        // When both calls failed, the message of the master data call is the one shown.
        loaded.errorText = masterData ? metaData.error().message : masterData.error().message;
        emitState(std::move(loaded));
        co_return;
    }
    POSPaymentEntryMasterData data = masterData->data.toDomainModel();
    // An entry cannot start without a mode of payment, and first() below needs a list that is not
    // empty. The refused state holds nothing but the message, so earlier master data and choices
    // go too.
    if (data.modesOfPayment.isEmpty()) {
        PaymentEntryState refused;
        refused.errorText = localized(u"pos_no_payment_methods"_s);
        emitState(std::move(refused));
        co_return;
    }
    // A fresh entry: the amount field starts empty as its amount does.
    ++m_invoiceLoad;
    setAmountText(QString());
    PaymentEntryState fresh;
    // Must be read before data is moved into the state on the next line.
    fresh.selectedModeOfPayment = data.modesOfPayment.first();
    fresh.masterData = std::move(data);
    fresh.invoicesMetaData = metaData->data;
    emitState(std::move(fresh));
}

// Changes the customer alone; the invoices of the previous one stay until getUnpaidInvoices()
// runs, which chooseCustomer() starts straight after.
void PaymentEntryCubit::updateSelectedCustomer(ListingItemOut customer)
{
    PaymentEntryState changed = m_state;
    changed.selectedCustomer = std::move(customer);
    emitState(std::move(changed));
}

void PaymentEntryCubit::clearCustomer()
{
    // Makes a running invoice load outdated, so its answer cannot bring back invoices for the
    // cleared customer. That load then returns without touching the state, which is why the
    // loading flag is reset here.
    ++m_invoiceLoad;
    // The entered amount, direction, mode of payment and reference are left as they are.
    PaymentEntryState changed = m_state;
    changed.selectedCustomer.reset();
    changed.invoices.reset();
    changed.isLoadingInvoices = false;
    changed.selectedInvoices.clear();
    changed.selectedProject.reset();
    changed.selectedCostCenter.reset();
    changed.isDepositMode = false;
    emitState(std::move(changed));
}

void PaymentEntryCubit::updatePOSPaymentMode(std::optional<POSPaymentMode> mode)
{
    if (!mode) {
        return;
    }
    m_logger.info(u"Current selected mode is "_s + paymentModeName(*mode));
    PaymentEntryState changed = m_state;
    changed.selectedMode = *mode;
    emitState(std::move(changed));
}

void PaymentEntryCubit::disableDepositMode()
{
    PaymentEntryState changed = m_state;
    changed.isDepositMode = false;
    emitState(std::move(changed));
}

void PaymentEntryCubit::toggleDepositMode()
{
    PaymentEntryState changed = m_state;
    changed.isDepositMode = !changed.isDepositMode;
    // The ticks are dropped in both directions, on entering deposit mode and on leaving it.
    changed.selectedInvoices.clear();
    emitState(std::move(changed));
}

void PaymentEntryCubit::updateSelectedModeOfPayment(const LocalizedObject &mode)
{
    if (!m_state.masterData) {
        return;
    }
    const auto &modes = m_state.masterData->modesOfPayment;
    // Matches by id and then stores the entry from the master data, so needsReference comes from
    // there and not from the argument. An unknown id leaves the choice unchanged.
    const auto found = std::ranges::find(modes, mode.id, &POSModeOfPayment::id);
    if (found == modes.end()) {
        return;
    }
    PaymentEntryState changed = m_state;
    changed.selectedModeOfPayment = *found;
    emitState(std::move(changed));
}

void PaymentEntryCubit::updateEnteredAmount(double amount)
{
    PaymentEntryState changed = m_state;
    changed.enteredAmount = amount;
    emitState(std::move(changed));
}

void PaymentEntryCubit::updateEnteredReferenceNumber(QString number)
{
    PaymentEntryState changed = m_state;
    changed.enteredReferenceNumber = std::move(number);
    emitState(std::move(changed));
}

void PaymentEntryCubit::updateEnteredReferenceDate(QDateTime date)
{
    PaymentEntryState changed = m_state;
    changed.enteredReferenceDate = std::move(date);
    emitState(std::move(changed));
}

void PaymentEntryCubit::updateSelectedProject(std::optional<TitledItem> project)
{
    PaymentEntryState changed = m_state;
    changed.selectedProject = std::move(project);
    emitState(std::move(changed));
}

void PaymentEntryCubit::updateSelectedCostCenter(std::optional<TitledItem> costCenter)
{
    PaymentEntryState changed = m_state;
    changed.selectedCostCenter = std::move(costCenter);
    emitState(std::move(changed));
}

bool PaymentEntryCubit::isInvoiceSelected(const POSUnpaidInvoice &invoice) const
{
    // An invoice without an id is never reported as ticked.
    return invoice.id && m_state.isInvoiceSelected(*invoice.id);
}

// Ticks or unticks one invoice. The appended copy shares its allocated amount with the loaded
// invoice, so both show the same share. Callers run allocateInvoices() afterwards to divide the
// amount again.
void PaymentEntryCubit::addOrRemoveFromSelectedInvoice(const POSUnpaidInvoice &invoice)
{
    PaymentEntryState changed = m_state;
    if (isInvoiceSelected(invoice)) {
        changed.selectedInvoices.removeIf([&](const POSUnpaidInvoice &ticked) { return ticked.id == invoice.id; });
    } else {
        changed.selectedInvoices.append(invoice);
    }
    emitState(std::move(changed));
}

void PaymentEntryCubit::updateAllSelectedInvoice()
{
    const QList<POSUnpaidInvoice> loaded = m_state.invoices.value_or(QList<POSUnpaidInvoice>());
    PaymentEntryState changed = m_state;
    // Compares sizes alone: with three loaded and two ticked, all three become ticked; with all
    // three ticked, the ticks are cleared. This relies on ticked invoices coming from the loaded
    // list.
    changed.selectedInvoices = changed.selectedInvoices.size() == loaded.size() ? QList<POSUnpaidInvoice>() : loaded;
    emitState(std::move(changed));
}

void PaymentEntryCubit::clearSelections()
{
    // An invoice load still running belongs to the entry being cleared, so its answer must be
    // ignored.
    ++m_invoiceLoad;
    setAmountText(QString());
    emitState(freshState());
}

// Loads the first page of unpaid invoices for the customer and direction in the state, so both
// must be set before the call. Without a customer it does nothing.
QCoro::Task<> PaymentEntryCubit::getUnpaidInvoices()
{
    if (!m_state.selectedCustomer) {
        co_return;
    }
    const QPointer<PaymentEntryCubit> self(this);
    const ListingMetadataOut metadata = m_state.invoicesMetaData.value_or(ListingMetadataOut());
    const QVariantMap filters = PaymentEntryRules::unpaidInvoiceFilters(
        m_session->sessionProfileId(), m_state.selectedCustomer->idText(), m_state.selectedMode);
    // The filters pass through the listing's controllers and are read back as request parameters,
    // so the request follows what the metadata defines. The controllers stay in a member after the
    // call.
    m_filterControllers = ListingControllerFactory::createFiltersControllers(filters, metadata);
    ListingParams params = ListingControllerFactory::getFiltersControllersValues(m_filterControllers, metadata);
    // Oldest due date first, unless the controllers already gave an order.
    if (!params.contains(u"sort"_s)) {
        params.set(u"sort"_s, {u"due_date_asc"_s});
    }
    // Each load takes a new number. If load 5 is waiting when another customer is chosen, the
    // counter becomes 6, and the answer to 5 is dropped because 5 is no longer current.
    const quint64 load = ++m_invoiceLoad;
    // The list of an earlier choice goes at once, so that nothing is allocated to another customer's
    // invoices while the new ones load.
    PaymentEntryState loading = m_state;
    loading.isLoadingInvoices = true;
    loading.errorText.reset();
    loading.invoices.reset();
    loading.selectedInvoices.clear();
    emitState(std::move(loading));

    // The call holds its own reference to the client and a copy of the parameters, so it does not
    // depend on this object while it runs.
    auto call = callApi([client = m_listClient, params] {
        return client->getList(PaymentEntryRules::InvoicePageSize, params);
    });
    const auto page = co_await std::move(call);
    // The pointer is tested first, since m_invoiceLoad is a member and must not be read once the
    // object is gone.
    if (!self || load != m_invoiceLoad) {
        co_return;
    }
    // Copied again after the wait, so that an amount or reference entered meanwhile is kept. On
    // failure the invoices stay unset, as the loading state left them.
    PaymentEntryState loaded = m_state;
    loaded.isLoadingInvoices = false;
    if (!page) {
        loaded.errorText = page.error().message;
        emitState(std::move(loaded));
        co_return;
    }
    QList<POSUnpaidInvoice> invoices;
    // One row that cannot be converted rejects the whole page. The state is published before
    // rethrowing, because otherwise the loading flag would stay set.
    try {
        for (const ListingItemOut &row : page->data.items.value_or(QList<ListingItemOut>())) {
            invoices.append(PaymentEntryRules::listingToInvoice(row));
        }
    } catch (...) {
        emitState(std::move(loaded));
        throw;
    }
    // New invoices come with no ticks, deposit mode off, and no project or cost centre. A failed
    // load leaves the last three as they were.
    loaded.invoices = invoices;
    loaded.selectedInvoices.clear();
    loaded.isDepositMode = false;
    loaded.selectedProject.reset();
    loaded.selectedCostCenter.reset();
    emitState(std::move(loaded));
    m_logger.info(u"Invoices loaded: "_s + QString::number(invoices.size()) + u" with state is PaymentEntryState"_s);
}

// Divides the entered amount over the ticked invoices according to the direction. It reads the
// amount, the ticks and the mode from the state, so it has to run after the update that changed
// them.
void PaymentEntryCubit::allocateInvoices()
{
    if (!m_state.invoices) {
        return;
    }
    for (const POSUnpaidInvoice &invoice : *m_state.invoices) {
        // Zeroes the loaded invoices first, so that one just unticked does not keep its old share.
        invoice.allocatedAmount->setValue(0);
    }
    QList<double> outstanding;
    for (const POSUnpaidInvoice &invoice : m_state.selectedInvoices) {
        outstanding.append(invoice.outstandingAmount);
    }
    // Shares are matched to invoices by position, so the outstanding amounts must be gathered in
    // the order of the ticked list, and there may be no more shares than ticked invoices.
    const QList<Money> shares = PaymentEntryRules::allocations(outstanding, m_state.enteredAmount, m_state.selectedMode);
    for (qsizetype index = 0; index < shares.size(); ++index) {
        m_state.selectedInvoices.at(index).allocatedAmount->setValue(shares[index].value());
    }
    // The amounts changed inside shared objects and m_state was not replaced, so emitState() would
    // not announce them.
    Q_EMIT allocationChanged();
}

void PaymentEntryCubit::loadMasterData()
{
    runDetached(getMasterData());
}

// The customer must be stored first, because the load reads it from the state.
void PaymentEntryCubit::chooseCustomer(const ListingItemOut &customer)
{
    updateSelectedCustomer(customer);
    runDetached(getUnpaidInvoices());
}

// Accepts the name in any letter case, so "receive" selects Receive. An unknown name changes
// nothing and starts no load.
void PaymentEntryCubit::chooseMode(const QString &modeName)
{
    std::optional<POSPaymentMode> mode;
    for (const POSPaymentMode known : {POSPaymentMode::Pay, POSPaymentMode::Receive}) {
        if (modeName.compare(paymentModeName(known), Qt::CaseInsensitive) == 0) {
            mode = known;
        }
    }
    if (!mode) {
        return;
    }
    updatePOSPaymentMode(mode);
    // Done here as well as in the load, since the load turns deposit mode off only when it
    // succeeds and returns early without a customer.
    disableDepositMode();
    runDetached(getUnpaidInvoices());
}

void PaymentEntryCubit::chooseModeOfPayment(const QString &id)
{
    LocalizedObject mode;
    mode.id = id;
    updateSelectedModeOfPayment(mode);
}

void PaymentEntryCubit::enterAmount(const QString &text)
{
    // Text, then number, then shares: the allocation works with the amount stored just before it.
    setAmountText(text);
    updateEnteredAmount(PaymentEntryRules::enteredAmount(text));
    allocateInvoices();
}

void PaymentEntryCubit::enterReferenceNumber(const QString &text)
{
    updateEnteredReferenceNumber(text.trimmed());
}

void PaymentEntryCubit::chooseReferenceDate(const QDateTime &date)
{
    updateEnteredReferenceDate(DateTimeHelper::dateTimeToDateOnly(date));
}

void PaymentEntryCubit::switchDepositMode()
{
    toggleDepositMode();
    // The toggle has removed the ticks, so this call sets the loaded invoices' shares back to 0.
    allocateInvoices();
}

namespace
{
// Returns a copy of the item, or nothing when no item has the id; callers use the empty result to
// clear a choice.
std::optional<TitledItem> titledById(const QList<TitledItem> &items, const QString &id)
{
    const auto found = std::ranges::find(items, id, &TitledItem::id);
    return found == items.end() ? std::nullopt : std::optional(*found);
}
} // namespace

void PaymentEntryCubit::chooseProject(const QString &id)
{
    // An id that is not among the projects clears the choice, and so does a call before the master
    // data is loaded.
    updateSelectedProject(m_state.masterData ? titledById(m_state.masterData->projects, id) : std::nullopt);
}

void PaymentEntryCubit::chooseCostCenter(const QString &id)
{
    updateSelectedCostCenter(m_state.masterData ? titledById(m_state.masterData->costCenters, id) : std::nullopt);
}

GenericSelectorModel *PaymentEntryCubit::openProjectSelector(bool landscape)
{
    return openSelector(m_state.masterData ? m_state.masterData->projects : QList<TitledItem>(),
                        &PaymentEntryState::selectedProject, &PaymentEntryCubit::chooseProject, landscape);
}

GenericSelectorModel *PaymentEntryCubit::openCostCenterSelector(bool landscape)
{
    return openSelector(m_state.masterData ? m_state.masterData->costCenters : QList<TitledItem>(),
                        &PaymentEntryState::selectedCostCenter, &PaymentEntryCubit::chooseCostCenter, landscape);
}

// Serves both projects and cost centres: one member pointer names the state field to show as
// selected, the other the method that stores the choice.
GenericSelectorModel *PaymentEntryCubit::openSelector(const QList<TitledItem> &choices,
                                                      std::optional<TitledItem> PaymentEntryState::*selected,
                                                      void (PaymentEntryCubit::*choose)(const QString &), bool landscape)
{
    if (m_selector) {
        // Deletion waits for the event loop, so a selector that is still handling its own signal
        // is not destroyed under it.
        m_selector->deleteLater();
    }
    QList<TitledItemRef> rows;
    QList<TitledItemRef> marked;
    for (const TitledItem &choice : choices) {
        rows.append(std::make_shared<const TitledItem>(choice));
        // The marked list takes the very object placed in the rows, not a second copy of the item.
        if ((m_state.*selected) && (m_state.*selected)->id == choice.id) {
            marked.append(rows.constLast());
        }
    }
    m_selector = new GenericSelectorModel(false, landscape, {}, this);
    m_selector->setItems(rows, marked);
    // Captures the selector of this opening, because m_selector points to another one after the
    // next opening.
    connect(m_selector, &GenericSelectorModel::chosen, this, [this, selector = m_selector, selected, choose] {
        QStringList chosenIds;
        for (const TitledItemRef &item : selector ? selector->selection() : QList<TitledItemRef>()) {
            chosenIds.append(item->id);
        }
        // Read when chosen: "new" may have cleared the choice while the selector was open.
        const std::optional<TitledItem> &current = m_state.*selected;
        // Compares the current choice with the picked ids and decides between keeping, clearing
        // and replacing. An absent choice is passed as a separate flag, so it is not confused with
        // an id.
        switch (PosControls::selectorOutcome(current ? current->id : QString(), current.has_value(), chosenIds)) {
        case PosControls::KeepSelection:
            break;
        case PosControls::ClearSelection:
            (this->*choose)(QString());
            break;
        case PosControls::TakeChoice:
            (this->*choose)(chosenIds.constFirst());
            break;
        }
    });
    return m_selector;
}

void PaymentEntryCubit::tickInvoice(const QString &invoiceId)
{
    const QList<POSUnpaidInvoice> loaded = m_state.invoices.value_or(QList<POSUnpaidInvoice>());
    // The id is wrapped because invoices hold theirs as an optional. An id that is not in the
    // loaded list is ignored, so an outdated row cannot tick anything.
    const auto found = std::ranges::find(loaded, std::optional(invoiceId), &POSUnpaidInvoice::id);
    if (found == loaded.end()) {
        return;
    }
    addOrRemoveFromSelectedInvoice(*found);
    allocateInvoices();
}

void PaymentEntryCubit::tickAllInvoices()
{
    // Ticks change before the amount is divided, so the shares follow the new selection.
    updateAllSelectedInvoice();
    allocateInvoices();
}

void PaymentEntryCubit::submit()
{
    // Starts the coroutine and returns without waiting, so the caller learns the outcome from the
    // signals and not from this call.
    runDetached(submitPaymentEntry());
}

void PaymentEntryCubit::print()
{
    runDetached(printReceipt());
}
