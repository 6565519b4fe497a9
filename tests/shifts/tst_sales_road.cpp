// The main road of a cashier in the real client window against the fake site, by keyboard and pointer:
// sign in, open the sales module behind a new shift, find items by search and by a scanned code, change
// a quantity and a discount, choose a customer, validate, pay by card and in cash with change, print the
// receipt, start the next sale, hold one and resume it; then a sale with the network cut is stored,
// printed as a real PDF and reaches the server once when the network is back; the shift closes. The site's
// invoice PDF, read back as text, carries the lines, tax and totals the screen showed. The same
// road again in a portrait window in Arabic, by keyboard; and a sale made and paid with keys alone. Last,
// against the demo site program as scripts/run starts it: a credit sale above the customer's limit is
// refused naming the limit its card shows and goes through within it, a customer is made, the site and the
// client are stopped and started again, the next customer made takes the next number, a box sold offline is
// booked by the site at the box's price once the network is back, and the same shift closes with the sale
// counted.

#include "shift_site.h"

#include "app/core/app_localizations.h"
#include "app/app_state.h"
#include "app/core/toasts.h"
#include "app/pos_modules.h"
#include "client_under_test.h"
#include "fake_sync_ledger.h"
#include "memory_secure_store.h"
#include "pdf/headless_browser.h"
#include "pdf_text.h"
#include "pos_v3/transactions/landscape/sales_screen_controller.h"
#include "pos_demo_site.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/transactions/sales_transaction_controller.h"
#include "pos_v3/transactions/sales_transaction_states.h"
#include "root_window.h"
#include "sales_screen_steps.h"
#include "test_environment.h"
#include "test_waits.h"
#include "typed_numbers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
const QString Password = u"secret"_s;

/// The sale that reached the server or the offline queue.
std::optional<POSTransaction> submittedSale(SalesTransactionController &sales)
{
    auto state = std::dynamic_pointer_cast<TransactionSubmittedState>(sales.currentTransaction().state.value());
    return state ? std::optional(state->transaction) : std::nullopt;
}

/// The demo site program started as scripts/run starts it, keeping what it books in a file of its own; killed
/// when it goes.
class DemoSiteProgram
{
public:
    explicit DemoSiteProgram(QString statePath)
        : m_statePath(std::move(statePath))
    {
    }
    DemoSiteProgram(const DemoSiteProgram &) = delete;
    DemoSiteProgram &operator=(const DemoSiteProgram &) = delete;
    ~DemoSiteProgram() { kill(); }

    /// Starts it on the port (0: a free one); its address once it serves, empty when it stopped instead.
    QUrl start(quint16 port)
    {
        m_process.start(QString::fromUtf8(VEXA_DEMO_SITE_PROGRAM),
                        {u"--port"_s, QString::number(port), u"--state"_s, m_statePath});
        if (!TestWaits::waitFor([this] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; },
                             TestWaits::Bound)
            || !m_process.canReadLine()) {
            return {};
        }
        // "Demo site at http://127.0.0.1:8765  (user id: demo, password: demo)"
        return QUrl(QString::fromUtf8(m_process.readLine()).section(u' ', 3, 3));
    }

    /// Ends it as a crash or a power cut would: nothing is written on the way out.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    /// The ids of the customers its file holds.
    [[nodiscard]] QStringList storedCustomers() const
    {
        QStringList ids;
        for (const QJsonValue &customer : sections().value(u"customers"_s)[u"customers"_s].toArray()) {
            ids.append(customer[u"id"_s].toString());
        }
        return ids;
    }

    /// The grand total of the invoice it booked for the sale of this local id, as its file holds it.
    [[nodiscard]] std::optional<double> bookedGrandTotal(const QString &localId) const
    {
        for (const QJsonValue &invoice : sections().value(u"invoices"_s).toArray()) {
            if (invoice[u"submitted"_s].toBool() && invoice[u"local_id"_s].toString() == localId) {
                return invoice[u"answer"_s][u"grand_total"_s].toDouble();
            }
        }
        return std::nullopt;
    }

private:
    [[nodiscard]] QJsonObject sections() const
    {
        QFile file(m_statePath);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QJsonDocument::fromJson(file.readAll()).object().value(u"sections"_s).toObject();
    }

    QString m_statePath;
    QProcess m_process;
};
}

