// The sales transaction screen: its keyboard map, the guarded operations behind keys and buttons, and
// its views in both orientations and at the till's sizes against the real sales controller, cart
// service and cart.

#include "pos_v3/transactions/landscape/sales_screen_controller.h"

#include "sales_screen.h"

#include "app/core/app_dialogs.h"
#include "app/core/app_localizations.h"
#include "app/core/event_bus.h"
#include "pos_v3/components/cart/cart_lines_model.h"
#include "pos_v3/services/item_service.h"
#include "pos_v3/transactions/held_transaction_cubit.h"
#include "pos_v3/transactions/pos_events.h"
#include "fake_reachability.h"
#include "fake_site.h"
#include "test_environment.h"
#include "test_waits.h"
#include "typed_keys.h"
#include "view_harness.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
const QUrl ScreenUrl(u"qrc:/qt/qml/VexaSell/Pos/SalesTransactionScreen.qml"_s);

POSItem item(const QString &code, double price = 10)
{
    POSItem value = salesItem();
    value.id = code;
    value.title = u"Item "_s + code;
    value.priceListRate = price;
    value.quantity = 100;
    value.uoms = {{code, u"Unit"_s, 1}};
    return value;
}

/// The item with a barcode, as a scanner reads it.
POSItem scannable(const QString &code, const QString &barcode)
{
    POSItem value = item(code);
    value.barcodes = {barcode};
    return value;
}

/// The name of the control that has the keys (or of the nearest named item round it).
QString focusedName(QQuickWindow &window)
{
    for (QQuickItem *focused = window.activeFocusItem(); focused; focused = focused->parentItem()) {
        if (!focused->objectName().isEmpty()) {
            return focused->objectName();
        }
    }
    return {};
}

std::optional<SalesShortcutAction> matched(int key, Qt::KeyboardModifiers modifiers, bool release = false,
                                           bool autoRepeat = false)
{
    const RawKeyEvent event{key, modifiers, release, autoRepeat};
    for (const auto &[shortcut, action] : salesShortcuts()) {
        if (match(event, shortcut)) {
            return action;
        }
    }
    return std::nullopt;
}

/// Every control that takes Tab focus and is shown, without an accessible name.
QStringList unnamedControls(QQuickItem *root)
{
    QStringList unnamed;
    const auto items = root->findChildren<QQuickItem *>();
    for (QQuickItem *child : items) {
        if (!child->isVisible() || !child->activeFocusOnTab() || !child->isEnabled()) {
            continue;
        }
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(child);
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty()) {
            unnamed << (child->objectName().isEmpty() ? QString::fromLatin1(child->metaObject()->className())
                                                      : child->objectName());
        }
    }
    return unnamed;
}

/// The item's rectangle in the window.
QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

/// The nearest scrolling area (a Flickable) around the item, none when it stands in the page itself.
QQuickItem *scrollingAncestor(const QQuickItem *item)
{
    for (QQuickItem *parent = item->parentItem(); parent; parent = parent->parentItem()) {
        if (parent->inherits("QQuickFlickable")) {
            return parent;
        }
    }
    return nullptr;
}

/// Shown and inside the window, or inside the content of a scrolling area that is itself reachable.
bool reachable(const QQuickItem *item, const QSizeF &window)
{
    if (!item || !item->isVisible() || item->width() <= 0 || item->height() <= 0) {
        return false;
    }
    const QQuickItem *area = scrollingAncestor(item);
    if (!area) {
        return QRectF(QPointF(), window).contains(sceneRect(item));
    }
    auto *content = area->property("contentItem").value<QQuickItem *>();
    const QRectF inContent = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
    return reachable(area, window) && inContent.top() >= -0.5
        && inContent.bottom() <= area->property("contentHeight").toReal() + 0.5;
}

/// The visible texts under the item that are cut: elided, or running out of their button.
QStringList cutTexts(QQuickItem *root)
{
    QStringList cut;
    const auto items = root->findChildren<QQuickItem *>();
    for (QQuickItem *text : items) {
        if (!text->inherits("QQuickText") || !text->isVisible() || text->property("text").toString().isEmpty()) {
            continue;
        }
        bool hidden = false;
        QQuickItem *button = nullptr;
        for (QQuickItem *parent = text->parentItem(); parent && parent != root; parent = parent->parentItem()) {
            // A field's placeholder only hints at what goes in.
            hidden = hidden || !parent->isVisible() || parent->inherits("QQuickTextInput");
            if (!button && parent->inherits("QQuickAbstractButton")) {
                button = parent;
            }
        }
        if (hidden) {
            continue;
        }
        if (text->property("truncated").toBool()
            || (button && !sceneRect(button).adjusted(-0.5, -0.5, 0.5, 0.5).contains(sceneRect(text)))) {
            cut << text->property("text").toString();
        }
    }
    return cut;
}
} // namespace

Q_DECLARE_METATYPE(std::optional<SalesShortcutAction>)

class TestSalesScreen : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    FakeSite m_site;
    std::unique_ptr<AppOfflineController> m_offline;
    /// The device's connection as `m_offline` learns it.
    FakeReachabilityChecker *m_reachability = nullptr;
    int m_databaseNumber = 0;

    std::unique_ptr<SalesScreen> makeSales(ProfileUser user = {true, true},
                                           const std::function<void(POSProfileData &)> &adjust = {},
                                           bool separateCashierFromSalesUser = true)
    {
        SalesScreenOptions options;
        options.user = user;
        options.separateCashierFromSalesUser = separateCashierFromSalesUser;
        options.profile.allowGrandTotalDiscount = true;
        options.profile.allowOnHoldTransactions = true;
        options.profile.maximumOnHoldTransactions = 5;
        options.profile.maximumTransactionHoldingTimeMinutes = 60;
        if (adjust) {
            adjust(options.profile);
        }
        options.items = {item(u"A"_s), item(u"B"_s), item(u"C"_s, 12.5)};
        return std::make_unique<SalesScreen>(m_site.url(), *m_offline, u"screen-%1"_s.arg(++m_databaseNumber), options);
    }

    /// A till whose user sells and takes payment: its checkout button opens the checkout.
    std::unique_ptr<SalesScreen> makeTill() { return makeSales({true, true}, {}, false); }

    /// The screen over the sale with its checkout open, the payment tiles shown; none when it does not open.
    static SalesScreenController *openCheckout(ViewHarness &harness, const SalesScreen &sales)
    {
        QQuickItem *screenItem =
            harness.load(ScreenUrl, {{u"controller"_s, QVariant::fromValue<QObject *>(sales.controller.get())}});
        auto *screen = screenItem ? screenItem->property("sales").value<SalesScreenController *>() : nullptr;
        if (!screen || !TestWaits::waitFor([screen] { return screen->canCheckout(); })) {
            return nullptr;
        }
        screen->checkout();
        return TestWaits::waitFor([&harness] { return harness.find(u"paymentMethod_0"_s) != nullptr; }) ? screen : nullptr;
    }

    /// The till's sizes, each in English and Arabic.
    static void addSizesAndLanguages()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        for (const QSize size : {QSize(1366, 768), QSize(720, 1280), QSize(400, 800)}) {
            for (const QString &language : {u"en"_s, u"ar"_s}) {
                const QString name = u"%1x%2 %3"_s.arg(size.width()).arg(size.height()).arg(language);
                QTest::newRow(qPrintable(name)) << size << language;
            }
        }
    }

    /// The sale's screen in a window of that size.
    static QQuickItem *loadScreen(ViewHarness &harness, const SalesScreen &sales, QSize size)
    {
        harness.window().resize(size);
        QQuickItem *screenItem = harness.load(ScreenUrl, {{u"controller"_s, QVariant::fromValue<QObject *>(sales.controller.get())}});
        if (screenItem) {
            screenItem->setSize(size);
        }
        return screenItem;
    }

    /// Types the keys, ", " between them: a code of digits as a scanner does, anything else as a hand
    /// presses that key or chord ("+", "Return", "Ctrl+Right").
    static void typeKeys(QQuickWindow &window, const QString &keys)
    {
        for (const QString &part : keys.split(u", "_s)) {
            if (part.front().isDigit()) {
                typeAsScanner(&window, part);
            } else {
                const QKeyCombination key = QKeySequence::fromString(part)[0];
                QTest::keyClick(&window, key.key(), key.keyboardModifiers());
            }
        }
    }

    static void pressAndRelease(QQuickWindow &window, int key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyPress(&window, Qt::Key(key), modifiers);
        QTest::keyRelease(&window, Qt::Key(key), modifiers);
    }

