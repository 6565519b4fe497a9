// Every screen family of the real client against the demo site fits its window: in a full-screen 1366 × 768
// display, in portrait 720 × 1280 and in the narrowest window (400 × 800), in English and in Arabic, the
// screen's primary actions lie in the window (or in the content of a list or page that scrolls there; the
// ones a user must never look for, such as a line editor's "save" and the checkout's "create", in sight),
// no shown text is cut with an ellipsis and no scroll bar lies over a text, a field's sign or a list's arrow;
// the desktop's save dialog lies inside the window. Walking the same screens, every figure field takes a
// typed figure over its whole text however it takes the keys.

#include "account_endpoints.h"
#include "app/core/app_localizations.h"
#include "client_under_test.h"
#include "fake_listings.h"
#include "fake_payment_entries.h"
#include "fake_site.h"
#include "fake_site_orders.h"
#include "periphery_endpoints.h"
#include "pos_demo_site.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "root_window.h"
#include "sales_screen_steps.h"
#include "screen_fit.h"
#include "test_environment.h"
#include "test_waits.h"
#include "typed_numbers.h"

#include <QApplication>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

/// Stops the test at the first screen that does not fit.
#define VERIFY_FITS(...)                                                                                     \
    do {                                                                                                     \
        verifyFits(__VA_ARGS__);                                                                             \
        if (QTest::currentTestFailed())                                                                      \
            return;                                                                                          \
    } while (false)

namespace
{
const QString UserId = u"fit@example.com"_s;
const QString Password = u"secret"_s;
} // namespace

