/*
 * Connects a return's cart to its line editor, quantity entry, pricing summary, picking locations
 * and pick slip. The controller's selected line is the source of truth: followSelection turns it
 * into m_selected and an editor, and an editor that clears m_selected clears the controller's
 * selection in return. Quantity entry, editing and picking act only in the Loaded step. The
 * summary is made with the first cart and then updated in place, while editors and previews are
 * replaced.
 */
#include "return_invoice_lines.h"

#include "pos/decimal_text.h"
#include "pos_v3/components/cart/quantity_input.h"

#include "app/core/event_bus.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/invoices/pos_return_invoice_controller.h"
#include "pos_v3/invoices/return_invoice_events.h"
#include "pos_v3/pos_client.h"
#include "pos_v3/managers/pos_session.h"

namespace
{
// The save callback must return a task, although the check itself runs synchronously. As a
// parameter of a free function the pointer is copied into the coroutine frame, whereas the
// captures of a coroutine lambda live only as long as the lambda object.
QCoro::Task<> checkSavedLine(POSReturnInvoiceController *controller)
{
    controller->checkQuantity();
    co_return;
}
} // namespace

ReturnInvoiceLines::ReturnInvoiceLines(POSReturnInvoiceController &controller, std::shared_ptr<POSSession> session,
                                       UserSessionData user, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_session(std::move(session))
    , m_user(std::move(user))
{
    connect(&m_controller, &POSReturnInvoiceController::selectedLineChanged, this, &ReturnInvoiceLines::followSelection);
    // A line read again or a return gone past its lines leaves nothing to edit.
    connect(&m_controller, &POSReturnInvoiceController::loadedChanged, this, &ReturnInvoiceLines::followSelection);
    connect(&m_controller, &POSReturnInvoiceController::loadedChanged, this, &ReturnInvoiceLines::followCart);
    connect(&m_controller, &StateControllerBase::stateChanged, this, &ReturnInvoiceLines::followSelection);
    // The editor closes by clearing its line: the selection goes with it.
    connect(&m_selected, &ObservableBase::changed, this, [this] {
        // The row check stops the two sides from calling each other in circles: when the
        // controller has already dropped its selection, followSelection sets m_selected to null
        // with a negative row, and nothing is sent back.
        if (!m_selected.value() && m_controller.selectedLine() >= 0) {
            m_controller.clearSelection();
        }
    });
    // The controller may already hold a cart and a selection, which no later signal would report,
    // so both are read once here.
    followSelection();
    followCart();
}

ReturnInvoiceLines::~ReturnInvoiceLines() = default;

void ReturnInvoiceLines::followCart()
{
    POSCart *cart = m_controller.cart();
    if (!cart) {
        return;
    }
    // An existing summary keeps its address and takes the new cart, so summaryChanged is sent only
    // when the summary is first made. Without a cart the last summary stays as it was.
    if (m_summary) {
        m_summary->setCart(*cart);
        m_summary->setOutstanding(m_controller.outstandingAmount());
        return;
    }
    m_summary = std::make_unique<PricingSummary>(*cart, true, m_controller.outstandingAmount(), this);
    Q_EMIT summaryChanged();
}

int ReturnInvoiceLines::rowOf(const CartLinePtr &line) const
{
    const POSCart *cart = m_controller.cart();
    // A missing cart, a null line and a line not in this cart all give -1.
    return cart && line ? int(cart->lines().indexOf(line)) : -1;
}

QString ReturnInvoiceLines::enterQuantity(int row, const QString &text)
{
    // An empty result means there is no error to show; outside the Loaded step the entry is
    // dropped with that same result.
    if (m_controller.state().step != ReturnInvoiceState::Step::Loaded) {
        return {};
    }
    const std::optional<QString> error = QuantityInput::returnedQuantityError(text, m_controller.maxReturnQuantity(row));
    if (error) {
        return *error;
    }
    // Reached only once the text has passed the check against the row's maximum; a text that still
    // does not parse is written as 0, which means the line is not returned.
    m_controller.setLineQuantity(row, DecimalText::parse(text.trimmed()).value_or(0));
    return {};
}

void ReturnInvoiceLines::edit(int row)
{
    if (m_controller.state().step == ReturnInvoiceState::Step::Loaded && !m_controller.isCartReadOnly()) {
        m_controller.selectLine(row);
    }
}

CartLineEditorSettings ReturnInvoiceLines::editorSettings(const CartLinePtr &line)
{
    // The settings carry pointers to m_selected, m_user and the session's database controller, so
    // they must not be used after this object or the session is gone. The online state and the
    // maximum quantity are read once, when the editor opens.
    const POSProfileData &profile = m_session->profileData();
    POSReturnInvoiceController *controller = &m_controller;
    return {
        .cartService = nullptr,
        .onSaved = [controller](const CartLinePtr &) { return checkSavedLine(controller); },
        .dbController = &m_session->dbController(),
        .priceList = profile.priceList,
        .selectedLine = &m_selected,
        .otherLinesStockQuantity = 0,
        .transactionType = TransactionType::Returns,
        .user = &m_user,
        // A profile that does not say allows no rate edit.
        .allowRateEdit = profile.allowItemRateEditOnReturnInvoice.value_or(false),
        .allowDiscountEdit = profile.allowUserToEditDiscount,
        .maxItemDiscountPercent = profile.maximumItemDiscountPercentage,
        .usedInQuotation = false,
        .isOnline = m_session->currentTransaction().isOnline(),
        .maxReturnableQuantity = m_controller.maxReturnQuantity(rowOf(line)),
    };
}

void ReturnInvoiceLines::followSelection()
{
    const int row = m_controller.selectedLine();
    const bool editable = m_controller.state().step == ReturnInvoiceState::Step::Loaded;
    // Leaving the Loaded step gives a null line even while a row is selected, which closes the
    // editor. A selected row in that step is taken to exist in the cart.
    const CartLinePtr line = row >= 0 && editable ? m_controller.cart()->lines().at(row) : nullptr;
    // Several signals lead here, so an editor already on this line is kept; making it anew would
    // lose what the cashier has typed.
    if (m_editor && m_editor->line() == line) {
        return;
    }
    if (m_editor) {
        // The editor may be the one clearing the selection, from inside its own save.
        m_editor->deleteLater();
        // Cleared before m_selected changes, because that change runs the constructor's handler,
        // which can come back here through clearSelection and must not find the old editor.
        m_editor = nullptr;
    }
    // Set before the new editor is made, since the editor is given the address of m_selected and
    // should find its line there.
    m_selected.setValue(line);
    if (line) {
        m_editor = new CartLineDetailsController(line, editorSettings(line), this);
    }
    Q_EMIT editorChanged();
}

void ReturnInvoiceLines::openPickingLocations(int row)
{
    const POSCart *cart = m_controller.cart();
    if (!cart || row < 0 || row >= cart->lines().size() || m_controller.state().step != ReturnInvoiceState::Step::Loaded) {
        return;
    }
    const CartLinePtr line = cart->lines().at(row);
    const POSProfileData &profile = m_session->profileData();
    // Read once at opening; with manual picking disabled the list still opens, but a choice
    // changes neither the line nor the return.
    const bool manualPicking = !profile.disableManualPicking;
    auto *list = new PickingLocationSelection(
        line, POSClient(m_user.site, m_user.token), profile.posProfileId,
        [line, manualPicking](const LocationsOut &location) {
            if (manualPicking) {
                line->updatePickingLocation({location.id, location.title});
                // The server validated the lines as they were.
                eventBus().fire(ReturnTransactionChangedEvent{});
            }
        },
        this, PickingLocationSelection::Source::ItemLocations);
    Q_EMIT pickingLocationsRequested(list);
    list->load();
}

QString ReturnInvoiceLines::pickingLocationTitle(int row) const
{
    const POSCart *cart = m_controller.cart();
    if (!cart || row < 0 || row >= cart->lines().size()) {
        return {};
    }
    const auto &location = cart->lines().at(row)->pickingLocation();
    return location ? location->title : QString();
}

PickSlipPreview *ReturnInvoiceLines::openPickSlip()
{
    // At most one preview is held, so the earlier one goes first.
    closePickSlip();
    const POSCart *cart = m_controller.cart();
    // The loading and validated flags are read at this moment; a later change calls for opening
    // the preview again.
    PickSlipPreview::Options options{
        .isPickSlipLoading = m_controller.isPickSlipLoading(),
        .isPrintPickSlipEnabled = m_controller.isValidated(),
        .onPrintPickSlip =
            [this] {
                // The view lets go of the preview as its dialog closes, then closes it here.
                Q_EMIT pickSlipClosed();
                m_controller.startPrintPickSlip();
            },
        .onTap = {},
    };
    // A line at 0 is not returned: it is not picked either.
    const QList<CartLinePtr> lines = cart ? ReturnInvoiceRules::returnedLines(cart->lines()) : QList<CartLinePtr>();
    m_pickSlip = new PickSlipPreview(lines, std::move(options), this);
    return m_pickSlip;
}

void ReturnInvoiceLines::closePickSlip()
{
    // This can run inside the preview's own print callback, by way of pickSlipClosed, so the
    // deletion waits for the event loop. Calling it with no preview open does nothing.
    if (m_pickSlip) {
        m_pickSlip->deleteLater();
        m_pickSlip = nullptr;
    }
}
