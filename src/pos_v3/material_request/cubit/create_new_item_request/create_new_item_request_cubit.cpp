/*
 * Runs the making of a new material request: loading warehouses, filling a cart, choosing
 * warehouse and date, and sending the result. The choices and call statuses live in one state
 * value, replaced through update and emitState, while the lines live in m_cart. Network routines
 * mark the state as loading, await callApi, and go on only if the object still exists and is not
 * closed. A successful creation ends in announceCreated, which tells the event bus and empties the
 * form. The void entry points at the end turn rows into items or lines and start the coroutines
 * detached.
 */
#include "create_new_item_request_cubit.h"

#include "api/call_api.h"
#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "app/core/event_bus.h"
#include "enums/pos_enums.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/material_request/cubit/material_request_dialogs.h"
#include "pos_v3/material_request/cubit/material_request_events.h"
#include "pos_v3/material_request/cubit/material_request_rules.h"
#include "pos_v3/managers/pos_session.h"

#include <QPointer>

using namespace Qt::StringLiterals;

// The client and the cart are built from m_user and m_session, not from the parameters, which are
// already moved from; those two members must therefore stay declared ahead of them.
CreateNewItemRequestCubit::CreateNewItemRequestCubit(std::shared_ptr<POSSession> session, UserSessionData user,
                                                     ItemListMode mode, Services services, QObject *parent)
    : QObject(parent)
    , m_logger(makeLogger(u"CreateNewItemRequestCubit"_s))
    , m_session(std::move(session))
    , m_user(std::move(user))
    , m_dialogs(services.dialogs)
    , m_client(std::make_shared<const MaterialRequestClient>(m_user.site, m_user.token))
    // Material-request catalogues never hide items without stock.
    , m_cart(*m_session, TransactionType::MaterialRequest, m_user, services.cartDialogs, mode)
{
    connect(&m_cart.cartService().selectedCartLine, &ObservableBase::changed, this,
            &CreateNewItemRequestCubit::selectedLineChanged);
    connect(m_session.get(), &POSSession::currentTransactionChanged, this, &CreateNewItemRequestCubit::cartChanged);
    // Cleared after both connections are made, so a change signalled by the clearing is passed on
    // too.
    m_cart.clear();
}

CreateNewItemRequestCubit::~CreateNewItemRequestCubit()
{
    close();
}

