// The quotation page's panes over a real quotation controller against the fake site, driven by the
// keyboard: the cart area waits for a customer, the customer's cards and credit, the transaction
// discount (online only), the offers of a validation ticked and applied, a submitted quotation closed to
// change, and the stored quotations' list; in both orientations and in Arabic, with no QML warning.

#include "pos_v3/quotation/screens/quotation_desk.h"

#include "printer_fakes.h"
#include "sales_controller_fakes.h"
#include "sales_fixtures.h"

#include "api/models/money.h"
#include "app/core/app_dialogs.h"
#include "app/core/app_localizations.h"
#include "app/core/toasts.h"
#include "configuration/connectivity/app_offline_controller.h"
#include "fake_quotations.h"
#include "fake_reachability.h"
#include "fake_site.h"
#include "pos_v3/transactions/landscape/sales_screen_controller.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/database/repositories/pos_customer_repository.h"
#include "pos_v3/database/repositories/pos_item_repository.h"
#include "pos_v3/database/repositories/pos_profile_setting_repository.h"
#include "pos_v3/models/customer_models.h"
#include "pos_v3/models/stock_models.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/quotation/cubit/quotation_cubit.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/transactions/sales_transaction_controller.h"
#include "test_environment.h"
#include "test_waits.h"
#include "view_harness.h"
#include "wait_for_task.h"

#include <algorithm>
#include <QAccessible>
#include <QJsonDocument>
#include <QQmlProperty>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
const QUrl ScreenUrl(u"qrc:/qt/qml/VexaSell/Quotation/QuotationScreen.qml"_s);
// The tests pick their layout branch by comparing the size with this constant exactly, so a size
// such as 720x1280 takes the portrait branch.
const QSize Landscape(1280, 800);
const QSize Portrait(400, 800);

// Turns a model into an answer of the fake site: the model is written by the application's own
// JSON writer, parsed back into a JSON object and wrapped in the envelope. A test thus sets fields
// on the model instead of spelling out JSON keys.
template<typename Model>
FakeResponse modelAnswer(const Model &model)
{
    return FakeResponse::envelope(QJsonDocument::fromJson(writeJsonModel(model).toJson()).object());
}

// Starts from the shared sales fixture and overrides only what these tests look at. The one unit
// of measure has factor 1 and the rate is the given price, so the amounts stay easy to follow.
POSItem item(const QString &code, double price)
{
    POSItem item = salesItem();
    item.id = code;
    item.title = u"Title of "_s + code;
    item.priceListRate = price;
    item.uoms = {{code, u"Unit"_s, 1}};
    item.quantity = 100;
    return item;
}

// These namespace-scope items are built before main() makes the application object, so item() and
// the fixture it calls must not depend on one.
const POSItem First = item(u"ITEM-1"_s, 10);
const POSItem Gift = item(u"GIFT-1"_s, 1);

// Translates at the moment of the call, so an expected text follows the language then in force. A
// test that changes the language has to do so before it builds its expectations.
QString text(const QString &key)
{
    return AppLocalizations::instance()->translate(key);
}

// The defaults describe an online seller and cashier with a customer and the discount allowed. A
// test names only the fields it changes, and designated initialisers require them in the order
// declared here.
struct Options {
    ProfileUser user{true, true};
    bool online = true;
    bool grandTotalDiscount = true;
    bool withCustomer = true;
};
} // namespace

// Lets ProfileUser travel through a test data column. The macro specialises a Qt template, which
// is why it stands outside the anonymous namespace.
Q_DECLARE_METATYPE(ProfileUser)