class TestSalesRoad : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    FakeSite m_site;
    FakeSyncLedger m_ledger;
    HeadlessBrowser m_browser;

    struct Client : ClientUnderTest {
        Client(TestEnvironment &environment, HtmlToPdfRenderer &browser)
            : ClientUnderTest(environment, &browser)
        {
            modules.printer.session.browser = PrinterService::findSystemBrowser();
        }
    };

    static QString text(RootWindow &window, const QString &name)
    {
        QQuickItem *item = window.find(name);
        return item ? item->property("text").toString() : u"<missing %1>"_s.arg(name);
    }

    /// Alt, Ctrl or Shift with a key, as the keyboard map hears it (on release); false when the keyboard
    /// focus is not on the sales screen.
    static bool chord(RootWindow &window, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QQuickItem *screen = window.find(u"salesTransactionScreen"_s);
        if (!TestWaits::waitFor([&] {
                QQuickItem *focus = window.window->activeFocusItem();
                return focus == screen || screen->isAncestorOf(focus);
            })) {
            return false;
        }
        QTest::keyClick(window.window, key, modifiers);
        return true;
    }

    /// Clicks the control once no notice lies over the screen (a tap on a notice closes the notice).
    static bool clickWhenClear(RootWindow &window, const QString &name)
    {
        return TestWaits::waitFor([] { return Toasts::instance()->rowCount() == 0; }, TestWaits::Bound) && window.click(name);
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

    /// The search emptied by its end button (by keyboard), then the scanner types the code and Enter into the field.
    static bool scan(RootWindow &window, const QString &code)
    {
        if (!text(window, u"itemSearchField"_s).isEmpty()
            && (!press(window, u"itemSearchEnd"_s)
                || !TestWaits::waitFor([&window] { return text(window, u"itemSearchField"_s).isEmpty(); }, TestWaits::Bound))) {
            return false;
        }
        window.find(u"itemSearchField"_s)->forceActiveFocus();
        for (const QChar c : code) {
            QTest::sendKeyEvent(QTest::Click, window.window, Qt::Key_unknown, c, Qt::NoModifier);
        }
        QTest::keyClick(window.window, Qt::Key_Return);
        return true;
    }

    enum class Opening { Pointer, Shortcut, Tab };

    /// Chooses the demo customer of this number: the customer box opened by pointer, by Alt+S or by Tab
    /// and Return, the name typed into the search, the row taken by keyboard.
    static bool chooseCustomer(RootWindow &window, int number, Opening opening)
    {
        const QString tile = window.find(u"selectedCustomerTile"_s) ? u"selectedCustomerTile"_s : u"customerSelectorTile"_s;
        const QString row = u"customerRow_CUST-%1"_s.arg(number, 5, 10, QChar(u'0'));
        const bool opened = opening == Opening::Pointer ? clickWhenClear(window, tile)
            : opening == Opening::Shortcut              ? chord(window, Qt::Key_S, Qt::AltModifier)
                                                        : window.activateByKeyboard(tile);
        if (!opened || !TestWaits::waitFor([&] { return window.find(u"pagedSelectorSearch"_s) != nullptr; })
            || !window.typeByKeyboard(u"pagedSelectorSearch"_s, u"Demo customer %1"_s.arg(number))
            || !TestWaits::waitFor([&] { return window.find(row) != nullptr; }, TestWaits::Bound)) {
            return false;
        }
        window.find(row)->forceActiveFocus();
        QTest::keyClick(window.window, Qt::Key_Return);
        return TestWaits::waitFor([&] { return !window.find(u"customerSearchDialog"_s); });
    }

    bool signIn(Client &client, const QString &userId)
    {
        m_site.addUser(FakeUser::demo(userId, Password));
        return signInThroughForm(client.window, m_site.url(), userId, Password);
    }

    /// Tabs to the control through the whole portrait screen (the catalogue's cards and the cart's rows
    /// come first) and presses Space on it.
    static bool tabAndPress(RootWindow &window, const QString &name)
    {
        if (!window.tabTo(name, 200)) {
            return false;
        }
        QTest::keyClick(window.window, Qt::Key_Space);
        return true;
    }

    /// A customer made in the form of the customer box's add button, by keyboard; its id once the form closed.
    static std::optional<QString> createCustomer(RootWindow &window, SalesTransactionController &sales,
                                                 const QString &name, const QString &phone)
    {
        if (!window.tabTo(u"addCustomerButton"_s, 200)) {
            return std::nullopt;
        }
        QTest::keyClick(window.window, Qt::Key_Space);
        if (!TestWaits::waitFor([&window] { return window.find(u"customerNameField"_s) != nullptr; })
            || !window.typeByKeyboard(u"customerNameField"_s, name)
            || !window.typeByKeyboard(u"customerPhone_0Number"_s, phone)
            || !window.activateByKeyboard(u"customerFormSave"_s)
            || !TestWaits::waitFor([&] {
                   const auto customer = sales.currentTransaction().selectedCustomer.value();
                   return !window.find(u"customerFormSave"_s) && customer && customer->title == name;
               }, TestWaits::Bound)) {
            return std::nullopt;
        }
        return sales.currentTransaction().selectedCustomer.value()->id;
    }

    /// The message of the error dialog shown, closed by keyboard; empty when none shows.
    static QString closeErrorDialog(RootWindow &window)
    {
        if (!TestWaits::waitFor([&window] { return window.find(u"errorDialogOk"_s) != nullptr; }, TestWaits::Bound)) {
            return {};
        }
        const QObject *dialog = window.window->findChild<QObject *>(u"errorDialog"_s);
        const QString message = dialog ? dialog->property("message").toString() : QString();
        window.find(u"errorDialogOk"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window.window, Qt::Key_Return);
        return TestWaits::waitFor([&window] { return window.find(u"errorDialogOk"_s) == nullptr; }) ? message : QString();
    }

    /// The sales module opened by keyboard behind a new shift, its master data loaded.
    static bool openSalesBehindANewShift(RootWindow &window)
    {
        const auto until = [](auto condition, int timeout = 20000) { return TestWaits::waitFor(condition, timeout); };
        return window.activateByKeyboard(u"feature_VexaPOS_Sales"_s)
            && until([&] { return window.topScreen() == u"openShiftScreen"_s && window.find(u"profile_Main POS"_s); })
            && window.activateByKeyboard(u"profile_Main POS"_s)
            && until([&] { return window.find(u"openingAmount_Cash"_s) != nullptr; })
            && window.activateByKeyboard(u"start_shift_button"_s)
            && until([&] { return window.find(u"master_data_loader_ok_button"_s) != nullptr; }, 30000)
            && window.activateByKeyboard(u"master_data_loader_ok_button"_s)
            && until([&] { return window.topScreen() == u"salesTransactionScreen"_s; }, 30000);
    }

    /// Closes the shift from the sales screen, by keyboard, back to the home screen.
    static bool closeTheShift(RootWindow &window)
    {
        const auto until = [](auto condition, int timeout = 20000) { return TestWaits::waitFor(condition, timeout); };
        return press(window, u"closeShift"_s) && until([&] { return window.topScreen() == u"closeShiftScreen"_s; })
            && window.activateByKeyboard(u"closeShiftButton"_s)
            && until([&] { return window.find(u"questionDialogAccept"_s) != nullptr; })
            && window.activateByKeyboard(u"questionDialogAccept"_s, Qt::Key_Space)
            && until([&] { return window.topScreen() == u"homeScreen"_s; }, 10000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!PrinterService::findSystemBrowser().isEmpty(), "chromium is missing: run scripts/setup");
        setDatabasesPath(m_environment.tempPath());
        addPosEndpoints(m_site);
        m_site.setDocumentsRendered(true);
        m_ledger.install(m_site);
        QVERIFY(m_site.start());
    }

    void cleanup() { m_environment.localizations().updateLanguageAndReloadApp(u"en"_s); }

    void aCashierSellsHoldsSellsOfflineAndClosesTheShift()
    {
        Client client(m_environment, m_browser);
        RootWindow &window = client.window;
        QSignalSpy controllers(&client.modules.modules, &PosModules::salesControllerMade);
        const auto &documents = client.modules.printer.dialog.documents;
        const QStringList &titles = client.modules.printer.dialog.titles;
        QVERIFY(signIn(client, u"road@example.com"_s));

        QVERIFY(openSalesBehindANewShift(window));
        QCOMPARE(controllers.size(), 1);
        auto *sales = qobject_cast<SalesTransactionController *>(controllers.at(0).at(0).value<QObject *>());
        QVERIFY(sales);
        const auto cart = [sales]() -> const POSCart & { return sales->currentTransaction().cart; };
        auto *screen = window.find(u"salesTransactionScreen"_s)->property("sales").value<SalesScreenController *>();
        QVERIFY(screen);
        // The screen takes no input while the server validates a change.
        const auto idle = [screen] { return TestWaits::waitFor([screen] { return !screen->busy(); }, TestWaits::Bound); };
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"itemCard0"_s), TestWaits::Bound);

        // By search: the name typed, Enter on the card found; by a scanned code: the code and Enter.
        QVERIFY(window.typeByKeyboard(u"itemSearchField"_s, u"Demo item 99"_s));
        QTRY_VERIFY(window.find(u"itemCard0"_s) && !window.find(u"itemCard1"_s));
        window.find(u"itemCard0"_s)->forceActiveFocus();
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_COMPARE(cart().lines().size(), 1);
        QVERIFY(idle());
        // The card's details action shows the item beside the cart; the close icon brings the catalogue back.
        window.find(u"itemCard0"_s)->forceActiveFocus();
        QVERIFY(window.activateByKeyboard(u"itemDetails0"_s));
        QTRY_COMPARE(text(window, u"itemDetailsTitle"_s), u"Demo item 99"_s);
        QVERIFY(window.activateByKeyboard(u"itemDetailsClose"_s));
        QTRY_VERIFY(window.find(u"itemSearchField"_s));
        QVERIFY(scan(window, u"629000000002"_s));
        QTRY_COMPARE(cart().lines().size(), 2);
        QCOMPARE(cart().lines().at(1)->item().id, demoItemCode(2));

        // The second line's quantity and discount in its editor.
        QTRY_VERIFY(window.find(u"cartLine1"_s));
        QVERIFY(idle());
        window.find(u"cartLine1"_s)->forceActiveFocus();
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY(window.find(u"cartLineEditor"_s));
        QVERIFY(window.typeByKeyboard(u"editorQuantity"_s, u"3"_s));
        QVERIFY(window.typeByKeyboard(u"editorDiscountPercent"_s, u"10"_s));
        QVERIFY(window.activateByKeyboard(u"editorSave"_s));
        QTRY_VERIFY(!window.find(u"cartLineEditor"_s));
        QCOMPARE(cart().lines().at(1)->enteredQuantity(), 3.0);
        QVERIFY(cart().lines().at(1)->enteredDiscountValue() > 0);

        // A customer, then the server's validation (Alt+V).
        QVERIFY(idle());
        QVERIFY(chooseCustomer(window, 2, Opening::Pointer));
        QTRY_COMPARE(text(window, u"selectedCustomerName"_s), u"Demo customer 2"_s);
        QVERIFY(idle());
        QVERIFY(chord(window, Qt::Key_V, Qt::AltModifier));
        QTRY_VERIFY_WITH_TIMEOUT(sales->validated.value(), TestWaits::Bound);

        // Checkout: 10 by card, the rest plus 5 in cash, which comes back as change.
        QTRY_VERIFY(window.find(u"checkoutButton"_s) && window.find(u"checkoutButton"_s)->isEnabled());
        QVERIFY(chord(window, Qt::Key_C, Qt::AltModifier));
        QTRY_VERIFY(window.find(u"paymentMethod_1"_s));
        const double due = cart().grandTotal();
        QVERIFY(clickWhenClear(window, u"paymentMethod_1"_s));
        QVERIFY(window.typeByKeyboard(u"paidAmountField"_s, u"10"_s));
        QVERIFY(clickWhenClear(window, u"paymentMethod_0"_s));
        QVERIFY(window.typeByKeyboard(u"paidAmountField"_s, QString::number(due - 10 + 5, 'f', 2)));
        QTRY_COMPARE(window.find(u"remainingAmount"_s)->property("amount").toString(), u"5.00"_s);
        // Turned to portrait and back, the window keeps the sale, its payments and what was typed.
        for (const QSize size : {QSize(400, 800), QSize(1280, 800)}) {
            window.window->resize(size);
            QTRY_COMPARE(window.find(u"portraitPane"_s)->property("active").toBool(), size.width() < size.height());
            QTRY_VERIFY(window.find(u"remainingAmount"_s));
            QCOMPARE(window.find(u"remainingAmount"_s)->property("amount").toString(), u"5.00"_s);
            QCOMPARE(cart().lines().size(), 2);
        }
        // What the screen shows of the sale: each line's amount, the tax, the grand total.
        QStringList shown;
        for (const CartLinePtr &line : cart().lines()) {
            shown.append(QString::number(line->lineTotal(), 'f', 2));
        }
        shown << QString::number(cart().totalTaxes(), 'f', 2) << QString::number(due, 'f', 2);
        QVERIFY(press(window, u"payButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"reprintButton"_s), TestWaits::Bound);
        const auto submitted = submittedSale(*sales);
        QVERIFY(submitted);
        QCOMPARE(submitted->changeAmount, 5.0);
        // The server's invoice printed as its PDF, then its delivery note, each dialog saying which.
        QTRY_VERIFY(!documents.isEmpty());
        QVERIFY(documents.constLast().startsWith("%PDF"));
        const QString number = submitted->serverId.value_or(QString());
        QTRY_COMPARE(titles, (QStringList{u"Print — Receipt "_s + number, u"Print — Delivery note "_s + number}));
        const QString invoice = readPdf(documents.constFirst()).text;
        QVERIFY2(invoice.contains(u"Sales invoice "_s + number) && invoice.contains(u"Demo customer 2"_s), qPrintable(invoice));
        for (const QString &figure : std::as_const(shown)) {
            QVERIFY2(invoice.contains(figure), qPrintable(figure + u" is missing from:\n"_s + invoice));
        }

        // The next sale, then a sale held and resumed from the held list.
        QVERIFY(idle());
        QVERIFY(chord(window, Qt::Key_N, Qt::AltModifier));
        QTRY_COMPARE(cart().lines().size(), 0);
        QVERIFY(idle());
        QVERIFY(scan(window, u"629000000001"_s));
        QTRY_COMPARE(cart().lines().size(), 1);
        QVERIFY(idle());
        QVERIFY(chooseCustomer(window, 3, Opening::Shortcut));
        QTRY_VERIFY(window.find(u"holdButton"_s)->isEnabled());
        QVERIFY(chord(window, Qt::Key_S, Qt::ControlModifier));
        QTRY_VERIFY(window.find(u"questionDialogAccept"_s));
        QVERIFY(window.activateByKeyboard(u"questionDialogAccept"_s, Qt::Key_Space));
        QTRY_COMPARE(cart().lines().size(), 0);
        QVERIFY(chord(window, Qt::Key_H, Qt::ControlModifier));
        QTRY_VERIFY(window.find(u"heldRow_0"_s));
        QVERIFY(press(window, u"heldRow_0"_s));
        QTRY_COMPARE(cart().lines().size(), 1);
        QCOMPARE(text(window, u"selectedCustomerName"_s), u"Demo customer 3"_s);

        // The network goes. The cashier switches the till offline (the resumed sale goes after the
        // question) and makes the same sale there: it is stored, and its receipt made from the profile's
        // template through the browser.
        const int printedOnline = documents.size();
        client.modules.reachability->reachable = false;
        client.modules.reachability->report(false);
        QVERIFY(press(window, u"onlineToggle"_s));
        QTRY_VERIFY(window.find(u"questionDialogAccept"_s));
        QVERIFY(window.activateByKeyboard(u"questionDialogAccept"_s, Qt::Key_Space));
        QTRY_VERIFY(!window.find(u"validateButton"_s));
        QTRY_COMPARE(cart().lines().size(), 0);
        QVERIFY(idle());
        QVERIFY(scan(window, u"629000000001"_s));
        QTRY_COMPARE(cart().lines().size(), 1);
        QVERIFY(idle());
        QVERIFY(chooseCustomer(window, 3, Opening::Shortcut));
        QVERIFY(idle());
        QVERIFY(chord(window, Qt::Key_C, Qt::AltModifier));
        QTRY_VERIFY(window.find(u"paymentMethod_0"_s));
        QVERIFY(clickWhenClear(window, u"paymentMethod_0"_s));
        QVERIFY(window.typeByKeyboard(u"paidAmountField"_s, u"50"_s));
        QVERIFY(press(window, u"payButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"reprintButton"_s), TestWaits::Bound);
        const auto offline = submittedSale(*sales);
        QVERIFY(offline && offline->posTransactionId);
        const QString offlineId = *offline->posTransactionId;
        QTRY_VERIFY_WITH_TIMEOUT(documents.size() > printedOnline, TestWaits::Bound);
        QVERIFY(documents.constLast().startsWith("%PDF"));
        QCOMPARE(titles.constLast(), u"Print — Receipt "_s + offlineId);
        QVERIFY(!m_ledger.stored().contains(offlineId));

        // Back online: it goes up once.
        client.modules.reachability->reachable = true;
        client.modules.reachability->report(true);
        QTRY_VERIFY_WITH_TIMEOUT(m_ledger.stored().contains(offlineId), TestWaits::Bound);
        QTest::qWait(500); // time for a second upload, were one made
        QCOMPARE(m_ledger.uploadCounts().value(offlineId), 1);

        // The shift closes from the sales screen.
        QVERIFY(press(window, u"clearButton"_s));
        QTRY_COMPARE(cart().lines().size(), 0);
        QVERIFY(idle());
        QVERIFY(closeTheShift(window));
        QTRY_VERIFY2(titles.constLast().startsWith(u"Print — Shift report "_s), qPrintable(titles.constLast()));
        QVERIFY2(window.warnings.isEmpty(), qPrintable(window.warnings.join(u'\n')));
    }

    void aCashierSellsInPortraitInArabic()
    {
        m_environment.localizations().updateLanguageAndReloadApp(u"ar"_s);
        Client client(m_environment, m_browser);
        RootWindow &window = client.window;
        window.window->resize(400, 800);
        QSignalSpy controllers(&client.modules.modules, &PosModules::salesControllerMade);
        const auto &documents = client.modules.printer.dialog.documents;
        const QStringList &titles = client.modules.printer.dialog.titles;
        QVERIFY(signIn(client, u"portrait@example.com"_s));
        QVERIFY(openSalesBehindANewShift(window));
        QTRY_COMPARE(controllers.size(), 1);
        auto *sales = qobject_cast<SalesTransactionController *>(controllers.at(0).at(0).value<QObject *>());
        QVERIFY(sales);
        const auto cart = [sales]() -> const POSCart & { return sales->currentTransaction().cart; };
        auto *screen = window.find(u"salesTransactionScreen"_s)->property("sales").value<SalesScreenController *>();
        QVERIFY(screen);
        const auto idle = [screen] { return TestWaits::waitFor([screen] { return !screen->busy(); }, TestWaits::Bound); };
        QTRY_VERIFY(window.find(u"portraitPane"_s) && window.find(u"portraitPane"_s)->property("active").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"itemCard0"_s), TestWaits::Bound);
        // Mirrored and in Arabic: the search field stands right of its buttons.
        const auto centreX = [&window](const QString &name) {
            QQuickItem *item = window.find(name);
            return item->mapToScene({item->width() / 2, 0}).x();
        };
        QVERIFY(centreX(u"itemSearchField"_s) > centreX(u"itemAdvancedSearch"_s));
        QCOMPARE(text(window, u"checkoutButton"_s), localized(u"pos_checkout_landscape"_s));
        QVERIFY(text(window, u"checkoutButton"_s) != u"pos_checkout_landscape"_s);

        // By search and by a scanned code.
        QVERIFY(window.typeByKeyboard(u"itemSearchField"_s, u"Demo item 99"_s));
        QTRY_VERIFY(window.find(u"itemCard0"_s) && !window.find(u"itemCard1"_s));
        QVERIFY(press(window, u"itemCard0"_s));
        QTRY_COMPARE(cart().lines().size(), 1);
        QVERIFY(idle());
        QVERIFY(scan(window, u"629000000002"_s));
        QTRY_COMPARE(cart().lines().size(), 2);

        // The quantity and the discount in the line's sheet, typed on an Arabic keyboard under the client's
        // own Arabic locale: its digits and decimal separator are read as 0-9 and the point.
        QCOMPARE(QLocale().decimalPoint(), u"٫"_s);
        QTRY_VERIFY(window.find(u"cartLine1"_s));
        QVERIFY(idle());
        QVERIFY(press(window, u"cartLine1"_s));
        QTRY_VERIFY(window.find(u"editorQuantity"_s));
        QVERIFY(window.typeByKeyboard(u"editorQuantity"_s, arabicKeyboardNumber(u"3"_s)));
        QCOMPARE(text(window, u"editorQuantity"_s), u"3"_s);
        QVERIFY(window.typeByKeyboard(u"editorDiscountPercent"_s, arabicKeyboardNumber(u"4.50"_s)));
        QCOMPARE(text(window, u"editorDiscountPercent"_s), u"4.50"_s);
        QVERIFY(window.activateByKeyboard(u"editorSave"_s));
        QTRY_COMPARE(cart().lines().at(1)->enteredQuantity(), 3.0);
        QCOMPARE(cart().lines().at(1)->enteredDiscountPercent(), 4.5);
        QTRY_VERIFY(!window.find(u"editorQuantity"_s));

        // A customer, the server's validation, then all in cash with 5 back.
        QVERIFY(idle());
        QVERIFY(chooseCustomer(window, 4, Opening::Tab));
        QTRY_COMPARE(text(window, u"selectedCustomerName"_s), u"Demo customer 4"_s);
        // The customer's change went to the server already; the validate button is for a sale it has not seen.
        QVERIFY(idle());
        if (!sales->validated.value()) {
            QVERIFY(tabAndPress(window, u"validateButton"_s));
        }
        QTRY_VERIFY_WITH_TIMEOUT(sales->validated.value(), TestWaits::Bound);
        QTRY_VERIFY(window.find(u"checkoutButton"_s) && window.find(u"checkoutButton"_s)->isEnabled());
        QVERIFY(tabAndPress(window, u"checkoutButton"_s));
        QTRY_VERIFY(window.find(u"paymentMethod_0"_s));
        const double due = cart().grandTotal();
        QVERIFY(tabAndPress(window, u"paymentMethod_0"_s));
        // The paid amount takes digits and one point only.
        QVERIFY(window.typeByKeyboard(u"paidAmountField"_s, u"11a--+"_s));
        QCOMPARE(text(window, u"paidAmountField"_s), u"11"_s);
        const QString paid = QString::number(due + 5, 'f', 2);
        QVERIFY(window.typeByKeyboard(u"paidAmountField"_s, arabicKeyboardNumber(paid)));
        QCOMPARE(text(window, u"paidAmountField"_s), paid);
        QTRY_COMPARE(window.find(u"remainingAmount"_s)->property("amount").toString(), u"5.00"_s);
        QVERIFY(tabAndPress(window, u"payButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"reprintButton"_s), TestWaits::Bound);
        const auto submitted = submittedSale(*sales);
        QVERIFY(submitted);
        QCOMPARE(submitted->changeAmount, 5.0);
        // The server's invoice printed as its PDF.
        QTRY_VERIFY(!documents.isEmpty());
        QVERIFY(documents.constFirst().startsWith("%PDF"));
        const QString number = submitted->serverId.value_or(QString());
        QVERIFY(number.startsWith(u"SINV-"_s));
        const PdfText invoice = readPdf(documents.constFirst());
        QCOMPARE(invoice.title, u"Sales invoice "_s + number);
        QVERIFY2(invoice.text.contains(u"فاتورة مبيعات"_s), qPrintable(invoice.text));
        QTRY_COMPARE(titles, (QStringList{u"طباعة — إيصال "_s + number, u"طباعة — إذن التسليم "_s + number}));

        // The next sale.
        QVERIFY(idle());
        QVERIFY(tabAndPress(window, u"clearButton"_s));
        QTRY_VERIFY(!submittedSale(*sales));
        QCOMPARE(cart().lines().size(), 0);
        QTRY_VERIFY(window.find(u"itemSearchField"_s));
        // The next sale reads its customer's balance from the server first.
        QVERIFY(idle());

        QVERIFY(closeTheShift(window));
        QTRY_VERIFY2(titles.constLast().startsWith(u"طباعة — تقرير الوردية "_s), qPrintable(titles.constLast()));
        QVERIFY2(window.warnings.isEmpty(), qPrintable(window.warnings.join(u'\n')));
    }

    void aSaleIsSoldAndPaidByKeysAlone()
    {
        Client client(m_environment, m_browser);
        RootWindow &window = client.window;
        window.window->resize(1366, 768);
        QSignalSpy controllers(&client.modules.modules, &PosModules::salesControllerMade);
        QVERIFY(signIn(client, u"keys@example.com"_s));
        QVERIFY(openSalesBehindANewShift(window));
        QTRY_COMPARE(controllers.size(), 1);
        auto *sales = qobject_cast<SalesTransactionController *>(controllers.at(0).at(0).value<QObject *>());
        QVERIFY(sales);
        const auto cart = [sales]() -> const POSCart & { return sales->currentTransaction().cart; };
        auto *screen = window.find(u"salesTransactionScreen"_s)->property("sales").value<SalesScreenController *>();
        QVERIFY(screen);
        const auto idle = [screen] { return TestWaits::waitFor([screen] { return !screen->busy(); }, TestWaits::Bound); };
        const auto typeKeys = [&window](const QString &typed) {
            for (const QChar c : typed) {
                QTest::sendKeyEvent(QTest::Click, window.window, Qt::Key_unknown, c, Qt::NoModifier);
            }
        };
        const auto focused = [&window](const QString &name) {
            QQuickItem *item = window.find(name);
            return item && item->hasActiveFocus();
        };
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"itemCard0"_s), TestWaits::Bound);

        // Alt+F, a name and Enter: the single result goes into the cart, and the field empties for the next.
        QVERIFY(chord(window, Qt::Key_F, Qt::AltModifier));
        QTRY_VERIFY(focused(u"itemSearchField"_s));
        typeKeys(u"Demo item 99"_s);
        // A hand pauses before Enter; keys and Enter this fast would be a scanner's code.
        QTest::qWait(200);
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_COMPARE(cart().lines().size(), 1);
        QCOMPARE(cart().lines().constFirst()->item().title, u"Demo item 99"_s);
        QTRY_COMPARE(text(window, u"itemSearchField"_s), QString());
        QVERIFY(idle());

        // Alt+S from the search field opens the customer search and leaves no "s" behind.
        QVERIFY(focused(u"itemSearchField"_s));
        QVERIFY(chooseCustomer(window, 2, Opening::Shortcut));
        QTRY_COMPARE(text(window, u"selectedCustomerName"_s), u"Demo customer 2"_s);
        QCOMPARE(text(window, u"itemSearchField"_s), QString());

        // Tab to the cart's row: it shows that it has the focus; the main keyboard's "+" (Shift and "=")
        // adds one.
        QVERIFY(idle());
        QVERIFY(window.tabTo(u"cartLine0"_s));
        QTRY_VERIFY(focused(u"cartLine0"_s));
        auto *background = window.find(u"cartLine0"_s)->property("background").value<QQuickItem *>();
        QVERIFY(background);
        QVERIFY(background->property("border").value<QObject *>()->property("width").toReal() > 0);
        QTest::keyClick(window.window, Qt::Key_Plus, Qt::ShiftModifier);
        QTRY_COMPARE(cart().lines().constFirst()->enteredQuantity(), 2.0);

        // Alt+V, then Alt+C: the caret waits in the amount field; the amount typed and Enter pay.
        QVERIFY(idle());
        if (!sales->validated.value()) {
            QVERIFY(chord(window, Qt::Key_V, Qt::AltModifier));
        }
        QTRY_VERIFY_WITH_TIMEOUT(sales->validated.value(), TestWaits::Bound);
        QTRY_VERIFY(screen->canCheckout());
        QVERIFY(chord(window, Qt::Key_C, Qt::AltModifier));
        QTRY_VERIFY(focused(u"paidAmountField"_s));
        const double due = cart().grandTotal();
        const QString paid = QString::number(due + 5, 'f', 2);
        QTest::keyClick(window.window, Qt::Key_A, Qt::ControlModifier);
        typeKeys(paid);
        QTRY_COMPARE(window.find(u"remainingAmount"_s)->property("amount").toString(), u"5.00"_s);
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"reprintButton"_s), TestWaits::Bound);
        const auto submitted = submittedSale(*sales);
        QVERIFY(submitted);
        QCOMPARE(submitted->changeAmount, 5.0);
        double stored = 0;
        for (const POSPayment &payment : submitted->payments) {
            stored += payment.amount;
        }
        QCOMPARE(QString::number(stored, 'f', 2), paid);
        QCOMPARE(text(window, u"paidAmountField"_s), paid);
        QVERIFY2(window.warnings.isEmpty(), qPrintable(window.warnings.join(u'\n')));
    }

    void theDemoSiteAndTheClientStartedAgainGoOn()
    {
        const QTemporaryDir folder;
        DemoSiteProgram site(folder.filePath(u"state.json"_s));
        const QUrl url = site.start(0);
        QVERIFY(url.port() > 0);
        // The session lasts in a keyring of the test's own, as the preferences and the database last in theirs.
        const MemorySecureStore keyring;
        QString firstCustomer;
        {
            Client client(m_environment, m_browser);
            RootWindow &window = client.window;
            window.window->resize(1366, 768);
            QSignalSpy controllers(&client.modules.modules, &PosModules::salesControllerMade);
            QVERIFY(signInThroughForm(window, url, u"demo"_s, u"demo"_s));
            QVERIFY(openSalesBehindANewShift(window));
            QTRY_COMPARE(controllers.size(), 1);
            auto *sales = qobject_cast<SalesTransactionController *>(controllers.at(0).at(0).value<QObject *>());
            QVERIFY(sales);
            const auto cart = [sales]() -> const POSCart & { return sales->currentTransaction().cart; };
            const auto idle = [&window] { return salesScreenIdle(window); };
            const auto card = [&window](int index) {
                QQuickItem *item = window.find(u"customerCard_%1"_s.arg(index));
                return item ? item->property("value").toString() : QString();
            };
            QTRY_VERIFY_WITH_TIMEOUT(window.find(u"itemCard0"_s), TestWaits::Bound);

            // 20 each of two items at 44.00 for demo customer 2, whose card shows the credit limit.
            for (const auto &[code, line] : {std::pair{u"629000000039"_s, u"cartLine0"_s}, std::pair{u"629000000079"_s, u"cartLine1"_s}}) {
                QVERIFY(idle());
                QVERIFY(scan(window, code));
                QTRY_VERIFY(window.find(line));
                QVERIFY(idle());
                window.find(line)->forceActiveFocus();
                QTest::keyClick(window.window, Qt::Key_Return);
                QTRY_VERIFY(window.find(u"cartLineEditor"_s));
                QVERIFY(window.typeByKeyboard(u"editorQuantity"_s, u"20"_s));
                QVERIFY(window.activateByKeyboard(u"editorSave"_s));
                QTRY_VERIFY(!window.find(u"cartLineEditor"_s));
            }
            QTRY_COMPARE(cart().grandTotal(), 1760.0);
            QVERIFY(idle());
            QVERIFY(chooseCustomer(window, 2, Opening::Pointer));
            QTRY_VERIFY(card(5).toDouble() > 0);
            const double limit = card(5).toDouble();
            QCOMPARE(card(4).toDouble(), limit);
            QVERIFY(idle());
            QVERIFY(chord(window, Qt::Key_V, Qt::AltModifier));
            QTRY_VERIFY_WITH_TIMEOUT(sales->validated.value(), TestWaits::Bound);
            QTRY_VERIFY(window.find(u"checkoutButton"_s) && window.find(u"checkoutButton"_s)->isEnabled());
            QVERIFY(chord(window, Qt::Key_C, Qt::AltModifier));
            QTRY_VERIFY(window.find(u"paymentMethod_0"_s));
            QVERIFY(clickWhenClear(window, u"paymentMethod_0"_s));
            // 700 in cash leaves 1060 on credit, above the limit: refused, naming the limit the card shows.
            QVERIFY(window.typeByKeyboard(u"paidAmountField"_s, u"700"_s));
            QVERIFY(press(window, u"payButton"_s));
            QCOMPARE(closeErrorDialog(window), AppLocalizations::instance()->valueOfFormat(
                                                   u"exceeded_credit_limit_format"_s, {u"1060"_s, QString::number(limit)}));
            // 800 leaves 960, within it: sold, and the card's available credit is what is left of the limit.
            QVERIFY(window.typeByKeyboard(u"paidAmountField"_s, u"800"_s));
            QVERIFY(press(window, u"payButton"_s));
            QTRY_VERIFY_WITH_TIMEOUT(window.find(u"reprintButton"_s), TestWaits::Bound);
            QTRY_COMPARE(card(4).toDouble(), limit - 960);

            // The next sale's customer is one made here.
            QVERIFY(idle());
            QVERIFY(chord(window, Qt::Key_N, Qt::AltModifier));
            QTRY_COMPARE(cart().lines().size(), 0);
            QVERIFY(idle());
            const auto made = createCustomer(window, *sales, u"Amal Saleh"_s, u"0507777771"_s);
            QVERIFY(made);
            firstCustomer = *made;
            QVERIFY2(window.warnings.isEmpty(), qPrintable(window.warnings.join(u'\n')));
            // Killed, and the client stopped.
            site.kill();
        }

        // Both started again: the client from what it stored, the site from its file.
        QCOMPARE(site.start(url.port()), url);
        Client client(m_environment, m_browser);
        RootWindow &window = client.window;
        window.window->resize(1366, 768);
        QSignalSpy controllers(&client.modules.modules, &PosModules::salesControllerMade);
        const auto &documents = client.modules.printer.dialog.documents;
        const QStringList &titles = client.modules.printer.dialog.titles;
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"feature_VexaPOS_Sales"_s), TestWaits::Bound);
        QVERIFY(window.activateByKeyboard(u"feature_VexaPOS_Sales"_s));
        QTRY_COMPARE_WITH_TIMEOUT(window.topScreen(), u"salesTransactionScreen"_s, TestWaits::Bound);
        QTRY_COMPARE(controllers.size(), 1);
        auto *sales = qobject_cast<SalesTransactionController *>(controllers.at(0).at(0).value<QObject *>());
        QVERIFY(sales);
        QVERIFY(salesScreenIdle(window));

        // The next customer made takes the next number: the site still has the first.
        const auto second = createCustomer(window, *sales, u"Badr Saleh"_s, u"0507777772"_s);
        QVERIFY(second);
        QVERIFY2(*second != firstCustomer, qPrintable(*second));
        const QStringList kept = site.storedCustomers();
        QVERIFY2(kept.contains(firstCustomer) && kept.contains(*second), qPrintable(kept.join(u' ')));

        // With the network gone, one box of demo item 4 (twelve at 9.00) is sold offline at 108.00, paid by
        // card; once the network is back the site books it at 108.00, as the online road would.
        auto cart = [sales]() -> const POSCart & { return sales->currentTransaction().cart; };
        QVERIFY(salesScreenIdle(window));
        client.modules.reachability->reachable = false;
        client.modules.reachability->report(false);
        // The customer made is the sale's: the switch asks first.
        QVERIFY(press(window, u"onlineToggle"_s));
        QTRY_VERIFY(window.find(u"questionDialogAccept"_s));
        QVERIFY(window.activateByKeyboard(u"questionDialogAccept"_s, Qt::Key_Space));
        QTRY_VERIFY(!window.find(u"validateButton"_s));
        QVERIFY(salesScreenIdle(window));
        QVERIFY(scan(window, u"629000000004"_s));
        QTRY_COMPARE(cart().lines().size(), 1);
        QVERIFY(salesScreenIdle(window));
        QVERIFY(press(window, u"cartLine0"_s));
        QTRY_VERIFY(window.find(u"editorSave"_s));
        QVERIFY(chooseUnitAndSave(window, u"Box"_s));
        QTRY_COMPARE(cart().grandTotal(), 108.0);
        // The VAT of 108.00 is 14.09 of it.
        QCOMPARE(cart().netTotal(), 93.91);
        QCOMPARE(cart().totalTaxes(), 14.09);
        QVERIFY(salesScreenIdle(window));
        QVERIFY(chord(window, Qt::Key_C, Qt::AltModifier));
        QTRY_VERIFY(window.find(u"paymentMethod_1"_s));
        QVERIFY(clickWhenClear(window, u"paymentMethod_1"_s));
        QVERIFY(window.typeByKeyboard(u"paidAmountField"_s, u"108"_s));
        QVERIFY(press(window, u"payButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"reprintButton"_s), TestWaits::Bound);
        const auto offline = submittedSale(*sales);
        QVERIFY(offline && offline->posTransactionId);
        QCOMPARE(offline->grandTotal, 108.0);
        client.modules.reachability->reachable = true;
        client.modules.reachability->report(true);
        QTRY_COMPARE_WITH_TIMEOUT(site.bookedGrandTotal(*offline->posTransactionId), std::optional(108.0),
                                  TestWaits::Bound);
        QVERIFY(press(window, u"clearButton"_s));
        QTRY_COMPARE(cart().lines().size(), 0);

        // The shift opened before the restart closes, its report counting the sale: 100 to open with and
        // 800 taken in cash.
        QVERIFY(salesScreenIdle(window));
        QVERIFY(closeTheShift(window));
        QTRY_VERIFY2(!titles.isEmpty() && titles.constLast().startsWith(u"Print — Shift report "_s),
                     qPrintable(titles.join(u'\n')));
        const PdfText report = readPdf(documents.constLast());
        QCOMPARE(report.title, u"Closing report SHIFT-0001"_s);
        QVERIFY2(report.text.contains(u"900.00"_s), qPrintable(report.text));
        QVERIFY2(window.warnings.isEmpty(), qPrintable(window.warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestSalesRoad)
#include "tst_sales_road.moc"