// The single place that replaces m_state. A closed object ignores late results, and an equal state
// emits nothing.
void CreateNewItemRequestCubit::emitState(CreateNewItemRequestState state)
{
    if (m_closed || state == m_state) {
        return;
    }
    using PosEnums::enumName;
    m_logger.info(u"State: warehouses "_s + enumName(state.getAllWarehouses) + u", create "_s
                  + enumName(state.createMaterialRequestStatus));
    // Moved only after the log line has read it, and stored before the signal, so slots already
    // see the new state.
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

// Edits a copy, so a change of several fields gives at most one stateChanged. The change runs
// before update returns, which lets callers capture locals by reference.
void CreateNewItemRequestCubit::update(const StateChange &change)
{
    CreateNewItemRequestState next = m_state;
    change(next);
    emitState(std::move(next));
}

QString CreateNewItemRequestCubit::text(const char *key) const
{
    return AppLocalizations::instance()->translate(QString::fromLatin1(key));
}

void CreateNewItemRequestCubit::setWarehouseText(const QString &text)
{
    // Equal text emits nothing; otherwise a field that writes back what it was just given would
    // cause needless signals.
    if (text != m_warehouseText) {
        m_warehouseText = text;
        Q_EMIT warehouseTextChanged();
    }
}

// Reads today's date on each call, so the bounds move on when the day changes while the screen is
// open.
QDate CreateNewItemRequestCubit::firstScheduleDate() const
{
    return MaterialRequestRules::scheduleDateRange(QDate::currentDate()).first;
}

QDate CreateNewItemRequestCubit::lastScheduleDate() const
{
    return MaterialRequestRules::scheduleDateRange(QDate::currentDate()).last;
}

QCoro::Task<> CreateNewItemRequestCubit::getAllWarehouses()
{
    // Becomes null if the object is destroyed during the await. It has to be tested before
    // m_closed, which is itself a member.
    const QPointer<CreateNewItemRequestCubit> self(this);
    update([](CreateNewItemRequestState &state) { state.getAllWarehouses = MaterialRequestState::loading; });
    const auto client = m_client;
    const QString profile = m_session->profileData().posProfileId;
    // Captures copies instead of this: the client's coroutine reads its own address and token, so
    // the shared pointer must keep it alive even if this object goes away.
    const auto call = [client, profile] { return client->getWarehouses(profile); };
    auto pending = callApi(call);
    const auto result = co_await std::move(pending);
    if (!self || m_closed) {
        co_return;
    }
    if (!result) {
        // The warehouses of an earlier successful load stay in the state.
        update([&](CreateNewItemRequestState &state) {
            state.getAllWarehouses = MaterialRequestState::failure;
            state.getAllWarehousesErrorMessage = result.error().message;
        });
        co_return;
    }
    update([&](CreateNewItemRequestState &state) {
        state.getAllWarehouses = MaterialRequestState::success;
        state.warehouses = result->data.toDomain();
    });
}

void CreateNewItemRequestCubit::selectWarehouse(const QString &name)
{
    update([&](CreateNewItemRequestState &state) { state.selectedWarehouse = name; });
}

void CreateNewItemRequestCubit::clearWarehouse()
{
    setWarehouseText({});
    update([](CreateNewItemRequestState &state) { state.selectedWarehouse.clear(); });
}

void CreateNewItemRequestCubit::selectDate(QDate date)
{
    // An invalid date leaves the earlier choice in place. The text stored here is what
    // createRequest sends as the schedule date.
    if (date.isValid()) {
        update([&](CreateNewItemRequestState &state) { state.selectedDate = MaterialRequestRules::dateText(date); });
    }
}

void CreateNewItemRequestCubit::toggleAutoAddToCart(bool enabled)
{
    update([&](CreateNewItemRequestState &state) { state.enableAutoAddToCart = enabled; });
}

QCoro::Task<> CreateNewItemRequestCubit::addItemToCart(SearchItemResult result)
{
    // Nothing of this object is used after the await, so no QPointer is needed.
    co_await m_cart.cartService().addItem(std::move(result));
}

QCoro::Task<> CreateNewItemRequestCubit::increaseLineQuantity(CartLinePtr line)
{
    const QPointer<CreateNewItemRequestCubit> self(this);
    auto increasing = m_cart.cartService().increaseLineQuantity(std::move(line));
    // A refusal is a translation key, not finished text; no value means there is nothing to
    // report.
    const std::optional<QString> refusal = co_await std::move(increasing);
    if (self && refusal) {
        m_dialogs.showToast(AppLocalizations::instance()->translate(*refusal));
    }
}

QCoro::Task<> CreateNewItemRequestCubit::decreaseLineQuantity(CartLinePtr line)
{
    co_await m_cart.cartService().decreaseLineQuantity(std::move(line));
}

void CreateNewItemRequestCubit::selectCartLine(CartLinePtr line)
{
    // A null line clears the selection.
    m_cart.cartService().selectedCartLine.setValue(std::move(line));
}

void CreateNewItemRequestCubit::removeLineAtIndex(qsizetype index)
{
    // With three lines, 0 to 2 remove one, while -1 and 3 do nothing.
    if (index >= 0 && index < m_cart.lines().size()) {
        m_cart.cartService().removeLineAtIndex(index);
    }
}

// Empties the form for the next request; the loaded warehouses, the call statuses and the auto-add
// setting are kept.
void CreateNewItemRequestCubit::clearCurrentMaterialRequest()
{
    setWarehouseText({});
    m_cart.clear();
    update([](CreateNewItemRequestState &state) {
        state.selectedDate.clear();
        state.selectedWarehouse.clear();
    });
}

// Reports only the first gap, in the order warehouse, date, lines: with neither a date nor lines,
// just the date message appears.
bool CreateNewItemRequestCubit::validateCreateMaterialRequest()
{
    const char *missing = nullptr;
    if (m_state.selectedWarehouse.isEmpty()) {
        missing = "select_warehouse_validation_error";
    } else if (m_state.selectedDate.isEmpty()) {
        missing = "select_date_validation_error";
    } else if (m_cart.lines().isEmpty()) {
        missing = "cart_is_empty";
    }
    if (missing) {
        m_dialogs.showToast(text(missing));
    }
    return missing == nullptr;
}

CreateMaterialRequestInputModel CreateNewItemRequestCubit::createRequest() const
{
    CreateMaterialRequestInputModel request;
    request.posProfileId = m_session->profileData().posProfileId;
    request.defaultSourceWarehouse = m_state.selectedWarehouse;
    for (const CartLinePtr &line : m_cart.lines()) {
        request.items.append(MaterialRequestInputItem{line->id(), line->enteredQuantity()});
    }
    request.scheduleDate = m_state.selectedDate;
    return request;
}

QCoro::Task<> CreateNewItemRequestCubit::createMaterialRequest()
{
    // The loading test comes first, so a second call during a running one neither sends nor shows
    // a toast. The status stays loading until the number dialog closes, which blocks repeats
    // during that time as well.
    if (m_state.createMaterialRequestStatus == MaterialRequestState::loading || !validateCreateMaterialRequest()) {
        co_return;
    }
    const QPointer<CreateNewItemRequestCubit> self(this);
    update([](CreateNewItemRequestState &state) { state.createMaterialRequestStatus = MaterialRequestState::loading; });
    // A snapshot taken before the await: later edits to the cart do not alter what is sent.
    const CreateMaterialRequestInputModel request = createRequest();
    const auto client = m_client;
    const auto call = [client, request] { return client->createMaterialRequest(request); };
    auto pending = callApi(call);
    const auto result = co_await std::move(pending);
    if (!self || m_closed) {
        co_return;
    }
    if (!result) {
        const QString message = result.error().message;
        // Leaving the loading status before the dialog opens allows another try, with the cart and
        // choices untouched.
        update([&](CreateNewItemRequestState &state) {
            state.createMaterialRequestStatus = MaterialRequestState::failure;
            state.createMaterialRequestErrorMessage = message;
        });
        // An empty message is shown as the general error text, though the state keeps it empty.
        const QString shown = message.isEmpty() ? text("error") : message;
        co_await m_dialogs.showErrorDialog(shown);
        co_return;
    }
    // The server has made the request: from here on nothing turns it into a failure, so that nobody
    // sends it a second time.
    if (const std::optional<QString> number = result->data.materialRequest) {
        auto information = m_dialogs.showMaterialRequestInfo(*number);
        co_await std::move(information);
        // The dialog may outlast this object, so the check after the call is repeated.
        if (!self || m_closed) {
            co_return;
        }
    } else {
        m_logger.warning(u"The server created a material request without naming its number"_s);
    }
    announceCreated();
}

void CreateNewItemRequestCubit::announceCreated()
{
    // Copied before the signal and the event, whose listeners could change the selection that the
    // toast names.
    const QString warehouse = m_state.selectedWarehouse;
    update([](CreateNewItemRequestState &state) {
        state.createMaterialRequestStatus = MaterialRequestState::success;
        state.createMaterialRequestErrorMessage.reset();
    });
    eventBus().fire(CreateNewMaterialRequestEvent{});
    m_dialogs.showToast(text("create_material_request_successfully") + text("to") + u' ' + warehouse);
    // Comes last and leaves the success status standing.
    clearCurrentMaterialRequest();
}

// May be called repeatedly; the destructor calls it too, and only the first call acts. The
// selection is dropped before the lines, so that it does not name a line that has left the cart.
void CreateNewItemRequestCubit::close()
{
    if (m_closed) {
        return;
    }
    m_cart.itemPages().dispose();
    m_cart.cartService().selectedCartLine.setValue(nullptr);
    m_cart.clear();
    m_logger.info(u"CreateNewItemRequestCubit closed"_s);
    // From here on emitState drops changes and awaiting network routines stop at their check.
    m_closed = true;
}

// The screens' entry points.

void CreateNewItemRequestCubit::loadWarehouses()
{
    runDetached(getAllWarehouses());
}

void CreateNewItemRequestCubit::addCatalogueItem(int row)
{
    if (std::optional<SearchItemResult> item = m_cart.catalogueItem(row)) {
        runDetached(addItemToCart(*std::move(item)));
    }
}

void CreateNewItemRequestCubit::increaseLine(int row)
{
    // The row is resolved to its line now, so the coroutine keeps to that line even if rows shift.
    // A row without a line is ignored.
    if (const CartLinePtr line = m_cart.lineAt(row)) {
        runDetached(increaseLineQuantity(line));
    }
}

void CreateNewItemRequestCubit::decreaseLine(int row)
{
    if (const CartLinePtr line = m_cart.lineAt(row)) {
        runDetached(decreaseLineQuantity(line));
    }
}

void CreateNewItemRequestCubit::selectLine(int row)
{
    if (const CartLinePtr line = m_cart.lineAt(row)) {
        selectCartLine(line);
    }
}

void CreateNewItemRequestCubit::clearSelectedLine()
{
    selectCartLine(nullptr);
}

void CreateNewItemRequestCubit::removeLine(int row)
{
    // Needs no lookup, as removeLineAtIndex checks the range.
    removeLineAtIndex(row);
}

// Asks only when the cart has lines; a chosen warehouse or date alone does not hold the user back.
// It just returns the answer, and clearing is left to the caller or close.
QCoro::Task<bool> CreateNewItemRequestCubit::mayLeave()
{
    if (m_cart.lines().isEmpty()) {
        co_return true;
    }
    co_return co_await m_dialogs.confirm(text("clear_transaction"), text("proceed"), text("cancel"));
}

void CreateNewItemRequestCubit::create()
{
    runDetached(createMaterialRequest());
}
