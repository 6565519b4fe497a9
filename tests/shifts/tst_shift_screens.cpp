// The real client against the fake site, driven by the keyboard as a cashier would: from home a POS
// module passes the shift gate (the open-shift screen, the master-data loader, the module), opens at
// once while the shift is open, and the shift closes through the close-shift screens (expected amounts,
// counted amounts, the nothing-counted question, the server's warning, the report printed), in both
// orientations and in Arabic.

#include "shift_fixtures.h"
#include "shift_site.h"

#include "app/core/app_localizations.h"
#include "app/app_state.h"
#include "app/pos_modules.h"
#include "client_under_test.h"
#include "controls/rounded_loading_button_controller.h"
#include "fake_sync_ledger.h"
#include "pos_demo_site.h"
#include "root_window.h"
#include "test_environment.h"
#include "test_waits.h"
#include "typed_numbers.h"
#include "view_harness.h"

#include <QAccessible>
#include <QJsonArray>
#include <QLocale>
#include <QQmlProperty>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ShiftFixtures;

namespace
{
const QString Password = u"secret"_s;
const QString Ceiling = u"The most this field takes is 999999999.99."_s;
}

class TestShiftScreens : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    FakeSite m_site;
    FakeShiftDesk m_desk;
    FakeSyncLedger m_ledger;
    int m_userNumber = 0;

    /// The client as main makes it, signed in as a new user of the site, on the home screen.
    using Client = ClientUnderTest;

    bool signIn(Client &client, const QString &userId)
    {
        m_site.addUser(FakeUser::demo(userId, Password));
        // The sign-in screen offers the last site and user: typed over.
        return signInThroughForm(client.window, m_site.url(), userId, Password);
    }

    static QString text(RootWindow &window, const QString &name)
    {
        QQuickItem *item = window.find(name);
        return item ? item->property("text").toString() : u"<missing %1>"_s.arg(name);
    }

    static bool mirrored(QQuickItem *item)
    {
        return QQmlProperty(item, u"LayoutMirroring.enabled"_s, qmlContext(item)).read().toBool();
    }

    /// Clicks the middle of the item where its accessible extents say it is, as a screen-reader robot
    /// does; false when the extents are empty or outside the window.
    static bool clickWhereAccessibleSays(RootWindow &window, const QString &name)
    {
        QQuickItem *item = window.find(name);
        // A titled amount is reached through its text field.
        if (QQuickItem *field = item ? item->property("field").value<QQuickItem *>() : nullptr) {
            item = field;
        }
        QAccessibleInterface *accessible = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        if (!accessible) {
            return false;
        }
        // A page still sliding in moves its controls: the click waits until they are where they stay.
        QRect extents;
        for (int look = 0; look < 50; ++look) {
            const QRect before = accessible->rect();
            QTest::qWait(100);
            extents = accessible->rect();
            if (extents == before && !extents.isEmpty()) {
                break;
            }
        }
        if (extents.isEmpty()) {
            return false;
        }
        const QPoint centre = window.window->mapFromGlobal(extents.center());
        if (!QRect(QPoint(0, 0), window.window->size()).contains(centre)) {
            return false;
        }
        QTest::mouseClick(window.window, Qt::LeftButton, Qt::NoModifier, centre);
        return true;
    }

    /// Selects what the focused field holds and types the text in its place, as keys.
    static void typeOver(RootWindow &window, const QString &text)
    {
        QTest::keyClick(window.window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window.window, Qt::Key_Backspace);
        for (const QChar c : text) {
            QTest::sendKeyEvent(QTest::Click, window.window, Qt::Key_unknown, c, Qt::NoModifier);
        }
    }

    /// A sale of the shift paid in cash and by card, sent to the server or waiting to be sent; its local id.
    static QString storeSale(POSSessionManager &manager, const QString &shiftId, bool sent)
    {
        auto store = waitForTask(manager.dbController().getPOSTransactionRepository());
        POSTransaction sold = sale(60, {{u"Cash"_s, 50}, {u"Card"_s, 10}});
        sold.shiftId = shiftId;
        sold.userId = manager.userId();
        const QString id = waitForTask(store.createTransaction(sold));
        waitForTask(store.markNonDraft(id));
        if (sent) {
            waitForTask(store.markSyncedOrSubmitted(id, QDateTime::currentDateTimeUtc()));
        }
        return id;
    }