class TestQuotationViews : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    // The site and its quotations are optional so that init() can build a fresh pair for each test
    // and cleanup() can drop them. Nothing stored or recorded in one test then reaches the next.
    std::optional<FakeSite> m_site;
    std::optional<FakeQuotations> m_quotations;
    // The sales controller receives this by reference, so it has to outlive m_controller. Both the
    // declaration order and cleanup() see to that.
    std::unique_ptr<AppOfflineController> m_offline;
    std::shared_ptr<POSSession> m_session;
    SilentCartDialogs m_cartDialogs;
    SilentCustomerDialogs m_customerDialogs;
    FakeSalesDialogs m_salesDialogs;
    std::unique_ptr<FakePrinter> m_printer;
    std::unique_ptr<SalesTransactionController> m_controller;
    std::unique_ptr<ViewHarness> m_harness;
    // Not owned: it is found among the children of the loaded screen and goes with it, so
    // cleanup() sets it to null right after the harness is reset.
    QuotationDesk *m_desk = nullptr;
    // Counts up with each controller made, giving the databases the names quotation-views-1,
    // quotation-views-2 and so on, so that a test does not open the store another test filled.
    int m_databaseNumber = 0;

    /// A loaded quotation controller over a store with the items and the customer, and the quotation
    /// page over it at that size.
    bool open(QSize size, const Options &options = {})
    {
        // The controller comes first because the page takes a pointer to it as an initial
        // property. The pointer carries no ownership: m_controller keeps the object, and the view
        // must be gone before it is reset.
        makeController(options);
        m_harness = std::make_unique<ViewHarness>();
        m_harness->window().resize(size);
        QQuickItem *screen = m_harness->load(ScreenUrl, {{u"controller"_s, QVariant::fromValue<QObject *>(m_controller.get())}});
        // A page that fails to load leaves only a null screen, so the QML warnings are printed
        // here. Otherwise the caller's QVERIFY would fail without showing the cause.
        if (!screen) {
            qWarning() << m_harness->warnings();
            return false;
        }
        screen->setSize(size);
        m_desk = screen->findChild<QuotationDesk *>();
        // The page loads its controller again: that load ends before a test goes on (or ends).
        return m_desk && m_desk->cubit() && TestWaits::waitFor([this] {
                   // Three things must hold together: the state is "loaded", no work is running,
                   // and the action bar exists. The state alone is not enough, because the
                   // controller was already loaded once before the page took it.
                   const QObject *sales = m_desk->salesObject();
                   return sales->property("stateName").toString() == "loaded"_L1 && !sales->property("busy").toBool()
                       && find(u"quotationActions"_s) != nullptr;
               });
    }

    // Builds the whole chain below the page: shift, database, session, stored data, then the
    // controller. The list test calls it directly, since it needs the controller without the
    // quotation page.
    void makeController(const Options &options)
    {
        POSOpenShift shift{u"SHIFT-1"_s, {}, {}};
        shift.profile.id = u"POS-1"_s;
        shift.profile.user = options.user;
        // Set for every test, so the rows that vary the user's flags all run with the cashier kept
        // apart from the sales user.
        shift.profile.separateCashierFromSalesUser = true;
        auto database = std::make_shared<POSDatabaseController>(u"quotation-views-%1"_s.arg(++m_databaseNumber));
        m_session = std::make_shared<POSSession>(shift, POSProfileData{}, database);
        // The session itself is given an empty profile. The filled one, with the discount
        // permission a row asks for, goes into the store, and it has to be there before load()
        // runs below.
        POSProfileData profile = salesProfile();
        profile.allowGrandTotalDiscount = options.grandTotalDiscount;
        // The inner wait yields the repository and the outer one waits for its save. Each step is
        // finished before the next begins, so the controller never loads from a half-filled store.
        waitForTask(waitForTask(database->getPOSProfileRepository()).savePOSProfileSetting(profile));
        // The gift is stored beside the bought item because the fake site's offer puts it in the
        // cart by its id.
        waitForTask(waitForTask(database->getPOSItemRepository()).saveItems({First, Gift}));
        waitForTask(waitForTask(database->getCustomerRepository()).saveCustomers({salesCustomer()}));
        // Only the transaction is told that it is offline. The connectivity object comes from
        // onlineController() in every test, so the offline row exercises the transaction's own
        // flag.
        m_session->resetCurrentTransaction(options.online);

        UserSessionData user;
        user.site = m_site->url();
        user.token = u"token"_s;
        user.userId = u"seller@example.com"_s;
        // The services are passed as references to members of this test object. The dialogs and
        // the printer live for the whole run, while the offline controller is renewed by init().
        m_controller = std::make_unique<SalesTransactionController>(
            m_session, TransactionType::Quotation, user,
            SalesTransactionController::Services{*m_offline, m_cartDialogs, m_customerDialogs, m_salesDialogs,
                                                 m_printer->service});
        // The load is complete before the customer is set, so the customer is put on a loaded
        // transaction.
        waitForTask(m_controller->load());
        if (options.withCustomer) {
            waitForTask(m_controller->updateCustomer(salesCustomer()));
        }
    }

    // Gives null when no item bears the name. The tests rely on that to tell a pane that is not
    // there from one that is merely hidden.
    [[nodiscard]] QQuickItem *find(const QString &objectName) const { return m_harness->find(objectName); }

    // False for an absent, a hidden and a disabled control alike, so a negated check does not say
    // which of them it was. Qt Quick counts the parents in both flags: a button inside a disabled
    // pane is disabled too.
    [[nodiscard]] bool enabled(const QString &objectName) const
    {
        QQuickItem *control = find(objectName);
        return control && control->isVisible() && control->isEnabled();
    }

    /// Gives the control the focus as Tab would and presses the key on it.
    bool press(const QString &objectName, Qt::Key key = Qt::Key_Return)
    {
        // A control outside the Tab order is refused, so a test cannot pass through something a
        // keyboard user could not reach. The result true means only that the key was sent; whether
        // it had an effect is for the caller to check, usually with a wait.
        QQuickItem *control = find(objectName);
        if (!control || !control->isVisible() || !control->activeFocusOnTab()) {
            qWarning() << "Not in the Tab order:" << objectName << control;
            return false;
        }
        control->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&m_harness->window(), key);
        return true;
    }

    [[nodiscard]] int shownLines() const
    {
        // A hidden or absent cart counts as 0 lines, the same as an empty one.
        QQuickItem *cart = find(u"cartList"_s);
        return cart && cart->isVisible() ? cart->property("count").toInt() : 0;
    }

    void addFirstItem()
    {
        // Goes to the controller directly and not through the search field. The page follows the
        // cart, so most callers wait for shownLines() to reach 1 before they go on.
        waitForTask(m_controller->addItemToCart(SearchItemResult{First, std::nullopt}));
    }

    /// Validated by keyboard against the fake site.
    bool validate()
    {
        // The steps are chained: without an enabled button no key is sent, and without the key
        // nothing is waited for. The server's part gets the longer limit, TestWaits::Bound.
        return TestWaits::waitFor([this] { return enabled(u"quotationValidate"_s); }) && press(u"quotationValidate"_s)
            && TestWaits::waitFor([this] { return m_desk->validated(); }, TestWaits::Bound);
    }

    [[nodiscard]] static bool mirrored(QQuickItem *item)
    {
        // LayoutMirroring is an attached property, which property() on the item does not find.
        // QQmlProperty resolves it by name in the item's QML context; if that fails the value is
        // invalid and reads as false.
        return QQmlProperty(item, u"LayoutMirroring.enabled"_s, qmlContext(item)).read().toBool();
    }

    [[nodiscard]] static QString accessibleName(QQuickItem *item)
    {
        // An item without an accessible interface gives an empty name, so unnamedControls()
        // reports it just like one whose name was left blank.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
        return accessible ? accessible->text(QAccessible::Name) : QString();
    }

    /// The shown controls that Tab reaches and a screen reader could not name.
    [[nodiscard]] QStringList unnamedControls() const
    {
        // Each entry reads objectName/className. Comparing the result with an empty list therefore
        // prints the offending controls when the check fails. Names made of spaces count as
        // missing.
        QStringList unnamed;
        const auto items = m_harness->window().contentItem()->findChildren<QQuickItem *>();
        for (QQuickItem *control : items) {
            if (control->isVisible() && control->isEnabled() && control->activeFocusOnTab()
                && accessibleName(control).trimmed().isEmpty()) {
                unnamed << control->objectName() + u'/' + QString::fromLatin1(control->metaObject()->className());
            }
        }
        return unnamed;
    }

    // Reads the messages in the toast model at this moment, so a toast still to come has to be
    // awaited by calling this again, as QTRY_VERIFY does.
    [[nodiscard]] QStringList toasts()
    {
        QStringList shown;
        Toasts &toasts = m_environment.toasts();
        for (int row = 0; row < toasts.rowCount(); ++row) {
            shown << toasts.data(toasts.index(row), Toasts::MessageRole).toString();
        }
        return shown;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The database folder is set before the first controller opens a database, which keeps the
        // tests' files in the temporary folder.
        setDatabasesPath(m_environment.tempPath());
        // One printer serves the whole run, unlike the site and the controller, which are renewed
        // for each test.
        m_printer = std::make_unique<FakePrinter>(*AppLocalizations::instance());
    }

    void init()
    {
        // The fake dialogs outlive a single test, so their records are emptied here. The offline
        // discount row leaves a message behind that a later check for "no message" would otherwise
        // find.
        m_salesDialogs.offlineOrErrors.clear();
        m_salesDialogs.confirmations.clear();
        m_site.emplace();
        m_quotations.emplace();
        // The limit of 10 percent leaves room for the 5 percent given in the discount test, and
        // ITEM-1 has the same rate, 10, on the site as in the local store.
        m_quotations->setPricing({.maxGrandTotalDiscountPercent = 10,
                                  .maxGrandTotalDiscountAmount = 50,
                                  .itemRates = {{u"ITEM-1"_s, 10}}});
        // A validation adds one piece of the gift. One bought piece thus comes back as two lines
        // and 2.0 pieces, and as one line again once the offer is unticked and applied.
        m_quotations->setGivenItemOffer(GivenItemOffer{u"Free gift"_s, Gift.id, 1, u"Unit"_s});
        m_quotations->install(*m_site);
        m_site->addEndpoint("POST", u"/api/method/vexa_pos.api.get_item_quick_info"_s,
                            [](const RecordedRequest &) { return modelAnswer(ItemQuickInfoOut{}); });
        // The available credit is the limit less what is unpaid: 500 - 120 = 380, the amount the
        // customer test expects on screen.
        m_site->addEndpoint("GET", u"/api/method/vexa_pos.api.get_customer_balance"_s, [](const RecordedRequest &) {
            POSCustomerBalanceOutputModel balance;
            balance.company = u"Demo Company"_s;
            balance.totalUnpaid = 120;
            balance.creditLimit = 500;
            return modelAnswer(balance);
        });
        // The endpoints are registered before the site starts. When this check fails, Qt Test does
        // not run the test function, so no test goes on without its site.
        QVERIFY(m_site->start());
        m_offline = onlineController();
    }

    // Takes things down from the user to the used: the page before the controller it points to,
    // the controller before the session and the offline controller, and the site last. Qt Test
    // calls this after a failed test too.
    void cleanup()
    {
        m_harness.reset();
        m_desk = nullptr;
        m_controller.reset();
        m_session.reset();
        m_offline.reset();
        m_quotations.reset();
        m_site.reset();
        // Puts English back, since a test may have ended in Arabic and the tests that follow do
        // not set a language.
        m_environment.localizations().updateLanguageAndReloadApp(u"en"_s);
    }

    void theCartAreaWaitsForACustomer_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<ProfileUser>("user");
        QTest::newRow("landscape") << Landscape << ProfileUser{false, true};
        QTest::newRow("portrait") << Portrait << ProfileUser{false, true};
        QTest::newRow("landscape, cashier") << Landscape << ProfileUser{true, false};
        QTest::newRow("portrait, cashier: no wait") << Portrait << ProfileUser{true, false};
    }

    void theCartAreaWaitsForACustomer()
    {
        QFETCH(QSize, size);
        QFETCH(ProfileUser, user);
        const bool landscape = size == Landscape;
        QVERIFY(open(size, Options{.user = user, .withCustomer = false}));
        // In portrait a cashier is not made to wait: without a customer, both the cart and the
        // catalogue are open from the start. In landscape the same user does wait, so that row
        // goes on below.
        if (!landscape && user.cashier) {
            QVERIFY(!find(u"quotationCartArea"_s)->property("disabled").toBool());
            QVERIFY(!find(u"quotationCatalogueArea"_s)->property("disabled").toBool());
            // A row that ends early checks for QML warnings itself, because the check at the end
            // of the test is not reached.
            VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
            return;
        }
        QSignalSpy errors(&m_environment.dialogs(), &AppDialogs::errorDialogRequested);
        // Answers each error dialog so that whoever asked for it can go on. The zero timer puts
        // the answer off until the signal's emission has returned, so the dialog is not closed
        // while it is still being requested.
        connect(&m_environment.dialogs(), &AppDialogs::errorDialogRequested, this,
                [this](int id) { QTimer::singleShot(0, this, [this, id] { m_environment.dialogs().errorDialogClosed(id); }); });

        // Landscape shows the empty cart's picture; the area is named by what it waits for.
        QCOMPARE(find(u"quotationEmptyCart"_s) && find(u"quotationEmptyCart"_s)->isVisible(), landscape);
        QCOMPARE(accessibleName(find(u"quotationCartArea"_s)), text(u"select_customer_first"_s));
        QVERIFY(!enabled(u"quotationValidate"_s));
        // Binding in landscape only; in portrait the second half makes it pass whatever the upload
        // button does.
        QVERIFY(!enabled(u"quotationUploadCsv"_s) || !landscape);

        // Space on it asks for the customer: the error dialog in landscape, a toast in portrait.
        QVERIFY(press(u"quotationCartArea"_s, Qt::Key_Space));
        if (landscape) {
            QTRY_COMPARE(errors.size(), 1);
            // The first argument of the signal is the dialog's id, the second its message.
            QCOMPARE(errors.first().at(1).toString(), text(u"select_customer_first"_s));
        } else {
            QTRY_VERIFY(toasts().contains(text(u"select_customer_first"_s)));
            QVERIFY(!find(u"quotationCatalogueArea"_s)->activeFocusOnTab() || errors.isEmpty());
            // In portrait the catalogue waits for the customer as well and is a Tab stop of its
            // own. Neither key press may open an error dialog there, hence the count of 0.
            QVERIFY(press(u"quotationCatalogueArea"_s, Qt::Key_Space));
            QCOMPARE(errors.size(), 0);
        }

        // With a customer and a line the area opens and "validate" is offered; the count reads 1 / 1.0.
        waitForTask(m_controller->updateCustomer(salesCustomer()));
        // The area is a Tab stop only while it waits for the customer. With the customer set it
        // leaves the Tab order, but validation stays closed until the cart has a line.
        QTRY_VERIFY(!find(u"quotationCartArea"_s)->activeFocusOnTab());
        QVERIFY(!enabled(u"quotationValidate"_s));
        addFirstItem();
        QTRY_COMPARE(shownLines(), 1);
        QTRY_VERIFY(enabled(u"quotationValidate"_s));
        // The first figure counts lines, the second the pieces on them.
        QCOMPARE(find(u"quotationPieces"_s)->property("text").toString(), text(u"items_pieces"_s) + u" : 1 / 1.0"_s);
        QVERIFY(!find(u"quotationEmptyCart"_s) || !find(u"quotationEmptyCart"_s)->isVisible());
        QCOMPARE(unnamedControls(), QStringList());
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void theCustomerIsShownWithItsCredit_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("landscape, English") << Landscape << u"en"_s;
        QTest::newRow("landscape, Arabic") << Landscape << u"ar"_s;
        QTest::newRow("portrait, English") << Portrait << u"en"_s;
        QTest::newRow("portrait, Arabic") << Portrait << u"ar"_s;
    }

    void theCustomerIsShownWithItsCredit()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        // The language is set before the page is built, so the page and the texts expected by
        // text() are in the same one.
        m_environment.localizations().updateLanguageAndReloadApp(language);
        QVERIFY(open(size));
        const bool arabic = language == "ar"_L1;
        QCOMPARE(mirrored(find(u"quotationScreen"_s)), arabic);
        if (size == Landscape) {
            // The cards: name, number, group, phone, available credit and credit limit, with the currency.
            QTRY_VERIFY(find(u"customerCard_5"_s));
            QCOMPARE(accessibleName(find(u"customerCard_0"_s)), text(u"customer_name"_s) + u": Amal Saleh"_s);
            QCOMPARE(accessibleName(find(u"customerCard_1"_s)), text(u"customer_number"_s) + u": CUST-1"_s);
            // The credit comes from the site's balance answer, so this first amount is awaited.
            // The limit in the next check arrives with the same answer and is read at once.
            QTRY_COMPARE(accessibleName(find(u"customerCard_4"_s)), text(u"available_credit"_s) + u": 380.00 SAR"_s);
            QCOMPARE(accessibleName(find(u"customerCard_5"_s)), text(u"credit_limit"_s) + u": 500.00 SAR"_s);
            // The cards are numbered from 0, so number 6 would be a seventh card.
            QVERIFY(!find(u"customerCard_6"_s));
            // The side pane sits at the reading start: left in English, right in Arabic.
            const qreal side = find(u"quotationSidePane"_s)->mapToScene({}).x();
            // Mapping each pane's own origin to the scene makes the two positions comparable,
            // whatever their parents are. In English the side pane has the smaller x, in Arabic
            // the larger.
            const qreal main = find(u"quotationMainPane"_s)->mapToScene({}).x();
            QCOMPARE(side < main, !arabic);
            QVERIFY(!find(u"quotationCustomerCredit"_s));
        } else {
            // Portrait has a single line instead of the cards: both amounts without the currency,
            // with three spaces between the two parts.
            QTRY_COMPARE(find(u"quotationCustomerCredit"_s)->property("text").toString(),
                         text(u"available_credit"_s) + u": 380.00   "_s + text(u"credit_limit"_s) + u": 500.00"_s);
            QVERIFY(!find(u"customerCard_0"_s));
        }
        if (size == Landscape) {
            // Cleared, the customer's own cards empty out.
            m_controller->currentTransaction().updateCustomer(std::nullopt);
            // The card stays and keeps its label and separator; only the value after the colon is
            // gone.
            QTRY_COMPARE(accessibleName(find(u"customerCard_0"_s)), text(u"customer_name"_s) + u": "_s);
        }
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void theTransactionDiscountIsGivenOnline_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<ProfileUser>("user");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("grandTotalDiscount");
        // "shown" says whether the button is visible, "active" whether it can be pressed. A button
        // without permission is shown but inert, while offline it stays active, since pressing it
        // is what brings up the explanation.
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("active");
        const ProfileUser seller{false, true};
        const ProfileUser cashier{true, false};
        QTest::newRow("landscape, seller") << Landscape << seller << true << true << true << true;
        QTest::newRow("landscape, cashier: absent") << Landscape << cashier << true << true << false << false;
        QTest::newRow("portrait, cashier: present") << Portrait << cashier << true << true << true << true;
        QTest::newRow("landscape, not allowed: inert") << Landscape << seller << true << false << true << false;
        QTest::newRow("portrait, not allowed: inert") << Portrait << seller << true << false << true << false;
        QTest::newRow("portrait, offline") << Portrait << seller << false << true << true << true;
    }

    void theTransactionDiscountIsGivenOnline()
    {
        QFETCH(QSize, size);
        QFETCH(ProfileUser, user);
        QFETCH(bool, online);
        QFETCH(bool, grandTotalDiscount);
        QFETCH(bool, shown);
        QFETCH(bool, active);
        QVERIFY(open(size, Options{.user = user, .online = online, .grandTotalDiscount = grandTotalDiscount}));
        addFirstItem();
        QTRY_COMPARE(shownLines(), 1);
        QQuickItem *button = find(u"quotationAddDiscount"_s);
        QCOMPARE(button && button->isVisible(), shown);
        QCOMPARE(enabled(u"quotationAddDiscount"_s), active);
        if (!active) {
            VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
            return;
        }
        QVERIFY(press(u"quotationAddDiscount"_s));
        if (!online) {
            // The discount needs the server: the offline dialog says so, and no discount dialog opens.
            QTRY_COMPARE(m_salesDialogs.offlineOrErrors, QStringList{text(u"discount_only_available_online"_s)});
            // Pending work is let through first, so a discount dialog that opened a moment late
            // would still be caught by the next check.
            m_harness->settle();
            QVERIFY(!m_harness->findObject(u"transactionDiscountDialog"_s));
            VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
            return;
        }
        // 5 % is saved on the cart and sent with the next validation.
        QTRY_VERIFY(m_harness->findObject(u"transactionDiscountDialog"_s));
        QTRY_VERIFY(find(u"transactionDiscountPercent"_s));
        QVERIFY(m_harness->typeText(u"transactionDiscountPercent"_s, u"5"_s));
        QVERIFY(press(u"transactionDiscountSave"_s));
        QTRY_VERIFY(!m_harness->findObject(u"transactionDiscountDialog"_s));
        // Read without a wait: by the time the dialog is gone, the discount has to be on the cart.
        QCOMPARE(m_controller->currentTransaction().cart.discountPercent(), 5.0);
        QVERIFY(validate());
        // The latest validation is the one just made. It shows that the discount reached the site
        // and did not stay in the local cart.
        QCOMPARE(m_quotations->validations().constLast().grandTotalDiscountPercentage, 5.0);
        QVERIFY(m_salesDialogs.offlineOrErrors.isEmpty());
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void theItemSearchHasTheKeysThroughValidation_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("landscape") << Landscape;
        QTest::newRow("portrait") << Portrait;
    }

    void theItemSearchHasTheKeysThroughValidation()
    {
        // The page opens with the focus in its item search; Alt+V validates, and the page, inert meanwhile,
        // gives the focus back where it was; Alt+F brings it to the search from anywhere on the page.
        QFETCH(QSize, size);
        QVERIFY(open(size));
        // Focus on an item inside the named one counts too, as a composite control may hand the
        // focus to an inner part.
        const auto focusIn = [this](const QString &name) {
            const QQuickItem *item = find(name);
            const QQuickItem *focus = m_harness->window().activeFocusItem();
            return item && focus && (focus == item || item->isAncestorOf(focus));
        };
        QTRY_VERIFY(focusIn(u"itemSearchField"_s));
        addFirstItem();
        QTRY_COMPARE(shownLines(), 1);
        QTRY_VERIFY(enabled(u"quotationValidate"_s));
        QTest::keyClick(&m_harness->window(), Qt::Key_V, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(m_desk->validated(), TestWaits::Bound);
        QTRY_VERIFY(focusIn(u"itemSearchField"_s));
        // The letter of the shortcut must not end up as typed text in the search field, which had
        // the focus when Alt+V was pressed.
        QCOMPARE(find(u"itemSearchField"_s)->property("text").toString(), QString());
        // The focus is moved to another control first. Were it still in the search field, the
        // check after Alt+F would pass even if the shortcut did nothing.
        find(u"quotationValidate"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&m_harness->window(), Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(focusIn(u"itemSearchField"_s));
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void theOffersOfAValidationAreTickedAndApplied()
    {
        QVERIFY(open(Landscape));
        addFirstItem();
        // Taken before the validation, while the total is still worked out locally. It is only
        // required to be there, not to differ from the server's.
        const QString localTotal = find(u"grandTotal"_s)->property("text").toString();
        QVERIFY(validate());

        // The server's lines and totals stand on screen: the bought line and the free gift.
        QTRY_COMPARE(shownLines(), 2);
        auto *sales = qobject_cast<SalesScreenController *>(m_desk->salesObject());
        QVERIFY(sales);
        QCOMPARE(find(u"grandTotal"_s)->property("text").toString(), sales->grandTotalText());
        QCOMPARE(find(u"quotationPieces"_s)->property("text").toString(), text(u"items_pieces"_s) + u" : 2 / 2.0"_s);
        QVERIFY(!localTotal.isEmpty());

        // The offers replace the catalogue, the applied one ticked.
        QVERIFY(enabled(u"quotationShowOffers"_s));
        QVERIFY(press(u"quotationShowOffers"_s));
        QTRY_VERIFY(find(u"quotationOffers"_s));
        QTRY_VERIFY(find(u"quotationOffer0"_s));
        QCOMPARE(find(u"quotationOffer0"_s)->property("text").toString(), u"Free gift"_s);
        QVERIFY(find(u"quotationOffer0"_s)->property("checked").toBool());
        QVERIFY(!find(u"itemList"_s) || !find(u"itemList"_s)->isVisible());
        QCOMPARE(unnamedControls(), QStringList());

        // Unticked and applied: the server drops the gift and the cart follows.
        QVERIFY(press(u"quotationOffer0"_s, Qt::Key_Space));
        QTRY_VERIFY(!find(u"quotationOffer0"_s)->property("checked").toBool());
        // Unticking changes only the choice. The gift's line stays in the cart until the choice is
        // applied, so there are still two lines here.
        QCOMPARE(shownLines(), 2);
        QVERIFY(press(u"quotationOffersApply"_s));
        // The line count has to be part of the condition: validated() may still be true from the
        // first validation, so on its own it would not show that the new answer has arrived.
        QTRY_VERIFY_WITH_TIMEOUT(m_desk->validated() && shownLines() == 1, TestWaits::Bound);
        QTRY_VERIFY(find(u"quotationOffer0"_s));
        // The offer is still listed after the server dropped the gift, now unticked, so it can be
        // chosen again.
        QVERIFY(!find(u"quotationOffer0"_s)->property("checked").toBool());
        // Makes sure that the line left over is the bought item and not the gift.
        QCOMPARE(m_controller->currentTransaction().cart.lines().constFirst()->item().id, First.id);

        // "close" returns to the catalogue.
        QVERIFY(press(u"quotationOffersClose"_s));
        QTRY_VERIFY(!find(u"quotationOffers"_s));
        QTRY_VERIFY(find(u"itemList"_s));
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void aSubmittedQuotationIsClosedToChange_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("landscape") << Landscape;
        QTest::newRow("portrait") << Portrait;
        QTest::newRow("portrait 720x1280") << QSize(720, 1280);
    }

    void aSubmittedQuotationIsClosedToChange()
    {
        QFETCH(QSize, size);
        const bool landscape = size == Landscape;
        QVERIFY(open(size));
        addFirstItem();
        QVERIFY(find(u"appBarSecondTitle"_s) == nullptr || !find(u"appBarSecondTitle"_s)->isVisible());
        QVERIFY(validate());
        // The site named the quotation: the screen says its number.
        const QString number = m_quotations->draftIds().constLast();
        QTRY_COMPARE(find(u"appBarSecondTitle"_s)->property("text").toString(), number);
        QVERIFY(find(u"appBarSecondTitle"_s)->isVisible());
        // A width equal to the implicit width means the number is shown in full, not cut short.
        // The check after it rules out that both are merely 0.
        QTRY_COMPARE(find(u"appBarSecondTitle"_s)->width(), find(u"appBarSecondTitle"_s)->implicitWidth());
        QVERIFY(find(u"appBarSecondTitle"_s)->width() > 0);
        QTRY_VERIFY(enabled(u"quotationSubmit"_s));
        QVERIFY(press(u"quotationSubmit"_s));
        QTRY_VERIFY_WITH_TIMEOUT(m_desk->submitted(), TestWaits::Bound);
        QCOMPARE(find(u"appBarSecondTitle"_s)->property("text").toString(), number);

        // Never sent twice, in either layout.
        QVERIFY(!enabled(u"quotationSubmit"_s));
        // The count is kept by quotation number, and an unknown number would give 0. Exactly 1
        // therefore proves both that the submission arrived and that it was not repeated.
        QCOMPARE(m_quotations->submissionCounts().value(number), 1);
        if (landscape) {
            // The content and the catalogue take no input until the page is cleared.
            QVERIFY(find(u"quotationContent"_s)->property("disabled").toBool());
            QVERIFY(find(u"quotationCatalogue"_s)->property("disabled").toBool());
            QVERIFY(!enabled(u"quotationDownloadTemplate"_s));
        } else {
            // Customer, catalogue and cart alike: "+" on the line is out of the Tab order and takes no click.
            QVERIFY(find(u"quotationPortraitContent"_s)->property("disabled").toBool());
            QQuickItem *increase = find(u"cartLineIncrease0"_s);
            QVERIFY(increase && !increase->isEnabled());
            // A real click at the centre of the button, because press() would refuse a control
            // that is out of the Tab order and so would prove nothing about the mouse.
            QTest::mouseClick(&m_harness->window(), Qt::LeftButton, {},
                              increase->mapToScene(QPointF(increase->width() / 2, increase->height() / 2)).toPoint());
            // A click raises a line at once (the cart's step is synchronous up to its checks).
            QCOMPARE(m_controller->currentTransaction().cart.lines().constFirst()->enteredQuantity(), 1.0);
            // The export stays: its choice still answers.
            QVERIFY(enabled(u"downloadMethod_pdf"_s));
        }
        // "new" clears it without a question (nothing unsent goes), and the catalogue opens again.
        QVERIFY(press(landscape ? u"quotationClear"_s : u"quotationAppBarClear"_s));
        QTRY_VERIFY(!m_desk->submitted());
        QCOMPARE(m_salesDialogs.confirmations.size(), 0);
        QTRY_COMPARE(shownLines(), 0);
        if (landscape) {
            QVERIFY(!find(u"quotationCatalogue"_s)->property("disabled").toBool());
        }
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void theStoredListShowsItsFailureAndItsCards()
    {
        for (int number = 1; number <= 2; ++number) {
            m_quotations->addStoredQuotation(FakeStoredQuotation{.id = u"QTN-000%1"_s.arg(number),
                                                                 .date = QDate(2024, 3, number),
                                                                 .customer = CustomerOut{.id = u"CUST-1"_s,
                                                                                         .title = u"Amal Saleh"_s}});
        }
        // The first read fails: its message shows, not an empty list.
        m_site->script("GET", u"/api/method/vexa_pos.api.search_quotations"_s,
                       {FakeResponse::applicationError(417, u"PermissionError"_s, u"Not allowed"_s)});
        // Only the list is under test, so the page is not opened; the sales screen controller and
        // the desk that the page would provide are made by hand here.
        makeController({});
        // Declared before the desk, and so destroyed after it, because the desk is given a pointer
        // to it.
        SalesScreenController sales;
        sales.setController(m_controller.get());
        QuotationDesk desk;
        desk.setSales(&sales);
        // The view goes before the desk it shows, also when a check fails.
        const auto closeView = qScopeGuard([this] { m_harness.reset(); });
        m_harness = std::make_unique<ViewHarness>();
        m_harness->window().resize(Portrait);
        QQuickItem *list = m_harness->load(QUrl(u"qrc:/qt/qml/VexaSell/Quotation/QuotationList.qml"_s),
                                           {{u"desk"_s, QVariant::fromValue<QObject *>(&desk)}});
        QVERIFY2(list, qPrintable(m_harness->warnings().join(u'\n')));
        list->setSize(Portrait);
        QTRY_VERIFY(find(u"quotationListError"_s) && find(u"quotationListError"_s)->isVisible());
        QCOMPARE(find(u"quotationListError"_s)->property("text").toString(), u"Not allowed"_s);
        // A failed read and an empty result are told apart: the notice for an empty list must stay
        // hidden although no card is shown.
        QVERIFY(!find(u"quotationListEmpty"_s)->isVisible());

        // The refresh reads it again; a search by keyboard keeps the matching quotation.
        QVERIFY(press(u"quotationListRefresh"_s));
        // The scripted failure was a single answer and was used up by the first read, so this read
        // gets the two stored quotations.
        QTRY_VERIFY(find(u"quotationCard_QTN-0002"_s));
        QVERIFY(find(u"quotationCard_QTN-0001"_s));
        QTRY_VERIFY(!find(u"quotationListError"_s)->isVisible());
        // Its total has two decimals, as every amount: the card reads id, status, total, customer.
        const QString total = accessibleName(find(u"quotationCard_QTN-0001"_s)).split(u", "_s).value(2);
        // The pattern takes 10.50 but not 10.5, nor an amount with a currency or a thousands
        // separator.
        QVERIFY2(QRegularExpression(u"^[0-9]+\\.[0-9]{2}$"_s).match(total).hasMatch(), qPrintable(total));
        // A pause in typing searches; the clear icon brings every quotation back.
        QVERIFY(m_harness->typeText(u"listingSearchField"_s, u"QTN-0002"_s));
        // Both halves are needed: a list that is empty for a moment while it reloads would satisfy
        // the first one alone.
        QTRY_VERIFY(!find(u"quotationCard_QTN-0001"_s) && find(u"quotationCard_QTN-0002"_s));
        QVERIFY(press(u"listingSearchClear"_s, Qt::Key_Space));
        QTRY_VERIFY(find(u"quotationCard_QTN-0001"_s));
        QVERIFY(m_harness->typeText(u"listingSearchField"_s, u"QTN-0002"_s));
        QTest::keyClick(&m_harness->window(), Qt::Key_Return);
        QTRY_VERIFY(!find(u"quotationCard_QTN-0001"_s) && find(u"quotationCard_QTN-0002"_s));

        // Pulling the list down reads it again.
        const auto reads = [this] {
            // Counts the list reads recorded so far, the failed one and the searches included. The
            // check after the pull therefore compares with the count just before it and not with a
            // fixed number.
            return std::ranges::count_if(m_site->requests(), [](const RecordedRequest &request) {
                return request.path == u"/api/method/vexa_pos.api.search_quotations"_s;
            });
        };
        const qsizetype before = reads();
        QQuickItem *cards = find(u"quotationListView"_s);
        // The pull starts 20 pixels below the top of the list, in the middle of its width, and
        // goes down in 20 steps of 15 pixels, 300 in all. The small timed moves let the list
        // recognise a drag, and the button is released where the last move ended.
        const QPoint from = cards->mapToScene(QPointF(cards->width() / 2, 20)).toPoint();
        QTest::mousePress(&m_harness->window(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 20; ++step) {
            QTest::mouseMove(&m_harness->window(), from + QPoint(0, step * 15), 10);
        }
        QTest::mouseRelease(&m_harness->window(), Qt::LeftButton, {}, from + QPoint(0, 300), 10);
        QTRY_VERIFY(reads() > before);
        QTRY_VERIFY(find(u"quotationCard_QTN-0002"_s));

        // Return on a card chooses it.
        QSignalSpy chosen(list, SIGNAL(chosen(QString)));
        // The spy above takes the signal by name because the list is known here only as a
        // QQuickItem, a class without a chosen() signal.
        QVERIFY(press(u"quotationCard_QTN-0002"_s));
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toString(), u"QTN-0002"_s);
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }
};

// The include that follows is needed because the class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_MAIN(TestQuotationViews)
#include "tst_quotation_views.moc"
