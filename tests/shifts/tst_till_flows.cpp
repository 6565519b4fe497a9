// The till's everyday flows in the real client window against the fake site, as a cashier meets them in
// the first hour: a scanned code of no item, a batch line edited after the server's answer, the variants
// dialog, notices drawn above an open dialog, and a return from the returns module behind its supervisor
// code, paid back only in the ways returns allow.

#include "shift_site.h"

#include "app/core/app_localizations.h"
#include "app/pos_modules.h"
#include "app/core/toasts.h"
#include "client_under_test.h"
#include "fake_sync_ledger.h"
#include "notices_shown.h"
#include "one_time_code_answers.h"
#include "pos_demo_site.h"
#include "pos_v3/transactions/landscape/sales_screen_controller.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/transactions/sales_transaction_controller.h"
#include "root_window.h"
#include "sales_screen_steps.h"
#include "test_environment.h"
#include "test_waits.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{
const QString Password = u"secret"_s;
const QString ReturnsKey = u"JBSWY3DPEHPK3PXP"_s;
} // namespace

class TestTillFlows : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    // A site of its own for each test, so that each starts from the same data.
    std::optional<FakeSite> m_site;
    std::optional<FakeSyncLedger> m_ledger;
    int m_userNumber = 0;

    using Client = ClientUnderTest;

    static QString text(RootWindow &window, const QString &name)
    {
        QQuickItem *item = window.find(name);
        return item ? item->property("text").toString() : u"<missing %1>"_s.arg(name);
    }

    /// The scanner types the code and Enter into the field, each key at once after the other.
    bool signIn(Client &client)
    {
        const QString userId = u"till-%1@example.com"_s.arg(++m_userNumber);
        m_site->addUser(FakeUser::demo(userId, Password));
        return signInThroughForm(client.window, m_site->url(), userId, Password);
    }

    /// The module opened by keyboard from home behind a new shift, its master data loaded.
    static bool openBehindANewShift(RootWindow &window, const QString &feature)
    {
        const auto until = [](auto condition, int timeout = 20000) { return TestWaits::waitFor(condition, timeout); };
        return window.activateByKeyboard(feature)
            && until([&] { return window.topScreen() == u"openShiftScreen"_s && window.find(u"profile_Main POS"_s); })
            && window.activateByKeyboard(u"profile_Main POS"_s)
            && until([&] { return window.find(u"openingAmount_Cash"_s) != nullptr; })
            && window.activateByKeyboard(u"start_shift_button"_s)
            && until([&] { return window.find(u"master_data_loader_ok_button"_s) != nullptr; }, 30000)
            && window.activateByKeyboard(u"master_data_loader_ok_button"_s)
            && until([&] { return window.topScreen() == u"salesTransactionScreen"_s; });
    }

    /// The notices' layer lies above the popup and above the shade it casts over the window.
    static bool noticesAbove(RootWindow &window, const QString &popupName)
    {
        QQuickItem *notices = window.window->findChild<QQuickItem *>(u"toastOverlay"_s);
        QObject *popup = window.window->findChild<QObject *>(popupName);
        QQuickItem *layer = notices ? notices->parentItem() : nullptr;
        // The popups' layer (the window's overlay) holds each popup and its shade.
        if (!popup || !popup->property("visible").toBool() || !layer
            || qstrcmp(layer->metaObject()->className(), "QQuickOverlay") != 0 || layer->childItems().size() < 3) {
            return false;
        }
        return std::ranges::all_of(layer->childItems(),
                                   [&](QQuickItem *item) { return item == notices || item->z() < notices->z(); });
    }

