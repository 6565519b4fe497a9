// The sales screen's secondary roads in the real client against the demo site, by keyboard: held sales
// listed and resumed; the sale's offers chosen and applied, and a line's offers; the notes, the
// needs-review tick and the due date from the date chooser. Landscape in English, portrait in Arabic.

#include "app/app_localizations.h"
#include "app/pos_modules.h"
#include "app/toasts.h"
#include "client_under_test.h"
#include "fake_site.h"
#include "pos_demo_site.h"
#include "pos_v3/components/sales_screen_controller.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/pos_session.h"
#include "pos_v3/sales_transaction_view_model.h"
#include "pos_v3/transactions/sales_transaction_controller.h"
#include "root_window.h"
#include "test_environment.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
const QString Password = u"secret"_s;
} // namespace

class TestSalesScreenClient : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    std::optional<FakeSite> m_site;
    int m_userNumber = 0;

    using Client = ClientUnderTest;

    static QString text(RootWindow &window, const QString &name)
    {
        QQuickItem *item = window.find(name);
        return item ? item->property("text").toString() : u"<missing %1>"_s.arg(name);
    }

    /// Focuses the control and presses Return on it.
    static bool press(RootWindow &window, const QString &name)
    {
        QQuickItem *item = window.find(name);
        if (!item) {
            return false;
        }
        item->forceActiveFocus();
        QTest::keyClick(window.window, Qt::Key_Return);
        return true;
    }

    /// Ctrl or Alt with a key, as the screen's keyboard map hears it; false when the focus is elsewhere.
    static bool chord(RootWindow &window, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QQuickItem *screen = window.find(u"salesTransactionScreen"_s);
        if (!QTest::qWaitFor([&] { return screen->isAncestorOf(window.window->activeFocusItem()); })) {
            return false;
        }
        QTest::keyClick(window.window, key, modifiers);
        return true;
    }

    /// The portrait screen's floating button opened and its entry pressed, by keyboard.
    static bool floatingEntry(RootWindow &window, const QString &entry)
    {
        if (!press(window, u"expandableFabOpen"_s)
            || !QTest::qWaitFor([&] { return window.find(entry) && window.find(entry)->isEnabled(); })) {
            return false;
        }
        return press(window, entry);
    }

    /// Signed in as a user of its own, the sales screen opened behind a new shift over the downloaded store;
    /// the screen's controller.
    SalesTransactionController *openSales(Client &client)
    {
        RootWindow &window = client.window;
        QSignalSpy controllers(&client.modules.modules, &PosModules::salesControllerMade);
        const QString userId = u"screen-%1@example.com"_s.arg(++m_userNumber);
        m_site->addUser(FakeUser::demo(userId, Password));
        const auto until = [](auto condition, int timeout = 20000) { return QTest::qWaitFor(condition, timeout); };
        const bool opened = signInThroughForm(window, m_site->url(), userId, Password)
            && window.activateByKeyboard(u"feature_VexaPOS_Sales"_s)
            && until([&] { return window.topScreen() == u"openShiftScreen"_s && window.find(u"profile_Main POS"_s); })
            && window.activateByKeyboard(u"profile_Main POS"_s)
            && until([&] { return window.find(u"openingAmount_Cash"_s) != nullptr; })
            && window.activateByKeyboard(u"start_shift_button"_s)
            && until([&] { return window.find(u"master_data_loader_ok_button"_s) != nullptr; }, 30000)
            && window.activateByKeyboard(u"master_data_loader_ok_button"_s)
            && until([&] { return window.topScreen() == u"salesTransactionScreen"_s; })
            && until([&] { return window.find(u"itemCard0"_s) != nullptr; }, 30000);
        return opened && controllers.size() == 1
            ? qobject_cast<SalesTransactionController *>(controllers.at(0).at(0).value<QObject *>())
            : nullptr;
    }

    static SalesScreenController *screenOf(RootWindow &window)
    {
        return window.find(u"salesTransactionScreen"_s)->property("sales").value<SalesScreenController *>();
    }

    /// Waits until no long operation dims the screen and no notice lies over it.
    static bool idle(RootWindow &window)
    {
        SalesScreenController *screen = screenOf(window);
        return QTest::qWaitFor([screen] { return !screen->busy() && Toasts::instance()->rowCount() == 0; }, 20000);
    }

    /// The search emptied, then the scanner types the code and Enter into the field.
    static bool scan(RootWindow &window, const QString &code)
    {
        if (!idle(window) || !window.typeByKeyboard(u"itemSearchField"_s, QString())) {
            return false;
        }
        for (const QChar c : code) {
            QTest::sendKeyEvent(QTest::Click, window.window, Qt::Key_unknown, c, Qt::NoModifier);
        }
        QTest::keyClick(window.window, Qt::Key_Return);
        return idle(window);
    }

    /// Enter on the catalogue's first card: one more line.
    static bool addFirstItem(RootWindow &window)
    {
        if (!idle(window) || !window.find(u"itemCard0"_s)) {
            return false;
        }
        window.find(u"itemCard0"_s)->forceActiveFocus();
        QTest::keyClick(window.window, Qt::Key_Return);
        return idle(window);
    }