private Q_SLOTS:
    void initTestCase()
    {
        setDatabasesPath(m_environment.tempPath());
        QVERIFY(m_site.start());
        auto reachability = std::make_unique<FakeReachabilityChecker>();
        m_reachability = reachability.get();
        m_offline = std::make_unique<AppOfflineController>(std::make_unique<ConnectivitySource>(),
                                                           std::move(reachability), ReachabilitySettings{}, nullptr);
    }

    void cleanup()
    {
        m_environment.localizations().updateLanguageAndReloadApp(u"en"_s);
        m_reachability->report(true);
    }

    void keyboardMap_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("release");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<std::optional<SalesShortcutAction>>("action");
        using A = SalesShortcutAction;
        const std::optional<A> none;
        QTest::newRow("Alt+S") << int(Qt::Key_S) << Qt::KeyboardModifiers(Qt::AltModifier) << false << false << std::optional(A::SelectCustomer);
        QTest::newRow("Shift+Alt+S needs Shift up") << int(Qt::Key_S) << (Qt::AltModifier | Qt::ShiftModifier) << false << false << none;
        QTest::newRow("Alt+C") << int(Qt::Key_C) << Qt::KeyboardModifiers(Qt::AltModifier) << false << false << std::optional(A::Checkout);
        QTest::newRow("Shift+Alt+C") << int(Qt::Key_C) << (Qt::AltModifier | Qt::ShiftModifier) << false << false << std::optional(A::CreateTransaction);
        QTest::newRow("Alt+C release") << int(Qt::Key_C) << Qt::KeyboardModifiers(Qt::AltModifier) << true << false << none;
        QTest::newRow("Alt+C repeat") << int(Qt::Key_C) << Qt::KeyboardModifiers(Qt::AltModifier) << false << true << none;
        QTest::newRow("Ctrl+N") << int(Qt::Key_N) << Qt::KeyboardModifiers(Qt::ControlModifier) << false << false << std::optional(A::CreateCustomer);
        QTest::newRow("Alt+M") << int(Qt::Key_M) << Qt::KeyboardModifiers(Qt::AltModifier) << false << false << std::optional(A::CreateCustomer);
        QTest::newRow("Alt+N") << int(Qt::Key_N) << Qt::KeyboardModifiers(Qt::AltModifier) << false << false << std::optional(A::NewTransaction);
        QTest::newRow("Ctrl+Alt+N") << int(Qt::Key_N) << (Qt::AltModifier | Qt::ControlModifier) << false << false << none;
        QTest::newRow("Shift+Alt+L") << int(Qt::Key_L) << (Qt::AltModifier | Qt::ShiftModifier) << false << false << std::optional(A::LogHistory);
        QTest::newRow("Alt+/") << int(Qt::Key_Slash) << Qt::KeyboardModifiers(Qt::AltModifier) << false << false << std::optional(A::ShortcutHelp);
        QTest::newRow("Ctrl+Escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::ControlModifier) << false << false << std::optional(A::CancelOperation);
        QTest::newRow("Ctrl+Down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ControlModifier) << false << false << std::optional(A::ScrollForward);
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << Qt::KeyboardModifiers(Qt::ControlModifier) << false << false << std::optional(A::ToggleListView);
        QTest::newRow("Alt+V") << int(Qt::Key_V) << Qt::KeyboardModifiers(Qt::AltModifier) << false << false << std::optional(A::Validate);
        QTest::newRow("plain V") << int(Qt::Key_V) << Qt::KeyboardModifiers() << false << false << none;
    }

    void keyboardMap()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, release);
        QFETCH(bool, autoRepeat);
        QFETCH(std::optional<SalesShortcutAction>, action);
        QCOMPARE(matched(key, modifiers, release, autoRepeat), action);
    }

    void checkoutNamesWhatItDoes_data()
    {
        QTest::addColumn<bool>("separate");
        QTest::addColumn<bool>("sells");
        QTest::addColumn<QString>("key");
        QTest::newRow("till") << false << true << u"pos_checkout_landscape"_s;
        // No order loaded: the sale goes to the cashier as an order.
        QTest::newRow("seller who takes payment") << true << true << u"create_order"_s;
        QTest::newRow("cashier") << true << false << u"pos_checkout_landscape"_s;
    }

    void checkoutNamesWhatItDoes()
    {
        QFETCH(bool, separate);
        QFETCH(bool, sells);
        QFETCH(QString, key);
        auto sales = makeSales({true, sells}, {}, separate);
        SalesScreenController screen;
        screen.setController(sales->controller.get());
        QCOMPARE(screen.checkoutTextKey(), key);
    }

    void keysRunTheButtonsGuardedOperations()
    {
        auto sales = makeTill();
        SalesScreenController screen;
        screen.setController(sales->controller.get());
        QCOMPARE(screen.stateName(), u"loaded"_s);
        const auto key = [&](int k, Qt::KeyboardModifiers m, bool editing = false, bool scanField = false) {
            return screen.handleKey(k, int(m), false, false, editing, scanField);
        };

        // Alt+C with an empty cart does not check out: the checkout button would not either.
        QVERIFY(!screen.canCheckout());
        QVERIFY(key(Qt::Key_C, Qt::AltModifier));
        QCOMPARE(screen.stateName(), u"loaded"_s);

        sales->add(item(u"A"_s));
        QCOMPARE(screen.lineCount(), 1);
        // Offline, a ready cart checks out without validation.
        QVERIFY(screen.canCheckout());
        QVERIFY(key(Qt::Key_C, Qt::AltModifier));
        QTRY_COMPARE(screen.stateName(), u"checkout"_s);
        QCOMPARE(screen.sidePane(), u"checkout"_s);
        screen.edit();
        QCOMPARE(screen.stateName(), u"loaded"_s);

        // Ctrl+V switches the catalogue, but not while a text field is being edited (pasting).
        const bool table = screen.items()->isTableView();
        QVERIFY(!key(Qt::Key_V, Qt::ControlModifier, true));
        QVERIFY(!key(Qt::Key_V, Qt::ControlModifier, true, true));
        QCOMPARE(screen.items()->isTableView(), table);
        QVERIFY(key(Qt::Key_V, Qt::ControlModifier));
        QCOMPARE(screen.items()->isTableView(), !table);

        // Ctrl+Left focuses the item list in English and the cart in Arabic. A text field keeps it for its
        // word moves; the scan field, where a scan leaves the focus, gives it up.
        QSignalSpy focus(&screen, &SalesScreenController::focusListRequested);
        QVERIFY(!key(Qt::Key_Left, Qt::ControlModifier, true));
        QVERIFY(!key(Qt::Key_Right, Qt::ControlModifier, true));
        QVERIFY(key(Qt::Key_Left, Qt::ControlModifier, true, true));
        m_environment.localizations().updateLanguageAndReloadApp(u"ar"_s);
        QVERIFY(key(Qt::Key_Left, Qt::ControlModifier));
        QCOMPARE(focus.size(), 2);
        QCOMPARE(focus.at(0).at(0).toBool(), true);
        QCOMPARE(focus.at(1).at(0).toBool(), false);

        // The customer keys fire their events, which the customer view's slot hears.
        QSignalSpy create(&screen, &SalesScreenController::createCustomerRequested);
        QVERIFY(key(Qt::Key_N, Qt::ControlModifier));
        QCOMPARE(create.size(), 1);
        // Shift+Alt+L reaches the screen through the bus, once per event.
        QSignalSpy logs(&screen, &SalesScreenController::logHistoryRequested);
        QVERIFY(key(Qt::Key_L, Qt::AltModifier | Qt::ShiftModifier));
        eventBus().fire(LogHistoryRequestedEvent{});
        QCOMPARE(logs.size(), 2);

        // Offline, Alt+D says that the server prices a discount, and opens no dialog.
        QSignalSpy discount(&screen, &SalesScreenController::discountDialogRequested);
        QVERIFY(key(Qt::Key_D, Qt::AltModifier));
        QTRY_COMPARE(sales->dialogs.offlineOrErrors, QStringList{localized(u"discount_only_available_online"_s)});
        QCOMPARE(discount.size(), 0);
    }

    // A shortcut acts on its press, taken from the focused field; its repeats are taken without acting and
    // its release passes, whatever was let go first.
    void aShortcutActsOnItsPressHoweverItsKeysAreLetGo()
    {
        auto sales = makeTill();
        SalesScreenController screen;
        screen.setController(sales->controller.get());
        QSignalSpy help(&screen, &SalesScreenController::shortcutHelpRequested);
        const int alt = int(Qt::AltModifier);

        QVERIFY(screen.handleKey(Qt::Key_Slash, alt, false, false, true));
        QCOMPARE(help.size(), 1);
        QVERIFY(screen.handleKey(Qt::Key_Slash, alt, false, true, true)); // held down
        QVERIFY(!screen.handleKey(Qt::Key_Slash, Qt::NoModifier, true, false, true)); // Alt let go first
        QVERIFY(!screen.handleKey(Qt::Key_Slash, alt, true, false, true));
        QCOMPARE(help.size(), 1);
        // The key alone is no shortcut.
        QVERIFY(!screen.handleKey(Qt::Key_Slash, Qt::NoModifier, false, false, true));
        QCOMPARE(help.size(), 1);
    }

    void holdAndResumeGoThroughTheButtonsRules()
    {
        auto sales = makeSales();
        SalesScreenController screen;
        screen.setController(sales->controller.get());
        AppDialogs &dialogs = m_environment.dialogs();
        bool answer = false;
        const auto answering = connect(&dialogs, &AppDialogs::questionDialogRequested, this,
                                       [&](int id) { dialogs.questionDialogClosed(id, answer); });

        // Ctrl+S on an empty cart holds nothing, as the button cannot.
        QVERIFY(!screen.canHold());
        QVERIFY(screen.handleKey(Qt::Key_S, Qt::ControlModifier, false, false, false));
        QTest::qWait(0);
        sales->add(item(u"A"_s));
        QVERIFY(screen.canHold());

        // Declined: the cart stays; accepted: the sale is held and the next one starts empty.
        waitForTask(screen.holdTransaction());
        QCOMPARE(sales->cart().lines().size(), 1);
        answer = true;
        waitForTask(screen.holdTransaction());
        QTRY_VERIFY(sales->cart().lines().isEmpty());

        // Ctrl+H opens one list, as the button does; its row resumes the sale, which it marks next time.
        QSignalSpy listed(&screen, &SalesScreenController::heldTransactionsRequested);
        QVERIFY(screen.handleKey(Qt::Key_H, Qt::ControlModifier, false, false, false));
        QTest::qWait(0);
        screen.openHeldTransactions();
        QCOMPARE(listed.size(), 1);
        QPointer<HeldTransactionsDialog> held = listed.at(0).at(0).value<HeldTransactionsDialog *>();
        QTRY_COMPARE(held->content(), HeldTransactionsDialog::Loaded);
        QCOMPARE(held->rowCount(), 1);
        QSignalSpy closing(held, &HeldTransactionsDialog::closeRequested);
        held->tap(0);
        QCOMPARE(closing.size(), 1);
        QVERIFY(held->data(held->index(0), HeldTransactionsDialog::SelectedRole).toBool());
        QTRY_COMPARE(sales->cart().lines().size(), 1);
        QCOMPARE(sales->cart().lines().constFirst()->id(), u"A"_s);
        screen.heldTransactionsClosed();
        QTRY_VERIFY(!held);
        disconnect(answering);
    }

    void aProfileWithoutHoldingOffersNoHeldList()
    {
        auto sales = makeSales({true, true}, [](POSProfileData &profile) { profile.allowOnHoldTransactions = false; });
        SalesScreenController screen;
        screen.setController(sales->controller.get());
        sales->add(item(u"A"_s));
        QSignalSpy listed(&screen, &SalesScreenController::heldTransactionsRequested);
        QVERIFY(screen.handleKey(Qt::Key_H, Qt::ControlModifier, false, false, false));
        screen.openHeldTransactions();
        QTest::qWait(0);
        QCOMPARE(listed.size(), 0);
        QVERIFY(!screen.holdingAllowed());
        QVERIFY(!screen.canHold());
    }

    // A held sale held read-only (a loaded order's, a credit invoice's) comes back priced as it was: no
    // discount link, Alt+D does nothing, and no item reaches its cart, whoever adds it.
    void aReadOnlyCartIsNeverRepriced()
    {
        auto sales = makeSales();
        SalesScreenController screen;
        screen.setController(sales->controller.get());
        sales->add(item(u"A"_s));
        QVERIFY(screen.showDiscount());
        QVERIFY(screen.canDiscount());

        struct : HeldTransactionDialogs {
            QCoro::Task<> showErrorDialog(QString) override { co_return; }
        } heldDialogs;
        SalesTransactionController &controller = *sales->controller;
        HeldTransactionCubit holder(controller.notes, {}, controller.transactionManager(), controller.session(),
                                    TransactionType::Sales, controller.userSession(), heldDialogs);
        QVERIFY(waitForTask(holder.holdCurrentTransaction(controller.paymentMethods(), 0, true)));
        QVERIFY(waitForTask(controller.clearCurrentTransactionAndReload(false, std::nullopt, false, false)));
        QSignalSpy listed(&screen, &SalesScreenController::heldTransactionsRequested);
        screen.openHeldTransactions();
        QCOMPARE(listed.size(), 1);
        QPointer<HeldTransactionsDialog> held = listed.at(0).at(0).value<HeldTransactionsDialog *>();
        QTRY_COMPARE(held->content(), HeldTransactionsDialog::Loaded);
        held->tap(0);
        QTRY_COMPARE(sales->cart().lines().size(), 1);
        screen.heldTransactionsClosed();
        QVERIFY(screen.readOnlyCart());

        QVERIFY(!screen.showDiscount());
        QVERIFY(!screen.canDiscount());
        QSignalSpy discount(&screen, &SalesScreenController::discountDialogRequested);
        QVERIFY(screen.handleKey(Qt::Key_D, Qt::AltModifier, false, false, false));
        QTest::qWait(0);
        QCOMPARE(discount.size(), 0);
        QVERIFY(sales->dialogs.offlineOrErrors.isEmpty());

        // The catalogue, a scan, the variants: all go through the controller, which refuses.
        sales->add(item(u"B"_s));
        QCOMPARE(sales->cart().lines().size(), 1);
        QCOMPARE(sales->dialogs.toasts.constLast(), localized(u"cart_read_only"_s));

        // The next sale is the seller's again.
        screen.clearAndReload();
        QTRY_VERIFY(sales->cart().lines().isEmpty());
        QTRY_VERIFY(screen.showDiscount());
        controller.currentTransaction().updateCustomer(salesCustomer());
        sales->add(item(u"B"_s));
        QCOMPARE(sales->cart().lines().size(), 1);
    }

    // Online, "create" rests while the last change of the cart waits for the server: the button and the
    // keys alike. Offline a sale is paid at once.
    void createWaitsForTheServersValidation()
    {
        auto sales = makeTill();
        SalesScreenController screen;
        screen.setController(sales->controller.get());
        SalesTransactionController &controller = *sales->controller;
        sales->add(item(u"C"_s, 12.5));
        QVERIFY(screen.canCheckout());
        QVERIFY(screen.handleKey(Qt::Key_C, Qt::AltModifier, false, false, false));
        QTRY_COMPARE(screen.stateName(), u"checkout"_s);
        controller.selectPaymentMethod(controller.payments().constFirst());
        controller.updatePaymentAmount(100);
        QTRY_VERIFY(screen.canPay());
        controller.cancelCheckout();

        // The same sale online: validated by the server, then changed in the checkout (the profile does
        // not validate on change here, so nothing asks the server again by itself).
        QVERIFY(waitForTask(controller.clearCurrentTransactionAndReload(false, true, false, false)));
        QVERIFY(screen.online());
        controller.currentTransaction().updateCustomer(salesCustomer());
        sales->addSeparateLine(item(u"C"_s, 12.5), 1);
        controller.validated.setValue(true);
        QTRY_VERIFY(screen.canCheckout());
        controller.startCheckout();
        QCOMPARE(screen.stateName(), u"checkout"_s);
        controller.selectPaymentMethod(controller.payments().constFirst());
        controller.updatePaymentAmount(100);
        QTRY_VERIFY(screen.canPay());
        screen.cart()->increase(0);
        QTRY_VERIFY(!controller.validated.value());
        QVERIFY(!screen.canPay());
        // Neither the button nor Alt+C nor Shift+Alt+C creates it meanwhile.
        const qsizetype errors = sales->dialogs.errors.size();
        screen.pay();
        QVERIFY(screen.handleKey(Qt::Key_C, Qt::AltModifier, false, false, false));
        QVERIFY(screen.handleKey(Qt::Key_C, Qt::AltModifier | Qt::ShiftModifier, false, false, false));
        QTest::qWait(50); // time for the creation, were it wrongly started
        QCOMPARE(screen.stateName(), u"checkout"_s);
        QCOMPARE(sales->dialogs.errors.size(), errors);
        // The server's answer (Alt+V's) lets it be created again.
        controller.validated.setValue(true);
        QVERIFY(screen.canPay());
    }

    void cashierCannotCreateCustomers()
    {
        auto sales = makeSales({true, false});
        SalesScreenController screen;
        screen.setController(sales->controller.get());
        QCOMPARE(screen.titleKey(), u"cashier"_s);
        QCOMPARE(screen.clearTextKey(), u"clear"_s);
        QSignalSpy create(&screen, &SalesScreenController::createCustomerRequested);
        QVERIFY(screen.handleKey(Qt::Key_N, Qt::ControlModifier, false, false, false));
        QVERIFY(screen.handleKey(Qt::Key_M, Qt::AltModifier, false, false, false));
        QTest::qWait(0);
        QCOMPARE(create.size(), 0);
    }

    void screenSellsByKeyboardInBothOrientations()
    {
        auto sales = makeSales();
        ViewHarness harness;
        QQuickItem *screenItem = harness.load(ScreenUrl, {{u"controller"_s, QVariant::fromValue<QObject *>(sales->controller.get())}});
        QVERIFY2(screenItem, qPrintable(harness.warnings().join(u"\n"_s)));
        auto *screen = screenItem->property("sales").value<SalesScreenController *>();
        QVERIFY(screen);
        QVERIFY(harness.find(u"sidePane"_s)->isVisible());
        QVERIFY(harness.find(u"itemList"_s));
        QTRY_VERIFY(harness.find(u"itemCard0"_s));

        // Enter on an item card adds it; "+" on the cart row adds one more; the totals follow.
        harness.find(u"itemCard0"_s)->forceActiveFocus();
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTRY_COMPARE(sales->cart().lines().size(), 1);
        QTRY_VERIFY(harness.find(u"cartLine0"_s));
        // A priced line: "+" on its row adds one, and the totals on screen follow.
        const CartLinePtr line = sales->add(item(u"C"_s, 12.5));
        QTRY_VERIFY(harness.find(u"cartLine1"_s));
        // Landscape: the grand total row of the cart's summary.
        const QString oneUnit = harness.find(u"grandTotalRow"_s)->property("text").toString();
        QVERIFY(oneUnit.endsWith(u" SAR"_s));
        harness.find(u"cartLine1"_s)->forceActiveFocus();
        QTest::keyClick(&harness.window(), Qt::Key_Plus);
        QTRY_COMPARE(line->enteredQuantity(), 2.0);
        QTRY_VERIFY(harness.find(u"grandTotalRow"_s)->property("text").toString() != oneUnit);
        QCOMPARE(harness.find(u"grandTotalRow"_s)->property("text").toString(), screen->grandTotalText());

        // Enter selects the line: its editor replaces the catalogue.
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTRY_VERIFY(harness.find(u"cartLineEditor"_s));
        QVERIFY(harness.typeText(u"editorQuantity"_s, u"5"_s));
        QCOMPARE(line->enteredQuantity(), 2.0); // a working copy until saved

        // Turning the window keeps the sale and the edit: the editor comes back in the sheet.
        harness.window().resize(500, 900);
        screenItem->setSize(harness.window().size());
        harness.settle();
        QTRY_VERIFY(harness.find(u"portraitPane"_s)->property("active").toBool());
        QTRY_VERIFY(harness.findObject(u"cartLineSheet"_s));
        QTRY_COMPARE(harness.findObject(u"cartLineSheet"_s)->property("position").toReal(), 1.0);
        QTRY_VERIFY(harness.find(u"editorQuantity"_s));
        QCOMPARE(harness.find(u"editorQuantity"_s)->property("text").toString(), u"5"_s);
        QVERIFY(harness.click(u"editorSave"_s));
        QTRY_COMPARE(line->enteredQuantity(), 5.0);
        QCOMPARE(sales->cart().lines().size(), 2);

        // Back to landscape: the cart is still there, and the help lists the keys.
        harness.window().resize(1280, 800);
        screenItem->setSize(harness.window().size());
        harness.settle();
        QTRY_VERIFY(harness.find(u"cartLine0"_s));
        screenItem->forceActiveFocus();
        pressAndRelease(harness.window(), Qt::Key_Slash, Qt::AltModifier);
        QTRY_VERIFY(harness.findObject(u"shortcutHelpDialog"_s)->property("opened").toBool());
        QVERIFY(harness.click(u"shortcutHelpClose"_s));

        // Opened from its button by the keyboard, the help gives the focus back to it, still marked.
        QQuickItem *helpButton = harness.find(u"shortcutHelp"_s);
        QTRY_VERIFY(!harness.findObject(u"shortcutHelpDialog"_s)->property("visible").toBool());
        helpButton->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&harness.window(), Qt::Key_Space);
        QTRY_VERIFY(harness.findObject(u"shortcutHelpDialog"_s)->property("opened").toBool());
        QVERIFY(!helpButton->hasActiveFocus());
        QTest::keyClick(&harness.window(), Qt::Key_Escape);
        QTRY_VERIFY(helpButton->hasActiveFocus());
        QVERIFY(helpButton->property("visualFocus").toBool());
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void everySizeShowsTheSaleAndItsActions_data() { addSizesAndLanguages(); }

    void everySizeShowsTheSaleAndItsActions()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        auto sales = makeTill();
        for (const QString &code : {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s, u"G"_s}) {
            sales->add(item(code));
        }
        ViewHarness harness;
        harness.window().resize(size);
        QQuickItem *screenItem = harness.load(ScreenUrl, {{u"controller"_s, QVariant::fromValue<QObject *>(sales->controller.get())}});
        QVERIFY2(screenItem, qPrintable(harness.warnings().join(u"\n"_s)));
        screenItem->setSize(size);
        auto *screen = screenItem->property("sales").value<SalesScreenController *>();
        const bool portrait = size.height() > size.width();
        QTRY_COMPARE(harness.find(u"portraitPane"_s)->property("active").toBool(), portrait);
        QTRY_VERIFY(harness.find(u"cartLine0"_s));
        harness.settle();
        const auto check = [&](const QStringList &names) {
            for (const QString &name : names) {
                QVERIFY2(reachable(harness.find(name), size), qPrintable(name + u" is out of reach"_s));
            }
        };

        // The cart's lines (portrait: the first five, then "expand"), its totals and discount, and the
        // action row; the row itself stays inside the window.
        const int shown = portrait ? 5 : 7;
        for (int row = 0; row < shown; ++row) {
            check({u"cartLine%1"_s.arg(row)});
        }
        // The totals: the cart's summary (a plain column in portrait) with the discount link.
        check({u"discountLink"_s, u"grandTotalRow"_s, u"checkoutButton"_s, u"clearButton"_s, u"holdButton"_s});
        if (portrait) {
            // The portrait table: its titles over the name, discount, quantity and rate of each row, whole.
            check({u"cartToggle"_s, u"portraitCartHeader"_s, u"cartLineDiscount0"_s, u"cartLineRate0"_s});
            QStringList titles;
            for (QQuickItem *title : harness.find(u"portraitCartHeader"_s)->childItems()) {
                if (title->isVisible() && title->inherits("QQuickText")) {
                    titles << title->property("text").toString();
                }
            }
            QCOMPARE(titles, (QStringList{localized(u"item_name"_s), localized(u"disc"_s), localized(u"qty"_s),
                                          localized(u"unit_price"_s)}));
            QCOMPARE(harness.find(u"cartLineDiscount0"_s)->property("text").toString(), u"0.00%"_s);
            QCOMPARE(harness.find(u"cartLineRate0"_s)->property("text").toString(), u"10.00 SAR"_s);
            for (QQuickItem *part : {harness.find(u"portraitCartHeader"_s), harness.find(u"cartLine0"_s)}) {
                QVERIFY2(cutTexts(part).isEmpty(), qPrintable(cutTexts(part).join(u", "_s)));
            }
        }
        QVERIFY(QRectF(QPointF(), size).contains(sceneRect(harness.find(u"clearButton"_s))));

        // The app bar's title is whole and lies over none of its controls.
        QQuickItem *title = harness.find(u"appBarTitle"_s);
        QVERIFY(!title->property("truncated").toBool());
        const auto controls = screenItem->findChildren<QQuickItem *>();
        for (QQuickItem *control : controls) {
            if (control->inherits("QQuickToolButton") && control->isVisible()) {
                QVERIFY2(!sceneRect(control).intersects(sceneRect(title)), qPrintable(control->objectName()));
                QVERIFY2(QRectF(QPointF(), size).contains(sceneRect(control)), qPrintable(control->objectName()));
            }
        }
        // The bar, the customer, the totals and the action row read whole.
        QQuickItem *bar = title;
        while (bar && !bar->inherits("QQuickToolBar")) {
            bar = bar->parentItem();
        }
        QVERIFY(bar);
        for (QQuickItem *part : {bar, harness.find(u"customerSelector"_s), harness.find(u"grandTotalRow"_s)->parentItem(),
                                 harness.find(u"checkoutButton"_s)->parentItem()}) {
            QVERIFY2(cutTexts(part).isEmpty(), qPrintable(cutTexts(part).join(u", "_s)));
        }

        // Paid: the receipt's reprint and the next sale are at hand.
        QVERIFY(harness.click(u"checkoutButton"_s));
        QTRY_VERIFY(harness.find(u"paymentMethod_0"_s));
        check({u"paymentMethod_0"_s, u"paidAmountField"_s, u"payButton"_s});
        QVERIFY(harness.typeText(u"paidAmountField"_s, QString::number(sales->cart().grandTotal(), 'f', 2)));
        QTRY_VERIFY(harness.find(u"payButton"_s)->isEnabled());
        // Reached as Tab reaches it, which scrolls it into sight.
        harness.find(u"payButton"_s)->forceActiveFocus(Qt::TabFocusReason);
        harness.settle();
        QVERIFY(harness.click(u"payButton"_s));
        QTRY_COMPARE(screen->stateName(), u"submitted"_s);
        QTRY_VERIFY(harness.find(u"reprintButton"_s));
        check({u"reprintButton"_s, u"clearButton"_s});
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void theLineEditorIsWorkedByKeys_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("beside the cart") << QSize(1366, 768);
        QTest::newRow("in a sheet") << QSize(400, 800);
    }

    void theLineEditorIsWorkedByKeys()
    {
        QFETCH(QSize, size);
        auto sales = makeSales({true, true}, [](POSProfileData &profile) { profile.allowUserToEditDiscount = true; });
        const CartLinePtr line = sales->add(item(u"C"_s, 12.5));
        ViewHarness harness;
        harness.window().resize(size);
        QQuickItem *screenItem = harness.load(ScreenUrl, {{u"controller"_s, QVariant::fromValue<QObject *>(sales->controller.get())}});
        QVERIFY2(screenItem, qPrintable(harness.warnings().join(u"\n"_s)));
        screenItem->setSize(size);
        QTRY_VERIFY(harness.find(u"cartLine0"_s));
        const auto focused = [&harness](const QString &name) {
            QQuickItem *item = harness.find(name);
            return item && item->hasActiveFocus();
        };

        // Enter on the row opens the editor at its quantity; Enter in a discount field saves, and the keys go
        // back to the row.
        harness.find(u"cartLine0"_s)->forceActiveFocus();
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTRY_VERIFY(focused(u"editorQuantity"_s));
        QVERIFY(harness.typeText(u"editorDiscountPercent"_s, u"10"_s));
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTRY_COMPARE(line->enteredDiscountPercent(), 10.0);
        QTRY_VERIFY(!harness.find(u"cartLineEditor"_s));
        QTRY_VERIFY(focused(u"cartLine0"_s));

        // Escape cancels what was typed.
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTRY_VERIFY(focused(u"editorQuantity"_s));
        QVERIFY(harness.typeText(u"editorQuantity"_s, u"4"_s));
        QTest::keyClick(&harness.window(), Qt::Key_Escape);
        QTRY_VERIFY(!harness.find(u"cartLineEditor"_s));
        QCOMPARE(line->enteredQuantity(), 1.0);
        QTRY_VERIFY(focused(u"cartLine0"_s));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void aPortraitLineComesOutFromUnderTheTotals()
    {
        const QSize size(400, 800);
        auto sales = makeSales();
        // As many lines as the column lists before "see all", more than it shows at once.
        constexpr int Lines = CollapsedCartLinesModel::CollapsedRows;
        for (int line = 0; line < Lines; ++line) {
            sales->add(item(u"L%1"_s.arg(line)));
        }
        ViewHarness harness;
        harness.window().resize(size);
        QQuickItem *screenItem = harness.load(ScreenUrl, {{u"controller"_s, QVariant::fromValue<QObject *>(sales->controller.get())}});
        QVERIFY2(screenItem, qPrintable(harness.warnings().join(u"\n"_s)));
        screenItem->setSize(size);
        QTRY_VERIFY(harness.find(u"cartLine%1"_s.arg(Lines - 1)));
        harness.find(u"cartLine0"_s)->forceActiveFocus();
        harness.settle();
        const auto shown = [&harness](int row) {
            return sceneRect(harness.find(u"portraitScroll"_s)).adjusted(-0.5, -0.5, 0.5, 0.5).contains(sceneRect(harness.find(u"cartLine%1"_s.arg(row))));
        };
        int hidden = 1;
        while (hidden < Lines && shown(hidden)) {
            ++hidden;
        }
        QVERIFY2(hidden < Lines, "every line is in sight");

        // The first line below the column's edge, changed, comes into sight with the row in use.
        sales->cart().lines().at(hidden)->setEnteredQuantity(2);
        QTRY_VERIFY(shown(hidden));
        QVERIFY(shown(0));
        QVERIFY(harness.find(u"cartLine0"_s)->hasActiveFocus());
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // Portrait, where an item or a line opens in a sheet: while the profile forces online work and the
    // device has no connection, a tap shows the no-internet pop-up instead.
    void portraitTapsNeedAConnectionWhileOnlineIsForced()
    {
        auto sales = makeSales({true, true}, [](POSProfileData &profile) { profile.forceOnlineMode = true; });
        const CartLinePtr line = sales->addSeparateLine(item(u"A"_s), 1);
        line->setEnteredDiscountValue(1);
        ViewHarness harness;
        harness.window().resize(400, 800);
        QQuickItem *screenItem = harness.load(ScreenUrl, {{u"controller"_s, QVariant::fromValue<QObject *>(sales->controller.get())}});
        QVERIFY2(screenItem, qPrintable(harness.warnings().join(u"\n"_s)));
        screenItem->setSize(harness.window().size());
        QTRY_VERIFY(harness.find(u"portraitPane"_s)->property("active").toBool());
        QTRY_COMPARE(sales->controller->itemListMode(), PosEnums::ItemListMode::limited);
        // The first item's details button, on its card or on its row of the table view.
        const auto details = [&harness] {
            QQuickItem *card = harness.find(u"itemDetails0"_s);
            return card && card->isVisible() ? card : harness.find(u"itemRowDetails0"_s);
        };
        QTRY_VERIFY(details() && details()->isVisible() && harness.find(u"cartLine0"_s));
        // A discounted line's cell is marked.
        QCOMPARE(harness.find(u"cartLineDiscount0"_s)->property("text").toString(), u"10.00%"_s);
        QVERIFY(harness.find(u"cartLineDiscount0"_s)->property("background").value<QQuickItem *>()->isVisible());

        AppDialogs &dialogs = m_environment.dialogs();
        QSignalSpy noInternet(&dialogs, &AppDialogs::noInternetDialogRequested);
        m_reachability->report(false);
        QVERIFY(!m_offline->online());
        // The forced online load asks the server for the customer's balance first.
        QTRY_VERIFY_WITH_TIMEOUT(details()->isEnabled(), TestWaits::Bound);
        QVERIFY(harness.click(details()));
        QTRY_COMPARE(noInternet.size(), 1);
        dialogs.noInternetDialogClosed();
        // Tab brings the line into the column's sight.
        harness.find(u"cartLine0"_s)->forceActiveFocus(Qt::TabFocusReason);
        harness.settle();
        QVERIFY(harness.click(u"cartLineTitle0"_s));
        QTRY_COMPARE(noInternet.size(), 2);
        dialogs.noInternetDialogClosed();
        // Enter on the row is a tap too.
        harness.find(u"cartLine0"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTRY_COMPARE(noInternet.size(), 3);
        dialogs.noInternetDialogClosed();
        harness.settle();
        QVERIFY(!sales->controller->itemService().selectedItem.value());
        QVERIFY(!sales->controller->cartService().selectedCartLine.value());

        // Connected again, the line opens in its sheet.
        m_reachability->report(true);
        QVERIFY(harness.click(u"cartLineTitle0"_s));
        QTRY_COMPARE(sales->controller->cartService().selectedCartLine.value(), line);
        QTRY_VERIFY(harness.find(u"cartLineEditor"_s));
        QCOMPARE(noInternet.size(), 3);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void shortcutKeysNeverReachTheFields()
    {
        auto sales = makeTill();
        sales->add(item(u"C"_s, 12.5));
        ViewHarness harness;
        QQuickItem *screenItem = harness.load(ScreenUrl, {{u"controller"_s, QVariant::fromValue<QObject *>(sales->controller.get())}});
        QVERIFY2(screenItem, qPrintable(harness.warnings().join(u"\n"_s)));
        auto *screen = screenItem->property("sales").value<SalesScreenController *>();
        QTRY_VERIFY(harness.find(u"itemSearchField"_s));
        QQuickItem *search = harness.find(u"itemSearchField"_s);
        search->forceActiveFocus();

        // Shortcuts of the screen leave no letter in the search field: Alt+V, a cart row's Alt+T, and Alt+S,
        // whose customer search Escape closes again.
        QTest::keyClick(&harness.window(), Qt::Key_V, Qt::AltModifier);
        QCOMPARE(search->property("text").toString(), QString());
        QTest::keyClick(&harness.window(), Qt::Key_T, Qt::AltModifier);
        QCOMPARE(search->property("text").toString(), QString());
        QTest::keyClick(&harness.window(), Qt::Key_S, Qt::AltModifier);
        QCOMPARE(search->property("text").toString(), QString());
        QTRY_VERIFY(harness.find(u"pagedSelectorSearch"_s));
        QTest::keyClick(&harness.window(), Qt::Key_Escape);
        QTRY_VERIFY(!harness.find(u"pagedSelectorSearch"_s));
        harness.settle();
        // The search, where a scan leaves the focus, gives Ctrl+Left to the map: the item list takes it.
        search->forceActiveFocus();
        QTest::keyClick(&harness.window(), Qt::Key_Left, Qt::ControlModifier);
        QTRY_VERIFY(harness.find(u"itemList"_s)->hasActiveFocus());

        // Alt+C puts the caret in the amount field; Shift+Alt+C pays without typing a "C".
        QTest::keyClick(&harness.window(), Qt::Key_C, Qt::AltModifier);
        QTRY_COMPARE(screen->stateName(), u"checkout"_s);
        QTRY_VERIFY(harness.find(u"paidAmountField"_s) && harness.find(u"paidAmountField"_s)->hasActiveFocus());
        const QString amount = QString::number(sales->cart().grandTotal(), 'f', 2);
        QTest::keyClick(&harness.window(), Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : amount) {
            QTest::sendKeyEvent(QTest::Click, &harness.window(), Qt::Key_unknown, c, Qt::NoModifier);
        }
        QTest::keyClick(&harness.window(), Qt::Key_C, Qt::AltModifier | Qt::ShiftModifier);
        QCOMPARE(harness.find(u"paidAmountField"_s)->property("text").toString(), amount);
        QTRY_COMPARE(screen->stateName(), u"submitted"_s);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void enterInTheAmountFieldPaysOnce()
    {
        auto sales = makeTill();
        sales->add(item(u"C"_s, 12.5));
        ViewHarness harness;
        QQuickItem *screenItem = harness.load(ScreenUrl, {{u"controller"_s, QVariant::fromValue<QObject *>(sales->controller.get())}});
        QVERIFY2(screenItem, qPrintable(harness.warnings().join(u"\n"_s)));
        auto *screen = screenItem->property("sales").value<SalesScreenController *>();
        QTRY_VERIFY(screen->canCheckout());
        screen->checkout();
        QTRY_VERIFY(harness.find(u"paidAmountField"_s) && harness.find(u"paidAmountField"_s)->hasActiveFocus());
        // Short: Enter does nothing; enough: Enter pays, and a second Enter meanwhile stores nothing more.
        QVERIFY(harness.typeText(u"paidAmountField"_s, u"1"_s));
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        harness.settle();
        QCOMPARE(screen->stateName(), u"checkout"_s);
        QVERIFY(harness.typeText(u"paidAmountField"_s, QString::number(sales->cart().grandTotal(), 'f', 2)));
        QTest::keyClick(&harness.window(), Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTRY_COMPARE(screen->stateName(), u"submitted"_s);
        // Stored offline, once.
        QTRY_COMPARE(screen->unsyncedCount(), 1);
        harness.settle(300); // time for a second storing, were one made
        QCOMPARE(screen->unsyncedCount(), 1);
        // A scanner's code and Enter (keys 5 ms apart) into the submitted sale: it takes no more items, and
        // says so.
        QTRY_VERIFY(!screen->busy());
        quint64 time = 1000;
        for (const auto &[key, text] : {std::pair{Qt::Key_C, u"C"_s}, std::pair{Qt::Key_Return, u"\r"_s}}) {
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent event(type, key, Qt::NoModifier, text);
                event.setTimestamp(time);
                QCoreApplication::sendEvent(&harness.window(), &event);
            }
            time += 5;
        }
        QTRY_VERIFY(sales->dialogs.toasts.contains(localized(u"sale_takes_no_items"_s)));
        QCOMPARE(sales->cart().lines().size(), 1);
        QCOMPARE(screen->stateName(), u"submitted"_s);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    /// The road on which the tiles once read a method of a list reloaded under them: a short payment
    /// refused for the customer's credit, then the card tile, 9 typed on it, and the cash tile.
    void theTilesAfterACreditRefusalKeepWhatWasTyped()
    {
        auto sales =
            makeSales({true, true}, [](POSProfileData &profile) { profile.allowPartialPayment = true; }, false);
        sales->controller->currentTransaction().loadedState()->customerBalance->setValue(POSCustomerBalance{});
        sales->add(item(u"C"_s, 12.5));
        ViewHarness harness;
        SalesScreenController *screen = openCheckout(harness, *sales);
        QVERIFY2(screen, qPrintable(harness.warnings().join(u"\n"_s)));
        QVERIFY(harness.typeText(u"paidAmountField"_s, u"1"_s));
        QTRY_VERIFY(harness.find(u"payButton"_s)->isEnabled());
        QVERIFY(harness.click(u"payButton"_s));
        const QString unpaid = QString::number(sales->cart().grandTotal() - 1);
        QTRY_COMPARE(sales->dialogs.errors.value(0),
                     u"The unpaid amount %1 exceeds the customer's credit limit of 0."_s.arg(unpaid));
        QCOMPARE(screen->stateName(), u"checkout"_s);

        QVERIFY(harness.click(u"paymentMethod_1"_s));
        QVERIFY(harness.typeText(u"paidAmountField"_s, u"9"_s));
        QVERIFY(harness.click(u"paymentMethod_0"_s));
        QTRY_COMPARE(harness.find(u"paidAmountField"_s)->property("text").toString(), u"1.00"_s);
        const PaymentMethodList &payments = sales->controller->payments();
        QCOMPARE(payments.at(0)->amount, 1.0);
        QCOMPARE(payments.at(1)->amount, 9.0);
        QVERIFY(harness.find(u"paymentMethod_1"_s)->property("text").toString().endsWith(u"9.00 SAR"_s));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    /// The amount proposed on a tile is replaced by what is typed next, whether the field took the keys by
    /// the tile, by Tab or by a tap: "100" over "57.50" is 100, never "57.50100".
    void aTypedAmountReplacesTheProposedOne()
    {
        auto sales = makeTill();
        sales->add(item(u"C"_s, 57.5));
        ViewHarness harness;
        SalesScreenController *screen = openCheckout(harness, *sales);
        QVERIFY2(screen, qPrintable(harness.warnings().join(u"\n"_s)));
        QQuickItem *field = harness.find(u"paidAmountField"_s);
        const auto typeKeys = [&harness](const QString &text) {
            for (const QChar c : text) {
                QTest::sendKeyEvent(QTest::Click, &harness.window(), Qt::Key_unknown, c, Qt::NoModifier);
            }
        };
        const auto paidInCash = [&sales] { return sales->controller->payments().constFirst()->amount; };

        // The cash tile proposes the amount due and gives the field the keys.
        QVERIFY(harness.click(u"paymentMethod_0"_s));
        QTRY_VERIFY(field->hasActiveFocus());
        QCOMPARE(field->property("text").toString(), u"57.50"_s);
        QTRY_COMPARE(field->property("selectedText").toString(), u"57.50"_s);
        typeKeys(u"100"_s);
        QCOMPARE(field->property("text").toString(), u"100"_s);
        QCOMPARE(paidInCash(), 100.0);
        QCOMPARE(screen->paymentAmount()->remainingText(), u"42.50"_s);

        // By Tab from the tiles.
        QVERIFY(harness.typeText(u"paidAmountField"_s, u"57.50"_s));
        harness.find(u"paymentMethod_0"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        QTRY_VERIFY(field->hasActiveFocus());
        QCOMPARE(field->property("selectedText").toString(), u"57.50"_s);
        typeKeys(u"100"_s);
        QCOMPARE(field->property("text").toString(), u"100"_s);
        QCOMPARE(paidInCash(), 100.0);

        // By a tap, from elsewhere and in the field itself: the tap's caret gives way to the whole amount.
        QVERIFY(harness.typeText(u"paidAmountField"_s, u"57.50"_s));
        harness.find(u"paymentMethod_0"_s)->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(harness.click(field));
        QTRY_COMPARE(field->property("selectedText").toString(), u"57.50"_s);
        typeKeys(u"100"_s);
        QCOMPARE(field->property("text").toString(), u"100"_s);
        QVERIFY(harness.click(field));
        QTRY_COMPARE(field->property("selectedText").toString(), u"100"_s);
        typeKeys(u"60"_s);
        QCOMPARE(field->property("text").toString(), u"60"_s);
        QCOMPARE(paidInCash(), 60.0);
        QCOMPARE(screen->paymentAmount()->remainingText(), u"2.50"_s);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    /// A card never gives change and no paid amount goes beyond the ceiling: each refused in words under
    /// the paid field, with Create off, and nothing of a refused amount paid or shown.
    void theCheckoutRefusesChangeFromACardAndAmountsBeyondTheCeiling()
    {
        auto sales = makeTill();
        sales->add(item(u"C"_s, 39.42));
        ViewHarness harness;
        SalesScreenController *screen = openCheckout(harness, *sales);
        QVERIFY2(screen, qPrintable(harness.warnings().join(u"\n"_s)));
        const auto message = [&harness] {
            QQuickItem *label = harness.find(u"paidAmountMessage"_s);
            return label->isVisible() ? label->property("text").toString() : QString();
        };
        const auto remaining = [&harness] {
            QAccessibleInterface *figure = QAccessible::queryAccessibleInterface(harness.find(u"remainingAmount"_s));
            return figure->text(QAccessible::Name);
        };
        const PaymentMethodList &payments = sales->controller->payments();

        // 30.00 in cash, then 100.00 on the card for 39.42: the card may take 9.42 at most.
        QVERIFY(harness.click(u"paymentMethod_0"_s));
        QVERIFY(harness.typeText(u"paidAmountField"_s, u"30"_s));
        QVERIFY(harness.click(u"paymentMethod_1"_s));
        QVERIFY(harness.typeText(u"paidAmountField"_s, u"100"_s));
        QTRY_COMPARE(message(), u"Card can take at most 9.42 SAR: change is given in cash only."_s);
        QVERIFY(!harness.find(u"payButton"_s)->isEnabled());
        QVERIFY(!screen->canPay());
        QVERIFY(harness.typeText(u"paidAmountField"_s, u"9.42"_s));
        QTRY_COMPARE(message(), QString());
        QVERIFY2(remaining().contains(u" 0.00"_s), qPrintable(remaining()));
        QTRY_VERIFY(harness.find(u"payButton"_s)->isEnabled());

        // Twenty nines in cash: refused in words, kept as typed (Enter too), and nothing paid in cash.
        QVERIFY(harness.click(u"paymentMethod_0"_s));
        const QString nines(20, u'9');
        QVERIFY(harness.typeText(u"paidAmountField"_s, nines));
        QTRY_COMPARE(message(), u"The most this field takes is 999999999.99."_s);
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QCOMPARE(harness.find(u"paidAmountField"_s)->property("text").toString(), nines);
        QCOMPARE(payments.at(0)->amount, 0.0);
        QCOMPARE(payments.at(1)->amount, 9.42);
        QVERIFY2(remaining().contains(u" -30.00"_s), qPrintable(remaining()));
        QVERIFY(!harness.find(u"payButton"_s)->isEnabled());
        QCOMPARE(screen->stateName(), u"checkout"_s);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void helpListsTheWholeMap_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << u"en"_s;
        QTest::newRow("Arabic") << u"ar"_s;
    }

    void helpListsTheWholeMap()
    {
        QFETCH(QString, language);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        auto sales = makeSales();
        ViewHarness harness;
        QQuickItem *screenItem = harness.load(ScreenUrl, {{u"controller"_s, QVariant::fromValue<QObject *>(sales->controller.get())}});
        QVERIFY2(screenItem, qPrintable(harness.warnings().join(u"\n"_s)));
        screenItem->forceActiveFocus();
        pressAndRelease(harness.window(), Qt::Key_Slash, Qt::AltModifier);
        QTRY_VERIFY(harness.findObject(u"shortcutHelpDialog"_s)->property("opened").toBool());
        QQuickItem *table = harness.find(u"shortcutHelpTable"_s);
        QVERIFY(table);

        // The rows are the keys as matched, in their order: the screen's map, then a cart row's keys.
        std::vector<KeyboardShortcut> keys;
        for (const auto &entry : salesShortcuts()) {
            keys.push_back(entry.first);
        }
        for (const auto &entry : cartRowShortcuts()) {
            keys.push_back(entry.first);
        }
        QCOMPARE(table->property("count").toInt(), int(keys.size()));
        const QList<ShortcutHelpRow> rows = salesShortcutHelp();
        for (int index = 0; index < int(keys.size()); ++index) {
            QMetaObject::invokeMethod(table, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 0));
            QQuickItem *row = nullptr;
            QMetaObject::invokeMethod(table, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
            QVERIFY(row);
            const QString action = localized(rows.at(index).actionKey);
            QVERIFY2(action != rows.at(index).actionKey, qPrintable(rows.at(index).actionKey)); // translated
            QCOMPARE(rows.at(index).keyText, ShortcutHelp::keyText(keys.at(index)));
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(row);
            QVERIFY(accessible);
            QCOMPARE(accessible->text(QAccessible::Name), rows.at(index).keyText + u", "_s + action);
        }
        QCOMPARE(rows.at(10).keyText, u"Shift + Alt + C"_s);
        QCOMPARE(rows.at(14).keyText, u"Alt + /"_s);
        QVERIFY(harness.click(u"shortcutHelpClose"_s));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void aBatchItemOpensItsEditorForTheBatch()
    {
        auto sales = makeSales({true, true}, {});
        ViewHarness harness;
        QQuickItem *screenItem = harness.load(ScreenUrl, {{u"controller"_s, QVariant::fromValue<QObject *>(sales->controller.get())}});
        QVERIFY2(screenItem, qPrintable(harness.warnings().join(u"\n"_s)));
        POSItem tracked = item(u"D"_s);
        tracked.isBatchRequired = true;
        tracked.batches = QList<POSBatch>{{u"B-1"_s, std::nullopt, u"2030-12-31"_s, 50}};
        waitForTask(sales->itemRepository().saveItems({tracked}));

        // Opened from the catalogue into its details, then added: the line waits for its batch in the
        // editor that replaced the details.
        sales->controller->itemService().selectedItem.setValue(SearchItemResult{tracked, std::nullopt});
        QTRY_VERIFY(harness.find(u"itemDetailsAdd"_s));
        QVERIFY(harness.click(u"itemDetailsAdd"_s));
        QTRY_VERIFY(harness.find(u"cartLineEditor"_s));
        QTRY_VERIFY(harness.find(u"editorBatch"_s) && harness.find(u"editorBatch"_s)->isVisible());
        QVERIFY(!harness.find(u"editorSave"_s)->isEnabled());

        // The batch typed where the keys are, and Enter: the line is complete.
        QTRY_VERIFY(harness.find(u"editorBatch"_s)->hasActiveFocus());
        for (const QChar c : u"B-1"_s) {
            QTest::sendKeyEvent(QTest::Click, &harness.window(), Qt::Key_unknown, c, Qt::NoModifier);
        }
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTRY_COMPARE(sales->cart().lines().constLast()->values().batchCode, std::optional<QString>(u"B-1"_s));
        QTRY_VERIFY(!harness.find(u"cartLineEditor"_s));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void aClickLeavesTheKeysWhereTheyWere_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("New, over an empty sale") << u"clearButton"_s;
        QTest::newRow("the auto-add switch") << u"itemAutoAdd"_s;
        QTest::newRow("the list view button") << u"itemTableView"_s;
        QTest::newRow("the grid view button") << u"itemGridView"_s;
        QTest::newRow("an item card") << u"itemCard0"_s;
    }

    // The screen's buttons, tiles and switches act on a click and leave the keys in the search, where the
    // next scan lands; Tab still reaches them.
    void aClickLeavesTheKeysWhereTheyWere()
    {
        QFETCH(QString, control);
        auto sales = makeSales();
        ViewHarness harness;
        QVERIFY2(loadScreen(harness, *sales, QSize(1366, 768)), qPrintable(harness.warnings().join(u"\n"_s)));
        QTRY_VERIFY(harness.find(control) && harness.find(u"itemSearchField"_s));
        QQuickItem *search = harness.find(u"itemSearchField"_s);
        search->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(harness.click(harness.find(control)));
        harness.settle(100);
        QVERIFY2(search->hasActiveFocus(), qPrintable(focusedName(harness.window())));
        QVERIFY(harness.find(control)->activeFocusOnTab());
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void keysTypedWhileBusyGoWhereTheyWereAimed_data()
    {
        QTest::addColumn<QString>("resting");
        /// Pressed while the screen is busy: "+", "Delete", "Return", or a code scanned.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("focusedAfter");
        QTest::newRow("a scan, into the search") << u"itemSearchField"_s << u"629000000002"_s << 1.0 << 2 << u"itemSearchField"_s;
        QTest::newRow("\"+\" on a row raises it") << u"cartLine0"_s << u"+"_s << 2.0 << 1 << u"cartLine0"_s;
        QTest::newRow("\"+\" with no row to take it is dropped") << u"itemSearchField"_s << u"+"_s << 1.0 << 1 << u"itemSearchField"_s;
        QTest::newRow("Delete on a row removes it") << u"cartLine0"_s << u"Delete"_s << 1.0 << 0 << QString();
        QTest::newRow("Enter on a row opens it") << u"cartLine0"_s << u"Return"_s << 1.0 << 1 << u"editorQuantity"_s;
        QTest::newRow("Ctrl+Right, onto the cart's row") << u"itemSearchField"_s << u"Ctrl+Right"_s << 1.0 << 1 << u"cartLine0"_s;
        QTest::newRow("Ctrl+Left, onto the items") << u"itemSearchField"_s << u"Ctrl+Left"_s << 1.0 << 1 << u"itemCard0"_s;
        QTest::newRow("Ctrl+Right then a scan, added once") << u"itemSearchField"_s << u"Ctrl+Right, 629000000002"_s << 1.0 << 2
                                                            << u"itemSearchField"_s;
    }

    // While the screen is busy (the server validating the last change) its panes take no keys: a key pressed
    // then acts where it was aimed once the screen is ready, a code in the search, a row's key on its row,
    // or is dropped; a row's key is never typed into the search.
    void keysTypedWhileBusyGoWhereTheyWereAimed()
    {
        QFETCH(QString, resting);
        QFETCH(QString, keys);
        QFETCH(double, quantity);
        QFETCH(int, lines);
        QFETCH(QString, focusedAfter);
        auto sales = makeSales();
        waitForTask(sales->itemRepository().saveItems({scannable(u"B"_s, u"629000000002"_s)}));
        const CartLinePtr line = sales->add(item(u"A"_s));
        ViewHarness harness;
        QQuickItem *screenItem = loadScreen(harness, *sales, QSize(1366, 768));
        QVERIFY2(screenItem, qPrintable(harness.warnings().join(u"\n"_s)));
        auto *screen = screenItem->property("sales").value<SalesScreenController *>();
        QTRY_VERIFY(harness.find(u"cartLine0"_s) && harness.find(u"itemSearchField"_s));
        harness.find(resting)->forceActiveFocus(Qt::TabFocusReason);

        const auto &busy = sales->controller->state()->busy;
        busy->setValue(true);
        QVERIFY(screen->busy());
        QTRY_VERIFY(!harness.find(resting)->hasActiveFocus());
        typeKeys(harness.window(), keys);
        harness.settle(100);
        QCOMPARE(line->enteredQuantity(), 1.0);
        QCOMPARE(sales->cart().lines().size(), 1);
        busy->setValue(false);

        QTRY_COMPARE(sales->cart().lines().size(), lines);
        QTRY_COMPARE(line->enteredQuantity(), quantity);
        if (!focusedAfter.isEmpty()) {
            QTRY_COMPARE(focusedName(harness.window()), focusedAfter);
        }
        harness.settle(300);
        QCOMPARE(sales->cart().lines().size(), lines);
        QCOMPARE(line->enteredQuantity(), quantity);
        QCOMPARE(harness.find(u"itemSearchField"_s) ? harness.find(u"itemSearchField"_s)->property("text").toString() : QString(),
                 QString());
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void aCodeTypedOnAControlGoesToTheSearch_data()
    {
        QTest::addColumn<QSize>("size");
        /// The control the keys rest on, put there by Tab, or the chord that puts them on the cart's row.
        QTest::addColumn<QString>("control");
        const QSize landscape(1366, 768);
        QTest::newRow("a row") << landscape << u"cartLine0"_s;
        QTest::newRow("a row, portrait") << QSize(720, 1280) << u"cartLine0"_s;
        QTest::newRow("the help button") << landscape << u"shortcutHelp"_s;
        QTest::newRow("an item card") << landscape << u"itemCard0"_s;
        QTest::newRow("the cart by Ctrl+Right") << landscape << u"Ctrl+Right"_s;
    }

    // A code scanned while a button, a tile or a row has the keys (reached by Tab or by Ctrl+Left/Right) lands
    // in the search and from there in the cart, once; its Enter presses nothing (the row's editor, the help,
    // the card's item).
    void aCodeTypedOnAControlGoesToTheSearch()
    {
        QFETCH(QSize, size);
        QFETCH(QString, control);
        auto sales = makeSales();
        waitForTask(sales->itemRepository().saveItems({scannable(u"B"_s, u"629000000002"_s)}));
        const CartLinePtr line = sales->add(item(u"A"_s));
        ViewHarness harness;
        QVERIFY2(loadScreen(harness, *sales, size), qPrintable(harness.warnings().join(u"\n"_s)));
        QTRY_VERIFY(harness.find(u"cartLine0"_s) && harness.find(u"itemSearchField"_s) && harness.find(u"itemCard0"_s));
        QTRY_VERIFY(!sales->controller->state()->busy->value());
        if (control.startsWith(u"Ctrl+"_s)) {
            harness.find(u"itemSearchField"_s)->forceActiveFocus(Qt::TabFocusReason);
            typeKeys(harness.window(), control);
            QTRY_COMPARE(focusedName(harness.window()), u"cartLine0"_s);
        } else {
            harness.find(control)->forceActiveFocus(Qt::TabFocusReason);
        }

        typeAsScanner(&harness.window(), u"629000000002"_s);
        QTRY_COMPARE(sales->cart().lines().size(), 2);
        QTRY_COMPARE(focusedName(harness.window()), u"itemSearchField"_s);
        harness.settle(800);
        QCOMPARE(sales->cart().lines().size(), 2);
        QCOMPARE(line->enteredQuantity(), 1.0);
        QCOMPARE(sales->cart().lines().back()->enteredQuantity(), 1.0);
        QCOMPARE(harness.find(u"itemSearchField"_s)->property("text").toString(), QString());
        QVERIFY(!harness.find(u"cartLineEditor"_s));
        QObject *help = harness.findObject(u"shortcutHelpDialog"_s);
        QVERIFY(!help || !help->property("visible").toBool());
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void aResumedLinesEditorClosedKeepsTheSale_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("byEscape");
        for (const QSize size : {QSize(1366, 768), QSize(400, 800)}) {
            QTest::newRow(qPrintable(u"%1x%2, Escape"_s.arg(size.width()).arg(size.height()))) << size << true;
            QTest::newRow(qPrintable(u"%1x%2, Cancel"_s.arg(size.width()).arg(size.height()))) << size << false;
        }
    }

    // A held sale resumed is the sale being built: leaving a line's editor by Escape or Cancel keeps the line
    // and the sale as they were.
    void aResumedLinesEditorClosedKeepsTheSale()
    {
        QFETCH(QSize, size);
        QFETCH(bool, byEscape);
        auto sales = makeSales();
        ViewHarness harness;
        QQuickItem *screenItem = loadScreen(harness, *sales, size);
        QVERIFY2(screenItem, qPrintable(harness.warnings().join(u"\n"_s)));
        auto *screen = screenItem->property("sales").value<SalesScreenController *>();
        AppDialogs &dialogs = m_environment.dialogs();
        const auto answering = connect(&dialogs, &AppDialogs::questionDialogRequested, this,
                                       [&dialogs](int id) { dialogs.questionDialogClosed(id, true); });
        sales->add(item(u"A"_s))->setEnteredQuantity(3);
        waitForTask(screen->holdTransaction());
        disconnect(answering);
        QTRY_VERIFY(sales->cart().lines().isEmpty());
        QSignalSpy listed(screen, &SalesScreenController::heldTransactionsRequested);
        screen->openHeldTransactions();
        QCOMPARE(listed.size(), 1);
        auto *held = listed.at(0).at(0).value<HeldTransactionsDialog *>();
        QTRY_COMPARE(held->content(), HeldTransactionsDialog::Loaded);
        held->tap(0);
        QTRY_COMPARE(sales->cart().lines().size(), 1);
        const CartLinePtr line = sales->cart().lines().constFirst();
        QTRY_VERIFY(harness.find(u"cartLine0"_s) && !harness.find(u"heldTransactionsDialog"_s));

        harness.find(u"cartLine0"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTRY_VERIFY(harness.find(u"editorQuantity"_s) && harness.find(u"editorQuantity"_s)->hasActiveFocus());
        if (byEscape) {
            QTest::keyClick(&harness.window(), Qt::Key_Escape);
        } else {
            // Reached by Tab, as the editor's last control, and pressed by Enter.
            QQuickItem *cancel = harness.find(u"editorCancel"_s);
            QVERIFY(cancel);
            cancel->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(&harness.window(), Qt::Key_Return);
        }
        QTRY_VERIFY(!harness.find(u"cartLineEditor"_s));
        harness.settle(100);
        QCOMPARE(sales->cart().lines().size(), 1);
        QCOMPARE(sales->cart().lines().constFirst(), line);
        QCOMPARE(line->enteredQuantity(), 3.0);
        QCOMPARE(screen->stateName(), u"loaded"_s);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void theSerialFieldActsAsTheBatchField_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("beside the cart") << QSize(1366, 768);
        QTest::newRow("in a sheet") << QSize(400, 800);
    }

    // Tab and Shift+Tab go round the open editor's controls from its serial field, never out of it to the
    // screen behind (where Enter would press an unseen control); Enter in the serial field saves a valid
    // serial, as in the batch field.
    void theSerialFieldActsAsTheBatchField()
    {
        QFETCH(QSize, size);
        auto sales = makeSales();
        POSItem serialised = item(u"S"_s);
        serialised.isSerialRequired = true;
        waitForTask(sales->itemRepository().saveItems({serialised}));
        waitForTask(sales->itemRepository().saveSerials({{u"S-1"_s, u"S"_s, std::nullopt, u"Active"_s}}));
        ViewHarness harness;
        QVERIFY2(loadScreen(harness, *sales, size), qPrintable(harness.warnings().join(u"\n"_s)));
        const CartLinePtr line = sales->add(serialised);
        QQuickItem *serial = nullptr;
        QTRY_VERIFY((serial = harness.find(u"editorSerial"_s)) && serial->isVisible());
        QQuickItem *editor = harness.find(u"cartLineEditor"_s);
        serial->forceActiveFocus(Qt::TabFocusReason);
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            for (int step = 0; step < 14; ++step) {
                QTest::keyClick(&harness.window(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
                QQuickItem *focused = harness.window().activeFocusItem();
                QVERIFY2(focused && editor->isAncestorOf(focused),
                         qPrintable(u"%1 after %2 of %3"_s.arg(focusedName(harness.window())).arg(step + 1).arg(key)));
            }
        }
        serial->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(harness.typeText(u"editorSerial"_s, u"S-1"_s));
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTRY_VERIFY(!harness.find(u"cartLineEditor"_s));
        QCOMPARE(line->values().serialNumber, std::optional(u"S-1"_s));
        QCOMPARE(sales->cart().lines().size(), 1);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void aRowTakesPlusHoweverItsKeysAreReleased_data() { addSizesAndLanguages(); }

    // "+" is Shift and "=": a quick hand lets Shift go before "=", whose release then says "=". Each way
    // raises the quantity once. Opened by Enter, the line's editor has its quantity selected, so a number
    // typed replaces it.
    void aRowTakesPlusHoweverItsKeysAreReleased()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        auto sales = makeSales();
        const CartLinePtr line = sales->add(item(u"C"_s, 12.5));
        ViewHarness harness;
        QVERIFY2(loadScreen(harness, *sales, size), qPrintable(harness.warnings().join(u"\n"_s)));
        QTRY_VERIFY(harness.find(u"cartLine0"_s) && harness.find(u"cartLine0"_s)->isVisible());
        QQuickWindow &window = harness.window();
        harness.find(u"cartLine0"_s)->forceActiveFocus(Qt::TabFocusReason);
        for (const bool shiftFirst : {true, false}) {
            const double before = line->enteredQuantity();
            typeShiftedPlus(window, shiftFirst);
            QTRY_COMPARE(line->enteredQuantity(), before + 1);
            harness.settle(100);
            QCOMPARE(line->enteredQuantity(), before + 1);
            QTRY_VERIFY(harness.find(u"cartLine0"_s)->hasActiveFocus());
        }
        QCOMPARE(line->enteredQuantity(), 3.0);

        line->setEnteredQuantity(4);
        QTest::keyClick(&window, Qt::Key_Return);
        QTRY_VERIFY(harness.find(u"editorQuantity"_s) && harness.find(u"editorQuantity"_s)->hasActiveFocus());
        QTest::keyClick(&window, '7');
        QCOMPARE(harness.find(u"editorQuantity"_s)->property("text").toString(), u"7"_s);
        QTest::keyClick(&window, Qt::Key_Return);
        QTRY_COMPARE(line->enteredQuantity(), 7.0);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void theBatchFieldKeepsEveryKey_data() { addSizesAndLanguages(); }

    // Clicked into, the batch field keeps every key typed at once while its suggestions are looked up; its
    // list opens by F4, Down or a click, also after an unknown batch was typed and cleared; a batch typed
    // whole fills its expiry date, and Enter takes it and saves the line.
    void theBatchFieldKeepsEveryKey()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        auto sales = makeSales();
        POSItem tracked = item(u"D"_s);
        tracked.isBatchRequired = true;
        tracked.batches = QList<POSBatch>{{u"ZZZ"_s, std::nullopt, u"2030-12-31"_s, 50}, {u"ZZB"_s, std::nullopt, u"2031-06-30"_s, 50}};
        waitForTask(sales->itemRepository().saveItems({tracked}));
        ViewHarness harness;
        QVERIFY2(loadScreen(harness, *sales, size), qPrintable(harness.warnings().join(u"\n"_s)));
        const CartLinePtr line = sales->add(tracked);
        QQuickItem *batch = nullptr;
        QTRY_VERIFY((batch = harness.find(u"editorBatch"_s)) && batch->hasActiveFocus());
        // The portrait sheet has come up: the field is in sight.
        QTRY_VERIFY(QRectF(QPointF(), QSizeF(size)).contains(sceneRect(batch)));
        QQuickWindow &window = harness.window();
        const auto type = [&window](const QString &text) {
            for (const QChar c : text) {
                QTest::keyClick(&window, c.toLatin1());
            }
        };
        const auto text = [batch] { return batch->property("text").toString(); };
        const auto listShown = [&harness] {
            QQuickItem *option = harness.find(u"autoCompleteOption_0"_s);
            return option && option->isVisible();
        };

        QVERIFY(harness.click(batch));
        type(u"XYZ"_s);
        QCOMPARE(text(), u"XYZ"_s);
        harness.settle(300);
        QCOMPARE(text(), u"XYZ"_s);
        QVERIFY(!listShown());
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(&window, Qt::Key_Backspace);
        }
        QTRY_VERIFY(listShown());
        for (const auto &[key, modifiers] : {std::pair{Qt::Key_F4, Qt::NoModifier}, std::pair{Qt::Key_Down, Qt::AltModifier},
                                             std::pair{Qt::Key_Down, Qt::NoModifier}}) {
            QTest::keyClick(&window, Qt::Key_Escape);
            QTRY_VERIFY(!listShown());
            QTest::keyClick(&window, key, modifiers);
            QTRY_VERIFY(listShown());
        }
        QTest::keyClick(&window, Qt::Key_Escape);
        QTRY_VERIFY(!listShown());
        QVERIFY(harness.click(batch));
        QTRY_VERIFY(listShown());
        QVERIFY(harness.find(u"cartLineEditor"_s));

        type(u"ZZB"_s);
        QCOMPARE(text(), u"ZZB"_s);
        QTRY_COMPARE(harness.find(u"editorExpiryDate"_s)->property("text").toString(), u"2031-06-30"_s);
        QCOMPARE(text(), u"ZZB"_s);
        QTest::keyClick(&window, Qt::Key_Return);
        QTRY_VERIFY(!harness.find(u"cartLineEditor"_s));
        QCOMPARE(line->values().batchCode, std::optional<QString>(u"ZZB"_s));
        QCOMPARE(line->values().expiryDate, std::optional<QString>(u"2031-06-30"_s));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void aSaleIsPaidFromTheCheckoutPane()
    {
        auto sales = makeTill();
        ViewHarness harness;
        QQuickItem *screenItem = harness.load(ScreenUrl, {{u"controller"_s, QVariant::fromValue<QObject *>(sales->controller.get())}});
        QVERIFY2(screenItem, qPrintable(harness.warnings().join(u"\n"_s)));
        auto *screen = screenItem->property("sales").value<SalesScreenController *>();
        QTRY_VERIFY(harness.find(u"itemCard0"_s));
        sales->add(item(u"C"_s, 12.5));
        QTRY_VERIFY(screen->canCheckout());
        QVERIFY(harness.click(u"checkoutButton"_s));
        QTRY_VERIFY(harness.find(u"checkoutPane"_s));
        QTRY_VERIFY(harness.find(u"paymentMethod_0"_s));
        QVERIFY(harness.click(u"paymentMethod_0"_s));
        QVERIFY(harness.typeText(u"paidAmountField"_s, QString::number(sales->cart().grandTotal(), 'f', 2)));
        QTRY_VERIFY(harness.find(u"payButton"_s)->isEnabled());
        QVERIFY(harness.click(u"payButton"_s));
        QTRY_COMPARE(screen->stateName(), u"submitted"_s);
        QTRY_VERIFY(harness.find(u"reprintButton"_s));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void dialogsOpenFromTheScreenAndLeaveTheSaleAlone()
    {
        auto sales = makeSales();
        sales->add(item(u"C"_s, 12.5));
        ViewHarness harness;
        QQuickItem *screenItem = harness.load(ScreenUrl, {{u"controller"_s, QVariant::fromValue<QObject *>(sales->controller.get())}});
        QVERIFY2(screenItem, qPrintable(harness.warnings().join(u"\n"_s)));
        QTRY_VERIFY(harness.find(u"itemCard0"_s));

        // The transaction discount's dialog (online only, as the server prices it): its fields stay linked;
        // cancel leaves the cart's discount.
        // In a window too short for the whole dialog, the first focus scrolls "save" into sight.
        const QSize size = harness.window().size();
        harness.window().resize(size.width(), 160);
        QTRY_COMPARE(harness.window().contentItem()->height(), 160.0);
        auto *screen = screenItem->property("sales").value<SalesScreenController *>();
        Q_EMIT screen->discountDialogRequested(new POSDiscountDetailsController(*sales->controller, screen));
        QTRY_VERIFY(harness.find(u"transactionDiscountAmount"_s));
        // The percent takes the keys first.
        QTRY_VERIFY(harness.find(u"transactionDiscountPercent"_s)->hasActiveFocus());
        QQuickItem *form = harness.find(u"transactionDiscountForm"_s);
        QQuickItem *save = harness.find(u"transactionDiscountSave"_s);
        QVERIFY(form->height() < form->property("contentHeight").toReal());
        QTRY_VERIFY(save->mapToItem(form, QPointF(0, save->height())).y() <= form->height() + 0.5);
        harness.window().resize(size);
        // Each field keeps a visible label once it holds text, and screen readers hear the same name.
        for (const auto &[field, name] : {std::pair{u"transactionDiscountAmount"_s, u"Discount amount"_s},
                                          std::pair{u"transactionDiscountPercent"_s, u"Discount percentage"_s}}) {
            QQuickItem *label = harness.find(field + u"Label"_s);
            QVERIFY2(label && label->isVisible(), qPrintable(field));
            QCOMPARE(label->property("text").toString(), name);
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(harness.find(field));
            QVERIFY(accessible);
            QCOMPARE(accessible->text(QAccessible::Name), name);
        }
        QVERIFY(harness.typeText(u"transactionDiscountAmount"_s, u"1"_s));
        QVERIFY(!harness.find(u"transactionDiscountPercent"_s)->property("text").toString().isEmpty());
        QVERIFY(harness.click(u"transactionDiscountCancel"_s));
        QTRY_VERIFY(!harness.findObject(u"transactionDiscountDialog"_s));
        QCOMPARE(sales->cart().discountPercent(), 0.0);

        // An item's stock, then the advanced search, each closed again.
        QVERIFY(harness.click(u"itemStock0"_s));
        QTRY_VERIFY(harness.findObject(u"itemStockDialog"_s));
        QVERIFY(harness.click(u"itemDialogClose"_s));
        QTRY_VERIFY(!harness.findObject(u"itemStockDialog"_s));
        QTRY_VERIFY(harness.find(u"itemAdvancedSearch"_s)->isEnabled());
        QVERIFY(harness.click(u"itemAdvancedSearch"_s));
        QTRY_VERIFY(harness.findObject(u"itemAdvancedSearchDialog"_s));
        QVERIFY(harness.click(u"advancedSearchApply"_s));
        QTRY_VERIFY(!harness.findObject(u"itemAdvancedSearchDialog"_s));
        QCOMPARE(sales->cart().lines().size(), 1);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void aSellerChoosesThePaymentKindAndTheSalesPerson()
    {
        // A seller (Sales mode) of a profile whose cash customer is the sale's.
        auto sales = makeSales({false, true}, [](POSProfileData &profile) {
            profile.defaultCustomer = salesCustomer();
            profile.allowUserToAddSalesPersonOnTransaction = true;
        });
        sales->add(item(u"A"_s));
        int changes = 0;
        const EventSubscription changed =
            eventBus().subscribe<TransactionChangedEvent>([&changes](const TransactionChangedEvent &) { ++changes; });
        ViewHarness harness;
        const auto shown = [&harness](const QString &name) {
            QQuickItem *item = harness.find(name);
            return item && item->isVisible();
        };
        QQuickItem *screenItem = harness.load(ScreenUrl, {{u"controller"_s, QVariant::fromValue<QObject *>(sales->controller.get())}});
        QVERIFY2(screenItem, qPrintable(harness.warnings().join(u"\n"_s)));
        QTRY_VERIFY(shown(u"cartLine0"_s));
        QVERIFY(shown(u"customerSelector"_s));
        QQuickItem *typeSwitch = harness.find(u"transactionTypeSwitch"_s);
        QVERIFY(typeSwitch);
        QCOMPARE(typeSwitch->property("text").toString(), u"Transaction type \u25be"_s);
        QVERIFY(shown(u"sendToCashierButton"_s));
        QVERIFY(!shown(u"creditFacilityButton"_s));
        QVERIFY(!shown(u"checkoutButton"_s));

        // By keyboard: the menu's prepayment box is ticked; the sale changed once.
        const auto choose = [&](int index) {
            typeSwitch->forceActiveFocus();
            QTest::keyClick(&harness.window(), Qt::Key_Return);
            QTRY_VERIFY(harness.find(u"transactionType_%1"_s.arg(index)));
            harness.find(u"transactionType_%1"_s.arg(index))->forceActiveFocus();
            QTest::keyClick(&harness.window(), Qt::Key_Space);
            QTRY_VERIFY(!harness.findObject(u"transactionTypeMenu"_s)->property("visible").toBool());
        };
        choose(1);
        QTRY_COMPARE(typeSwitch->property("text").toString(), u"Prepayment \u25be"_s);
        QCOMPARE(changes, 1);
        // Credit facility is refused for the cash customer: nothing changes and nothing is announced.
        choose(2);
        QCOMPARE(typeSwitch->property("text").toString(), u"Prepayment \u25be"_s);
        QCOMPARE(changes, 1);
        QVERIFY(!shown(u"creditFacilityButton"_s));
        // Ticking the chosen kind again clears the choice.
        choose(1);
        QTRY_COMPARE(typeSwitch->property("text").toString(), u"Transaction type \u25be"_s);
        QCOMPARE(changes, 2);

        // The sales person: none offered, then two, one chosen by typing and Enter, then cleared.
        QVERIFY(shown(u"noSalesPersons"_s));
        sales->controller->salesPersons.setValue({TitledItem{u"SP-1"_s, u"Sara"_s}, TitledItem{u"SP-2"_s, u"Omar"_s}});
        QTRY_VERIFY(shown(u"salesPersonField"_s));
        QVERIFY(!shown(u"salesPersonClear"_s));
        harness.find(u"salesPersonField"_s)->forceActiveFocus();
        for (const char c : QByteArrayView("Omar")) {
            QTest::keyClick(&harness.window(), c);
        }
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTRY_COMPARE(sales->controller->selectedSalesPerson().value_or(TitledItem{}).id, u"SP-2"_s);
        QTRY_VERIFY(shown(u"salesPersonClear"_s));
        harness.find(u"salesPersonClear"_s)->forceActiveFocus();
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTRY_VERIFY(!sales->controller->selectedSalesPerson());

        // The sales waiting for approval: a seller's two tabs; closed again.
        harness.find(u"pendingForApproval"_s)->forceActiveFocus();
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTRY_VERIFY(shown(u"approvalTab_1"_s));
        QVERIFY(!shown(u"approvalTab_2"_s));
        QVERIFY(harness.click(u"approvalClose"_s));
        QTRY_VERIFY(!shown(u"approvalTabs"_s));

        // Portrait: the status bar and the floating actions, whose approvals open the same dialog.
        harness.window().resize(400, 800);
        screenItem->setSize(harness.window().size());
        harness.settle();
        QTRY_VERIFY(shown(u"salesStatusBar"_s));
        QVERIFY(shown(u"transactionTypeSwitch"_s));
        QVERIFY(!shown(u"floatingAction_pending_for_approval"_s));
        harness.find(u"expandableFabOpen"_s)->forceActiveFocus();
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTRY_VERIFY(shown(u"floatingAction_pending_for_approval"_s));
        QTRY_VERIFY(harness.find(u"floatingAction_pending_for_approval"_s)->isEnabled());
        harness.find(u"floatingAction_pending_for_approval"_s)->forceActiveFocus();
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTRY_VERIFY(shown(u"approvalTab_0"_s));
        QVERIFY(harness.click(u"approvalClose"_s));
        QTRY_VERIFY(!shown(u"approvalTabs"_s));
        QTRY_VERIFY(!shown(u"floatingAction_pending_for_approval"_s));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void screenIsMirroredAndNamedInArabic()
    {
        auto sales = makeSales();
        sales->add(item(u"A"_s));
        m_environment.localizations().updateLanguageAndReloadApp(u"ar"_s);
        ViewHarness harness;
        QQuickItem *screenItem = harness.load(ScreenUrl, {{u"controller"_s, QVariant::fromValue<QObject *>(sales->controller.get())}});
        QVERIFY2(screenItem, qPrintable(harness.warnings().join(u"\n"_s)));
        QTRY_VERIFY(harness.find(u"cartLine0"_s));
        // The side pane stands on the right in a right-to-left screen.
        QQuickItem *side = harness.find(u"sidePane"_s);
        QQuickItem *main = harness.find(u"mainPane"_s);
        QVERIFY(side->mapToScene({0, 0}).x() > main->mapToScene({0, 0}).x());
        QVERIFY2(unnamedControls(screenItem).isEmpty(), qPrintable(unnamedControls(screenItem).join(u", "_s)));

        harness.window().resize(400, 800);
        screenItem->setSize(harness.window().size());
        harness.settle();
        QTRY_VERIFY(harness.find(u"portraitPane"_s)->property("active").toBool());
        QVERIFY2(unnamedControls(screenItem).isEmpty(), qPrintable(unnamedControls(screenItem).join(u", "_s)));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }
};

QTEST_MAIN(TestSalesScreen)
#include "tst_sales_screen.moc"
