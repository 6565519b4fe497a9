// The real client against the fake site, by keyboard as a cashier works: from home to the POS home, the
// invoice search behind the shift gate (searched by number, customer and dates, sorted, paged), an
// invoice's PDF printed, part of an invoice returned (a cash refund above the shift's cash refused first),
// validated, submitted and printed, then returned again while the answer is lost on the way and sent
// once more, stored once; both orientations, Arabic, the drawer and the close-shift entries. And a sale with a
// line discount and a line turned to a box, paid in cash, partly returned (each line in its unit, each
// change validated by one request) with part of it refunded in cash, and the shift closed: every figure on
// the screens, in the stored rows and sent to the server.

#include "../sales/printer_fakes.h"

#include "app/core/app_localizations.h"
#include "app/app_state.h"
#include "app/core/instance_locator.h"
#include "app/pos_modules.h"
#include "client_under_test.h"
#include "controls/paged_list_model.h"
#include "fake_draft_invoices.h"
#include "fake_invoice_desk.h"
#include "fake_site_orders.h"
#include "fake_sync_ledger.h"
#include "pos_demo_site.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/managers/pos_session_manager.h"
#include "pos_v3/transactions/sales_transaction_states.h"
#include "root_window.h"
#include "sales_screen_steps.h"
#include "test_environment.h"
#include "test_waits.h"
#include "typed_numbers.h"
#include "wait_for_task.h"

#include <QAbstractItemModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlProperty>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
const QString Password = u"secret"_s;
const QString SearchPath = u"/api/method/vexa_pos.api.search_invoices"_s;
const QString Returned = u"ACC-SINV-0006"_s;
} // namespace