private Q_SLOTS:
    void initTestCase() { setDatabasesPath(m_environment.tempPath()); }

    void init()
    {
        m_site.emplace();
        addPosEndpoints(*m_site);
        m_ledger.emplace();
        m_ledger->install(*m_site);
        QVERIFY(m_site->start());
    }

    void cleanup()
    {
        m_environment.localizations().updateLanguageAndReloadApp(u"en"_s);
        m_ledger.reset();
        m_site.reset();
    }

    void aCashiersSaleFromScanToBatchLine()
    {
        Client client(m_environment);
        RootWindow &window = client.window;
        QSignalSpy controllers(&client.modules.modules, &PosModules::salesControllerMade);
        QVERIFY(signIn(client));
        QVERIFY(openBehindANewShift(window, u"feature_VexaPOS_Sales"_s));
        auto *sales = qobject_cast<SalesTransactionController *>(controllers.at(0).at(0).value<QObject *>());
        QVERIFY(sales);
        const auto cart = [sales]() -> const POSCart & { return sales->currentTransaction().cart; };
        auto *screen = window.find(u"salesTransactionScreen"_s)->property("sales").value<SalesScreenController *>();
        QVERIFY(screen);
        const auto idle = [screen] { return TestWaits::waitFor([screen] { return !screen->busy(); }, TestWaits::Bound); };
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"itemCard0"_s), TestWaits::Bound);
        const NoticesShown notices;

        // A code of no item says so, naming it, and leaves the field empty: the next scan adds its item.
        QVERIFY(idle());
        QVERIFY(scanCode(window, u"629999999999"_s));
        QTRY_VERIFY(notices.messages().contains(u"No item has the barcode 629999999999."_s));
        QTRY_COMPARE(text(window, u"itemSearchField"_s), QString());
        QVERIFY(scanCode(window, u"629000000003"_s));
        QTRY_COMPARE(cart().lines().size(), 1);
        QCOMPARE(cart().lines().at(0)->item().id, demoItemCode(3));
        QTRY_COMPARE(text(window, u"itemSearchField"_s), QString());
        // Typed by hand, a search that finds nothing keeps its text.
        QVERIFY(idle());
        QVERIFY(window.typeByKeyboard(u"itemSearchField"_s, u"zzzz"_s));
        QTest::qWait(200); // a hand pauses before Enter; keys and Enter this fast would be a scanner's code
        QTest::keyClick(window.window, Qt::Key_Return);
        QTest::qWait(1000); // time for the search to answer: nothing may enter the cart
        QCOMPARE(text(window, u"itemSearchField"_s), u"zzzz"_s);
        QCOMPARE(cart().lines().size(), 1);
        QVERIFY(window.typeByKeyboard(u"itemSearchField"_s, QString()));

        // The variants dialog lists the templates the site sent.
        QVERIFY(window.click(u"itemVariants"_s));
        QTRY_VERIFY(window.find(u"variantTemplate"_s));
        QTRY_COMPARE(window.find(u"variantTemplate"_s)->property("options").toStringList().size(), 3);
        QVERIFY(window.click(u"itemDialogClose"_s));
        QTRY_VERIFY(!window.find(u"variantTemplate"_s));

        // A batch item at 15.00 with its batch, priced by the server; reopened, the editor shows the batch
        // and its expiry, and the same batch chosen again leaves the rate and the total alone.
        QVERIFY(idle());
        QVERIFY(scanCode(window, u"629000000010"_s));
        QTRY_COMPARE(cart().lines().size(), 2);
        QTRY_VERIFY(window.find(u"editorBatch"_s));
        QVERIFY(window.typeByKeyboard(u"editorBatch"_s, u"B-10-1"_s));
        QTRY_COMPARE(window.find(u"editorExpiryDate"_s)->property("text").toString(), u"2030-12-31"_s);
        // Enter takes the batch and saves the line.
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY(!window.find(u"cartLineEditor"_s));
        QVERIFY(idle());
        QTRY_VERIFY_WITH_TIMEOUT(sales->validated.value(), TestWaits::Bound);
        const double total = cart().grandTotal();
        QCOMPARE(cart().lines().at(1)->enteredRate(), 15.0);
        window.find(u"cartLine1"_s)->forceActiveFocus();
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY(window.find(u"cartLineEditor"_s));
        QCOMPARE(window.find(u"editorBatch"_s)->property("text").toString(), u"B-10-1"_s);
        QCOMPARE(window.find(u"editorExpiryDate"_s)->property("text").toString(), u"2030-12-31"_s);
        // Typed again, the batch is taken again as the keys leave it (the save waits for its price).
        QVERIFY(window.typeByKeyboard(u"editorBatch"_s, u"B-10-1"_s));
        // This profile lets nobody edit the rate: the editor shows it as the price.
        QTRY_VERIFY2(text(window, u"editorPrice"_s).contains(u"15.00"_s), qPrintable(text(window, u"editorPrice"_s)));
        // A minus sign cannot be typed; a lone point is no quantity, refused in words, and the editor stays.
        QVERIFY(window.typeByKeyboard(u"editorQuantity"_s, u"-3"_s));
        QCOMPARE(text(window, u"editorQuantity"_s), u"3"_s);
        QVERIFY(window.typeByKeyboard(u"editorQuantity"_s, u"."_s));
        QVERIFY(window.activateByKeyboard(u"editorSave"_s));
        QTRY_VERIFY(window.find(u"editorQuantityError"_s));
        QCOMPARE(text(window, u"editorQuantityError"_s), u"Enter a quantity above zero."_s);
        QVERIFY(window.find(u"cartLineEditor"_s));
        QVERIFY(window.typeByKeyboard(u"editorQuantity"_s, u"1"_s));
        QVERIFY(window.activateByKeyboard(u"editorSave"_s));
        QTRY_VERIFY(!window.find(u"cartLineEditor"_s));
        QVERIFY(idle());
        QTRY_VERIFY_WITH_TIMEOUT(sales->validated.value(), TestWaits::Bound);
        QCOMPARE(cart().lines().at(1)->enteredRate(), 15.0);
        QCOMPARE(cart().grandTotal(), total);

        // A notice shown while a dialog is open is drawn above the dialog's shade.
        window.find(u"salesTransactionScreen"_s)->forceActiveFocus();
        QTest::keyClick(window.window, Qt::Key_D, Qt::AltModifier);
        QTRY_VERIFY(window.find(u"transactionDiscountAmount"_s));
        Toasts::instance()->showToast(u"Checked"_s);
        QTRY_VERIFY(noticesAbove(window, u"transactionDiscountDialog"_s));
        QVERIFY(window.click(u"transactionDiscountCancel"_s));
        QTRY_VERIFY(!window.find(u"transactionDiscountAmount"_s));
        QVERIFY2(window.warnings.isEmpty(), qPrintable(window.warnings.join(u'\n')));
    }

    void aReturnPaysBackOnlyInTheWaysReturnsAllow()
    {
        m_environment.localizations().updateLanguageAndReloadApp(u"ar"_s);
        Client client(m_environment);
        RootWindow &window = client.window;
        QSignalSpy controllers(&client.modules.modules, &PosModules::salesControllerMade);
        QVERIFY(signIn(client));
        const NoticesShown notices;

        // The returns module asks for the supervisor's code: a wrong one is refused with a notice above the
        // dialog's shade, the right one opens the way without announcing a submission.
        QVERIFY(window.activateByKeyboard(u"feature_VexaPOS_Returns"_s));
        QTRY_VERIFY(window.find(u"oneTimeCodeInput"_s));
        const QString right = OneTimeCodeAnswers::codeStillCurrentWhenTyped({ReturnsKey, 30});
        QVERIFY(window.type(u"oneTimeCodeInput"_s, right == u"000000"_s ? u"111111"_s : u"000000"_s));
        QTRY_VERIFY(notices.messages().contains(localized(u"invalid_otp"_s)));
        QVERIFY(noticesAbove(window, u"oneTimeCodeDialog"_s));
        QVERIFY(window.type(u"oneTimeCodeInput"_s, OneTimeCodeAnswers::codeStillCurrentWhenTyped({ReturnsKey, 30})));
        QTRY_VERIFY(!window.find(u"oneTimeCodeInput"_s));
        QCOMPARE(notices.messages(), QStringList{localized(u"invalid_otp"_s)});

        // Behind a new shift, an item returned: of the profile's cash and card, only cash pays it back.
        QTRY_COMPARE(window.topScreen(), u"openShiftScreen"_s);
        QTRY_VERIFY(window.find(u"profile_Main POS"_s));
        QVERIFY(window.activateByKeyboard(u"profile_Main POS"_s));
        QTRY_VERIFY(window.find(u"openingAmount_Cash"_s));
        QVERIFY(window.activateByKeyboard(u"start_shift_button"_s));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"master_data_loader_ok_button"_s), TestWaits::Bound);
        QVERIFY(window.activateByKeyboard(u"master_data_loader_ok_button"_s));
        QTRY_COMPARE(window.topScreen(), u"salesTransactionScreen"_s);
        auto *returns = qobject_cast<SalesTransactionController *>(controllers.at(0).at(0).value<QObject *>());
        QVERIFY(returns);
        QCOMPARE(returns->transactionType(), TransactionType::Returns);
        auto *screen = window.find(u"salesTransactionScreen"_s)->property("sales").value<SalesScreenController *>();
        const auto idle = [screen] { return TestWaits::waitFor([screen] { return !screen->busy(); }, TestWaits::Bound); };
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"itemCard0"_s), TestWaits::Bound);
        QVERIFY(scanCode(window, u"629000000003"_s));
        QTRY_COMPARE(returns->currentTransaction().cart.lines().size(), 1);
        QVERIFY(idle());
        window.find(u"salesTransactionScreen"_s)->forceActiveFocus();
        QTest::keyClick(window.window, Qt::Key_V, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(returns->validated.value(), TestWaits::Bound);
        QTRY_VERIFY(window.find(u"checkoutButton"_s) && window.find(u"checkoutButton"_s)->isEnabled());
        QTest::keyClick(window.window, Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(window.find(u"paymentMethod_0"_s));
        QCOMPARE(window.find(u"paymentMethod_0"_s)->property("text").toString(), u"Cash"_s);
        QVERIFY(!window.find(u"paymentMethod_1"_s));
        QVERIFY2(window.warnings.isEmpty(), qPrintable(window.warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestTillFlows)
#include "tst_till_flows.moc"