private Q_SLOTS:
    void initTestCase() { setDatabasesPath(m_environment.tempPath()); }

    void init()
    {
        m_site.emplace();
        addPosEndpoints(*m_site);
        QVERIFY(m_site->start());
    }

    void cleanup()
    {
        m_environment.localizations().updateLanguageAndReloadApp(u"en"_s);
        m_site.reset();
    }

    void layouts_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("landscape, English") << QSize(1366, 768) << u"en"_s;
        QTest::newRow("portrait, Arabic") << QSize(400, 800) << u"ar"_s;
    }

    void heldSalesAreListedAndResumed_data() { layouts_data(); }

    void heldSalesAreListedAndResumed()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        const bool landscape = size.width() > size.height();
        m_environment.localizations().updateLanguageAndReloadApp(language);
        Client client(m_environment);
        RootWindow &window = client.window;
        window.window->resize(size);
        SalesTransactionController *sales = openSales(client);
        QVERIFY(sales);
        const auto lines = [sales] { return sales->currentTransaction().cart.lines().size(); };

        // No held sale yet: the list says so.
        QVERIFY(idle(window));
        QVERIFY(landscape ? chord(window, Qt::Key_H, Qt::ControlModifier) : floatingEntry(window, u"fabHeldTransactions"_s));
        QTRY_VERIFY(window.find(u"heldMessage"_s));
        QCOMPARE(text(window, u"heldMessage"_s), AppLocalizations::instance()->translate(u"no_held_transactions"_s));
        QVERIFY(press(window, u"heldClose"_s));
        QTRY_VERIFY(!window.find(u"heldTransactionsDialog"_s));

        // A sale of two lines held (Ctrl+S, or the hold button) and the next one started empty.
        QVERIFY(addFirstItem(window));
        QVERIFY(addFirstItem(window));
        QTRY_VERIFY(lines() >= 1);
        const auto heldLines = lines();
        QTRY_VERIFY(window.find(u"holdButton"_s) && window.find(u"holdButton"_s)->isEnabled());
        QVERIFY(landscape ? chord(window, Qt::Key_S, Qt::ControlModifier) : press(window, u"holdButton"_s));
        QTRY_VERIFY(window.find(u"questionDialogAccept"_s));
        QVERIFY(window.activateByKeyboard(u"questionDialogAccept"_s, Qt::Key_Space));
        QTRY_COMPARE(lines(), 0);

        // Listed as "local number - customer - shift id" (the server never saw it); Return on it resumes it.
        QVERIFY(idle(window));
        QVERIFY(landscape ? chord(window, Qt::Key_H, Qt::ControlModifier) : floatingEntry(window, u"fabHeldTransactions"_s));
        QTRY_VERIFY(window.find(u"heldRow_0"_s));
        QVERIFY(!window.find(u"heldRow_1"_s));
        const QStringList parts = window.find(u"heldRow_0"_s)->property("title").toString().split(u" - "_s);
        QCOMPARE(parts.size(), 3);
        QVERIFY2(QRegularExpression(u"^\\d+$"_s).match(parts.at(0)).hasMatch(), qPrintable(parts.at(0)));
        QVERIFY(!parts.at(1).isEmpty());
        QCOMPARE(parts.at(2), sales->session().openShift().id);
        QVERIFY(!window.find(u"heldRow_0"_s)->property("selected").toBool());
        QVERIFY(window.tabTo(u"heldRow_0"_s));
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY(!window.find(u"heldTransactionsDialog"_s));
        QTRY_COMPARE(lines(), heldLines);

        // The resumed sale left the held list: the app bar's button opens it empty.
        QVERIFY(idle(window));
        QVERIFY(press(window, u"heldTransactions"_s));
        QTRY_VERIFY(window.find(u"heldMessage"_s));
        QTest::keyClick(window.window, Qt::Key_Escape);
        QTRY_VERIFY(!window.find(u"heldTransactionsDialog"_s));
        QVERIFY2(window.warnings.isEmpty(), qPrintable(window.warnings.join(u'\n')));
    }

    void offersAreChosenAndApplied_data() { layouts_data(); }

    void offersAreChosenAndApplied()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        const bool landscape = size.width() > size.height();
        m_environment.localizations().updateLanguageAndReloadApp(language);
        Client client(m_environment);
        RootWindow &window = client.window;
        window.window->resize(size);
        SalesTransactionController *sales = openSales(client);
        QVERIFY(sales);
        const auto &cart = [sales]() -> const POSCart & { return sales->currentTransaction().cart; };
        SalesScreenController *screen = screenOf(window);

        // Demo item 1 is offered a free gift, which the server's validation brings.
        QVERIFY(!screen->offers()->canShow());
        QVERIFY(scan(window, u"629000000001"_s));
        QTRY_COMPARE(cart().lines().size(), 1);
        QVERIFY(landscape ? chord(window, Qt::Key_V, Qt::AltModifier) : press(window, u"validateButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(screen->offers()->canShow(), 10000);
        QCOMPARE(screen->offers()->summaryText(), SalesOffers::summary(1, 0));
        if (landscape) {
            QTRY_COMPARE(text(window, u"offerSummary"_s), SalesOffers::summary(1, 0));
            QCOMPARE(text(window, u"cartCount"_s),
                     AppLocalizations::instance()->translate(u"items_pieces"_s) + u" : 1 / 1.0"_s);
        }

        // The line's own offers, read only.
        QTRY_VERIFY(window.find(u"cartLineOffers0"_s) && window.find(u"cartLineOffers0"_s)->isEnabled());
        QVERIFY(press(window, u"cartLineOffers0"_s));
        QTRY_VERIFY(window.find(u"lineOffersDialog"_s));
        QVERIFY(press(window, u"itemDialogClose"_s));
        QTRY_VERIFY(!window.find(u"lineOffersDialog"_s));

        // The list: in the side pane ("show_offers"), or in a sheet (the floating button's entry).
        QVERIFY(idle(window));
        QVERIFY(landscape ? press(window, u"showOffersButton"_s) : floatingEntry(window, u"fabShowOffers"_s));
        QTRY_VERIFY(window.find(u"offerCard_0"_s));
        QVERIFY(!window.find(u"offerCard_0"_s)->property("applied").toBool());
        QVERIFY(window.tabTo(u"offerCard_0"_s));
        QTest::keyClick(window.window, Qt::Key_Space);
        QTRY_VERIFY(window.find(u"offerCard_0"_s)->property("applied").toBool());
        QCOMPARE(text(window, u"offerSummary"_s), SalesOffers::summary(1, 1));
        QVERIFY(press(window, u"applyOffer"_s));

        // Applied: the server gives the free line; the side pane keeps its list, the sheet closes.
        QTRY_VERIFY_WITH_TIMEOUT(cart().lines().size() == 2 && cart().lines().at(1)->values().isGivenItem, 10000);
        QVERIFY(idle(window));
        QCOMPARE(screen->offers()->appliedCount(), 1);
        if (landscape) {
            QVERIFY(window.find(u"offersList"_s));
            QVERIFY(press(window, u"offersClose"_s));
            QTRY_VERIFY(window.find(u"itemSearchField"_s));
        } else {
            QTRY_VERIFY(!window.find(u"offersList"_s));
        }
        QVERIFY2(window.warnings.isEmpty(), qPrintable(window.warnings.join(u'\n')));
    }

    void notesNeedsReviewAndDueDateGoWithTheSale_data() { layouts_data(); }

    void notesNeedsReviewAndDueDateGoWithTheSale()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        const bool landscape = size.width() > size.height();
        m_environment.localizations().updateLanguageAndReloadApp(language);
        Client client(m_environment);
        RootWindow &window = client.window;
        window.window->resize(size);
        SalesTransactionController *sales = openSales(client);
        QVERIFY(sales);
        // Portrait shows the customer's credit under the customer box.
        if (!landscape) {
            QTRY_VERIFY(text(window, u"customerCredit"_s).startsWith(AppLocalizations::instance()->translate(u"available_credit"_s)));
        }

        QVERIFY(addFirstItem(window));
        QVERIFY(landscape ? chord(window, Qt::Key_V, Qt::AltModifier) : press(window, u"validateButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(sales->validated.value(), 10000);
        QVERIFY(idle(window));
        QVERIFY(landscape ? chord(window, Qt::Key_C, Qt::AltModifier) : press(window, u"checkoutButton"_s));
        QTRY_VERIFY(window.find(u"needsReview"_s));

        // The tick by Space, the notes typed, the due date moved a day on in the date chooser.
        QVERIFY(window.tabTo(u"needsReview"_s));
        QTest::keyClick(window.window, Qt::Key_Space);
        QTRY_VERIFY(sales->needsReview.value());
        QVERIFY(window.typeByKeyboard(u"notesField"_s, u"Deliver after noon"_s));
        QTRY_COMPARE(sales->notes.value(), u"Deliver after noon"_s);
        const QDate today = QDate::fromString(text(window, u"dueDateText"_s), u"yyyy-MM-dd"_s);
        QVERIFY(today.isValid());
        QVERIFY(window.activateByKeyboard(u"dueDateBox"_s));
        QTRY_VERIFY(window.find(u"dateChooserOk"_s));
        QVERIFY(window.tabTo(u"dayWheel"_s));
        QTest::keyClick(window.window, Qt::Key_Down);
        QVERIFY(window.activateByKeyboard(u"dateChooserOk"_s, Qt::Key_Space));
        QTRY_VERIFY(!window.find(u"dateChooser"_s));
        QTRY_VERIFY(QDate::fromString(text(window, u"dueDateText"_s), u"yyyy-MM-dd"_s) > today);
        QCOMPARE(sales->dueDateText.value(), text(window, u"dueDateText"_s));
        QVERIFY2(window.warnings.isEmpty(), qPrintable(window.warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestSalesScreenClient)
#include "tst_sales_screen_client.moc"
