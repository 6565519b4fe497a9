#pragma once

#include "pos_v3/components/cart/cart_controller.h"
#include "pos_v3/components/customers/customer_selector_controller.h"
#include "pos_v3/components/customers/customer_information_cards.h"
#include "pos_v3/components/checkout/held_transactions_dialog.h"
#include "pos_v3/components/checkout/payment_amount_panel.h"
#include "pos_v3/components/checkout/payment_method_selector.h"
#include "pos_v3/components/checkout/pricing_summary.h"
#include "pos_v3/components/catalogue/sales_offers.h"
#include "pos_v3/components/catalogue/item_details.h"
#include "sales_cashier_side.h"
#include "pos_v3/components/catalogue/item_list_controller.h"
#include "pos_v3/components/cart/pos_discount_details_controller.h"

#include "app/core/event_bus.h"
#include "controls/keyboard_shortcut.h"
#include "pos/shortcut_help.h"
#include "pos_v3/domain_models/observable.h"
#include "pos_v3/transactions/held_transaction_cubit.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class SalesTransactionController;
class SalesTransactionViewModel;

/// What a key combination of the landscape sales screen does.
enum class SalesShortcutAction {
    SelectCustomer,
    CustomerDetails,
    CreateCustomer,
    NewTransaction,
    Validate,
    Checkout,
    ReloadMasterData,
    FocusLeft,
    FocusRight,
    Print,
    CreateTransaction,
    Discount,
    CancelOperation,
    LogHistory,
    ShortcutHelp,
    Back,
    ScrollBack,
    ScrollForward,
    ToggleListView,
    FocusSearch,
    HeldTransactions,
    Hold,
};

/// The landscape keyboard map, in matching order (the first match wins). Keys match on their press with
/// exactly their modifiers.
[[nodiscard]] const std::vector<std::pair<KeyboardShortcut, SalesShortcutAction>> &salesShortcuts();

/// The help table of the screen's keys: every entry of the landscape map in its order, then the keys of a
/// focused cart row, each with the translation key of what it does.
[[nodiscard]] QList<ShortcutHelpRow> salesShortcutHelp();

/**
 * @class SalesScreenController
 * What the sales transaction screen shows of its `SalesTransactionController`, in either layout: the
 * transaction's state, the totals, which pane the side shows, which action buttons stand and act, and the
 * landscape keyboard map. It makes the cart and the item list of the screen once the controller is set,
 * so turning the display keeps them (and the sale, the editor and what was typed).
 *
 * Keys and buttons run the same guarded operations: Alt+C checks out only when the checkout button
 * would, Alt+N clears as the "new" button does. Focus moves, scrolling, dialogs and leaving the screen
 * are the view's: they are asked for with request signals.
 */
