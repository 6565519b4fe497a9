/*
 * Keeps the inward and outward request lists, their filters and the one opened request, whose
 * lines live in the cart of the session's current transaction. State leaves through update and
 * emitState, which publish a changed copy. Opening a request fills the cart, validation replaces
 * those lines with the server's, and only a validated request can be submitted; an edit of the
 * lines withdraws the validation through MaterialRequestChangedEvent. Server calls are coroutines
 * that may resume after the holder is gone, closed or showing something else, so they compare a
 * QPointer, m_closed and generation numbers before they touch the state.
 */
#include "get_material_requests_cubit.h"

#include "api/call_api.h"
#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/material_request/cubit/material_request_dialogs.h"
#include "pos_v3/material_request/cubit/material_request_events.h"
#include "pos_v3/material_request/widgets/picking_location_selection.h"
#include "pos_v3/pos_client.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_shared/printer_service.h"

#include <QTemporaryDir>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace
{
// Slot of a list in m_listGenerations: 0 for Inward, 1 for anything else, the same split as in
// requests(). close() raises both slots by number, so a third slot would have to be added there
// too.
std::size_t listIndex(MaterialRequestType type)
{
    return type == MaterialRequestType::Inward ? 0 : 1;
}

/// One-argument form: g++ 12 miscompiles a braced argument list inside a coroutine.
QString format(const QString &key, const QString &argument)
{
    QStringList arguments;
    arguments.append(argument);
    return AppLocalizations::instance()->valueOfFormat(key, arguments);
}

/// The print action of a printing dialog: nothing once the holder is gone.
QCoro::Task<> printIfAlive(QPointer<GetMaterialRequestsCubit> holder, QUrl address, QString requestId)
{
    // The arguments are taken by value so that they live in the coroutine's own frame; the
    // QPointer turns null when the holder is destroyed, even if the dialog still holds the print
    // action.
    if (holder) {
        co_await holder->printTransferDocument(std::move(address), std::move(requestId));
    }
}
} // namespace

// The clients and the cart are built from m_user and m_session, not from the parameters, which
// have been moved from by then.
GetMaterialRequestsCubit::GetMaterialRequestsCubit(ItemListMode mode, MaterialRequestType type,
                                                   std::shared_ptr<POSSession> session, UserSessionData user,
                                                   Services services, QObject *parent)
    : QObject(parent)
    , m_logger(makeLogger(u"GetMaterialRequestsCubit"_s))
    , m_type(type)
    , m_session(std::move(session))
    , m_user(std::move(user))
    , m_dialogs(services.dialogs)
    , m_printer(services.printer)
    , m_client(std::make_shared<const MaterialRequestClient>(m_user.site, m_user.token))
    , m_fileClient(std::make_shared<const StreamFileClient>(m_user.site, m_user.token))
    , m_cart(*m_session, TransactionType::Sales, m_user, services.cartDialogs, mode)
    , m_inwardRequests([this](int start) { return getMaterialRequests(MaterialRequestType::Inward, start); })
    , m_outwardRequests([this](int start) { return getMaterialRequests(MaterialRequestType::Outward, start); })
{
    // A new request restarts the inward list whatever type this holder was made for.
    m_createdSubscription = eventBus().subscribe<CreateNewMaterialRequestEvent>([this](const CreateNewMaterialRequestEvent &) {
        if (!m_closed) {
            restart(MaterialRequestType::Inward);
        }
    });
    // This holder fires the same event itself in onLinesChanged, so its own edits withdraw the
    // validation by this path, as does an event fired elsewhere.
    m_changedSubscription = eventBus().subscribe<MaterialRequestChangedEvent>([this](const MaterialRequestChangedEvent &) {
        update([](GetMaterialRequestsState &state) { state.isValidated = false; });
    });
    connect(&m_cart.cartService().selectedCartLine, &ObservableBase::changed, this, &GetMaterialRequestsCubit::selectedLineChanged);
    // A replaced transaction brings another cart: the lines are followed there.
    connect(m_session.get(), &POSSession::currentTransactionChanged, this, [this] {
        watchCart();
        onLinesChanged();
        Q_EMIT cartChanged();
    });
    // The cart is emptied before watchCart connects to it, so that this clearing is not handled as
    // an edit of the request's lines.
    clearCartLines();
    watchCart();
    update([type](GetMaterialRequestsState &state) { state.materialRequestType = type; });
}

// close() returns at once on a second call, so a holder the screen has already closed can be
// destroyed normally.
GetMaterialRequestsCubit::~GetMaterialRequestsCubit()
{
    close();
}