class TestScreensFit : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    FakeSite m_site;
    std::optional<FakeDraftInvoices> m_drafts;

    /// Turns the window through every size on the screen on top: its actions in reach (`inSight` of them
    /// without scrolling), its texts whole and uncovered by scroll bars.
    static void verifyFits(RootWindow &window, const QString &screen, const QStringList &actions,
                           const QStringList &inSight = {})
    {
        QTRY_COMPARE(window.topScreen(), screen);
        for (const auto &[sizeName, size] : ScreenFit::windowSizes()) {
            window.window->resize(size);
            QTRY_COMPARE(window.window->contentItem()->size(), QSizeF(size));
            QVERIFY(ScreenFit::drawnAtItsSize(*window.window));
            const QString where = screen + u" at "_s + sizeName;
            // The layout and the sheets that move with it settle first.
            QTRY_VERIFY(ScreenFit::popupsSettled(*window.window));
            QTRY_VERIFY2(ScreenFit::unreachable(*window.window, actions).isEmpty(),
                         qPrintable(where + u": "_s + ScreenFit::unreachable(*window.window, actions).join(u"; "_s)));
            QTRY_VERIFY2(ScreenFit::outOfSight(*window.window, inSight).isEmpty(),
                         qPrintable(where + u": "_s + ScreenFit::outOfSight(*window.window, inSight).join(u"; "_s)));
            ScreenFit::saveScreenshot(*window.window, screen + u'-' + sizeName);
            const QStringList elided = ScreenFit::elidedTexts(window.window->contentItem());
            QVERIFY2(elided.isEmpty(), qPrintable(where + u", cut: "_s + elided.join(u"; "_s)));
            const QStringList covered = ScreenFit::coveredByScrollBars(window.window->contentItem());
            QVERIFY2(covered.isEmpty(), qPrintable(where + u", under a scroll bar: "_s + covered.join(u"; "_s)));
        }
        resize(window, ScreenFit::windowSizes().constFirst().second);
    }

    /// The window at this size, laid out and drawn for it.
    static void resize(RootWindow &window, const QSize &size)
    {
        window.window->resize(size);
        QTRY_COMPARE(window.window->contentItem()->size(), QSizeF(size));
        QVERIFY(ScreenFit::drawnAtItsSize(*window.window));
    }

    /// Presses the control with the mouse where it stands, without scrolling to it.
    static bool clickInPlace(RootWindow &window, const QString &name)
    {
        QQuickItem *item = window.find(name);
        if (!item || !ScreenFit::outOfSight(*window.window, {name}).isEmpty()) {
            return false;
        }
        QTest::mouseClick(window.window, Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        return true;
    }

    static bool open(RootWindow &window, const QString &control, const QString &screen)
    {
        return window.activateByKeyboard(control)
            && TestWaits::waitFor([&] { return window.topScreen() == screen; }, TestWaits::Bound);
    }

    /// Opens the feature, through the shift's opening when it is not open yet.
    static bool openBehindShift(RootWindow &window, const QString &feature, const QString &screen,
                                const std::function<void()> &atOpenShift = {})
    {
        const auto arrived = [&] { return window.topScreen() == "openShiftScreen"_L1 || window.topScreen() == screen; };
        if (!window.activateByKeyboard(feature) || !TestWaits::waitFor(arrived)) {
            return false;
        }
        if (window.topScreen() == "openShiftScreen"_L1) {
            if (!TestWaits::waitFor([&] { return window.find(u"profile_Main POS"_s) != nullptr; })
                || !window.activateByKeyboard(u"profile_Main POS"_s)
                || !TestWaits::waitFor([&] { return window.find(u"start_shift_button"_s) != nullptr; })) {
                return false;
            }
            if (atOpenShift) {
                atOpenShift();
            }
            if (!window.activateByKeyboard(u"start_shift_button"_s)
                || !TestWaits::waitFor([&] { return window.find(u"master_data_loader_ok_button"_s) != nullptr; }, TestWaits::Bound)
                || !window.activateByKeyboard(u"master_data_loader_ok_button"_s)) {
                return false;
            }
        }
        return TestWaits::waitFor([&] { return window.topScreen() == screen; }, TestWaits::Bound);
    }

    static bool back(RootWindow &window, const QString &button, const QString &to)
    {
        return window.activateByKeyboard(button) && TestWaits::waitFor([&] { return window.topScreen() == to; }, TestWaits::Bound);
    }

    /// Tabs to the control (past a catalogue's many stops) and presses the key.
    static bool press(RootWindow &window, const QString &name, Qt::Key key = Qt::Key_Return)
    {
        if (!window.tabTo(name, 300)) {
            return false;
        }
        QTest::keyClick(window.window, key);
        return true;
    }

    /// The save dialog on the screen, or null.
    static QFileDialog *shownSaveDialog()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible()) {
                return dialog;
            }
        }
        return nullptr;
    }

    /// A quotation for the first demo customer with one line, validated by keyboard.
    static bool validatedQuotation(RootWindow &window)
    {
        const auto shown = [&window](const QString &name) {
            return TestWaits::waitFor([&] { return window.find(name) != nullptr; }, TestWaits::Bound);
        };
        const QString customer = u"customerRow_CUST-00001"_s;
        const QString tile = window.find(u"customerSelectorTile"_s) ? u"customerSelectorTile"_s : u"selectedCustomerTile"_s;
        if (!press(window, tile) || !shown(u"pagedSelectorSearch"_s)
            || !window.typeByKeyboard(u"pagedSelectorSearch"_s, u"CUST-00001"_s) || !shown(customer)
            || !press(window, customer) || !TestWaits::waitFor([&] { return !window.find(customer); })) {
            qWarning() << "No customer chosen";
            return false;
        }
        const auto card = [&window] {
            QQuickItem *item = window.find(u"itemCard0"_s);
            return item && item->property("itemId").toString() == demoItemCode(1);
        };
        if (!window.typeByKeyboard(u"itemSearchField"_s, demoItemCode(1)) || !TestWaits::waitFor(card, TestWaits::Bound)
            || !press(window, u"itemCard0"_s) || !shown(u"cartLine0"_s)) {
            qWarning() << "No line added";
            return false;
        }
        return TestWaits::waitFor([&] { return window.find(u"quotationValidate"_s)->isEnabled(); })
            && press(window, u"quotationValidate"_s, Qt::Key_Space)
            && TestWaits::waitFor([&] { return window.find(u"quotationSubmit"_s)->isEnabled(); }, TestWaits::Bound);
    }

    /// Whatever gives the figure field the keys, its whole text is selected and a typed figure replaces
    /// it: Tab from the control before it, Shift+Tab from the one after it, a click from elsewhere and a
    /// click into the field that already has them, each followed by "12" in the language's digits. What
    /// went wrong; nothing when the field read 12 each time.
    static QStringList takesTheKeysWhole(RootWindow &window, const QString &name, const QString &language)
    {
        QQuickItem *field = window.find(name);
        if (!field) {
            return {name + u": not shown"_s};
        }
        QStringList faults;
        const auto typeOver = [&](const QString &way) {
            const QString where = name + u", "_s + way + u": "_s;
            if (!TestWaits::waitFor([&] { return window.window->activeFocusItem() == field; })) {
                const QQuickItem *focus = window.window->activeFocusItem();
                faults << where + u"the keys are on "_s
                        + (focus ? focus->objectName() + u" ("_s + QString::fromLatin1(focus->metaObject()->className()) + u")"_s
                                 : u"nothing"_s);
                return;
            }
            const QString held = field->property("text").toString();
            if (field->property("selectedText").toString() != held) {
                faults << where + u"\""_s + field->property("selectedText").toString() + u"\" of \""_s + held
                        + u"\" selected"_s;
            }
            for (const QChar c : typedIn(language, u"12"_s)) {
                QTest::sendKeyEvent(QTest::Click, window.window, Qt::Key_unknown, c, Qt::NoModifier);
            }
            if (const QString reads = field->property("text").toString(); reads != "12"_L1) {
                faults << where + u"reads "_s + reads;
            }
        };
        field->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window.window, Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(window.window, Qt::Key_Tab);
        typeOver(u"Tab"_s);
        QTest::keyClick(window.window, Qt::Key_Tab);
        QTest::keyClick(window.window, Qt::Key_Backtab, Qt::ShiftModifier);
        typeOver(u"Shift+Tab"_s);
        QTest::keyClick(window.window, Qt::Key_Tab);
        // A hand clicks once what it saw has settled: a list of suggestions that the keys' leaving closed
        // fades out for a moment, taking the clicks that fall on it until it is gone.
        const auto click = [&] {
            return TestWaits::waitFor([&] { return ScreenFit::popupsSettled(*window.window); }) && window.click(name);
        };
        if (!click()) {
            return faults << name + u": not in reach of a click"_s;
        }
        typeOver(u"a click"_s);
        click();
        typeOver(u"a click with the keys there"_s);
        return faults;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const FakeUser user = FakeUser::demo(UserId, Password);
        m_site.addUser(user);
        FakeAccountDesk({.token = user.token, .reasons = {u"Other"_s}}).install(m_site);
        m_drafts.emplace(addPosEndpoints(m_site));
        addPeripheryEndpoints(m_site);
        m_drafts->setInvoiceDesk(addOrderEndpoints(m_site));
        addListingEndpoints(m_site);
        FakePaymentEntries().install(m_site);
        QVERIFY(m_site.start());
    }

    void cleanup() { m_environment.localizations().updateLanguageAndReloadApp(u"en"_s); }

    void everyScreenFamilyFitsEveryWindow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << u"en"_s;
        QTest::newRow("Arabic") << u"ar"_s;
    }

    void everyScreenFamilyFitsEveryWindow()
    {
        QFETCH(QString, language);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        ClientUnderTest client(m_environment);
        RootWindow &window = client.window;
        window.window->resize(ScreenFit::windowSizes().constFirst().second);

        VERIFY_FITS(window, u"loginScreen"_s, {u"siteField"_s, u"userIdField"_s, u"passwordField"_s, u"loginButton"_s});
        // Ready to type, as a desktop form is.
        QVERIFY(window.window->activeFocusItem());
        QCOMPARE(window.window->activeFocusItem(), window.find(u"siteField"_s));
        QVERIFY(signInThroughForm(window, m_site.url(), UserId, Password));
        VERIFY_FITS(window, u"homeScreen"_s,
                   {u"openSideMenu"_s, u"moduleHeader_VexaPOS"_s, u"moduleHeader_VexaMaterialRequest"_s,
                    u"moduleHeader_VexaPOSQuotation"_s});

        // The side menu and its settings pages.
        QVERIFY(open(window, u"openSideMenu"_s, u"sideMenu"_s));
        VERIFY_FITS(window, u"sideMenu"_s, {u"sideMenu_more_info"_s, u"sideMenu_contact_us"_s, u"sideMenuLogOut"_s});
        QVERIFY(open(window, u"sideMenu_more_info"_s, u"infoScreen"_s));
        VERIFY_FITS(window, u"infoScreen"_s, {u"appBarBack"_s, u"buildVersion"_s});
        // Escape goes back from a settings page, also after a tap on its body.
        QTest::mouseClick(window.window, Qt::LeftButton, Qt::NoModifier, QPoint(5, window.window->height() - 5));
        QTest::keyClick(window.window, Qt::Key_Escape);
        QTRY_COMPARE(window.topScreen(), u"sideMenu"_s);
        QVERIFY(open(window, u"sideMenu_contact_us"_s, u"contactUsScreen"_s));
        VERIFY_FITS(window, u"contactUsScreen"_s, {u"appBarBack"_s, u"contactType"_s, u"contactTitle"_s});
        QVERIFY(back(window, u"appBarBack"_s, u"sideMenu"_s));
        QTest::keyClick(window.window, Qt::Key_Escape);
        QTRY_COMPARE(window.topScreen(), u"homeScreen"_s);

        // The material requests: the shift's opening on the way, the list and a new request.
        QVERIFY(open(window, u"moduleHeader_VexaMaterialRequest"_s, u"materialRequestHomeScreen"_s));
        QVERIFY(openBehindShift(window, u"feature_VexaPOS_Material_Requests_Inward"_s, u"materialRequestScreen"_s,
                                [&window] { verifyFits(window, u"openShiftScreen"_s, {u"start_shift_button"_s}); }));
        QTRY_VERIFY(window.find(u"materialRequestCard_MR-0001"_s));
        VERIFY_FITS(window, u"materialRequestScreen"_s,
                    {u"appBarBack"_s, u"materialRequestRefresh"_s, u"materialRequestCard_MR-0001"_s});
        // The warehouse filter keeps room to type in beside the date.
        for (const auto &[sizeName, size] : ScreenFit::windowSizes()) {
            window.window->resize(size);
            QTRY_COMPARE(window.window->size(), size);
            QVERIFY(ScreenFit::drawnAtItsSize(*window.window));
            const QQuickItem *warehouse = window.find(u"warehouseField"_s);
            QVERIFY(warehouse);
            QVERIFY2(warehouse->width() >= 100, qPrintable(sizeName + u": "_s + QString::number(warehouse->width())));
        }
        window.window->resize(ScreenFit::windowSizes().constFirst().second);
        QVERIFY(back(window, u"appBarBack"_s, u"materialRequestHomeScreen"_s));
        QVERIFY(open(window, u"feature_VexaPOS_Create_Material_Requests"_s, u"createMaterialRequestScreen"_s));
        VERIFY_FITS(window, u"createMaterialRequestScreen"_s,
                   {u"createMaterialRequestWarehouse"_s, u"createMaterialRequestDate"_s, u"createMaterialRequest"_s,
                    u"itemSearchField"_s, u"itemCard0"_s});
        // A wide window gives the request its room and keeps the catalogue's cards card-shaped.
        for (const QSize &wide : {QSize(1366, 768), QSize(1900, 1000)}) {
            window.window->resize(wide);
            QTRY_COMPARE(window.window->size(), wide);
            QVERIFY(ScreenFit::drawnAtItsSize(*window.window));
            const QStringList unreachable = ScreenFit::unreachable(*window.window, {u"createMaterialRequestPane"_s,
                                                                                     u"createMaterialRequest"_s});
            QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join(u"; "_s)));
            QQuickItem *card = window.find(u"itemCard0"_s);
            QVERIFY(card);
            QVERIFY2(card->height() < wide.height() / 2.0, qPrintable(QString::number(card->height())));
            QVERIFY2(window.find(u"createMaterialRequestPane"_s)->width() > wide.width() / 2.0,
                     qPrintable(QString::number(window.find(u"createMaterialRequestPane"_s)->width())));
        }
        // A tall window gives the catalogue what the form leaves: "create" ends near the bottom, not halfway.
        window.window->resize(720, 1280);
        QTRY_COMPARE(window.window->size(), QSize(720, 1280));
        QVERIFY(ScreenFit::drawnAtItsSize(*window.window));
        const QQuickItem *create = window.find(u"createMaterialRequest"_s);
        QVERIFY(create);
        const qreal createBottom = create->mapToScene(QPointF(0, create->height())).y();
        QVERIFY2(createBottom > 1280 - 80 && createBottom <= 1280, qPrintable(QString::number(createBottom)));
        window.window->resize(ScreenFit::windowSizes().constFirst().second);
        QVERIFY(back(window, u"appBarBack"_s, u"materialRequestHomeScreen"_s));
        QVERIFY(back(window, u"appBarHome"_s, u"homeScreen"_s));

        // The quotations.
        QVERIFY(open(window, u"moduleHeader_VexaPOSQuotation"_s, u"quotationHomeScreen"_s));
        QVERIFY(openBehindShift(window, u"feature_VexaPOS_Quotation"_s, u"quotationScreen"_s));
        VERIFY_FITS(window, u"quotationScreen"_s, {u"quotationValidate"_s, u"quotationClear"_s});

        // The save dialog of its export lies over the narrowest window, inside it.
        resize(window, QSize(400, 800));
        QVERIFY(validatedQuotation(window));
        QVERIFY(press(window, u"downloadMethod_pdf"_s, Qt::Key_Space));
        QTRY_VERIFY(window.find(u"quotationExport"_s)->isEnabled());
        QVERIFY(press(window, u"quotationExport"_s, Qt::Key_Space));
        QFileDialog *saving = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((saving = shownSaveDialog()), TestWaits::Bound);
        const QRect clientWindow = window.window->frameGeometry();
        const auto where = [&]() -> QString {
            return QDebug::toString(saving->frameGeometry()) + u" over "_s + QDebug::toString(clientWindow);
        };
        QTRY_VERIFY2(clientWindow.contains(saving->frameGeometry()), qPrintable(where()));
        saving->reject();
        QTRY_VERIFY(!shownSaveDialog());
    }

    void theSalesScreenFitsEveryWindow_data() { everyScreenFamilyFitsEveryWindow_data(); }

    /// The sale's screen empty, with the tallest line editor open, and in its checkout; the editor's "save"
    /// and the checkout's "create" pressed where they stand, by keys in one window and the mouse in the
    /// other; the window closed with lines in the cart asks first.
    void theSalesScreenFitsEveryWindow()
    {
        QFETCH(QString, language);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        ClientUnderTest client(m_environment);
        RootWindow &window = client.window;
        resize(window, ScreenFit::windowSizes().constFirst().second);
        const QString userId = u"fit-sales-"_s + language + u"@example.com"_s;
        m_site.addUser(FakeUser::demo(userId, Password));
        QVERIFY(signInThroughForm(window, m_site.url(), userId, Password));
        SalesTransactionController *sales = openSalesBehindANewShift(client);
        QVERIFY(sales);
        QVERIFY(salesScreenIdle(window));
        const auto lines = [sales] { return sales->currentTransaction().cart.lines(); };
        VERIFY_FITS(window, u"salesTransactionScreen"_s,
                    {u"appBarBack"_s, u"reloadMasterData"_s, u"onlineToggle"_s, u"closeShift"_s, u"posDrawerMenu"_s,
                     u"itemSearchField"_s});

        // The new customer's form, and its actions in sight.
        QVERIFY(window.activateByKeyboard(u"addCustomerButton"_s, Qt::Key_Space));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"customerNameField"_s), TestWaits::Bound);
        VERIFY_FITS(window, u"salesTransactionScreen"_s,
                    {u"customerChoice_customerGroup"_s, u"customerChoice_territory"_s, u"customerNameField"_s,
                     u"customerPhone_0"_s, u"customerNationalIdField"_s, u"customerNotesField"_s},
                    {u"customerFormClose"_s, u"customerFormSave"_s});
        QVERIFY(clickInPlace(window, u"customerFormClose"_s));
        QTRY_VERIFY(!window.find(u"customerFormDialog"_s));

        // A batch-tracked item's editor, the tallest, opens at its batch.
        QVERIFY(scanCode(window, u"629000000010"_s));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"editorSave"_s), TestWaits::Bound);
        VERIFY_FITS(window, u"salesTransactionScreen"_s,
                    {u"editorQuantity"_s, u"editorDiscountPercent"_s, u"editorExpiryDate"_s, u"editorBatch"_s,
                     u"editorCancel"_s, u"editorSave"_s},
                    {u"editorCancel"_s, u"editorSave"_s});
        QVERIFY(clickInPlace(window, u"editorCancel"_s));
        QTRY_VERIFY(!window.find(u"cartLineEditor"_s));
        QTRY_VERIFY(lines().isEmpty());

        // "save" by keys in one window and by the mouse in the other.
        QTRY_VERIFY(window.find(u"itemSearchField"_s));
        QVERIFY(scanCode(window, u"629000000001"_s));
        QTRY_COMPARE_WITH_TIMEOUT(lines().size(), 1, TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));
        QVERIFY(chooseDemoCustomer(window, 2));
        QVERIFY(salesScreenIdle(window));
        const bool keysInLandscape = language == "en"_L1;
        for (const QSize size : {QSize(1366, 768), QSize(400, 800)}) {
            resize(window, size);
            QTRY_VERIFY(window.find(u"cartLine0"_s));
            window.find(u"cartLine0"_s)->forceActiveFocus();
            QTest::keyClick(window.window, Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(ScreenFit::outOfSight(*window.window, {u"editorSave"_s}).isEmpty(), TestWaits::Bound);
            const double quantity = lines().constFirst()->enteredQuantity() + 1;
            QVERIFY(window.typeByKeyboard(u"editorQuantity"_s, QString::number(quantity)));
            if (keysInLandscape == (size.width() > size.height())) {
                QVERIFY(window.activateByKeyboard(u"editorSave"_s, Qt::Key_Space));
            } else {
                QVERIFY(clickInPlace(window, u"editorSave"_s));
            }
            QTRY_COMPARE_WITH_TIMEOUT(lines().constFirst()->enteredQuantity(), quantity, TestWaits::Bound);
            QTRY_VERIFY(!window.find(u"cartLineEditor"_s));
            QVERIFY(salesScreenIdle(window));
        }
        resize(window, ScreenFit::windowSizes().constFirst().second);
        if (!sales->validated.value()) {
            QVERIFY(salesChord(window, Qt::Key_V, Qt::AltModifier));
        }
        QTRY_VERIFY_WITH_TIMEOUT(sales->validated.value(), TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));

        // The window closed with lines asks first, on the answer that stays, which keeps the sale.
        window.window->close();
        QTRY_VERIFY(window.find(u"questionDialogReject"_s));
        QVERIFY(clickInPlace(window, u"questionDialogReject"_s));
        QTRY_VERIFY(!window.find(u"questionDialogReject"_s));
        QVERIFY(window.window->isVisible());
        QCOMPARE(lines().size(), 1);

        // "create" in sight in every window, pressed with the amount typed in.
        QVERIFY(salesChord(window, Qt::Key_C, Qt::AltModifier));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"paymentMethod_0"_s), TestWaits::Bound);
        VERIFY_FITS(window, u"salesTransactionScreen"_s, {u"paymentMethod_0"_s, u"paidAmountField"_s, u"payButton"_s},
                    {u"payButton"_s});
        const QSize createdIn = keysInLandscape ? QSize(1366, 768) : QSize(400, 800);
        resize(window, createdIn);
        QVERIFY(window.typeByKeyboard(u"paidAmountField"_s,
                                      QString::number(sales->currentTransaction().cart.grandTotal(), 'f', 2)));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"payButton"_s)->isEnabled(), TestWaits::Bound);
        if (keysInLandscape) {
            QVERIFY(window.activateByKeyboard(u"payButton"_s, Qt::Key_Space));
        } else {
            QVERIFY(clickInPlace(window, u"payButton"_s));
        }
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"reprintButton"_s), TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));
        QVERIFY(ScreenFit::outOfSight(*window.window, {u"reprintButton"_s}).isEmpty());

        // A new sale with a line: the window's close asked again and agreed to closes it.
        QVERIFY(window.activateByKeyboard(u"clearButton"_s, Qt::Key_Space));
        QTRY_VERIFY_WITH_TIMEOUT(lines().isEmpty() && window.find(u"itemSearchField"_s), TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));
        QVERIFY(scanCode(window, u"629000000001"_s));
        QTRY_COMPARE_WITH_TIMEOUT(lines().size(), 1, TestWaits::Bound);
        window.window->close();
        QTRY_VERIFY(window.find(u"questionDialogAccept"_s));
        QVERIFY(window.window->isVisible());
        QVERIFY(clickInPlace(window, u"questionDialogAccept"_s));
        QTRY_VERIFY(!window.window->isVisible());
    }

    void theOrderSheetFitsEveryWindow_data() { everyScreenFamilyFitsEveryWindow_data(); }

    /// A seller's sale handed to the cashier as an order: the "print the order?" sheet, its buttons in sight.
    void theOrderSheetFitsEveryWindow()
    {
        QFETCH(QString, language);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        ClientUnderTest client(m_environment);
        RootWindow &window = client.window;
        resize(window, QSize(400, 800));
        const QString userId = u"fit-order-"_s + language + u"@example.com"_s;
        m_site.addUser(FakeUser::demo(userId, Password));
        QVERIFY(signInThroughForm(window, m_site.url(), userId, Password));
        SalesTransactionController *sales = openSalesBehindANewShift(client, u"Counter"_s);
        QVERIFY(sales);
        QVERIFY(salesScreenIdle(window));
        QVERIFY(scanCode(window, u"629000000001"_s));
        QTRY_COMPARE_WITH_TIMEOUT(sales->currentTransaction().cart.lines().size(), 1, TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));
        QVERIFY(chooseDemoCustomer(window, 2));
        QVERIFY(salesScreenIdle(window));
        if (!sales->validated.value()) {
            QVERIFY(salesChord(window, Qt::Key_V, Qt::AltModifier));
        }
        QTRY_VERIFY_WITH_TIMEOUT(sales->validated.value(), TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));
        QTRY_COMPARE(window.find(u"checkoutButton"_s)->property("text").toString(), localized(u"create_order"_s));
        QVERIFY(press(window, u"checkoutButton"_s, Qt::Key_Space));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"printingOptionsNo"_s), TestWaits::Bound);
        VERIFY_FITS(window, u"salesTransactionScreen"_s, {u"printingOptionsPrint"_s, u"printingOptionsNo"_s},
                    {u"printingOptionsPrint"_s, u"printingOptionsNo"_s});
        resize(window, QSize(400, 800));
        QTRY_VERIFY(ScreenFit::popupsSettled(*window.window));
        QVERIFY(clickInPlace(window, u"printingOptionsNo"_s));
        QTRY_VERIFY_WITH_TIMEOUT(sales->currentTransaction().invoiceId.value().has_value(), TestWaits::Bound);
        QTRY_VERIFY(!window.find(u"printingOptionsNo"_s));
    }

    void everyFigureFieldTakesATypedFigureWhole_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::newRow("English, landscape") << u"en"_s << QSize(1366, 768);
        QTest::newRow("Arabic, portrait") << u"ar"_s << QSize(720, 1280);
    }

    /// Every amount, quantity, rate, discount and count field of the till, reached as a cashier reaches
    /// it, takes "12" over its whole text however it takes the keys (takesTheKeysWhole): the shift's
    /// opening cash; the sale's line editor (with its counts per unit in landscape), discount dialog, loss of
    /// sale and checkout (also from the Cash tile); the shift's closing counts; a return's line (with its
    /// editor in portrait) and refund; a payment entry; a quotation's and a material request's line editor.
    void everyFigureFieldTakesATypedFigureWhole()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        ClientUnderTest client(m_environment);
        RootWindow &window = client.window;
        resize(window, size);
        const bool landscape = size.width() > size.height();
        const QString userId = u"fields-"_s + language + u"@example.com"_s;
        m_site.addUser(FakeUser::demo(userId, Password));
        QVERIFY(signInThroughForm(window, m_site.url(), userId, Password));
        QStringList faults;
        const auto check = [&](const QStringList &names) {
            for (const QString &name : names) {
                faults << takesTheKeysWhole(window, name, language);
            }
        };
        const auto shown = [&window](const QString &name) {
            return TestWaits::waitFor([&] { return window.find(name) && ScreenFit::popupsSettled(*window.window); },
                                      TestWaits::Bound);
        };
        const auto pressed = [&window](const QString &name) { return window.activateByKeyboard(name, Qt::Key_Space); };

        // The shift's opening cash, on the way to the sale.
        QSignalSpy controllers(&client.modules.modules, &PosModules::salesControllerMade);
        QVERIFY(openBehindShift(window, u"feature_VexaPOS_Sales"_s, u"salesTransactionScreen"_s, [&] {
            if (shown(u"openingAmount_CashInput"_s)) {
                check({u"openingAmount_CashInput"_s});
            }
        }));
        QCOMPARE(controllers.size(), 1);
        auto *sales = qobject_cast<SalesTransactionController *>(controllers.at(0).at(0).value<QObject *>());
        QVERIFY(sales);
        const auto lines = [sales] { return sales->currentTransaction().cart.lines(); };
        QVERIFY(salesScreenIdle(window));

        // The loss of a sale recorded from an item's details.
        QVERIFY(shown(u"itemDetails0"_s));
        QVERIFY(window.click(u"itemDetails0"_s));
        QVERIFY(shown(u"itemDetailsLossOfSales"_s));
        QVERIFY(pressed(u"itemDetailsLossOfSales"_s));
        QVERIFY(shown(u"lossOfSalesQuantity"_s));
        check({u"lossOfSalesQuantity"_s});
        QTest::keyClick(window.window, Qt::Key_Escape);
        QTRY_VERIFY(!window.find(u"lossOfSalesQuantity"_s));
        // The pane beside the cart by its close button, the sheet by Escape.
        if (landscape) {
            QVERIFY(pressed(u"itemDetailsClose"_s));
        } else {
            QTest::keyClick(window.window, Qt::Key_Escape);
        }
        QTRY_VERIFY(!window.find(u"itemDetailsLossOfSales"_s));
        QVERIFY(salesScreenIdle(window));

        // A line of 27.00 a unit in its editor: a discount of 12 is its own, not capped at the rate.
        QVERIFY(scanCode(window, u"629000000022"_s));
        QTRY_COMPARE_WITH_TIMEOUT(lines().size(), 1, TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));
        QVERIFY(shown(u"cartLine0"_s));
        window.find(u"cartLine0"_s)->forceActiveFocus();
        QTest::keyClick(window.window, Qt::Key_Return);
        QVERIFY(shown(u"editorQuantity"_s));
        check({u"editorQuantity"_s, u"editorDiscountAmount"_s, u"editorDiscountPercent"_s});
        if (landscape) {
            QVERIFY(pressed(u"editorUnitCounts"_s));
            QVERIFY(shown(u"lineUnitCount1"_s));
            check({u"lineUnitCount0"_s, u"lineUnitCount1"_s});
            QTest::keyClick(window.window, Qt::Key_Escape);
            QTRY_VERIFY(!window.find(u"lineUnitCount0"_s));
        }
        // Put back as it came, and saved.
        QVERIFY(window.typeByKeyboard(u"editorQuantity"_s, u"1"_s));
        QVERIFY(window.typeByKeyboard(u"editorDiscountPercent"_s, u"0"_s));
        QVERIFY(pressed(u"editorSave"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!window.find(u"cartLineEditor"_s), TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));

        // The sale's discount.
        QVERIFY(window.activateByKeyboard(u"discountLink"_s));
        QVERIFY(shown(u"transactionDiscountPercent"_s));
        check({u"transactionDiscountAmount"_s, u"transactionDiscountPercent"_s});
        QVERIFY(pressed(u"transactionDiscountCancel"_s));
        QTRY_VERIFY(!window.find(u"transactionDiscountDialog"_s));
        QVERIFY(salesScreenIdle(window));

        // The checkout: the Cash tile hands the keys on with the amount proposed selected whole too.
        QVERIFY(salesChord(window, Qt::Key_C, Qt::AltModifier));
        QVERIFY(shown(u"paymentMethod_0"_s));
        QVERIFY(window.click(u"paymentMethod_0"_s));
        QQuickItem *paid = window.find(u"paidAmountField"_s);
        QTRY_COMPARE(window.window->activeFocusItem(), paid);
        QTRY_COMPARE(paid->property("selectedText").toString(), paid->property("text").toString());
        check({u"paidAmountField"_s});
        const QString due = QString::number(sales->currentTransaction().cart.grandTotal(), 'f', 2);
        QVERIFY(window.typeByKeyboard(u"paidAmountField"_s, due));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"payButton"_s)->isEnabled(), TestWaits::Bound);
        const qsizetype sold = m_drafts->submitted().size();
        QVERIFY(pressed(u"payButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"reprintButton"_s), TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));
        QTRY_COMPARE_WITH_TIMEOUT(m_drafts->submitted().size(), sold + 1, TestWaits::Bound);
        const QString invoiceId = m_drafts->submitted().constLast().invoiceId;

        // The shift's closing counts: the cash, and the card's invoices.
        QVERIFY(open(window, u"closeShift"_s, u"closeShiftScreen"_s));
        QVERIFY(open(window, u"shiftAmount_Cash"_s, u"closeShiftAmountsScreen"_s));
        check({u"closingAmountFieldInput"_s});
        QVERIFY(back(window, u"closeShiftAmountsBack"_s, u"closeShiftScreen"_s));
        QVERIFY(open(window, u"shiftAmount_Card"_s, u"closeShiftAmountsScreen"_s));
        check({u"totalInvoicesFieldInput"_s});
        QVERIFY(back(window, u"closeShiftAmountsBack"_s, u"closeShiftScreen"_s));
        QVERIFY(back(window, u"appBarBack"_s, u"salesTransactionScreen"_s));

        // A return of the sale: its line (and, in portrait, the line's editor) and the refund.
        QVERIFY(back(window, u"appBarBack"_s, u"homeScreen"_s));
        QVERIFY(open(window, u"moduleHeader_VexaPOS"_s, u"posHomeScreen"_s));
        QVERIFY(open(window, u"posFeature_VexaPOS_Return_Invoice"_s, u"invoiceListScreen"_s));
        QVERIFY(shown(u"invoiceReturn_"_s + invoiceId));
        QVERIFY(pressed(u"invoiceReturn_"_s + invoiceId));
        QTRY_COMPARE_WITH_TIMEOUT(window.topScreen(), u"returnInvoiceScreen"_s, TestWaits::Bound);
        QVERIFY(shown(u"returnLineQuantity_0"_s));
        check({u"returnLineQuantity_0"_s});
        if (!landscape) {
            QVERIFY(window.activateByKeyboard(u"returnLineOpen_0"_s));
            QVERIFY(shown(u"editorRate"_s));
            check({u"editorQuantity"_s, u"editorRate"_s});
            QVERIFY(pressed(u"editorCancel"_s));
            QTRY_VERIFY(!window.find(u"cartLineEditor"_s));
        }
        QVERIFY(pressed(u"returnMethod_Cash"_s));
        QVERIFY(shown(u"returnAmountFieldInput"_s));
        check({u"returnAmountFieldInput"_s});
        QVERIFY(back(window, u"returnBack"_s, u"invoiceListScreen"_s));

        // A payment entry, by the drawer, for a customer where the form asks for one first.
        const auto byDrawer = [&window](const QString &menu, const QString &entry, const QString &screen) {
            if (!window.activateByKeyboard(menu, Qt::Key_Space)
                || !TestWaits::waitFor([&] { return window.find(entry) != nullptr; })) {
                return false;
            }
            window.find(entry)->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(window.window, Qt::Key_Return);
            return TestWaits::waitFor([&] { return window.topScreen() == screen; }, TestWaits::Bound);
        };
        QVERIFY(byDrawer(u"invoiceListMenu"_s, u"drawerFeature_VexaPOS_Payment_Entry"_s, u"paymentEntryScreen"_s));
        if (!landscape) {
            QVERIFY(window.activateByKeyboard(u"personSelectorTile"_s));
            QVERIFY(shown(u"listingPerson_CUST-0001"_s));
            QVERIFY(window.activateByKeyboard(u"listingPerson_CUST-0001"_s));
        }
        QVERIFY(shown(u"paymentEntryAmountInput"_s));
        check({u"paymentEntryAmountInput"_s});
        QVERIFY(byDrawer(u"posDrawerMenu"_s, u"drawerHome"_s, u"homeScreen"_s));

        // A quotation's line editor.
        QVERIFY(open(window, u"moduleHeader_VexaPOSQuotation"_s, u"quotationHomeScreen"_s));
        QVERIFY(open(window, u"feature_VexaPOS_Quotation"_s, u"quotationScreen"_s));
        QVERIFY(window.typeByKeyboard(u"itemSearchField"_s, demoItemCode(22)));
        QVERIFY(TestWaits::waitFor([&] {
            QQuickItem *card = window.find(u"itemCard0"_s);
            return card && card->property("itemId").toString() == demoItemCode(22);
        }, TestWaits::Bound));
        QVERIFY(window.activateByKeyboard(u"itemCard0"_s));
        QVERIFY(shown(u"cartLine0"_s));
        window.find(u"cartLine0"_s)->forceActiveFocus();
        QTest::keyClick(window.window, Qt::Key_Return);
        QVERIFY(shown(u"editorQuantity"_s));
        check({u"editorQuantity"_s, u"editorDiscountAmount"_s, u"editorDiscountPercent"_s});
        QVERIFY(pressed(u"editorCancel"_s));
        QTRY_VERIFY(!window.find(u"cartLineEditor"_s));
        // Left with its line unsaved, the quotation asks first.
        QVERIFY(window.activateByKeyboard(u"appBarBack"_s));
        QVERIFY(shown(u"questionDialogAccept"_s));
        QVERIFY(pressed(u"questionDialogAccept"_s));
        QTRY_COMPARE_WITH_TIMEOUT(window.topScreen(), u"quotationHomeScreen"_s, TestWaits::Bound);
        QVERIFY(back(window, u"appBarHome"_s, u"homeScreen"_s));

        // A new material request's line editor.
        QVERIFY(open(window, u"moduleHeader_VexaMaterialRequest"_s, u"materialRequestHomeScreen"_s));
        QVERIFY(open(window, u"feature_VexaPOS_Create_Material_Requests"_s, u"createMaterialRequestScreen"_s));
        QVERIFY(shown(u"itemCard0"_s));
        QVERIFY(window.activateByKeyboard(u"itemCard0"_s));
        QVERIFY(shown(u"materialRequestLine0"_s));
        QVERIFY(window.activateByKeyboard(u"materialRequestLine0"_s));
        QVERIFY(shown(u"editorQuantity"_s));
        check({u"editorQuantity"_s});

        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"\n"_s)));
    }
};

QTEST_MAIN(TestScreensFit)
#include "tst_screens_fit.moc"