class SalesScreenController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// @brief The screen's SalesTransactionController; set once.
    Q_PROPERTY(QObject *controller READ controllerObject WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(CartController *cart READ cart NOTIFY controllerChanged)
    /// @brief The sale's customer box.
    Q_PROPERTY(CustomerSelectorController *customers READ customers NOTIFY controllerChanged)
    /// @brief The selected customer's cards of the landscape main pane.
    Q_PROPERTY(CustomerInformationCards *customerCards READ customerCards NOTIFY controllerChanged)
    /// @brief The checkout pane's payment methods, paid amount and totals.
    Q_PROPERTY(PaymentMethodSelector *paymentMethods READ paymentMethods NOTIFY controllerChanged)
    Q_PROPERTY(PaymentAmountPanel *paymentAmount READ paymentAmount NOTIFY controllerChanged)
    Q_PROPERTY(PricingSummary *pricingSummary READ pricingSummary NOTIFY controllerChanged)
    /// @brief The profile's currency, written after the amounts.
    Q_PROPERTY(QString currencyId READ currencyId NOTIFY controllerChanged)
    Q_PROPERTY(QString currencyTitle READ currencyTitle NOTIFY controllerChanged)
    /// @brief The totals under the landscape cart, which fold to the grand total.
    Q_PROPERTY(PricingSummary *cartSummary READ cartSummary NOTIFY controllerChanged)
    /// @brief The catalogue; another list once the portrait layout limits it (`useLimitedItemList`).
    Q_PROPERTY(ItemListController *items READ items NOTIFY itemsChanged)
    /// @brief The cashier workflow's controls: payment kind, hand-over, sales person, approvals, pick slip.
    Q_PROPERTY(SalesCashierSide *cashierSide READ cashierSide NOTIFY controllerChanged)
    /// @brief The sale's offers: the side pane's list, the count row's summary, "show_offers".
    Q_PROPERTY(SalesOffers *offers READ offers NOTIFY controllerChanged)
    /// @brief "loading", "loaded", "checkout", "created" or "submitted".
    Q_PROPERTY(QString stateName READ stateName NOTIFY changed)
    /// @brief A long operation runs (a validation, a step of the sale, or the cashier side's loading,
    /// hand-over or printing): the panes are dimmed under the loading indicator and take no input.
    Q_PROPERTY(bool busy READ busy NOTIFY actionsChanged)
    /// @brief Set by the quotation list while a chosen quotation loads into the sale: the screen is busy.
    Q_PROPERTY(bool quotationLoading READ quotationLoading WRITE setQuotationLoading NOTIFY actionsChanged)
    /// @brief The cart may not change: a read-only held sale resumed, a prepaid order or a credit-approval
    /// invoice loaded. Its lines, the customer, the sales person and the catalogue rest.
    Q_PROPERTY(bool readOnlyCart READ readOnlyCart NOTIFY actionsChanged)
    /// @brief The loading state's message (e.g. "POS Profile not found"), empty otherwise.
    Q_PROPERTY(QString loadingError READ loadingError NOTIFY changed)
    /// @brief The app bar's title key: "sales", "cashier" or "return_item".
    Q_PROPERTY(QString titleKey READ titleKey NOTIFY controllerChanged)
    Q_PROPERTY(bool online READ online NOTIFY changed)
    Q_PROPERTY(bool forceOnlineMode READ forceOnlineMode NOTIFY changed)
    /// @brief The online switch's tip: the current mode and the one it switches to.
    Q_PROPERTY(QString onlineToggleText READ onlineToggleText NOTIFY changed)
    Q_PROPERTY(int unsyncedCount READ unsyncedCount NOTIFY changed)
    /// @brief The POS profile's device name ("" without one).
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY changed)
    Q_PROPERTY(bool validated READ validated NOTIFY changed)
    /// @brief "offers", "items", "editor", "checkout" or "details": what the side pane (landscape) shows.
    Q_PROPERTY(QString sidePane READ sidePane NOTIFY changed)
    /// @brief The opened catalogue item's details and actions; null while no item is opened.
    Q_PROPERTY(ItemDetails *itemDetails READ itemDetails NOTIFY itemDetailsChanged)
    /// @brief The cart shows each line's picking location (location-based picking, online).
    Q_PROPERTY(bool showPickingLocation READ showPickingLocation NOTIFY changed)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY changed)
    /// @brief The count row: "items_pieces : distinct items / total quantity".
    Q_PROPERTY(QString itemsPiecesText READ itemsPiecesText NOTIFY changed)
    /// @brief Beside the count: a sale's offer summary, a cashier's loaded order's applied offers; else "".
    Q_PROPERTY(QString offerSummaryText READ offerSummaryText NOTIFY actionsChanged)
    Q_PROPERTY(QString netTotalText READ netTotalText NOTIFY changed)
    Q_PROPERTY(QString taxText READ taxText NOTIFY changed)
    Q_PROPERTY(QString discountText READ discountText NOTIFY changed)
    Q_PROPERTY(QString grandTotalText READ grandTotalText NOTIFY changed)
    /// @brief The sale's "add_discount" link stands: a seller's sale (`SalesTransactionController::allowDiscount`:
    /// no order loaded on the cashier side) whose cart is not read-only.
    Q_PROPERTY(bool showDiscount READ showDiscount NOTIFY actionsChanged)
    /// @brief The discount link acts (and Alt+D): a quotation, or a sale whose link stands with no offer
    /// applied, when the profile allows a transaction discount.
    Q_PROPERTY(bool canDiscount READ canDiscount NOTIFY actionsChanged)
    Q_PROPERTY(bool showValidate READ showValidate NOTIFY changed)
    Q_PROPERTY(bool canValidateNow READ canValidateNow NOTIFY changed)
    Q_PROPERTY(bool validating READ validating NOTIFY changed)
    Q_PROPERTY(bool showCheckout READ showCheckout NOTIFY actionsChanged)
    Q_PROPERTY(bool canCheckout READ canCheckout NOTIFY actionsChanged)
    /// @brief The checkout button's key: "create_order" where it hands the sale to the cashier
    /// (`SalesCashierSide::checkoutCreatesOrder`), else "pos_checkout_landscape".
    Q_PROPERTY(QString checkoutTextKey READ checkoutTextKey NOTIFY actionsChanged)
    /// @brief The customer, the cart and the totals take input: not once the sale is created or submitted.
    Q_PROPERTY(bool saleEditable READ saleEditable NOTIFY changed)
    /// @brief The checkout takes payment (payment method, amount, notes, due date): the checkout state.
    Q_PROPERTY(bool takingPayment READ takingPayment NOTIFY changed)
    /// @brief The checkout pane's button stands: in the checkout, or a created sale to send.
    Q_PROPERTY(bool showPay READ showPay NOTIFY changed)
    /// @brief The submitted sale's print or reprint button stands.
    Q_PROPERTY(bool showPrint READ showPrint NOTIFY changed)
    /// @brief A loaded or submitted sale: the row of send to cashier, credit facility and pick slip.
    Q_PROPERTY(bool showSaleActions READ showSaleActions NOTIFY changed)
    /// @brief "send_to_cashier" acts: a loaded sale the hand-over allows, none running.
    Q_PROPERTY(bool canSendToCashier READ canSendToCashier NOTIFY actionsChanged)
    /// @brief "preview_pick_slip" (the button and the floating entry): lines, and no order loaded.
    Q_PROPERTY(bool canPreviewPickSlip READ canPreviewPickSlip NOTIFY actionsChanged)
    /// @brief The sales person may be chosen: a loaded sale or its checkout.
    Q_PROPERTY(bool canChooseSalesPerson READ canChooseSalesPerson NOTIFY actionsChanged)
    /// @brief The checkout pane's button key: "submit" for a created sale, "pay_advance" for a loaded
    /// order's prepayment, else "create".
    Q_PROPERTY(QString payTextKey READ payTextKey NOTIFY actionsChanged)
    /// @brief The checkout pane's button acts: a valid paid amount on a sale the server validated (or an
    /// offline one), a prepayment to pay, or a stored sale to send.
    Q_PROPERTY(bool canPay READ canPay NOTIFY actionsChanged)
    Q_PROPERTY(bool showEdit READ showEdit NOTIFY changed)
    /// @brief A sale (not a return): hold, offers and the held sales have a place.
    Q_PROPERTY(bool showHold READ showHold NOTIFY controllerChanged)
    /// @brief The hold button stands: a sale, loaded or submitted.
    Q_PROPERTY(bool showHoldButton READ showHoldButton NOTIFY changed)
    /// @brief Hold (the button and Ctrl+S): a loaded sale, ready to act, no order loaded on the cashier side.
    Q_PROPERTY(bool canHold READ canHold NOTIFY actionsChanged)
    /// @brief The held sales' list (app-bar button, floating entry, Ctrl+H): a sale whose profile holds sales.
    Q_PROPERTY(bool holdingAllowed READ holdingAllowed NOTIFY changed)
    /// @brief The help dialog's rows (`salesShortcutHelp`), maps of "keyText" and "actionKey".
    Q_PROPERTY(QVariantList shortcutHelpRows READ shortcutHelpRows CONSTANT)
    /// @brief How often the submitted sale's receipt was printed: "print" at 0, else "reprint" and the count.
    Q_PROPERTY(int printCount READ printCount NOTIFY changed)
    /// @brief The sale's notes, and whether the sale needs a review.
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY notesChanged)
    Q_PROPERTY(bool needsReview READ needsReview WRITE setNeedsReview NOTIFY notesChanged)
    Q_PROPERTY(QString dueDateText READ dueDateText NOTIFY notesChanged)
    /// @brief The due date may be chosen: the server's last draft invoice did not fix it.
    Q_PROPERTY(bool canSelectDueDate READ canSelectDueDate NOTIFY changed)
    /// @brief "clear" for a cashier, else "new".
    Q_PROPERTY(QString clearTextKey READ clearTextKey NOTIFY controllerChanged)
    /// @brief The screen item whose keys the map hears: while the keyboard focus is inside it, every key
    /// event of its window meets the map before the focused control does, so that a shortcut's letter
    /// never lands in a text field.
    Q_PROPERTY(QQuickItem *keyScope READ keyScope WRITE setKeyScope NOTIFY keyScopeChanged)
    /// @brief The item search field, where the focus rests after every scan: it gives up its word moves
    /// (Ctrl+Left, Ctrl+Right) to the map, so that the cart and the item list are one key away.
    Q_PROPERTY(QQuickItem *scanField MEMBER m_scanField NOTIFY scanFieldChanged)