class TestReturnsClient : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    // A site of its own for each run, so that each returns from the same invoices.
    std::optional<FakeSite> m_site;
    FakeDraftInvoices m_drafts;
    FakeInvoiceDesk m_invoices;
    std::optional<FakeSyncLedger> m_ledger;
    std::shared_ptr<FakePrintDialog> m_pdfPrints = std::make_shared<FakePrintDialog>();
    int m_userNumber = 0;

    /// The client as main makes it.
    using Client = ClientUnderTest;

    bool signIn(Client &client, const QString &userId)
    {
        m_site->addUser(FakeUser::demo(userId, Password));
        return signInThroughForm(client.window, m_site->url(), userId, Password);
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

    static QAbstractItemModel *invoiceRows(RootWindow &window)
    {
        QObject *list = window.find(u"invoiceListScreen"_s)->property("controller").value<QObject *>();
        return list->property("invoices").value<QAbstractItemModel *>();
    }

    /// The list shows the answer to its last search.
    static bool listSettled(RootWindow &window)
    {
        const int status = invoiceRows(window)->property("status").toInt();
        return status == PagedListModel::Ongoing || status == PagedListModel::Completed || status == PagedListModel::NoItemsFound;
    }

    /// The value of a query parameter of the last invoice search.
    QString lastSearch(const QString &key) const
    {
        QString found;
        for (const RecordedRequest &request : m_site->requests()) {
            if (request.path == SearchPath) {
                found.clear();
                for (const auto &[name, value] : request.query) {
                    if (name == key) {
                        found = value;
                    }
                }
            }
        }
        return found;
    }

    /// The error dialog is shown with this text; closed by keyboard.
    static bool closeErrorDialog(RootWindow &window, const QString &message)
    {
        if (!TestWaits::waitFor([&window] { return window.find(u"errorDialogOk"_s) != nullptr; }, 5000)) {
            return false;
        }
        const QObject *dialog = window.window->findChild<QObject *>(u"errorDialog"_s);
        const bool matches = dialog && dialog->property("message").toString().contains(message);
        window.find(u"errorDialogOk"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window.window, Qt::Key_Return);
        return matches && TestWaits::waitFor([&window] { return window.find(u"errorDialogOk"_s) == nullptr; });
    }

    static bool enabled(RootWindow &window, const QString &name)
    {
        const QQuickItem *item = window.find(name);
        return item && item->isEnabled();
    }

    /// The return is validated: by the profile's validation on every change, or by "validate".
    static bool validated(RootWindow &window)
    {
        if (!TestWaits::waitFor([&window] { return enabled(window, u"returnValidate"_s) || enabled(window, u"returnCreate"_s); })) {
            return false;
        }
        if (enabled(window, u"returnValidate"_s) && !window.activateByKeyboard(u"returnValidate"_s, Qt::Key_Space)) {
            return false;
        }
        return TestWaits::waitFor([&window] { return enabled(window, u"returnCreate"_s); });
    }

    /// The refund typed for the cash method, with the digits of the language's keyboard.
    static bool refundInCash(RootWindow &window, const QString &amount, const QString &language = u"en"_s)
    {
        if (!window.activateByKeyboard(u"returnMethod_Cash"_s, Qt::Key_Space)
            || !window.typeByKeyboard(u"returnAmountField"_s, typedIn(language, amount))) {
            return false;
        }
        QTest::keyClick(window.window, Qt::Key_Return);
        const QString refund = u" "_s + amount + u".00 "_s;
        return TestWaits::waitFor([&window, &refund] { return text(window, u"returnMethod_Cash"_s).contains(refund); });
    }

    /// Presses - on the first line until it shows the quantity, each change validated.
    static bool lowerFirstLineTo(RootWindow &window, const QString &quantity)
    {
        for (int presses = 0; presses < 6 && text(window, u"returnLineQuantity_0"_s) != quantity; ++presses) {
            if (!window.activateByKeyboard(u"returnLineDecrease_0"_s, Qt::Key_Space) || !validated(window)) {
                return false;
            }
        }
        return text(window, u"returnLineQuantity_0"_s) == quantity;
    }

    /// Every figure that differs from what it should be, each named, so that one run shows them all.
    struct Figures {
        QStringList wrong;

        void check(const QString &what, const QVariant &shown, const QVariant &expected)
        {
            if (shown != expected) {
                wrong << u"%1: %2, expected %3"_s.arg(what, shown.toString(), expected.toString());
            }
        }
        /// Money compared to the cent.
        void money(const QString &what, double shown, double expected)
        {
            check(what, QString::number(shown, 'f', 2), QString::number(expected, 'f', 2));
        }
    };

    /// Tabs to the control through the whole sales screen (the catalogue's cards come first) and presses Space.
    static bool tabAndPress(RootWindow &window, const QString &name)
    {
        if (!TestWaits::waitFor([&] { return enabled(window, name); }, TestWaits::Bound) || !window.tabTo(name, 300)) {
            return false;
        }
        QTest::keyClick(window.window, Qt::Key_Space);
        return true;
    }

    /// Opens the cart line's editor beside the cart by keyboard.
    static bool editLine(RootWindow &window, int row)
    {
        const QString name = u"cartLine%1"_s.arg(row);
        if (!salesScreenIdle(window) || !TestWaits::waitFor([&] { return enabled(window, name); }, TestWaits::Bound)) {
            return false;
        }
        window.find(name)->forceActiveFocus();
        QTest::keyClick(window.window, Qt::Key_Return);
        return TestWaits::waitFor([&window] { return window.find(u"editorSave"_s) != nullptr; });
    }

    /// How many return validations (draft invoices marked as a return, not submitted) were sent.
    qsizetype returnValidations() const
    {
        return std::ranges::count_if(m_site->requests(), [](const RecordedRequest &request) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            return request.path.endsWith(u"create_update_validate_draft_invoice"_s) && body.value(u"is_return"_s).toBool()
                && !body.value(u"is_submit"_s).toBool();
        });
    }

    /// The body of the last request to the path's end.
    QJsonObject lastBody(const QString &pathEnd) const
    {
        QJsonObject body;
        for (const RecordedRequest &request : m_site->requests()) {
            if (request.path.endsWith(pathEnd)) {
                body = QJsonDocument::fromJson(request.body).object();
            }
        }
        return body;
    }