// An equal state is dropped without a signal, and so is any state after close(). Callers may
// therefore update freely, and a coroutine that finishes late cannot announce anything through
// here.
void GetMaterialRequestsCubit::emitState(GetMaterialRequestsState state)
{
    if (m_closed || state == m_state) {
        return;
    }
    m_logger.info(u"State transition: "_s + m_state.toString() + u" -> "_s + state.toString());
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

// The change is applied to a copy and published once, so several fields set in one call are seen
// together. It runs before update returns, which is why callers may capture locals by reference.
void GetMaterialRequestsCubit::update(const StateChange &change)
{
    GetMaterialRequestsState next = m_state;
    change(next);
    emitState(std::move(next));
}

QString GetMaterialRequestsCubit::text(const char *key) const
{
    return AppLocalizations::instance()->translate(QString::fromLatin1(key));
}

PagedListModel &GetMaterialRequestsCubit::requests(MaterialRequestType type)
{
    return type == MaterialRequestType::Inward ? m_inwardRequests : m_outwardRequests;
}

POSCart *GetMaterialRequestsCubit::cart() const
{
    return &m_cart.cart();
}

CartLine *GetMaterialRequestsCubit::selectedLine() const
{
    return m_cart.selectedLine();
}

QString GetMaterialRequestsCubit::profileId() const
{
    return m_session->profileData().posProfileId;
}

// Without an opened request this is the default set of actions; otherwise the opened request is
// judged by the same rule as a row of the list.
MaterialRequestActions GetMaterialRequestsCubit::actions() const
{
    if (!m_state.materialRequestDetails) {
        return {};
    }
    const MaterialRequestDetails &details = *m_state.materialRequestDetails;
    return m_state.actionsFor(details.id, details.status, details.transferStatus);
}

MaterialRequestActions GetMaterialRequestsCubit::actionsFor(const QString &id, const QString &status,
                                                            const QString &transferStatus) const
{
    return m_state.actionsFor(id, status, transferStatus);
}

// Worked out from today's date on each call, so the range moves on when a screen stays open past
// midnight.
QDate GetMaterialRequestsCubit::firstFilterDate() const
{
    return MaterialRequestRules::filterDateRange(QDate::currentDate()).first;
}

QDate GetMaterialRequestsCubit::lastFilterDate() const
{
    return MaterialRequestRules::filterDateRange(QDate::currentDate()).last;
}

// Lists and filters.

QCoro::Task<QVariantList> GetMaterialRequestsCubit::getMaterialRequests(MaterialRequestType type, int start)
{
    const QPointer<GetMaterialRequestsCubit> self(this);
    // The number this load belongs to. If it starts under 4 and restart() raises the slot to 5,
    // the late answer finds 4 != 5 and returns an empty page without touching the status.
    const quint64 generation = m_listGenerations[listIndex(type)];
    update([](GetMaterialRequestsState &state) { state.requestStatus = MaterialRequestState::loading; });
    // The client, filters and profile are copied before the call is awaited: the shared client
    // outlives the holder if need be, and the request keeps the filters it began with.
    const auto client = m_client;
    const QString profile = profileId();
    // This call sends the type's name in lower case; the details and validation calls send it
    // exactly as enumName gives it.
    const QString transferType = PosEnums::enumName(type).toLower();
    const std::optional<QString> date = m_state.scheduleDate;
    const QString search = m_searchText;
    const std::optional<QString> warehouse = m_state.warehouse;
    const auto call = [=] { return client->getMaterialRequest(profile, start, transferType, date, search, warehouse); };
    auto pending = callApi(call);
    const auto result = co_await std::move(pending);
    // Order matters: the members may be read only once self is known to be alive.
    if (!self || m_closed || generation != m_listGenerations[listIndex(type)]) {
        co_return QVariantList{};
    }
    if (!result) {
        const QString message = result.error().message;
        update([&](GetMaterialRequestsState &state) {
            state.requestStatus = MaterialRequestState::failure;
            state.requestErrorMessage = message;
        });
        // Raised, so that the list shows the failure with a retry instead of an empty list.
        throw std::runtime_error((message.isEmpty() ? text("error") : message).toStdString());
    }
    update([](GetMaterialRequestsState &state) { state.requestStatus = MaterialRequestState::success; });
    QList<MaterialRequest> rows;
    for (const MaterialRequestOut &row : result->data.materialRequests) {
        rows.append(row.toDomainModel());
    }
    co_return variantList(rows);
}

// The number is raised before the refresh. Loads already running become outdated, while the load
// that the refresh starts reads the new number; the other way round it could take the old one and
// have its own answer thrown away.
void GetMaterialRequestsCubit::restart(MaterialRequestType type)
{
    ++m_listGenerations[listIndex(type)];
    requests(type).refresh();
}

void GetMaterialRequestsCubit::refreshMaterialRequests(bool inward)
{
    restart(inward ? MaterialRequestType::Inward : MaterialRequestType::Outward);
}

// The list restarts even when the text is unchanged, so repeating a search reads the server again.
// Only the signal depends on a difference.
void GetMaterialRequestsCubit::searchMaterialRequests(const QString &text, MaterialRequestType type)
{
    if (text != m_searchText) {
        m_searchText = text;
        Q_EMIT searchTextChanged();
    }
    restart(type);
}

void GetMaterialRequestsCubit::setWarehouseText(const QString &text)
{
    if (text != m_warehouseText) {
        m_warehouseText = text;
        Q_EMIT warehouseTextChanged();
    }
}

// An empty name removes the filter. Warehouse, date and search text are shared by both lists, but
// only the list of the given type is restarted here; the other uses the new filter at its next
// load.
void GetMaterialRequestsCubit::selectedWarehouse(const QString &name, MaterialRequestType type)
{
    update([&](GetMaterialRequestsState &state) {
        state.warehouse = name.isEmpty() ? std::nullopt : std::optional(name);
    });
    setWarehouseText(name);
    restart(type);
}

// An invalid date clears the date filter, unlike in the new-request form, where it changes
// nothing.
void GetMaterialRequestsCubit::selectDate(QDate date, MaterialRequestType type)
{
    update([&](GetMaterialRequestsState &state) {
        state.scheduleDate = date.isValid() ? std::optional(MaterialRequestRules::dateText(date)) : std::nullopt;
    });
    restart(type);
}

// Warehouse and date are part of the state and go in one change; the two texts are separate
// properties with their own signals. The list is restarted last, so that its load reads the
// emptied filters.
void GetMaterialRequestsCubit::clearFilters(MaterialRequestType type)
{
    update([](GetMaterialRequestsState &state) {
        state.warehouse.reset();
        state.scheduleDate.reset();
    });
    setWarehouseText({});
    if (!m_searchText.isEmpty()) {
        m_searchText.clear();
        Q_EMIT searchTextChanged();
    }
    restart(type);
}

// The cart of the opened request.

void GetMaterialRequestsCubit::watchCart()
{
    // The old connections are cut first, since this runs again whenever the set of lines or the
    // cart itself changes; without that each line would report the same change several times. A
    // cart of 3 lines ends with 5 connections: two for the cart and one for each line.
    for (const QMetaObject::Connection &connection : std::as_const(m_cartConnections)) {
        disconnect(connection);
    }
    m_cartConnections.clear();
    POSCart *current = cart();
    // The totals follow every quantity and unit; the picking locations are watched line by line.
    m_cartConnections.append(connect(current, &POSCart::linesChanged, this, [this] {
        watchCart();
        onLinesChanged();
    }));
    m_cartConnections.append(connect(current, &POSCart::totalsChanged, this, &GetMaterialRequestsCubit::onLinesChanged));
    for (const CartLinePtr &line : current->lines()) {
        m_cartConnections.append(
            connect(line.get(), &CartLine::pickingLocationChanged, this, &GetMaterialRequestsCubit::onLinesChanged));
    }
}

// Rebuilds the shown items from the cart after any change of its lines, totals or picking
// locations. The cart is the source and materialRequestItems a copy of it, so edits go to the cart
// and not to the state.
void GetMaterialRequestsCubit::onLinesChanged()
{
    if (m_closed) {
        return;
    }
    // Outdates a validation that is still running: its ticket is no longer current when the answer
    // comes, and the answer's lines are not taken.
    m_validations.cartChanged();
    QList<MaterialRequestDetailsItem> items;
    for (const CartLinePtr &line : lines()) {
        MaterialRequestDetailsItem item = MaterialRequestDetailsItem::fromCartLine(*line);
        // A line with no recorded limit gets its present quantity as the limit, the same fallback
        // increaseLineQuantity uses.
        item.quantityLimit = m_quantityLimits.value(line->id(), line->enteredQuantity());
        items.append(std::move(item));
    }
    update([&](GetMaterialRequestsState &state) { state.materialRequestItems = items; });
    // Held back while validateMaterialRequest puts the server's lines into the cart, because that
    // replacement is not an edit and must not withdraw the validation it belongs to.
    if (!m_takingLines) {
        eventBus().fire(MaterialRequestChangedEvent{});
    }
}

// Turns one server row into a cart line: taxes come from the profile's sales taxes matched with
// the item's own, and the price serves both as the line's price and as its entered rate. An empty
// unit leaves selectedUOM unset. Both callers run this inside a try block and turn an exception
// into an error message.
CartLinePtr GetMaterialRequestsCubit::requestLine(const POSItem &item, double quantity, double price,
                                                  std::optional<QString> unit, std::optional<TitledItem> location,
                                                  int lineNumber) const
{
    const POSProfileData &profile = m_session->profileData();
    CartLineValues values;
    values.currency = profile.currency;
    values.enteredQuantity = quantity;
    values.enteredRate = price;
    values.lineNumber = lineNumber;
    for (const SalesTax &tax : profile.salesTaxes) {
        values.lineTaxes.append(CartLineTax::fromSalesTax(tax, item.taxes));
    }
    if (unit && !unit->isEmpty()) {
        values.selectedUOM = std::move(unit);
    }
    values.pickingLocation = std::move(location);
    values.isNew = false;
    return std::make_shared<CartLine>(item, price, std::move(values));
}

// Sets the limits before the cart changes, because the cart's signals lead to onLinesChanged,
// which reads them. Limits are kept by id and the first line wins: two lines of one id with
// quantities 5 and 3 share the limit 5.
void GetMaterialRequestsCubit::replaceLines(const QList<CartLinePtr> &lines)
{
    m_quantityLimits.clear();
    for (const CartLinePtr &line : lines) {
        if (!m_quantityLimits.contains(line->id())) {
            m_quantityLimits.insert(line->id(), line->enteredQuantity());
        }
    }
    cart()->replaceLines(lines);
}

// Reads the request, looks its items up and only then fills the cart. The ticket makes the latest
// call win: an earlier one that resumes later sees a higher m_detailsGeneration and stops.
QCoro::Task<> GetMaterialRequestsCubit::getMaterialRequestDetails(QString id, QString transferType)
{
    const QPointer<GetMaterialRequestsCubit> self(this);
    const quint64 ticket = ++m_detailsGeneration;
    // The lines are about to be replaced, so a validation still running must not be taken over as
    // current.
    m_validations.cartChanged();
    update([&](GetMaterialRequestsState &state) {
        state.getMaterialRequestDetailsStatus = MaterialRequestState::loading;
        // Another request's validation and outcomes do not carry over to this one.
        if (!state.materialRequestDetails || state.materialRequestDetails->id != id) {
            state.validateMaterialRequestOut.reset();
            state.isValidated = false;
            state.validateMaterialRequestStatus = MaterialRequestState::initial;
            state.createMaterialTransferRequestStatus = MaterialRequestState::initial;
            state.endMaterialRequestStatus = MaterialRequestState::initial;
        }
    });
    const auto client = m_client;
    const auto call = [client, id, transferType] { return client->getMaterialRequestDetails(id, transferType); };
    auto pending = callApi(call);
    const auto result = co_await std::move(pending);
    if (!self || m_closed || ticket != m_detailsGeneration) {
        co_return;
    }
    if (!result) {
        update([&](GetMaterialRequestsState &state) {
            state.getMaterialRequestDetailsStatus = MaterialRequestState::failure;
            state.getMaterialRequestDetailsErrorMessage = result.error().message;
        });
        co_return;
    }
    const MaterialRequestDetails details = result->data.toDomain();
    // The details are published while the status is still loading; success follows only when the
    // cart holds the lines, so the status and not the presence of details tells that opening has
    // finished.
    update([&](GetMaterialRequestsState &state) { state.materialRequestDetails = details; });

    QStringList codes;
    for (const MaterialRequestDetailsItem &item : details.items) {
        codes.append(item.itemCode);
    }
    auto lookingUp = m_cart.itemService().lookUpItems(m_session->profileData().priceList, codes);
    const ItemLookup lookup = co_await std::move(lookingUp);
    // Checked again after the second wait, since another request may have been opened, or the
    // holder closed, during the lookup.
    if (!self || m_closed || ticket != m_detailsGeneration) {
        co_return;
    }
    // A request whose lines cannot all be shown is no request to work on: nothing of it enters the cart.
    if (!lookup.missing.isEmpty()) {
        const QString message = format(u"item_not_found_format"_s, lookup.missing.constFirst());
        co_await failDetails(ticket, message);
        co_return;
    }
    QList<CartLinePtr> lines;
    // A lookup error is carried into the loop condition, so no line is built from an incomplete
    // lookup.
    std::optional<QString> error = lookup.error;
    try {
        for (int i = 0; !error && i < details.items.size(); ++i) {
            const MaterialRequestDetailsItem &item = details.items.at(i);
            lines.append(requestLine(lookup.items.value(item.itemCode), item.quantity, item.price, item.uom,
                                     item.pickingLocation, i));
        }
    } catch (const std::exception &failure) {
        error = QString::fromUtf8(failure.what());
    }
    if (error) {
        // The cause goes to the log; the user is shown only the general error text.
        m_logger.error(u"Opening material request "_s + id + u" failed"_s, *error);
        const QString message = text("error");
        co_await failDetails(ticket, message);
        co_return;
    }
    // Nothing is awaited between the last ticket check and this point, so the lines surely belong
    // to the request that is open.
    replaceLines(lines);
    update([](GetMaterialRequestsState &state) {
        state.getMaterialRequestDetailsStatus = MaterialRequestState::success;
        state.getMaterialRequestDetailsErrorMessage.reset();
    });
}

// Shows the dialog first and publishes the failure once its task has finished, so the status stays
// loading until then. The ticket is compared again because another request may have been opened
// meanwhile, whose status must not be overwritten.
QCoro::Task<> GetMaterialRequestsCubit::failDetails(quint64 ticket, QString message)
{
    m_logger.warning(message);
    const QPointer<GetMaterialRequestsCubit> self(this);
    auto dialog = m_dialogs.showErrorDialog(message);
    co_await std::move(dialog);
    if (self && ticket == m_detailsGeneration) {
        update([&](GetMaterialRequestsState &state) {
            state.getMaterialRequestDetailsStatus = MaterialRequestState::failure;
            state.getMaterialRequestDetailsErrorMessage = message;
        });
    }
}

// Only choosing a line needs editable lines. Null passes in any state, so that an open editor can
// still be closed after the lines were locked.
void GetMaterialRequestsCubit::selectCartLine(CartLinePtr line)
{
    if (line && !m_state.canEditLines()) {
        return;
    }
    m_cart.cartService().selectedCartLine.setValue(std::move(line));
}

QCoro::Task<> GetMaterialRequestsCubit::addItemToCart(SearchItemResult result)
{
    if (!m_state.canEditLines()) {
        co_return;
    }
    // An item new to the request may grow up to the stock it has.
    if (!m_quantityLimits.contains(result.item.id)) {
        m_quantityLimits.insert(result.item.id, result.item.quantity);
    }
    // Awaited last, because the result is moved away here and the limit must be known when the
    // cart announces the new line. An id that already has a limit keeps it, even if its line was
    // removed before: only replaceLines and clearCartLines drop limits.
    co_await m_cart.cartService().addItem(std::move(result));
}

void GetMaterialRequestsCubit::removeLineAtIndex(qsizetype index)
{
    if (!m_state.canEditLines() || index < 0 || index >= lines().size()) {
        return;
    }
    m_cart.cartService().removeLineAtIndex(index);
    m_logger.finer(u"Length is "_s + QString::number(m_state.materialRequestItems.size()));
}

// Stops silently at the limit: with limit 5, a line at 5 stays there and a line at 4 is passed on
// to the cart service. The line must not be null; increaseLine checks that before it calls.
QCoro::Task<> GetMaterialRequestsCubit::increaseLineQuantity(CartLinePtr line)
{
    if (!m_state.canEditLines() || line->enteredQuantity() >= m_quantityLimits.value(line->id(), line->enteredQuantity())) {
        co_return;
    }
    const QPointer<GetMaterialRequestsCubit> self(this);
    auto increasing = m_cart.cartService().increaseLineQuantity(line);
    const std::optional<QString> refusal = co_await std::move(increasing);
    // The refusal is a translation key, not a finished text, so it is translated before it is
    // shown.
    if (self && refusal) {
        m_dialogs.showToast(AppLocalizations::instance()->translate(*refusal));
    }
}

// No lower bound is checked here; what happens at the smallest quantity is up to the cart service.
QCoro::Task<> GetMaterialRequestsCubit::decreaseLineQuantity(CartLinePtr line)
{
    if (!m_state.canEditLines()) {
        co_return;
    }
    co_await m_cart.cartService().decreaseLineQuantity(std::move(line));
}

void GetMaterialRequestsCubit::updateLinePickingLocation(CartLinePtr line, LocationsOut location)
{
    // An inward line's location is chosen even while its lines are locked; an outward line's never.
    if (m_state.canChoosePickingLocation() && lines().contains(line)) {
        line->updatePickingLocation(location.toTitledItem());
    }
}

// Limits go together with the lines, otherwise an item of the previous request would keep its old
// limit in the next one.
void GetMaterialRequestsCubit::clearCartLines()
{
    m_quantityLimits.clear();
    m_cart.clear();
}

// Server steps on the opened request.

QCoro::Task<> GetMaterialRequestsCubit::showFailure(QString message)
{
    const QString shown = message.isEmpty() ? text("error") : message;
    co_await m_dialogs.showErrorDialog(shown);
}

// The two member pointers name which step's status and message to set, so one routine serves
// validating, submitting and stopping. The state changes before the dialog opens, so the step no
// longer counts as loading while the message is read. An empty message stays empty in the state;
// only the dialog replaces it by the general text.
QCoro::Task<> GetMaterialRequestsCubit::fail(StatusField status, MessageField field, QString message)
{
    update([&](GetMaterialRequestsState &state) {
        state.*status = MaterialRequestState::failure;
        state.*field = message;
    });
    co_await showFailure(message);
}

// Reads the opened details without a check, so it may be called only after validateMaterialRequest
// has made sure that a request is loaded.
ValidateMaterialRequestIn GetMaterialRequestsCubit::validationRequest(MaterialRequestType type) const
{
    ValidateMaterialRequestIn request;
    request.materialRequest = m_state.materialRequestDetails->id;
    request.posProfile = profileId();
    // The first validation of a request has no stock entry to send; later ones send back the id
    // from the last answer. Opening a request with another id resets it.
    if (m_state.validateMaterialRequestOut) {
        request.stockEntry = m_state.validateMaterialRequestOut->stockEntryId;
    }
    request.transferType = PosEnums::enumName(type);
    for (const CartLinePtr &line : lines()) {
        const auto &location = line->pickingLocation();
        request.items.append(MaterialRequestItemIn{line->id(), line->enteredQuantity(),
                                                   location ? std::optional(location->id) : std::nullopt});
    }
    return request;
}

// Sends the cart's lines to the server and replaces them with the lines it accepts. A second call
// while one is running does nothing.
QCoro::Task<> GetMaterialRequestsCubit::validateMaterialRequest(MaterialRequestType type)
{
    if (!m_state.isRequestLoaded() || m_state.validateMaterialRequestStatus == MaterialRequestState::loading) {
        co_return;
    }
    const QPointer<GetMaterialRequestsCubit> self(this);
    // Two numbers guard the answer: opened tells whether the same request is still shown, and the
    // ticket from m_validations whether its lines are still those that were sent. If the first
    // differs the answer is dropped; if only the second does, its stock entry is still kept.
    const quint64 opened = m_detailsGeneration;
    const quint64 ticket = m_validations.begin();
    update([](GetMaterialRequestsState &state) { state.validateMaterialRequestStatus = MaterialRequestState::loading; });
    // Built before the wait, so that the server judges the lines as they are at this moment.
    const ValidateMaterialRequestIn request = validationRequest(type);
    const auto client = m_client;
    const auto call = [client, request] { return client->validateMaterialTransfer(request); };
    auto pending = callApi(call);
    const auto result = co_await std::move(pending);
    if (!self || m_closed || opened != m_detailsGeneration) {
        co_return;
    }
    if (!result) {
        const QString message = result.error().message;
        co_await fail(&GetMaterialRequestsState::validateMaterialRequestStatus,
                      &GetMaterialRequestsState::validateMaterialRequestErrorMessage, message);
        co_return;
    }
    // The server keeps this stock entry: the next validation sends it back, whatever happens here.
    const ValidateMaterialRequest validation = ValidateMaterialRequest::fromModel(result->data);
    QStringList codes;
    for (const MaterialRequestItem &item : validation.items) {
        codes.append(item.itemCode);
    }
    auto lookingUp = m_cart.itemService().lookUpItems(m_session->profileData().priceList, codes);
    const ItemLookup lookup = co_await std::move(lookingUp);
    if (!self || m_closed || opened != m_detailsGeneration) {
        co_return;
    }
    if (!m_validations.isCurrent(ticket)) {
        // The lines changed while the server looked at them: its answer is for lines that are gone.
        update([&](GetMaterialRequestsState &state) {
            // Back to initial rather than failure: nothing went wrong, and since the status is no
            // longer loading the user can validate again.
            state.validateMaterialRequestStatus = MaterialRequestState::initial;
            state.validateMaterialRequestOut = validation;
            state.isValidated = false;
        });
        co_return;
    }
    QList<CartLinePtr> accepted;
    std::optional<QString> error;
    // A failed lookup is reported before missing items, as the list of missing items means little
    // when the lookup itself failed.
    if (lookup.error) {
        m_logger.error(u"Reading the validated items failed"_s, *lookup.error);
        error = text("error");
    } else if (!lookup.missing.isEmpty()) {
        error = format(u"item_not_found_format"_s, lookup.missing.constFirst());
    }
    try {
        for (int i = 0; !error && i < validation.items.size(); ++i) {
            const MaterialRequestItem &item = validation.items.at(i);
            // The validated row brings quantity, unit and location, but the price comes from the
            // local price list, 0 when there is none. Opening a request uses the price in its
            // details instead.
            const POSItem local = lookup.items.value(item.itemCode);
            accepted.append(requestLine(local, item.quantity, local.priceListRate.value_or(0), item.uom,
                                        item.pickingLocation, i));
        }
    } catch (const std::exception &failure) {
        m_logger.error(u"Taking the validated lines failed"_s, QString::fromUtf8(failure.what()));
        error = text("error");
    }
    if (error) {
        // The cart does not show what the server validated: it must be validated again.
        update([&](GetMaterialRequestsState &state) {
            state.validateMaterialRequestStatus = MaterialRequestState::failure;
            state.validateMaterialRequestErrorMessage = error;
            state.validateMaterialRequestOut = validation;
            state.isValidated = false;
        });
        co_await showFailure(*error);
        co_return;
    }
    // The flag spans only this replacement, with no wait in between, so a real edit cannot fall
    // into it. The items in the state are still rebuilt; only the event is held back.
    m_takingLines = true;
    replaceLines(accepted);
    m_takingLines = false;
    // Comes after the lines are in the cart: isValidated and the stored answer are what
    // submitTransfer asks for, so they must describe the lines now shown.
    update([&](GetMaterialRequestsState &state) {
        state.validateMaterialRequestStatus = MaterialRequestState::success;
        state.validateMaterialRequestErrorMessage.reset();
        state.validateMaterialRequestOut = validation;
        state.isValidated = true;
    });
}

// Creating a transfer and ending a request send the same server call; they differ only in the
// state fields that receive the outcome.
QCoro::Task<> GetMaterialRequestsCubit::createMaterialTransfer(QString id)
{
    co_await submitTransfer(std::move(id), &GetMaterialRequestsState::createMaterialTransferRequestStatus,
                            &GetMaterialRequestsState::createMaterialTransferRequestErrorMessage);
}

QCoro::Task<> GetMaterialRequestsCubit::endMaterialRequest(QString id)
{
    co_await submitTransfer(std::move(id), &GetMaterialRequestsState::endMaterialRequestStatus,
                            &GetMaterialRequestsState::endMaterialRequestErrorMessage);
}

// Does nothing unless the lines are validated and this step is not already running.
QCoro::Task<> GetMaterialRequestsCubit::submitTransfer(QString id, StatusField status, MessageField message)
{
    if (!m_state.isValidated || !m_state.validateMaterialRequestOut
        || m_state.*status == MaterialRequestState::loading) {
        co_return;
    }
    const QPointer<GetMaterialRequestsCubit> self(this);
    update([&](GetMaterialRequestsState &state) { state.*status = MaterialRequestState::loading; });
    // No lines are sent, only the ids of the request, the profile and the validated stock entry.
    // That is why an edit after validation has to withdraw isValidated: the server would otherwise
    // book the earlier lines.
    SubmitMaterialTransferIn request;
    request.materialRequest = id;
    request.posProfile = profileId();
    request.stockEntry = m_state.validateMaterialRequestOut->stockEntryId;
    const auto client = m_client;
    const auto call = [client, request] { return client->submitMaterialTransfer(request); };
    auto pending = callApi(call);
    const auto result = co_await std::move(pending);
    if (!self || m_closed) {
        co_return;
    }
    if (!result) {
        const QString failure = result.error().message;
        co_await fail(status, message, failure);
        co_return;
    }
    // With a document the user is offered to print it first. The status stays loading while that
    // dialog is open, and success is published afterwards.
    if (result->data.pdf) {
        const QString title = format(u"material_request_number_format"_s, result->data.materialRequest);
        const QUrl address = *result->data.pdf;
        const QString requestId = result->data.materialRequest;
        // The action holds copies and a QPointer instead of the bare holder, since the dialog may
        // start printing when the holder no longer exists.
        const std::function<QCoro::Task<>()> print = [self, address, requestId] {
            return printIfAlive(self, address, requestId);
        };
        auto dialog = m_dialogs.showPrintingDialog(title, text("print_material_request_message"), print);
        co_await std::move(dialog);
        if (!self || m_closed) {
            co_return;
        }
    }
    update([&](GetMaterialRequestsState &state) {
        state.*status = MaterialRequestState::success;
        state.*message = std::nullopt;
    });
    co_await afterServerChange(id, true);
}

QCoro::Task<> GetMaterialRequestsCubit::printTransferDocument(QUrl address, QString requestId)
{
    const QPointer<GetMaterialRequestsCubit> self(this);
    update([](GetMaterialRequestsState &state) { state.isPrinting = true; });
    const QString name = MaterialRequestRules::transferDocumentFileName(address);
    m_logger.finer(u"File name  is "_s + name);
    // A private folder of its own, removed with the document once it is printed.
    const QTemporaryDir folder;
    const auto client = m_fileClient;
    // A relative address is completed with the user's site, a full one is used as it is. The
    // folder is a local of the coroutine, so it exists until the function ends, on whichever path.
    auto download = client->streamFile(m_user.site.resolved(address), folder.path(), name);
    const ApiResult<QString> file = co_await std::move(download);
    if (!self) {
        co_return;
    }
    // The failure is remembered and shown after the try block, because C++ does not allow co_await
    // inside a catch handler.
    std::optional<QString> failure;
    if (!file) {
        failure = text("material_request_pdf_download_failed");
    } else {
        try {
            auto printing = m_printer.printPdf(file->data, {PrintedDocument::TransferDocument, requestId});
            co_await std::move(printing);
        } catch (const std::exception &error) {
            m_logger.error(u"Printing the transfer document failed"_s, QString::fromUtf8(error.what()));
            failure = QString::fromUtf8(error.what());
        }
    }
    if (failure && self) {
        auto dialog = m_dialogs.showErrorDialog(*failure);
        co_await std::move(dialog);
    }
    // Reached after success and failure alike, so isPrinting is always reset while the holder
    // lives.
    if (self) {
        update([](GetMaterialRequestsState &state) { state.isPrinting = false; });
    }
}

QCoro::Task<> GetMaterialRequestsCubit::stopMaterialRequest(QString id)
{
    co_await stop(std::move(id), false);
}

// From the details screen the request is read again after stopping; from the list only the list is
// refreshed. The id is passed by value, so it stays valid when that reading replaces the details.
QCoro::Task<> GetMaterialRequestsCubit::stopOpenedMaterialRequest()
{
    if (m_state.materialRequestDetails) {
        co_await stop(m_state.materialRequestDetails->id, true);
    }
}

// The status turns to loading only after the user agreed, so a cancelled question leaves the state
// unchanged.
QCoro::Task<> GetMaterialRequestsCubit::stop(QString id, bool readDetailsAgain)
{
    if (m_state.stopMaterialRequestStatus == MaterialRequestState::loading) {
        co_return;
    }
    const QPointer<GetMaterialRequestsCubit> self(this);
    // Stopping cannot be undone.
    auto question = m_dialogs.confirm(text("stop_material_request_confirmation"), text("proceed"), text("cancel"));
    const bool confirmed = co_await std::move(question);
    if (!self || m_closed || !confirmed) {
        co_return;
    }
    update([&](GetMaterialRequestsState &state) {
        // Set together with the loading status, so that a list can tell which of its rows is being
        // stopped.
        state.stopMaterialRequestId = id;
        state.stopMaterialRequestStatus = MaterialRequestState::loading;
    });
    const auto client = m_client;
    const auto call = [client, id] { return client->stopMaterialRequest(id); };
    auto pending = callApi(call);
    const auto result = co_await std::move(pending);
    if (!self || m_closed) {
        co_return;
    }
    if (!result) {
        const QString failure = result.error().message;
        co_await fail(&GetMaterialRequestsState::stopMaterialRequestStatus,
                      &GetMaterialRequestsState::stopMaterialRequestErrorMessage, failure);
        co_return;
    }
    update([](GetMaterialRequestsState &state) {
        state.stopMaterialRequestStatus = MaterialRequestState::success;
        state.stopMaterialRequestErrorMessage.reset();
    });
    co_await afterServerChange(id, readDetailsAgain);
}

// Common end of submitting, ending and stopping. The details are read to the end before the list
// restarts, and the holder is checked again in between because that reading waits for the server.
QCoro::Task<> GetMaterialRequestsCubit::afterServerChange(QString id, bool readDetailsAgain)
{
    const QPointer<GetMaterialRequestsCubit> self(this);
    m_dialogs.showToast(text("end_material_request_successfully"));
    if (readDetailsAgain) {
        auto reading = getMaterialRequestDetails(id, PosEnums::enumName(m_type));
        co_await std::move(reading);
    }
    if (self && !m_closed) {
        refreshMaterialRequests(m_type == MaterialRequestType::Inward);
    }
}

// Order matters: the subscriptions and cart connections are cut before the cart is emptied,
// otherwise onLinesChanged would fire MaterialRequestChangedEvent as if the user had edited the
// request.
void GetMaterialRequestsCubit::close()
{
    if (m_closed) {
        return;
    }
    m_createdSubscription.cancel();
    m_changedSubscription.cancel();
    for (const QMetaObject::Connection &connection : std::as_const(m_cartConnections)) {
        disconnect(connection);
    }
    disconnect(m_session.get(), nullptr, this, nullptr);
    m_cart.itemPages().dispose();
    // List loads still running now find another number and return empty pages. Running detail,
    // validation and submit calls stop at m_closed instead.
    ++m_listGenerations[0];
    ++m_listGenerations[1];
    m_cart.cartService().selectedCartLine.setValue(nullptr);
    clearCartLines();
    m_logger.info(u"Get Material Requests Cubit closed"_s);
    m_closed = true;
}

// The screens' entry points.

void GetMaterialRequestsCubit::openRequest(const QString &id)
{
    // Starts the reading without waiting for it; the outcome reaches the screen through the state.
    runDetached(getMaterialRequestDetails(id, PosEnums::enumName(m_type)));
}

void GetMaterialRequestsCubit::selectLine(int row)
{
    // A row without a line is ignored, as in the other row-based entry points.
    if (const CartLinePtr line = m_cart.lineAt(row)) {
        selectCartLine(line);
    }
}

void GetMaterialRequestsCubit::clearSelectedLine()
{
    selectCartLine(nullptr);
}

void GetMaterialRequestsCubit::addCatalogueItem(int row)
{
    if (std::optional<SearchItemResult> item = m_cart.catalogueItem(row)) {
        runDetached(addItemToCart(*std::move(item)));
    }
}

void GetMaterialRequestsCubit::removeLine(int row)
{
    removeLineAtIndex(row);
}

void GetMaterialRequestsCubit::increaseLine(int row)
{
    if (const CartLinePtr line = m_cart.lineAt(row)) {
        runDetached(increaseLineQuantity(line));
    }
}

void GetMaterialRequestsCubit::decreaseLine(int row)
{
    if (const CartLinePtr line = m_cart.lineAt(row)) {
        runDetached(decreaseLineQuantity(line));
    }
}

// Null when the row has no line or its location may not be chosen now. The holder keeps no pointer
// to the returned object. The callback shares ownership of the line but holds the holder weakly,
// so a choice made after the holder is gone does nothing.
PickingLocationSelection *GetMaterialRequestsCubit::pickingLocationSelection(int row)
{
    const CartLinePtr line = m_cart.lineAt(row);
    if (!line || !m_state.canChoosePickingLocation()) {
        return nullptr;
    }
    const QPointer<GetMaterialRequestsCubit> self(this);
    auto *selection = new PickingLocationSelection(line, POSClient(m_user.site, m_user.token), profileId(),
                                                   [self, line](const LocationsOut &location) {
                                                       if (self) {
                                                           self->updateLinePickingLocation(line, location);
                                                       }
                                                   });
    selection->load();
    return selection;
}

// Needs only a loaded request, not the right to choose a location, and passes an empty callback,
// so a pick in it changes no line.
PickingLocationSelection *GetMaterialRequestsCubit::itemLocations(int row)
{
    const CartLinePtr line = m_cart.lineAt(row);
    if (!line || !m_state.isRequestLoaded()) {
        return nullptr;
    }
    // Only shown: an outward line's location is not the user's to choose.
    auto *locations = new PickingLocationSelection(line, POSClient(m_user.site, m_user.token), profileId(), {}, nullptr,
                                                   PickingLocationSelection::Source::ItemLocations);
    locations->load();
    return locations;
}

void GetMaterialRequestsCubit::validate()
{
    runDetached(validateMaterialRequest(m_type));
}

// The screen's entry without arguments; the overload it leads to checks the validation, so calling
// this too early has no effect.
void GetMaterialRequestsCubit::submitTransfer()
{
    if (m_state.materialRequestDetails) {
        runDetached(createMaterialTransfer(m_state.materialRequestDetails->id));
    }
}

void GetMaterialRequestsCubit::endTransit()
{
    if (m_state.materialRequestDetails) {
        runDetached(endMaterialRequest(m_state.materialRequestDetails->id));
    }
}

// Takes any id from the list, whether or not that request is open, and does not read details
// again.
void GetMaterialRequestsCubit::stopRequest(const QString &id)
{
    runDetached(stopMaterialRequest(id));
}

void GetMaterialRequestsCubit::stopOpenedRequest()
{
    runDetached(stopOpenedMaterialRequest());
}