public:
    explicit SalesScreenController(QObject *parent = nullptr);
    ~SalesScreenController() override;

    [[nodiscard]] QObject *controllerObject() const;
    void setController(QObject *controller);
    /// The controller must outlive this object.
    void setController(SalesTransactionController *controller);

    [[nodiscard]] CartController *cart() const { return m_cart.get(); }
    [[nodiscard]] CustomerSelectorController *customers() const { return m_customers.get(); }
    [[nodiscard]] CustomerInformationCards *customerCards() const { return m_customerCards.get(); }
    [[nodiscard]] PaymentMethodSelector *paymentMethods() const { return m_paymentMethods.get(); }
    [[nodiscard]] PaymentAmountPanel *paymentAmount() const { return m_paymentAmount.get(); }
    [[nodiscard]] PricingSummary *pricingSummary() const { return m_pricingSummary.get(); }
    [[nodiscard]] PricingSummary *cartSummary() const { return m_cartSummary.get(); }
    [[nodiscard]] QString currencyId() const;
    [[nodiscard]] QString currencyTitle() const;
    [[nodiscard]] ItemListController *items() const { return m_items.get(); }
    [[nodiscard]] SalesCashierSide *cashierSide() const { return m_cashierSide.get(); }
    /// Keeps the customer of the sale being built from changing (a stored quotation loaded into it) or
    /// lets it change again. The lock ends with that sale: the next one starts free.
    void setCustomerReadOnly(bool readOnly);
    [[nodiscard]] SalesOffers *offers() const { return m_offers.get(); }
    [[nodiscard]] QString stateName() const;
    [[nodiscard]] bool busy() const;
    [[nodiscard]] bool readOnlyCart() const;
    [[nodiscard]] bool quotationLoading() const { return m_quotationLoading; }
    void setQuotationLoading(bool loading);
    [[nodiscard]] QString loadingError() const;
    [[nodiscard]] QString titleKey() const;
    [[nodiscard]] bool online() const;
    [[nodiscard]] bool forceOnlineMode() const;
    [[nodiscard]] QString onlineToggleText() const;
    [[nodiscard]] int unsyncedCount() const;
    [[nodiscard]] QString deviceName() const;
    [[nodiscard]] bool validated() const;
    [[nodiscard]] QString sidePane() const;
    [[nodiscard]] ItemDetails *itemDetails() const { return m_itemDetails; }
    [[nodiscard]] bool showPickingLocation() const;
    [[nodiscard]] int lineCount() const;
    [[nodiscard]] QString itemsPiecesText() const;
    [[nodiscard]] QString offerSummaryText() const;
    [[nodiscard]] QString netTotalText() const;
    [[nodiscard]] QString taxText() const;
    [[nodiscard]] QString discountText() const;
    [[nodiscard]] QString grandTotalText() const;
    [[nodiscard]] bool showDiscount() const;
    [[nodiscard]] bool canDiscount() const;
    [[nodiscard]] bool showValidate() const;
    [[nodiscard]] bool canValidateNow() const;
    [[nodiscard]] bool validating() const;
    [[nodiscard]] bool showCheckout() const;
    [[nodiscard]] bool canCheckout() const;
    [[nodiscard]] QString checkoutTextKey() const;
    [[nodiscard]] bool saleEditable() const;
    [[nodiscard]] bool takingPayment() const;
    [[nodiscard]] bool showPay() const;
    [[nodiscard]] bool showPrint() const;
    [[nodiscard]] bool showSaleActions() const;
    [[nodiscard]] bool canSendToCashier() const;
    [[nodiscard]] bool canPreviewPickSlip() const;
    [[nodiscard]] bool canChooseSalesPerson() const;
    [[nodiscard]] QString payTextKey() const;
    [[nodiscard]] bool canPay() const;
    [[nodiscard]] bool showEdit() const;
    [[nodiscard]] QString clearTextKey() const;
    [[nodiscard]] int printCount() const;
    [[nodiscard]] QString notes() const;
    void setNotes(const QString &notes);
    [[nodiscard]] bool needsReview() const;
    void setNeedsReview(bool needsReview);
    [[nodiscard]] QString dueDateText() const;
    [[nodiscard]] bool canSelectDueDate() const;
    [[nodiscard]] bool showHold() const;
    [[nodiscard]] bool showHoldButton() const;
    [[nodiscard]] bool canHold() const;
    [[nodiscard]] bool holdingAllowed() const;
    [[nodiscard]] static QVariantList shortcutHelpRows() { return ShortcutHelp::rowMaps(salesShortcutHelp()); }
    [[nodiscard]] QQuickItem *keyScope() const { return m_keyScope; }
    void setKeyScope(QQuickItem *scope);

    /// Starts the controller's load; the screen does not wait for it.
    Q_INVOKABLE void load();
    Q_INVOKABLE void validate();
    /// The checkout button: nothing unless `canCheckout`; where it creates an order, the hand-over to the
    /// cashier.
    Q_INVOKABLE void checkout();
    /// Checks, stores and submits the sale being checked out (the checkout pane's pay button), or pays
    /// the loaded order's prepayment request; nothing unless `canPay`.
    Q_INVOKABLE void pay();
    /// Prints the submitted sale's receipt again.
    Q_INVOKABLE void printAgain();
    /// Asks for the shift's closing (POSCloseShiftRequestedEvent) once the sale being built may go with
    /// the screen (`mayLeave`).
    Q_INVOKABLE void closeShift();
    /// The checkout's "edit": back to the cart, no line or item selected.
    Q_INVOKABLE void edit();
    /// The "new"/"clear" button: the next transaction, asking first when this one holds anything.
    Q_INVOKABLE void clearAndReload();
    /// The portrait body pulled down (or its key): the next transaction as `clearAndReload` starts it, the
    /// transaction read again whatever the answer, and a cashier's orders ready to pay read again.
    Q_INVOKABLE void pullToRefresh();
    /// The portrait catalogue: one page of six items with "see_all", from then on in either layout; once.
    Q_INVOKABLE void useLimitedItemList();
    Q_INVOKABLE void toggleOnlineMode();
    Q_INVOKABLE void reloadMasterData(bool forceFullReload);
    /// The due-date box: the date chooser, from today up to ten years on; nothing unless `canSelectDueDate`.
    Q_INVOKABLE void selectDueDate();
    /// A tap on the resting catalogue says why it rests: no customer yet, then what holds the cart
    /// (`SalesCashierSide::readOnlyReasonKey`).
    Q_INVOKABLE void explainReadOnlyCatalogue();
    /// The hold button: asks, stores the sale as held and starts the next one.
    Q_INVOKABLE void hold();
    /// The held sales' list (`heldTransactionsRequested`), loading; nothing unless `holdingAllowed`.
    Q_INVOKABLE void openHeldTransactions();
    /// The held sales' list closed.
    Q_INVOKABLE void heldTransactionsClosed();
    /// The transaction discount dialog (asked for with `discountDialogRequested`).
    Q_INVOKABLE void openDiscount();
    /// Closes the opened catalogue item.
    Q_INVOKABLE void closeItemDetails();
    /// The opened catalogue item's "add".
    Q_INVOKABLE void addSelectedItem();
    /// The discount dialog's view closed (saved or cancelled).
    Q_INVOKABLE void discountDialogClosed();
    /// A way back out of the screen (its bar's back button, Escape, Alt+Backspace): `backRequested` once
    /// the sale being built may go.
    Q_INVOKABLE void leave();
    /// The window's close: `windowCloseAgreed` once the sale being built may go; a second close while
    /// the question is open asks nothing more.
    Q_INVOKABLE void closeWindow();
    /// Whether the sale being built may go with its screen: at once while its cart is empty or the sale is
    /// submitted, else when the user agrees (the safe answer, staying, is the one offered first).
    [[nodiscard]] static QCoro::Task<bool> mayLeave(QPointer<SalesTransactionController> controller);
    /// A key event of the screen; `editingText` while a text field has the focus (keys that edit text are
    /// then left to it, but for the word moves of the scan field, `inScanField`). True when the map takes
    /// it: a shortcut's press runs it, its repeats are taken without acting, and releases pass, whatever
    /// was let go first. A text field never gets a cart row's chord (Alt+T), which is no text.
    Q_INVOKABLE bool handleKey(int key, int modifiers, bool release, bool autoRepeat, bool editingText,
                               bool inScanField = false);

    /// The operation behind a key, awaited by tests.
    QCoro::Task<> run(SalesShortcutAction action);
    /// The hold button's steps, awaited by tests.
    QCoro::Task<> holdTransaction();