private Q_SLOTS:
    void initTestCase()
    {
        setDatabasesPath(m_environment.tempPath());
        InstanceLocator::instance().putOver<PrintDialog>(m_pdfPrints);
    }

    void init()
    {
        m_site.emplace();
        m_drafts = addPosEndpoints(*m_site);
        m_invoices = addOrderEndpoints(*m_site);
        m_drafts.setInvoiceDesk(m_invoices);
        m_ledger.emplace();
        m_ledger->install(*m_site);
        QVERIFY(m_site->start());
        m_pdfPrints->documents.clear();
    }

    void cleanup()
    {
        m_environment.localizations().updateLanguageAndReloadApp(u"en"_s);
        m_ledger.reset();
        m_site.reset();
    }

    void anInvoiceIsFoundAndPartlyReturnedTwice_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("landscape, English") << QSize(1280, 800) << u"en"_s;
        QTest::newRow("portrait, Arabic") << QSize(400, 800) << u"ar"_s;
    }

    void anInvoiceIsFoundAndPartlyReturnedTwice()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        Client client(m_environment);
        RootWindow &window = client.window;
        window.window->resize(size);
        QVERIFY(signIn(client, u"returns-%1@example.com"_s.arg(++m_userNumber)));

        // The POS home: its buttons, no close-shift button before a shift is open.
        QVERIFY(window.activateByKeyboard(u"moduleHeader_VexaPOS"_s));
        QTRY_COMPARE(window.topScreen(), u"posHomeScreen"_s);
        QCOMPARE(mirrored(window.find(u"posHomeScreen"_s)), language == "ar"_L1);
        // One module tile a feature, across the screen, one under the other.
        qreal below = 0;
        for (const QString &code : {u"VexaPOS_Sales"_s, u"VexaPOS_Return_Invoice"_s, u"VexaPOS_Returns"_s, u"VexaPOS_Payment_Entry"_s}) {
            QQuickItem *tile = window.find(u"posFeature_"_s + code);
            QVERIFY2(tile, qPrintable(code));
            QCOMPARE(tile->height(), 95.0);
            QVERIFY(tile->width() > window.window->width() / 2.0);
            const qreal top = tile->mapToScene(QPointF(0, 0)).y();
            QVERIFY2(top >= below, qPrintable(code));
            below = top + tile->height();
        }
        QTRY_VERIFY(!window.find(u"posHomeCloseShift"_s));

        // The invoice search behind the shift gate: a shift with 20 in cash.
        QVERIFY(window.activateByKeyboard(u"posFeature_VexaPOS_Return_Invoice"_s));
        QTRY_COMPARE(window.topScreen(), u"openShiftScreen"_s);
        QTRY_VERIFY(window.find(u"profile_Main POS"_s));
        QVERIFY(window.activateByKeyboard(u"profile_Main POS"_s));
        QTRY_VERIFY(window.find(u"openingAmount_Cash"_s));
        QVERIFY(window.typeByKeyboard(u"openingAmount_Cash"_s, u"20"_s));
        QVERIFY(window.activateByKeyboard(u"start_shift_button"_s));
        QTRY_COMPARE_WITH_TIMEOUT(window.topScreen(), u"masterDataLoader"_s, TestWaits::Bound);
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"master_data_loader_ok_button"_s), TestWaits::Bound);
        QVERIFY(window.activateByKeyboard(u"master_data_loader_ok_button"_s));
        QTRY_COMPARE(window.topScreen(), u"invoiceListScreen"_s);
        QCOMPARE(mirrored(window.find(u"invoiceListScreen"_s)), language == "ar"_L1);

        // The first page of 20, then the next when the list reaches its end.
        QAbstractItemModel *rows = invoiceRows(window);
        QTRY_COMPARE(rows->rowCount(), 20);
        auto *grid = qobject_cast<QQuickItem *>(window.find(u"invoiceGrid"_s));
        QVERIFY(grid);
        QMetaObject::invokeMethod(grid, "positionViewAtEnd");
        QTRY_VERIFY(rows->rowCount() > 20);
        QCOMPARE(lastSearch(u"offset"_s), u"20"_s);

        // By number.
        QVERIFY(window.typeByKeyboard(u"invoiceSearchField"_s, Returned));
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_COMPARE(lastSearch(u"search"_s), Returned);
        QTRY_VERIFY(listSettled(window));
        QCOMPARE(rows->rowCount(), 1);
        QTRY_VERIFY(window.find(u"invoiceCard_"_s + Returned));
        QTest::keyClick(window.window, Qt::Key_Escape);
        QTRY_COMPARE(lastSearch(u"search"_s), QString());
        QTRY_VERIFY(listSettled(window));
        QCOMPARE(rows->rowCount(), 20);

        // By customer and dates: the filter form, its badges.
        QVERIFY(window.activateByKeyboard(u"invoiceFilterButton"_s, Qt::Key_Space));
        QTRY_VERIFY(window.find(u"invoiceFilter_customer_name"_s));
        QVERIFY(window.chooseDateByKeyboard(u"invoiceFilter_posting_date_from_tile"_s, QDate(2024, 5, 2)));
        QVERIFY(window.chooseDateByKeyboard(u"invoiceFilter_posting_date_to_tile"_s, QDate(2024, 5, 5)));
        QVERIFY(window.typeByKeyboard(u"invoiceFilter_customer_name"_s, u"Hala"_s));
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY(!window.find(u"invoiceFilterDialog"_s));
        QTRY_VERIFY(window.find(u"searchBadge_1"_s));
        QTRY_COMPARE(lastSearch(u"customer_name"_s), u"Hala"_s);
        QCOMPARE(lastSearch(u"date_from"_s), u"2024-05-02"_s);
        QCOMPARE(lastSearch(u"date_to"_s), u"2024-05-05"_s);
        QTRY_VERIFY(listSettled(window));
        QTRY_VERIFY(window.find(u"invoiceCard_"_s + Returned));
        const int filtered = rows->rowCount();
        QVERIFY(filtered < 20);

        // Sorted oldest first: a sort badge joins the filter's.
        QVERIFY(window.activateByKeyboard(u"invoiceSortButton"_s, Qt::Key_Space));
        QTRY_VERIFY(window.find(u"invoiceSort_1"_s));
        QVERIFY(window.activateByKeyboard(u"invoiceSort_1"_s, Qt::Key_Space));
        QTRY_COMPARE(lastSearch(u"sort"_s), u"modified_asc"_s);
        QTRY_VERIFY(window.find(u"searchBadge_2"_s));
        QTRY_VERIFY(listSettled(window));
        QCOMPARE(rows->rowCount(), filtered);
        QTRY_VERIFY(window.find(u"invoicePrint_"_s + Returned));

        // The card opens the invoice's PDF; "print" prints it at once.
        QVERIFY(window.activateByKeyboard(u"invoicePrint_"_s + Returned, Qt::Key_Space));
        QTRY_COMPARE_WITH_TIMEOUT(window.topScreen(), u"invoicePdfScreen"_s, TestWaits::Bound);
        QTRY_COMPARE_WITH_TIMEOUT(m_pdfPrints->documents.size(), 1, TestWaits::Bound);
        QVERIFY(m_pdfPrints->documents[0].startsWith("%PDF"));
        QVERIFY(window.activateByKeyboard(u"appBarBack"_s));
        QTRY_COMPARE(window.topScreen(), u"invoiceListScreen"_s);
        m_pdfPrints->documents.clear();

        // The return: one line off, the other lowered to 4 of 4 (24 in cash, above the shift's 20).
        QVERIFY(window.activateByKeyboard(u"invoiceReturn_"_s + Returned, Qt::Key_Space));
        QTRY_COMPARE(window.topScreen(), u"returnInvoiceScreen"_s);
        QCOMPARE(mirrored(window.find(u"returnInvoiceScreen"_s)), language == "ar"_L1);
        QTRY_VERIFY(window.find(u"returnLine_1"_s));
        QVERIFY(window.activateByKeyboard(u"returnLineRemove_1"_s, Qt::Key_Space));
        QTRY_VERIFY(!window.find(u"returnLine_1"_s));
        QVERIFY(validated(window));
        QVERIFY(window.activateByKeyboard(u"returnLineIncrease_0"_s, Qt::Key_Space));
        QCOMPARE(text(window, u"returnLineQuantity_0"_s), u"4"_s); // never above what is left
        QVERIFY(validated(window));
        QTRY_VERIFY(text(window, u"returnAmountDue"_s).contains(u" 24.00 "_s));
        QVERIFY(refundInCash(window, u"24"_s));
        QVERIFY(window.activateByKeyboard(u"returnCreate"_s, Qt::Key_Space));
        QVERIFY(closeErrorDialog(window, AppLocalizations::instance()->translate(u"refund_failed"_s).section(u'%', 0, 0).trimmed()));
        QVERIFY(m_drafts.submitted().isEmpty());

        // Two of them (12) go through: validated again, stored, submitted, the receipt printed. A refund
        // typed above its limit (in the Arabic keyboard's digits in Arabic) stays as typed, on the field
        // and the method's row, names its limit, and is neither validated nor created; mended, its
        // message goes.
        QVERIFY(lowerFirstLineTo(window, u"2"_s));
        QVERIFY(validated(window));
        QTRY_VERIFY(text(window, u"returnAmountDue"_s).contains(u" 12.00 "_s));
        QVERIFY(window.activateByKeyboard(u"returnMethod_Cash"_s, Qt::Key_Space));
        QVERIFY(window.typeByKeyboard(u"returnAmountField"_s, typedIn(language, u"12.50"_s)));
        QCOMPARE(text(window, u"returnAmountField"_s), u"12.50"_s);
        const QString atMost = AppLocalizations::instance()->valueOfFormat(u"refund_at_most_format"_s, {u"12.00"_s, u"Cash"_s});
        QTRY_COMPARE(text(window, u"returnAmountFieldError"_s), atMost);
        QTRY_VERIFY(text(window, u"returnMethod_Cash"_s).contains(u" 12.50 "_s));
        const auto draftRequests = [this] {
            return std::ranges::count_if(m_site->requests(), [](const RecordedRequest &request) {
                return request.path.endsWith("create_update_validate_draft_invoice"_L1);
            });
        };
        const auto sentBefore = draftRequests();
        QVERIFY(window.activateByKeyboard(u"returnCreate"_s, Qt::Key_Space));
        QTest::qWait(200); // time for a request, were one wrongly sent
        QCOMPARE(draftRequests(), sentBefore);
        QVERIFY(m_drafts.submitted().isEmpty());
        QVERIFY(refundInCash(window, u"12"_s, language));
        QTRY_VERIFY(!window.find(u"returnAmountFieldError"_s));
        QVERIFY(window.activateByKeyboard(u"returnCreate"_s, Qt::Key_Space));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"returnPrint"_s), TestWaits::Bound);
        QTRY_COMPARE(client.modules.printer.dialog.documents.size(), 1);
        QCOMPARE(m_drafts.submitted().size(), 1);
        QCOMPARE(m_invoices.returnedQuantity(Returned, u"row-1"_s), 2);
        QVERIFY(window.activateByKeyboard(u"returnBack"_s));
        QTRY_COMPARE(window.topScreen(), u"invoiceListScreen"_s);

        // Again, one more: the submission's answer is lost on the way; the return stays stored and
        // "submit" sends it once more under its local id, which the server takes once.
        m_drafts.dropNextSubmissionAnswer();
        QVERIFY(window.activateByKeyboard(u"invoiceReturn_"_s + Returned, Qt::Key_Space));
        QTRY_COMPARE(window.topScreen(), u"returnInvoiceScreen"_s);
        QTRY_VERIFY(window.find(u"returnLine_1"_s));
        QCOMPARE(text(window, u"returnLineQuantity_0"_s), u"2"_s); // what is left of it
        QVERIFY(window.activateByKeyboard(u"returnLineRemove_1"_s, Qt::Key_Space));
        QTRY_VERIFY(!window.find(u"returnLine_1"_s));
        QVERIFY(validated(window));
        QVERIFY(lowerFirstLineTo(window, u"1"_s));
        QVERIFY(validated(window));
        QTRY_VERIFY(text(window, u"returnAmountDue"_s).contains(u" 6.00 "_s));
        QVERIFY(refundInCash(window, u"6"_s));
        QVERIFY(window.activateByKeyboard(u"returnCreate"_s, Qt::Key_Space));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"errorDialogOk"_s), TestWaits::Bound);
        QVERIFY(closeErrorDialog(window, AppLocalizations::instance()->translate(u"need_technical_support"_s)));
        QTRY_VERIFY(enabled(window, u"returnSubmit"_s));
        QVERIFY(!window.find(u"errorDialogOk"_s)); // one dialog for one failure
        QCOMPARE(client.modules.printer.dialog.documents.size(), 1);
        QVERIFY(window.activateByKeyboard(u"returnSubmit"_s, Qt::Key_Space));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"returnPrint"_s), TestWaits::Bound);
        QTRY_COMPARE(client.modules.printer.dialog.documents.size(), 2);
        QCOMPARE(m_drafts.submitted().size(), 2);
        QCOMPARE(m_invoices.returnedQuantity(Returned, u"row-1"_s), 3);
        // Returns are completed online only: the synchroniser never sends them.
        QVERIFY(m_ledger->stored().isEmpty());
        QVERIFY(window.activateByKeyboard(u"returnBack"_s));
        QTRY_COMPARE(window.topScreen(), u"invoiceListScreen"_s);

        // The app bar's close-shift entry opens the close-shift screen; left without closing, the list stays.
        QVERIFY(window.activateByKeyboard(u"invoiceListCloseShift"_s));
        QTRY_COMPARE(window.topScreen(), u"closeShiftScreen"_s);
        QVERIFY(window.activateByKeyboard(u"appBarBack"_s));
        QTRY_COMPARE(window.topScreen(), u"invoiceListScreen"_s);

        // The drawer leaves for the home screen.
        QVERIFY(window.activateByKeyboard(u"invoiceListMenu"_s));
        QTRY_VERIFY(window.find(u"drawerHome"_s));
        QVERIFY(!window.find(u"drawerFeature_VexaPOS_Return_Invoice"_s));
        QVERIFY(window.find(u"drawerFeature_VexaPOS_Sales"_s));
        window.find(u"drawerHome"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_COMPARE(window.topScreen(), u"homeScreen"_s);

        // With the shift open the POS home offers to close it; left without closing, it stays; its home
        // button leaves it.
        QVERIFY(window.activateByKeyboard(u"moduleHeader_VexaPOS"_s));
        QTRY_COMPARE(window.topScreen(), u"posHomeScreen"_s);
        QTRY_VERIFY(window.find(u"posHomeCloseShift"_s));
        QVERIFY(window.activateByKeyboard(u"posHomeCloseShift"_s));
        QTRY_COMPARE(window.topScreen(), u"closeShiftScreen"_s);
        QVERIFY(window.activateByKeyboard(u"appBarBack"_s));
        QTRY_COMPARE(window.topScreen(), u"posHomeScreen"_s);
        QVERIFY(window.find(u"posHomeCloseShift"_s));
        QVERIFY(window.activateByKeyboard(u"appBarHome"_s));
        QTRY_COMPARE(window.topScreen(), u"homeScreen"_s);
        QVERIFY(window.activateByKeyboard(u"openSideMenu"_s));
        QTRY_COMPARE(window.topScreen(), u"sideMenu"_s);
        QVERIFY(window.activateByKeyboard(u"sideMenuLogOut"_s));
        QTRY_COMPARE(window.topScreen(), u"loginScreen"_s);
        QVERIFY2(window.warnings.isEmpty(), qPrintable(window.warnings.join(u'\n')));
    }

    /// Demo item 11 (16.00 with 15 % VAT in it) three times at 10 % off: 14.40 each, 43.20; demo item 7
    /// (12.00) turned to a box of 12: 144.00. A total of 187.20 paid with 200.00 in cash, 12.80 back. One of
    /// the first line comes back (14.40), 5.00 of it refunded in cash. The drawer opened with 100.00 closes
    /// expecting 100.00 + 187.20 - 5.00 = 282.20. A discount taken twice, a box priced without its tax, the
    /// change counted as kept or a refund counted in full would each move a figure.
    void aDiscountedSaleInBoxesIsPartlyRefundedAndTheShiftClosesEven()
    {
        Client client(m_environment);
        RootWindow &window = client.window;
        window.window->resize(1366, 768);
        QVERIFY(signIn(client, u"figures-%1@example.com"_s.arg(++m_userNumber)));
        SalesTransactionController *sales = openSalesBehindANewShift(client);
        QVERIFY(sales);
        const auto cart = [sales]() -> const POSCart & { return sales->currentTransaction().cart; };
        Figures figures;

        // The discounted line, then the line turned to a box, each in its editor.
        QVERIFY(scanCode(window, u"629000000011"_s));
        QTRY_COMPARE_WITH_TIMEOUT(cart().lines().size(), 1, TestWaits::Bound);
        QVERIFY(editLine(window, 0));
        QVERIFY(window.typeByKeyboard(u"editorQuantity"_s, u"3"_s));
        QVERIFY(window.typeByKeyboard(u"editorDiscountPercent"_s, u"10"_s));
        QVERIFY(window.activateByKeyboard(u"editorSave"_s, Qt::Key_Space));
        QTRY_VERIFY(!window.find(u"editorSave"_s));
        QVERIFY(salesScreenIdle(window));
        QVERIFY(scanCode(window, u"629000000007"_s));
        QTRY_COMPARE_WITH_TIMEOUT(cart().lines().size(), 2, TestWaits::Bound);
        QVERIFY(editLine(window, 1));
        QVERIFY(chooseUnitAndSave(window, u"Box"_s));
        QVERIFY(salesScreenIdle(window));
        QVERIFY(chooseDemoCustomer(window, 2));
        QVERIFY(salesScreenIdle(window));
        if (!sales->validated.value()) {
            QVERIFY(salesChord(window, Qt::Key_V, Qt::AltModifier));
        }
        QTRY_VERIFY_WITH_TIMEOUT(sales->validated.value(), TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));

        // The rows as the server priced them: the price after discount is the charged rate without the VAT
        // in it (14.40 / 1.15, 144.00 / 1.15); the totals unfolded.
        const QString sar = u" SAR"_s;
        if (window.find(u"summaryFold"_s) && !window.find(u"netTotalRow"_s)) {
            QVERIFY(window.activateByKeyboard(u"summaryFold"_s, Qt::Key_Space));
            QTRY_VERIFY(window.find(u"netTotalRow"_s));
        }
        const std::pair<QString, QString> shown[] = {
            {u"cartLineQuantity0"_s, u"3.0"_s},
            {u"cartLineUnitPrice0"_s, u"16.00"_s + sar},
            {u"cartLinePriceAfterDiscount0"_s, u"12.52"_s + sar},
            {u"cartLineTotal0"_s, u"43.20"_s},
            {u"cartLineQuantity1"_s, u"1.0"_s},
            {u"cartLineUnitPrice1"_s, u"144.00"_s + sar},
            {u"cartLinePriceAfterDiscount1"_s, u"125.22"_s + sar},
            {u"cartLineTotal1"_s, u"144.00"_s},
            {u"netTotalRow"_s, u"162.78"_s + sar},
            {u"taxesRow"_s, u"24.42"_s + sar},
            {u"grandTotalRow"_s, u"187.20"_s + sar},
        };
        for (const auto &[name, expected] : shown) {
            figures.check(name, text(window, name), expected);
        }

        // Paid with 200.00 in cash: 12.80 back.
        QTRY_VERIFY_WITH_TIMEOUT(salesScreenOf(window)->canCheckout(), TestWaits::Bound);
        QVERIFY(salesChord(window, Qt::Key_C, Qt::AltModifier));
        QVERIFY(tabAndPress(window, u"paymentMethod_0"_s));
        QVERIFY(window.typeByKeyboard(u"paidAmountField"_s, u"200"_s));
        QTRY_VERIFY(window.find(u"remainingAmount"_s));
        figures.check(u"change"_s, window.find(u"remainingAmount"_s)->property("amount"), u"12.80"_s);
        QVERIFY(tabAndPress(window, u"payButton"_s));
        const auto submitted = [sales] {
            return std::dynamic_pointer_cast<TransactionSubmittedState>(sales->currentTransaction().state.value());
        };
        QTRY_VERIFY_WITH_TIMEOUT(submitted(), TestWaits::Bound);
        const QString shiftId = submitted()->transaction.shiftId;
        QTRY_COMPARE_WITH_TIMEOUT(m_drafts.submitted().size(), 1, TestWaits::Bound);
        const SubmittedDraftInvoice sold = m_drafts.submitted().constFirst();

        // The invoice search lists the sale just made with no search typed: the return starts from it.
        QVERIFY(window.activateByKeyboard(u"appBarBack"_s));
        QTRY_COMPARE(window.topScreen(), u"homeScreen"_s);
        QVERIFY(window.activateByKeyboard(u"moduleHeader_VexaPOS"_s));
        QTRY_COMPARE(window.topScreen(), u"posHomeScreen"_s);
        QVERIFY(window.activateByKeyboard(u"posFeature_VexaPOS_Return_Invoice"_s));
        QTRY_COMPARE_WITH_TIMEOUT(window.topScreen(), u"invoiceListScreen"_s, TestWaits::Bound);
        QTRY_VERIFY(listSettled(window));
        QTRY_VERIFY(window.find(u"invoiceReturn_"_s + sold.invoiceId));

        // One of the discounted line back, 5.00 of its 14.40 refunded in cash.
        QVERIFY(window.activateByKeyboard(u"invoiceReturn_"_s + sold.invoiceId, Qt::Key_Space));
        QTRY_COMPARE(window.topScreen(), u"returnInvoiceScreen"_s);
        QTRY_VERIFY(window.find(u"returnLine_1"_s));
        // Each line in the unit it was sold in: the box comes back as a box.
        figures.check(u"unit of line 1"_s, text(window, u"returnLineUnit_0"_s), QString(localized(u"unit"_s) + u": Unit"_s));
        figures.check(u"unit of the box"_s, text(window, u"returnLineUnit_1"_s), QString(localized(u"unit"_s) + u": Box"_s));
        // The profile validates every change: one request each, the box's removal and each "-".
        qsizetype sent = returnValidations();
        QVERIFY(window.activateByKeyboard(u"returnLineRemove_1"_s, Qt::Key_Space));
        QTRY_VERIFY(!window.find(u"returnLine_1"_s));
        QTRY_VERIFY_WITH_TIMEOUT(enabled(window, u"returnCreate"_s), TestWaits::Bound);
        QCOMPARE(returnValidations(), ++sent);
        for (const QString &quantity : {u"2"_s, u"1"_s}) {
            QVERIFY(window.activateByKeyboard(u"returnLineDecrease_0"_s, Qt::Key_Space));
            QTRY_COMPARE(text(window, u"returnLineQuantity_0"_s), quantity);
            QTRY_VERIFY_WITH_TIMEOUT(enabled(window, u"returnCreate"_s), TestWaits::Bound);
            ++sent;
            QTRY_COMPARE(returnValidations(), sent);
        }
        figures.check(u"returnAmountDue"_s, text(window, u"returnAmountDue"_s),
                      QString(localized(u"amount_to_return"_s) + u": 14.40"_s + sar));
        QVERIFY(refundInCash(window, u"5"_s));
        QVERIFY(window.activateByKeyboard(u"returnCreate"_s, Qt::Key_Space));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"returnPrint"_s), TestWaits::Bound);
        QCOMPARE(m_drafts.submitted().size(), 2);
        const SubmittedDraftInvoice returned = m_drafts.submitted().constLast();

        // What the server was sent: the rate before discount with the discount beside it, the box's rate
        // with its tax; the return's refund as paid out.
        figures.money(u"sent sale total"_s, sold.grandTotal, 187.20);
        QCOMPARE(sold.lines.size(), 2);
        figures.money(u"sent rate of line 1"_s, sold.lines[0].rate, 16.00);
        figures.money(u"sent discount of line 1"_s, sold.lines[0].totalAppliedDiscountValue, 1.60);
        figures.money(u"sent quantity of line 1"_s, sold.lines[0].quantity, 3);
        figures.money(u"sent rate of the box"_s, sold.lines[1].rate, 144.00);
        figures.check(u"sent unit of the box"_s, sold.lines[1].uom, u"Box"_s);
        const auto sentCash = [](const SubmittedDraftInvoice &invoice) {
            const auto cash =
                std::ranges::find(invoice.payments, u"Cash"_s, &ValidateTransactionPaymentIn::paymentMethod);
            return cash == invoice.payments.end() ? 0.0 : cash->paidAmount;
        };
        figures.money(u"sent cash"_s, sentCash(sold), 200.00);
        QVERIFY(returned.isReturn);
        figures.money(u"sent return total"_s, returned.grandTotal, -14.40);
        figures.money(u"sent refund"_s, sentCash(returned), 5.00);

        // The stored rows the close adds up.
        const std::shared_ptr<POSSessionManager> manager = client.root.posSessionManager();
        QVERIFY(manager);
        auto store = waitForTask(manager->dbController().getPOSTransactionRepository());
        const std::vector<POSTransaction> stored = waitForTask(store.getCompletedShiftTransactions(shiftId));
        QCOMPARE(stored.size(), size_t(2));
        const auto storedOf = [&stored](TransactionType type) {
            return *std::ranges::find(stored, type, &POSTransaction::transactionType);
        };
        const POSTransaction storedSale = storedOf(TransactionType::Sales);
        const POSTransaction storedReturn = storedOf(TransactionType::Returns);
        figures.money(u"stored sale total"_s, storedSale.grandTotal, 187.20);
        figures.money(u"stored change"_s, storedSale.changeAmount, 12.80);
        QCOMPARE(storedSale.items.size(), 2);
        figures.money(u"stored rate of line 1"_s, storedSale.items[0].rate, 16.00);
        figures.money(u"stored discount of line 1"_s, storedSale.items[0].discountValue, 1.60);
        figures.money(u"stored rate of the box"_s, storedSale.items[1].rate, 144.00);
        figures.check(u"stored unit of the box"_s, storedSale.items[1].selectedUOM.value_or(QString()), u"Box"_s);
        figures.money(u"stored return total"_s, std::abs(storedReturn.grandTotal), 14.40);
        const auto storedCash = [](const POSTransaction &transaction) {
            double paid = 0;
            for (const POSPayment &payment : transaction.payments) {
                paid += payment.paymentMethod.id == u"Cash"_s ? payment.amount : 0;
            }
            return paid;
        };
        figures.money(u"stored cash"_s, storedCash(storedSale), 200.00);
        figures.money(u"stored refund"_s, storedCash(storedReturn), 5.00);

        // The close: the cash the drawer should hold, counted even.
        QVERIFY(window.activateByKeyboard(u"returnBack"_s));
        QTRY_COMPARE(window.topScreen(), u"invoiceListScreen"_s);
        QVERIFY(window.activateByKeyboard(u"invoiceListCloseShift"_s));
        QTRY_COMPARE(window.topScreen(), u"closeShiftScreen"_s);
        QTRY_VERIFY(window.find(u"shiftAmount_Cash"_s));
        figures.check(u"expectedGrandTotal"_s, text(window, u"expectedGrandTotal"_s), u"282.20"_s);
        QVERIFY(window.activateByKeyboard(u"shiftAmount_Cash"_s));
        QTRY_COMPARE(window.topScreen(), u"closeShiftAmountsScreen"_s);
        figures.check(u"openingAmountValue"_s, text(window, u"openingAmountValue"_s), u"100.00"_s);
        figures.check(u"expectedClosingAmount"_s, text(window, u"expectedClosingAmount"_s), u"282.20"_s);
        QVERIFY(window.typeByKeyboard(u"closingAmountField"_s, u"282.20"_s));
        if (!TestWaits::waitFor([&window] { return text(window, u"closingDifference"_s) == u"0.00"_s; })) {
            figures.check(u"closingDifference"_s, text(window, u"closingDifference"_s), u"0.00"_s);
        }
        QVERIFY(window.activateByKeyboard(u"closeShiftAmountsBack"_s));
        QTRY_COMPARE(window.topScreen(), u"closeShiftScreen"_s);
        figures.check(u"grandTotal counted"_s, text(window, u"grandTotal"_s), u"282.20"_s);
        // Closed on the server, the close-shift screen left.
        QVERIFY(window.activateByKeyboard(u"closeShiftButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!lastBody(u"close_shift"_s).isEmpty(), TestWaits::Bound);
        QTRY_VERIFY_WITH_TIMEOUT(!window.topScreen().isEmpty() && window.topScreen() != u"closeShiftScreen"_s, TestWaits::Bound);
        double closedCash = 0;
        for (const QJsonValue &amount : lastBody(u"close_shift"_s).value(u"closing_amounts"_s).toArray()) {
            if (amount[u"payment_method"_s].toString() == u"Cash"_s) {
                closedCash = amount[u"amount"_s].toDouble();
            }
        }
        figures.money(u"closed cash"_s, closedCash, 282.20);
        QVERIFY2(figures.wrong.isEmpty(), qPrintable(figures.wrong.join(u"\n"_s)));
        QVERIFY2(window.warnings.isEmpty(), qPrintable(window.warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestReturnsClient)
#include "tst_returns_client.moc"