private Q_SLOTS:
    void initTestCase()
    {
        setDatabasesPath(m_environment.tempPath());
        addPosEndpoints(m_site);
        m_desk.install(m_site);
        m_ledger.install(m_site);
        QVERIFY(m_site.start());
    }

    void cleanup()
    {
        m_environment.localizations().updateLanguageAndReloadApp(u"en"_s);
        m_desk.setCloseWarning(QString());
    }

    void aBusyShiftButtonShowsItsRingInPlaceOfItsLabel()
    {
        ViewHarness harness;
        QQuickItem *button = harness.loadData(R"(
            import VexaSell.Shifts
            ShiftActionButton { text: "Close shift"; screenWidth: 1280 }
        )");
        QVERIFY(button);
        const auto label = [button] { return button->property("contentItem").value<QQuickItem *>(); };
        QCOMPARE(label()->opacity(), 1.0);
        button->setProperty("busy", true);
        harness.settle();
        QCOMPARE(label()->opacity(), 0.0);
        QVERIFY(!button->isEnabled());
        button->setProperty("busy", false);
        harness.settle();
        QCOMPARE(label()->opacity(), 1.0);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void anArabicTillCountsItsDrawerByPointerAndKeys_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("landscape") << QSize(1366, 768);
        QTest::newRow("portrait") << QSize(720, 1280);
    }

    /// The counts are typed where a screen-reader robot clicks: the middle of each field's accessible
    /// extents, in the mirrored layout.
    void anArabicTillCountsItsDrawerByPointerAndKeys()
    {
        QFETCH(QSize, size);
        m_environment.localizations().updateLanguageAndReloadApp(u"ar"_s);
        Client client(m_environment);
        RootWindow &window = client.window;
        window.window->resize(size);
        QVERIFY(signIn(client, u"arabic-count-%1@example.com"_s.arg(++m_userNumber)));
        QVERIFY(window.activateByKeyboard(u"feature_VexaPOS_Sales"_s));
        QTRY_VERIFY(window.find(u"profile_Main POS"_s));
        QVERIFY(window.activateByKeyboard(u"profile_Main POS"_s));
        QTRY_VERIFY(window.find(u"openingAmount_Cash"_s));
        // Typed on an Arabic keyboard under the client's own Arabic locale: read as 150.50.
        QCOMPARE(QLocale().decimalPoint(), u"٫"_s);
        QVERIFY(window.typeByKeyboard(u"openingAmount_Cash"_s, arabicKeyboardNumber(u"150.50"_s)));
        QCOMPARE(text(window, u"openingAmount_Cash"_s), u"150.50"_s);
        QVERIFY(window.activateByKeyboard(u"start_shift_button"_s));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"master_data_loader_ok_button"_s), TestWaits::Bound);
        QCOMPARE(m_desk.shifts().constLast().opening.value(u"opening_amounts"_s).toArray().at(0)[u"amount"_s].toDouble(),
                 150.5);
        QVERIFY(window.activateByKeyboard(u"master_data_loader_ok_button"_s));
        QTRY_COMPARE(window.topScreen(), u"salesTransactionScreen"_s);
        const std::shared_ptr<POSSessionManager> manager = client.root.posSessionManager();
        const std::optional<POSOpenShift> stored = storedOpenShift(*manager);
        QVERIFY(stored);
        storeSale(*manager, stored->id, true);

        QVERIFY(window.activateByKeyboard(u"closeShift"_s));
        QTRY_VERIFY(window.find(u"shiftAmount_Cash"_s));
        // The shift's card writes its dates in the digits of its amounts.
        static const QRegularExpression westernDate(u"^[0-9]{4}-[0-9]{2}-[0-9]{2}$"_s);
        QVERIFY2(westernDate.match(text(window, u"openShiftDate"_s)).hasMatch(), qPrintable(text(window, u"openShiftDate"_s)));
        QVERIFY2(westernDate.match(text(window, u"closeShiftDate"_s)).hasMatch(), qPrintable(text(window, u"closeShiftDate"_s)));
        QVERIFY(clickWhereAccessibleSays(window, u"shiftAmount_Cash"_s));
        QTRY_COMPARE(window.topScreen(), u"closeShiftAmountsScreen"_s);
        QTRY_VERIFY(clickWhereAccessibleSays(window, u"closingAmountField"_s));
        // The titled amount field's rule: a text that is no amount is refused in words and counts as 0;
        // Enter writes the amount with two decimals.
        typeOver(window, u"."_s);
        QTRY_COMPARE(text(window, u"closingAmountFieldError"_s), localized(u"invalid_amount"_s));
        typeOver(window, arabicKeyboardNumber(u"662"_s));
        QVERIFY(!window.find(u"closingAmountFieldError"_s));
        QTest::keyClick(window.window, Qt::Key_Return);
        QCOMPARE(text(window, u"closingAmountField"_s), u"662.00"_s);
        QVERIFY(clickWhereAccessibleSays(window, u"closeShiftAmountsBack"_s));
        QTRY_COMPARE(window.topScreen(), u"closeShiftScreen"_s);
        QTRY_COMPARE(text(window, u"grandTotal"_s), u"662.00"_s);

        QVERIFY(clickWhereAccessibleSays(window, u"shiftAmount_Card"_s));
        QTRY_COMPARE(window.topScreen(), u"closeShiftAmountsScreen"_s);
        QTRY_VERIFY(clickWhereAccessibleSays(window, u"totalInvoicesField"_s));
        typeOver(window, arabicKeyboardNumber(u"1"_s));
        QTRY_COMPARE(text(window, u"closingAmountValue"_s), u"10.00"_s);
        // Enter keeps a count a whole number, taken as it is.
        QTest::keyClick(window.window, Qt::Key_Return);
        QCOMPARE(text(window, u"totalInvoicesField"_s), u"1"_s);
        QVERIFY(!window.find(u"totalInvoicesFieldError"_s));
        QCOMPARE(text(window, u"closingAmountValue"_s), u"10.00"_s);
        QVERIFY(clickWhereAccessibleSays(window, u"closeShiftAmountsBack"_s));
        QTRY_COMPARE(window.topScreen(), u"closeShiftScreen"_s);
        QTRY_COMPARE(text(window, u"grandTotal"_s), u"672.00"_s);

        // Counted, so no question: the shift closes on the server with the counts typed.
        QVERIFY(window.activateByKeyboard(u"closeShiftButton"_s));
        QTRY_COMPARE_WITH_TIMEOUT(window.topScreen(), u"homeScreen"_s, TestWaits::Bound);
        const std::optional<QJsonObject> closing = m_desk.shifts().constLast().closing;
        QVERIFY(closing);
        const QJsonArray amounts = closing->value(u"closing_amounts"_s).toArray();
        QCOMPARE(amounts.size(), 2);
        QCOMPARE(amounts[0][u"payment_method"_s].toString(), u"Cash"_s);
        QCOMPARE(amounts[0][u"amount"_s].toDouble(), 662.0);
        QCOMPARE(amounts[1][u"payment_method"_s].toString(), u"Card"_s);
        QCOMPARE(amounts[1][u"amount"_s].toDouble(), 10.0);
        QVERIFY(!storedOpenShift(*manager));
        QVERIFY2(window.warnings.isEmpty(), qPrintable(window.warnings.join(u'\n')));
    }

    void aPosModuleOpensBehindTheShiftAndTheShiftCloses_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<bool>("counts");
        QTest::addColumn<bool>("saleSent");
        QTest::newRow("landscape, English, counted") << QSize(1280, 800) << u"en"_s << QString() << true << true;
        QTest::newRow("portrait, Arabic, nothing counted, a sale waits to be sent, the server warns")
            << QSize(400, 800) << u"ar"_s << u"Count the drawer again tomorrow"_s << false << false;
    }

    void aPosModuleOpensBehindTheShiftAndTheShiftCloses()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        QFETCH(QString, warning);
        QFETCH(bool, counts);
        QFETCH(bool, saleSent);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        m_desk.setCloseWarning(warning);
        const int shiftsBefore = m_desk.shifts().size();
        Client client(m_environment);
        RootWindow &window = client.window;
        window.window->resize(size);
        QSignalSpy controllers(&client.modules.modules, &PosModules::salesControllerMade);
        QVERIFY(signIn(client, u"screens-%1@example.com"_s.arg(++m_userNumber)));

        // No shift yet: the sales button leads to the open-shift screen first.
        QVERIFY(window.activateByKeyboard(u"feature_VexaPOS_Sales"_s));
        QTRY_COMPARE(window.topScreen(), u"openShiftScreen"_s);
        QCOMPARE(mirrored(window.find(u"openShiftScreen"_s)), language == "ar"_L1);
        QTRY_VERIFY(window.find(u"profile_Main POS"_s));
        // A loaded list can be read again; the choice starts over.
        const auto profileCalls = [this] {
            return std::ranges::count_if(m_site.requests(), [](const RecordedRequest &request) {
                return request.path.endsWith("get_profiles"_L1);
            });
        };
        const qsizetype loaded = profileCalls();
        QVERIFY(window.activateByKeyboard(u"openShiftRefresh"_s));
        QTRY_COMPARE(profileCalls(), loaded + 1);
        QTRY_VERIFY(window.find(u"profile_Main POS"_s));
        // A profile's title stays beside its mark: the choice is as wide as its title, on the reading side
        // (once the list has laid out its new rows).
        const auto onTheReadingSide = [&window, arabic = language == "ar"_L1] {
            const QQuickItem *choice = window.find(u"profile_Main POS"_s);
            if (!choice || choice->width() >= choice->parentItem()->width())
                return false;
            const qreal end = choice->x() + choice->width();
            return arabic ? qAbs(end - choice->parentItem()->width()) < 1 : choice->x() < 1;
        };
        QTRY_VERIFY(onTheReadingSide());
        QVERIFY(window.activateByKeyboard(u"profile_Main POS"_s));
        QTRY_VERIFY(window.find(u"openingAmount_Cash"_s));
        QCOMPARE(text(window, u"openingAmount_Cash"_s), u"100.00"_s);
        if (counts) {
            // Letters cannot be typed for an amount; the emptied field asks for the opening amount, and so
            // does the start, which opens no shift.
            QVERIFY(window.typeByKeyboard(u"openingAmount_Cash"_s, u"abc"_s));
            QCOMPARE(text(window, u"openingAmount_Cash"_s), QString());
            QTRY_COMPARE(text(window, u"openingAmount_CashError"_s), u"Enter the opening amount."_s);
            QVERIFY(window.activateByKeyboard(u"start_shift_button"_s));
            QTRY_VERIFY(window.find(u"errorDialogOk"_s));
            QCOMPARE(window.window->findChild<QObject *>(u"errorDialog"_s)->property("message").toString(),
                     u"Enter the opening amount."_s);
            QVERIFY(window.activateByKeyboard(u"errorDialogOk"_s, Qt::Key_Space));
            QTRY_VERIFY(!window.find(u"errorDialogOk"_s));
            QCOMPARE(m_desk.shifts().size(), shiftsBefore);
            // Beyond the ceiling: refused in words, and no shift opens on it.
            QVERIFY(window.typeByKeyboard(u"openingAmount_Cash"_s, u"1"_s + QString(23, u'0')));
            QTRY_COMPARE(text(window, u"openingAmount_CashError"_s), Ceiling);
            QVERIFY(window.activateByKeyboard(u"start_shift_button"_s));
            QTRY_VERIFY(window.find(u"errorDialogOk"_s));
            QCOMPARE(window.window->findChild<QObject *>(u"errorDialog"_s)->property("message").toString(), Ceiling);
            QVERIFY(window.activateByKeyboard(u"errorDialogOk"_s, Qt::Key_Space));
            QTRY_VERIFY(!window.find(u"errorDialogOk"_s));
            QCOMPARE(m_desk.shifts().size(), shiftsBefore);
        }
        QVERIFY(window.typeByKeyboard(u"openingAmount_Cash"_s, u"150"_s));
        QVERIFY(window.activateByKeyboard(u"start_shift_button"_s));

        // The shift is opened on the server and stored; a new shift loads its master data, then the module.
        QTRY_COMPARE_WITH_TIMEOUT(window.topScreen(), u"masterDataLoader"_s, TestWaits::Bound);
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"master_data_loader_ok_button"_s), TestWaits::Bound);
        QVERIFY(window.activateByKeyboard(u"master_data_loader_ok_button"_s));
        QTRY_COMPARE(window.topScreen(), u"salesTransactionScreen"_s);
        QCOMPARE(controllers.size(), 1);
        QCOMPARE(m_desk.shifts().size(), shiftsBefore + 1);
        const FakeShiftDesk::Shift opened = m_desk.shifts().constLast();
        const std::shared_ptr<POSSessionManager> manager = client.root.posSessionManager();
        QVERIFY(manager);
        const std::optional<POSOpenShift> stored = storedOpenShift(*manager);
        QVERIFY(stored);
        QCOMPARE(stored->id, opened.id);
        QVERIFY(client.modules.modules.synchroniser());

        // With the shift open the module opens at once.
        QVERIFY(window.activateByKeyboard(u"appBarBack"_s));
        QTRY_COMPARE(window.topScreen(), u"homeScreen"_s);
        QVERIFY(window.activateByKeyboard(u"feature_VexaPOS_Sales"_s));
        QTRY_COMPARE(window.topScreen(), u"salesTransactionScreen"_s);
        QCOMPARE(controllers.size(), 2);
        QCOMPARE(m_desk.shifts().size(), shiftsBefore + 1);

        // The POS page's close-shift entry: every method with what it should hold.
        const QString saleId = storeSale(*manager, stored->id, saleSent);
        QVERIFY(window.activateByKeyboard(u"closeShift"_s));
        QTRY_COMPARE(window.topScreen(), u"closeShiftScreen"_s);
        QTRY_VERIFY(window.find(u"shiftAmount_Cash"_s));
        QVERIFY(window.find(u"shiftAmount_Card"_s));
        QVERIFY(window.find(u"mandatoryMark_Cash"_s));
        QCOMPARE(text(window, u"shiftIdCopy"_s), opened.id);
        QCOMPARE(text(window, u"expectedGrandTotal"_s), u"210.00"_s);
        QCOMPARE(text(window, u"grandTotal"_s), u"0.00"_s);
        // Every amount with the profile's currency.
        const auto currencyOf = [&window](const QString &name) { return window.find(name)->property("currencyText").toString(); };
        QCOMPARE(currencyOf(u"expectedGrandTotal"_s), u"Saudi Riyal"_s);
        QCOMPARE(currencyOf(u"grandTotal"_s), u"Saudi Riyal"_s);
        QCOMPARE(window.find(u"shiftAmount_Cash"_s)->property("subtitle").toString(), u"0.00 Saudi Riyal"_s);
        // The rows' arrows point forward in the reading direction.
        QCOMPARE(window.find(u"shiftAmountChevron_Cash"_s)->property("mirror").toBool(), language == "ar"_L1);

        if (counts) {
            // The cash counted on its own page, then the card's invoices.
            QVERIFY(window.activateByKeyboard(u"shiftAmount_Cash"_s));
            QTRY_COMPARE(window.topScreen(), u"closeShiftAmountsScreen"_s);
            QCOMPARE(text(window, u"expectedClosingAmount"_s), u"200.00"_s);
            QCOMPARE(text(window, u"openingAmountValue"_s), u"150.00"_s);
            for (const QString &amount : {u"closingAmountField"_s, u"openingAmountValue"_s, u"expectedClosingAmount"_s,
                                          u"closingDifference"_s}) {
                QCOMPARE(currencyOf(amount), u"Saudi Riyal"_s);
            }
            // Expected minus counted: a shortage is positive, an excess negative, in money as in invoices.
            QVERIFY(window.typeByKeyboard(u"closingAmountField"_s, u"190"_s));
            QTRY_COMPARE(text(window, u"closingDifference"_s), u"10.00"_s);
            QVERIFY(window.typeByKeyboard(u"closingAmountField"_s, u"205"_s));
            QTRY_COMPARE(text(window, u"closingDifference"_s), u"-5.00"_s);
            // Beyond the ceiling: refused in words, left as typed by Enter, and nothing counted.
            const QString huge = u"1"_s + QString(23, u'0');
            QVERIFY(window.typeByKeyboard(u"closingAmountField"_s, huge));
            QTRY_COMPARE(text(window, u"closingAmountFieldError"_s), Ceiling);
            QTest::keyClick(window.window, Qt::Key_Return);
            QCOMPARE(text(window, u"closingAmountField"_s), huge);
            QTRY_COMPARE(text(window, u"closingDifference"_s), u"200.00"_s);
            QVERIFY(window.typeByKeyboard(u"closingAmountField"_s, u"200"_s));
            QTRY_COMPARE(text(window, u"closingDifference"_s), u"0.00"_s);
            QVERIFY(window.activateByKeyboard(u"closeShiftAmountsBack"_s));
            QTRY_COMPARE(window.topScreen(), u"closeShiftScreen"_s);
            QVERIFY(!window.find(u"mandatoryMark_Cash"_s));
            QCOMPARE(text(window, u"grandTotal"_s), u"200.00"_s);

            QVERIFY(window.activateByKeyboard(u"shiftAmount_Card"_s));
            QTRY_COMPARE(window.topScreen(), u"closeShiftAmountsScreen"_s);
            QCOMPARE(text(window, u"expectedClosingInvoices"_s), u"1"_s);
            QCOMPARE(currencyOf(u"closingAmountValue"_s), u"Saudi Riyal"_s);
            QCOMPARE(currencyOf(u"expectedClosingAmount"_s), u"Saudi Riyal"_s);
            QVERIFY(window.typeByKeyboard(u"totalInvoicesField"_s, u"0"_s));
            QTRY_COMPARE(text(window, u"closingDifference"_s), u"1"_s);
            // A count that is not whole is refused as typed, with its message, and counts nothing.
            QVERIFY(window.typeByKeyboard(u"totalInvoicesField"_s, u"23.04"_s));
            QTRY_VERIFY(window.find(u"totalInvoicesFieldError"_s));
            QCOMPARE(text(window, u"totalInvoicesFieldError"_s), u"Please enter a valid number of invoices"_s);
            QCOMPARE(text(window, u"totalInvoicesField"_s), u"23.04"_s);
            QCOMPARE(text(window, u"closingAmountValue"_s), u"0.00"_s);
            QCOMPARE(text(window, u"closingDifference"_s), u"1"_s);
            // Enter leaves the refused count as typed; the page opened again shows it with its message.
            QTest::keyClick(window.window, Qt::Key_Return);
            QCOMPARE(text(window, u"totalInvoicesField"_s), u"23.04"_s);
            const auto reopenCard = [&window] {
                return window.activateByKeyboard(u"appBarBack"_s)
                    && TestWaits::waitFor([&window] { return window.topScreen() == u"closeShiftScreen"_s; })
                    && window.activateByKeyboard(u"shiftAmount_Card"_s)
                    && TestWaits::waitFor([&window] { return window.topScreen() == u"closeShiftAmountsScreen"_s; });
            };
            QVERIFY(reopenCard());
            QTRY_COMPARE(text(window, u"totalInvoicesField"_s), u"23.04"_s);
            QCOMPARE(text(window, u"totalInvoicesFieldError"_s), u"Please enter a valid number of invoices"_s);
            QVERIFY(window.typeByKeyboard(u"totalInvoicesField"_s, u"1"_s));
            QTRY_COMPARE(text(window, u"closingAmountValue"_s), u"10.00"_s);
            QVERIFY(!window.find(u"totalInvoicesFieldError"_s));
            QCOMPARE(text(window, u"closingDifference"_s), u"0"_s);
            // Enter keeps a count a whole number, taken as it is.
            QTest::keyClick(window.window, Qt::Key_Return);
            QCOMPARE(text(window, u"totalInvoicesField"_s), u"1"_s);
            QVERIFY(!window.find(u"totalInvoicesFieldError"_s));
            QCOMPARE(text(window, u"closingAmountValue"_s), u"10.00"_s);
            // Its message went with its cause: the page opened again shows the count alone.
            QVERIFY(reopenCard());
            QTRY_COMPARE(text(window, u"totalInvoicesField"_s), u"1"_s);
            QVERIFY(!window.find(u"totalInvoicesFieldError"_s));
            QVERIFY(window.activateByKeyboard(u"appBarBack"_s));
            QTRY_COMPARE(window.topScreen(), u"closeShiftScreen"_s);
            QCOMPARE(text(window, u"grandTotal"_s), u"210.00"_s);
        }

        // Closed on the server and here, the report printed; the POS page is left with the screen.
        const auto closeButtonState = [&] {
            return window.find(u"closeShiftButton"_s)->property("controller").value<RoundedLoadingButtonController *>()->state();
        };
        QVERIFY(window.activateByKeyboard(u"closeShiftButton"_s));
        if (!counts) {
            // Nothing counted: the question comes first, its focus on "no"; Esc leaves the shift open.
            QTRY_VERIFY(window.find(u"questionDialogAccept"_s));
            QTRY_COMPARE(window.window->activeFocusItem()->objectName(), u"questionDialogReject"_s);
            QTest::keyClick(window.window, Qt::Key_Escape);
            QTRY_VERIFY(!window.find(u"questionDialogAccept"_s));
            QCOMPARE(window.topScreen(), u"closeShiftScreen"_s);
            QVERIFY(!m_desk.shifts().constLast().closing);
            // Not closed: the button shows its failure mark, then takes a press again.
            QTRY_COMPARE(closeButtonState(), RoundedLoadingButtonController::Error);
            QTRY_COMPARE_WITH_TIMEOUT(closeButtonState(), RoundedLoadingButtonController::Idle, TestWaits::Bound);
            QVERIFY(window.activateByKeyboard(u"closeShiftButton"_s));
            QTRY_VERIFY(window.find(u"questionDialogAccept"_s));
            QVERIFY(window.activateByKeyboard(u"questionDialogAccept"_s, Qt::Key_Space));
        }
        // The waiting sale goes up first, then the close: many seconds on a busy machine.
        QTRY_COMPARE_WITH_TIMEOUT(closeButtonState(), RoundedLoadingButtonController::Success, TestWaits::Bound);
        if (!warning.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(window.find(u"closeShiftWarningOk"_s), TestWaits::Bound);
            QCOMPARE(window.window->findChild<QObject *>(u"closeShiftWarning"_s)->property("message").toString(), warning);
            QVERIFY(window.activateByKeyboard(u"closeShiftWarningOk"_s));
        }
        QTRY_COMPARE_WITH_TIMEOUT(window.topScreen(), u"homeScreen"_s, TestWaits::Bound);
        QVERIFY(m_desk.shifts().constLast().closing);
        // A sale still waiting went up before the close, so the server closed the shift with it.
        QCOMPARE(m_ledger.stored().contains(saleId), !saleSent);
        QVERIFY(!storedOpenShift(*manager));
        QCOMPARE(client.modules.printer.dialog.documents.size(), 1);
        QVERIFY(client.modules.printer.dialog.documents[0].startsWith("%PDF"));

        // Signing out stops the synchroniser.
        QVERIFY(window.activateByKeyboard(u"openSideMenu"_s));
        QTRY_COMPARE(window.topScreen(), u"sideMenu"_s);
        QVERIFY(window.activateByKeyboard(u"sideMenuLogOut"_s));
        QTRY_COMPARE(window.topScreen(), u"loginScreen"_s);
        QVERIFY(!client.modules.modules.synchroniser());
        QVERIFY2(window.warnings.isEmpty(), qPrintable(window.warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestShiftScreens)
#include "tst_shift_screens.moc"