Q_SIGNALS:
    void controllerChanged();
    void itemsChanged();
    void changed();
    void itemDetailsChanged();
    void notesChanged();
    /// `changed`, the cashier side (an order loaded or gone), the held sale resumed or the paid amount changed.
    void actionsChanged();
    void heldTransactionsRequested(HeldTransactionsDialog *dialog);
    void discountDialogRequested(POSDiscountDetailsController *dialog);
    void shortcutHelpRequested();
    void logHistoryRequested();
    void backRequested();
    void windowCloseAgreed();
    void focusSearchRequested();
    /// `items` true: the item list; false: the cart. Its scroll position goes to the start.
    void focusListRequested(bool items);
    /// Moves the focused list (the item list while it has the focus, else the cart) by `delta` pixels.
    void scrollRequested(int delta);
    /// The customer shortcuts' events, for the customer view in its slot.
    void selectCustomerRequested();
    void customerDetailsRequested();
    void createCustomerRequested();
    /// The checkout opened: the paid amount field takes the focus.
    void focusAmountRequested();
    void keyScopeChanged();
    void scanFieldChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchKeyScopeWindow();
    /// The focus lies on the screen or nowhere, not in a dialog or on another page.
    [[nodiscard]] bool keysOnScreen(const QQuickItem *focus) const;
    /// Where a kept key goes once the screen is ready: a code's characters and the Enter that ends it into
    /// the item search; a row's key, or an Enter after no code, to the control the keys come back to (a
    /// cart row), never into a text field; a chord that moves the keys to the map, once the panes take them.
    enum class HeldKind { Code, Row, Chord };
    /// What a key pressed now would be kept as; none for a key never kept.
    [[nodiscard]] std::optional<HeldKind> heldKind(const QKeyEvent &key) const;
    /// Keeps a key typed while the screen is busy (its panes inert) or while the keys rest on no control of
    /// the shown screen (a dialog's close has not given them back yet), where it would be lost, and every one
    /// after it until they are typed again; true when kept. A row's key or an Enter on a control, with no
    /// code typed before it, is the control's at once.
    bool holdKey(const QKeyEvent &key, const QQuickItem *focus);
    /// Types the kept keys again, each where its kind says, once the screen is ready and the keys rest on
    /// it or on one of its controls.
    void typeHeldKeysWhenReady();
    /// The item search is shown and takes keys.
    [[nodiscard]] bool scanFieldShown() const;
    /// A code's character pressed on a control of the screen that does not take text (a button, a tile, a
    /// switch, a row), while the item search is shown: it belongs to the search.
    [[nodiscard]] bool goesToSearch(const QKeyEvent &key, const QQuickItem *focus) const;
    /// A scanner's code and Enter (each key within SearchFieldController::ScanKeyGap of the one before)
    /// typed outside a text field while no scan field is shown: the sale's refusal in words (a submitted
    /// sale, a read-only cart) rather than a code lost, its Enter kept from the control the focus rests on.
    /// True when the key is taken.
    bool refuseScan(const QKeyEvent &key, bool editing);
    void followState();
    void followSelectedItem();
    /// The cart acts unless it is read-only; the customer box unless the cart or the customer is read-only.
    /// A cashier only looks at a sale's customer, while a quotation's is always chosen on its page.
    void followReadOnly();
    [[nodiscard]] bool readyToAct() const;
    /// The sale is online and its last change has not been validated yet: it may not be created.
    [[nodiscard]] bool awaitingValidation() const;
    [[nodiscard]] bool isRightToLeft() const;
    QCoro::Task<> leaveIfAgreed();

    /// The held sales' error dialog, drawn by the application's dialogs.
    class HeldDialogs : public HeldTransactionDialogs
    {
    public:
        QCoro::Task<> showErrorDialog(QString message) override;
    };

    QPointer<SalesTransactionController> m_controller;
    QPointer<QQuickItem> m_keyScope;
    QPointer<QQuickItem> m_scanField;
    bool m_quotationLoading = false;
    /// The window's close waits for the answer to its question.
    bool m_askingToClose = false;
    QPointer<QQuickWindow> m_keyWindow;
    QMetaObject::Connection m_keyScopeWindowConnection;
    QMetaObject::Connection m_keyWindowFocusConnection;
    struct HeldKey {
        std::unique_ptr<QKeyEvent> event;
        HeldKind kind;
    };
    /// Keys typed while the screen could not take them, in order.
    std::vector<HeldKey> m_heldKeys;
    bool m_heldKeysQueued = false;
    /// The kept keys end in a code's character: its Enter, or a "-" within it, belongs to the code.
    bool m_heldCodeOpen = false;
    /// The characters typed as fast as a scanner types, outside a text field, and the time of the last.
    int m_scanKeys = 0;
    quint64 m_lastScanKey = 0;
    /// The Enter that ended a refused scan: its release is taken too.
    bool m_refusedEnter = false;
    HeldDialogs m_heldDialogs;
    std::unique_ptr<HeldTransactionCubit> m_held;
    Observable<QMap<QString, QString>> m_filterFields;
    std::unique_ptr<CartController> m_cart;
    std::unique_ptr<CustomerSelectorController> m_customers;
    /// The sale whose customer may not change, while it is the current one.
    QPointer<SalesTransactionViewModel> m_customerReadOnlyIn;
    std::unique_ptr<CustomerInformationCards> m_customerCards;
    std::unique_ptr<PaymentMethodSelector> m_paymentMethods;
    std::unique_ptr<PaymentAmountPanel> m_paymentAmount;
    std::unique_ptr<PricingSummary> m_pricingSummary;
    std::unique_ptr<PricingSummary> m_cartSummary;
    std::unique_ptr<ItemListController> m_items;
    std::unique_ptr<SalesCashierSide> m_cashierSide;
    std::unique_ptr<SalesOffers> m_offers;
    QPointer<POSDiscountDetailsController> m_discountDialog;
    QPointer<HeldTransactionsDialog> m_heldDialog;
    QPointer<ItemDetails> m_itemDetails;
    std::vector<EventSubscription> m_subscriptions;
    /// Connections to the current state's and view model's observables, replaced with them.
    QList<QMetaObject::Connection> m_stateConnections;
};
