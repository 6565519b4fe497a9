// The real client against the fake site, driven by the keyboard: the quotation module's home opens the
// quotation page behind the shift; a quotation is built from the catalogue (a batch-tracked line saved in
// the line's editor without a batch) and a customer, validated (the server's lines, totals and offer on screen,
// the offer unticked and applied), submitted once and exported as PDF and spreadsheet through the save
// dialog; a CSV file of lines fills it and the CSV template is saved; the sales screen lists the stored
// quotations and loads one back, asking before the sale being built is given up, and a quotation with a
// line discount and a free gift charges in the sale what it quoted, the gift kept through a change; a
// quotation's batch-tracked line asks for its batch at the checkout, and the invoice carries it. In both
// orientations and in Arabic.

#include "api/models/money.h"
#include "app/core/app_localizations.h"
#include "app/app_state.h"
#include "app/core/instance_locator.h"
#include "app/pos_modules.h"
#include "client_under_test.h"
#include "fake_quotations.h"
#include "fake_shift_desk.h"
#include "fake_site.h"
#include "fake_site_orders.h"
#include "file/file_dialogs.h"
#include "pos/decimal_text.h"
#include "pos_demo_site.h"
#include "pos_v3/components/cart/cart_controller.h"
#include "pos_v3/components/cart/cart_lines_model.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/pos_client.h"
#include "pos_v3/quotation/cubit/quotation_cubit.h"
#include "pos_v3/quotation/screens/csv_file_dialog.h"
#include "pos_v3/quotation/screens/quotation_desk.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "root_window.h"
#include "sales_screen_steps.h"
#include "test_environment.h"
#include "test_folder.h"
#include "test_waits.h"
#include "wait_for_task.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlProperty>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
const QString Password = u"secret"_s;

/// The save dialog: the chosen path is the suggested name in the test's folder (none: cancelled).
class FolderFileDialogs : public FileDialogs
{
public:
    QCoro::Task<std::optional<QString>> saveFilePath(QString suggestedName) override
    {
        suggested << suggestedName;
        if (folder.isEmpty()) {
            co_return std::nullopt;
        }
        co_return std::optional<QString>(folder + u'/' + suggestedName);
    }
    QCoro::Task<std::optional<QString>> directoryPath() override { co_return std::nullopt; }

    QString folder;
    QStringList suggested;
};

class PickedCsvFile : public CsvFileDialog
{
public:
    QCoro::Task<std::optional<QString>> openCsvFile(QString) override { co_return std::optional<QString>(path); }

    QString path;
};

/// A demo item neither batch- nor serial-tracked, so that adding it asks nothing.
int plainItem(int from)
{
    int index = from;
    while (index % 10 == 0 || demoItemHasSerials(index)) {
        ++index;
    }
    return index;
}
} // namespace

class TestQuotationScreens : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    FakeSite m_site;
    FakeShiftDesk m_desk;
    int m_userNumber = 0;
    std::shared_ptr<FolderFileDialogs> m_fileDialogs = std::make_shared<FolderFileDialogs>();
    std::shared_ptr<PickedCsvFile> m_csvFile = std::make_shared<PickedCsvFile>();

    using Client = ClientUnderTest;

    bool signIn(Client &client, const QString &userId)
    {
        m_site.addUser(FakeUser::demo(userId, Password));
        RootWindow &window = client.window;
        if (!window.exposed
            || !TestWaits::waitFor([&window] { return window.topScreen() == "loginScreen"_L1 || window.topScreen() == "homeScreen"_L1; })) {
            return false;
        }
        // The previous test's user is signed out first.
        if (window.topScreen() == "homeScreen"_L1
            && (!press(window, u"openSideMenu"_s) || !TestWaits::waitFor([&window] { return window.find(u"sideMenuLogOut"_s) != nullptr; })
                || !press(window, u"sideMenuLogOut"_s)
                || !TestWaits::waitFor([&window] { return window.topScreen() == "loginScreen"_L1; }))) {
            return false;
        }
        return signInThroughForm(window, m_site.url(), userId, Password);
    }

    /// From home through the shift gate (a new shift loads its master data) to the page of the feature.
    static bool openBehindShift(RootWindow &window, const QString &feature, const QString &screen,
                                const QString &profile = u"Main POS"_s)
    {
        if (!press(window, feature)) {
            return false;
        }
        // A sanitized build on a busy machine can take many seconds to build a screen.
        if (!TestWaits::waitFor([&] { return window.topScreen() == "openShiftScreen"_L1 || window.topScreen() == screen; },
                             TestWaits::Bound)) {
            return false;
        }
        if (window.topScreen() == "openShiftScreen"_L1) {
            if (!TestWaits::waitFor([&] { return window.find(u"profile_"_s + profile) != nullptr; })
                || !press(window, u"profile_"_s + profile)
                || !TestWaits::waitFor([&] { return window.find(u"start_shift_button"_s) != nullptr; })
                || !press(window, u"start_shift_button"_s)
                || !TestWaits::waitFor([&] { return window.find(u"master_data_loader_ok_button"_s) != nullptr; }, TestWaits::Bound)
                || !press(window, u"master_data_loader_ok_button"_s)) {
                return false;
            }
        }
        return TestWaits::waitFor([&] { return window.topScreen() == screen; }, TestWaits::Bound);
    }

    /// Tabs to the control (past a whole catalogue page if need be) and presses the key on it.
    static bool press(RootWindow &window, const QString &name, Qt::Key key = Qt::Key_Return)
    {
        if (!window.tabTo(name, 300)) {
            qWarning() << "Not reached by Tab:" << name << window.find(name);
            return false;
        }
        QTest::keyClick(window.window, key);
        return true;
    }

    static bool enabled(RootWindow &window, const QString &name)
    {
        QQuickItem *item = window.find(name);
        return item && item->isEnabled();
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

    /// Chooses the customer in the search dialog, by keyboard.
    static bool chooseCustomer(RootWindow &window, const QString &customerId)
    {
        const QString tile = window.find(u"customerSelectorTile"_s) ? u"customerSelectorTile"_s : u"selectedCustomerTile"_s;
        if (!press(window, tile)) {
            QQuickItem *found = window.find(tile);
            qWarning() << "The customer box takes no focus" << found << (found ? found->isEnabled() : false)
                       << window.find(u"quotationActions"_s)->isEnabled() << window.window->activeFocusItem();
            return false;
        }
        // Found by its code: the list shows only the rows that fit.
        const QString row = u"customerRow_"_s + customerId;
        if (!TestWaits::waitFor([&] { return window.find(u"pagedSelectorSearch"_s) != nullptr; })
            || !window.typeByKeyboard(u"pagedSelectorSearch"_s, customerId)
            || !TestWaits::waitFor([&] { return window.find(row) != nullptr; }, TestWaits::Bound)) {
            qWarning("No customer row");
            return false;
        }
        if (!press(window, row)) {
            qWarning("The customer row takes no focus");
            return false;
        }
        return TestWaits::waitFor([&] { return !window.find(row); });
    }

    /// Adds the demo item from the catalogue, by keyboard: its code searched, its card's Return.
    static bool addItem(RootWindow &window, int index)
    {
        if (!window.typeByKeyboard(u"itemSearchField"_s, demoItemCode(index))) {
            return false;
        }
        const auto card = [&] {
            QQuickItem *item = window.find(u"itemCard0"_s);
            return item && item->property("itemId").toString() == demoItemCode(index);
        };
        if (!TestWaits::waitFor(card, TestWaits::Bound)) {
            return false;
        }
        const int lines = window.find(u"cartList"_s) ? window.find(u"cartList"_s)->property("count").toInt() : 0;
        return press(window, u"itemCard0"_s) && TestWaits::waitFor([&] {
                   QQuickItem *cart = window.find(u"cartList"_s);
                   return cart && cart->property("count").toInt() > lines;
               });
    }

    /// The sales screen's quotation list: its app bar button in landscape, its floating actions in portrait.
    static bool openQuotationList(RootWindow &window, QSize size)
    {
        if (size.width() > size.height()) {
            return press(window, u"showQuotations"_s);
        }
        return press(window, u"expandableFabOpen"_s) && press(window, u"fabAllQuotations"_s);
    }

    static bool answerQuestion(RootWindow &window, bool accept)
    {
        const QString button = accept ? u"questionDialogAccept"_s : u"questionDialogReject"_s;
        return TestWaits::waitFor([&] { return window.find(button) != nullptr; }) && press(window, button);
    }

    enum Pointer { Mouse, Touch };

    /// Pulls the portrait quotation's column down from its top, far enough to clear the page.
    static bool pullDown(RootWindow &window, Pointer pointer)
    {
        QQuickItem *scroll = window.find(u"quotationPortraitScroll"_s);
        // A toast over the column's top, or a question still fading out, would take the press.
        if (!scroll || !TestWaits::waitFor([&window] {
                return !window.find(u"snackbarToast"_s) && !window.find(u"questionDialogAccept"_s);
            })) {
            return false;
        }
        // Scrolled back to the top first, as a user would before pulling.
        scroll->setProperty("contentY", 0);
        const QPoint from = scroll->mapToScene(QPointF(scroll->width() / 2, 30)).toPoint();
        constexpr int Steps = 20;
        constexpr int Step = 15;
        if (pointer == Mouse) {
            QTest::mousePress(window.window, Qt::LeftButton, {}, from);
            for (int step = 1; step <= Steps; ++step) {
                QTest::mouseMove(window.window, from + QPoint(0, step * Step), 10);
            }
            QTest::mouseRelease(window.window, Qt::LeftButton, {}, from + QPoint(0, Steps * Step), 10);
        } else {
            static QPointingDevice *const finger = QTest::createTouchDevice();
            QTest::touchEvent(window.window, finger).press(0, from);
            for (int step = 1; step <= Steps; ++step) {
                QTest::qWait(10); // a finger's pace
                QTest::touchEvent(window.window, finger).move(0, from + QPoint(0, step * Step));
            }
            QTest::touchEvent(window.window, finger).release(0, from + QPoint(0, Steps * Step));
        }
        return true;
    }

    /// The grand total the quotation list shows for the quotation.
    static double quotedTotal(RootWindow &window, const QString &quotationId)
    {
        for (QQuickItem *item = window.find(u"quotationCard_"_s + quotationId); item; item = item->parentItem()) {
            if (const QVariant total = item->property("grandTotal"); total.isValid()) {
                return total.toDouble();
            }
        }
        return -1;
    }

    /// What the cart's rows show in one column.
    static QStringList rowTexts(SalesScreenController &sales, int role)
    {
        const QAbstractItemModel *rows = sales.cart()->lines();
        QStringList texts;
        for (int row = 0; row < rows->rowCount(); ++row) {
            texts << rows->index(row, 0).data(role).toString();
        }
        return texts;
    }

    static QStringList lineTotals(SalesScreenController &sales) { return rowTexts(sales, CartLinesModel::LineTotalRole); }

    /// Each line's whole discount, as the line holds it.
    static QStringList lineDiscounts(SalesScreenController &sales)
    {
        QStringList discounts;
        const auto *controller = qobject_cast<SalesTransactionController *>(sales.controllerObject());
        for (const CartLinePtr &line : controller->currentTransaction().cart.lines()) {
            discounts << DecimalText::fixed(line->lineDiscountValue());
        }
        return discounts;
    }

    /// Two of demo item 10 (batch-tracked) at 15.00 less 1.50 a unit, 5 % off the whole, for demo customer
    /// 5, stored on the site as the quotation page stores one (the site's gift with it); its id.
    QString storeBatchQuotation() const
    {
        const POSClient client(m_site.url(), u"token"_s);
        const QuotationTransactionIn draft{
            .shift = u"SHIFT-1"_s,
            .customer = u"CUST-00005"_s,
            .timestamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODate),
            .currency = u"SAR"_s,
            .grandTotalDiscountPercentage = 5,
            .items = {QuotationTransactionItemIn{
                .itemCode = demoItemCode(10), .quantity = 2, .rate = 15, .discountAmount = 1.5, .uom = u"Unit"_s}}};
        const auto validated = waitForTask(client.validateQuotation(draft));
        if (!validated) {
            qWarning() << "Not validated:" << validated.error().message;
            return {};
        }
        const QString id = validated->data.quotationId;
        return waitForTask(client.submitQuotation(SubmitQuotationIn{id})) ? id : QString();
    }

    QList<QJsonObject> draftInvoiceRequests() const
    {
        QList<QJsonObject> bodies;
        for (const RecordedRequest &request : m_site.requests()) {
            if (request.path.endsWith(u"create_update_validate_draft_invoice"_s)) {
                bodies << QJsonDocument::fromJson(request.body).object();
            }
        }
        return bodies;
    }

    /// The last validation of the sale sent the gift as a given item.
    bool sentGift(const QString &itemCode) const
    {
        const QList<QJsonObject> bodies = draftInvoiceRequests();
        if (bodies.isEmpty()) {
            return false;
        }
        for (const QJsonValue &line : bodies.constLast().value(u"items"_s).toArray()) {
            if (line[u"id"_s].toString() == itemCode && line[u"is_given_item"_s].toBool()) {
                return true;
            }
        }
        qWarning() << "No gift in" << bodies.constLast();
        return false;
    }

    static QString readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        setDatabasesPath(m_environment.tempPath());
        // Sales handed to the cashier become orders to pay.
        addPosEndpoints(m_site).setInvoiceDesk(addOrderEndpoints(m_site));
        // A user who sells and takes money at separate desks: the sales screen offers the quotations. At
        // the cashier's desk the same user only takes money.
        m_desk.setProfiles({FakeShiftDesk::demoProfile(u"Main POS"_s, true, true, true),
                            FakeShiftDesk::demoProfile(u"Cashier Desk"_s, true, true, false)});
        m_desk.install(m_site);
        QVERIFY(m_site.start());
        InstanceLocator::instance().putOver<FileDialogs>(m_fileDialogs);
        InstanceLocator::instance().putOver<CsvFileDialog>(m_csvFile);
    }

    void cleanupTestCase()
    {
        InstanceLocator::instance().remove<FileDialogs>(m_fileDialogs);
        InstanceLocator::instance().remove<CsvFileDialog>(m_csvFile);
    }

    void cleanup() { m_environment.localizations().updateLanguageAndReloadApp(u"en"_s); }

    void aQuotationIsBuiltValidatedSubmittedAndExported_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("landscape, English") << QSize(1280, 800) << u"en"_s;
        QTest::newRow("portrait, Arabic") << QSize(400, 800) << u"ar"_s;
    }

    void aQuotationIsBuiltValidatedSubmittedAndExported()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        const bool landscape = size.width() > size.height();
        m_environment.localizations().updateLanguageAndReloadApp(language);
        TestFolder folder;
        m_fileDialogs->folder = folder.path();
        Client client(m_environment);
        RootWindow &window = client.window;
        window.window->resize(size);
        QVERIFY(signIn(client, u"quotations-%1@example.com"_s.arg(++m_userNumber)));

        // The module's home lists its one button, which opens the page behind the shift.
        QVERIFY(press(window, u"moduleHeader_VexaPOSQuotation"_s));
        QTRY_COMPARE(window.topScreen(), u"quotationHomeScreen"_s);
        QVERIFY(openBehindShift(window, u"feature_VexaPOS_Quotation"_s, u"quotationScreen"_s));
        QCOMPARE(mirrored(window.find(u"quotationScreen"_s)), language == "ar"_L1);
        QTRY_VERIFY(window.find(u"quotationActions"_s));

        // Nothing to validate before a customer and a line.
        QVERIFY(!enabled(window, u"quotationValidate"_s));
        QVERIFY(!enabled(window, u"quotationSubmit"_s));
        QVERIFY(chooseCustomer(window, u"CUST-00002"_s));
        const int first = plainItem(1);
        const int second = plainItem(first + 1);
        QVERIFY(addItem(window, first));
        QVERIFY(addItem(window, second));
        // A batch-tracked item carries no batch in a quotation (the sale asks for it): its line's editor
        // shows no batch field and saves a second piece without one.
        QVERIFY(addItem(window, 10));
        QVERIFY(press(window, u"cartLine2"_s));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"editorIncrease"_s), TestWaits::Bound);
        QVERIFY(!window.find(u"editorBatch"_s) || !window.find(u"editorBatch"_s)->isVisible());
        QVERIFY(!window.find(u"editorBatchRequired"_s) || !window.find(u"editorBatchRequired"_s)->isVisible());
        QVERIFY(press(window, u"editorIncrease"_s, Qt::Key_Space));
        QVERIFY(press(window, u"editorSave"_s, Qt::Key_Space));
        QTRY_VERIFY(!window.find(u"cartLineEditor"_s));
        QTRY_COMPARE(text(window, u"cartLineQuantity2"_s).toDouble(), 2.0);
        // + and − step it too, with no batch to check.
        QVERIFY(press(window, u"cartLine2"_s, Qt::Key_Plus));
        QTRY_COMPARE(text(window, u"cartLineQuantity2"_s).toDouble(), 3.0);
        QTest::keyClick(window.window, Qt::Key_Minus);
        QTRY_COMPARE(text(window, u"cartLineQuantity2"_s).toDouble(), 2.0);
        QTRY_VERIFY(enabled(window, u"quotationValidate"_s));
        QVERIFY(!enabled(window, u"quotationSubmit"_s));

        // Validated by the server: submission opens and validation closes; the server's lines (with the
        // demo site's free gift) and totals stand on screen.
        QVERIFY(press(window, u"quotationValidate"_s));
        QTRY_VERIFY_WITH_TIMEOUT(enabled(window, u"quotationSubmit"_s), TestWaits::Bound);
        QVERIFY(!enabled(window, u"quotationValidate"_s));
        const auto *desk = window.find(u"quotationScreen"_s)->findChild<QuotationDesk *>();
        QVERIFY(desk && desk->cubit()->state().validatedQuotation);
        const QuotationTransactionOut draft = *desk->cubit()->state().validatedQuotation;
        QCOMPARE(draft.items.size(), 4);
        QTRY_COMPARE(window.find(u"cartList"_s)->property("count").toInt(), 4);
        QCOMPARE(text(window, u"grandTotal"_s), DecimalText::fixed(draft.grandTotal) + u" SAR"_s);
        QCOMPARE(text(window, u"netTotal"_s), DecimalText::fixed(draft.netTotal) + u" SAR"_s);
        QCOMPARE(text(window, u"quotationPieces"_s), localized(u"items_pieces"_s) + u" : 4 / 5.0"_s);

        if (landscape) {
            // The offer is shown ticked; unticked and applied, the server drops the gift and so does the cart.
            QVERIFY(press(window, u"quotationShowOffers"_s));
            QTRY_VERIFY(window.find(u"quotationOffer0"_s));
            QCOMPARE(text(window, u"quotationOffer0"_s), u"Free gift"_s);
            QVERIFY(window.find(u"quotationOffer0"_s)->property("checked").toBool());
            QVERIFY(press(window, u"quotationOffer0"_s, Qt::Key_Space));
            QTRY_VERIFY(!window.find(u"quotationOffer0"_s)->property("checked").toBool());
            QVERIFY(press(window, u"quotationOffersApply"_s));
            QTRY_COMPARE_WITH_TIMEOUT(window.find(u"cartList"_s)->property("count").toInt(), 3, TestWaits::Bound);
            QTRY_VERIFY(enabled(window, u"quotationSubmit"_s));
            const QuotationTransactionOut revised = *desk->cubit()->state().validatedQuotation;
            QCOMPARE(revised.quotationId, draft.quotationId);
            QCOMPARE(text(window, u"grandTotal"_s), DecimalText::fixed(revised.grandTotal) + u" SAR"_s);
            QVERIFY(press(window, u"quotationOffersClose"_s));
            QTRY_VERIFY(!window.find(u"quotationOffers"_s));
        }
        const int lines = window.find(u"cartList"_s)->property("count").toInt();

        // Exported in each format through the save dialog, under the draft's id.
        for (const QString &format : {u"pdf"_s, u"excel"_s}) {
            if (landscape && !window.find(u"quotationDownload"_s)) {
                QVERIFY(press(window, u"quotationExport"_s));
                QTRY_VERIFY(window.find(u"quotationDownload"_s));
                QVERIFY(!enabled(window, u"quotationDownload"_s) || format == "excel"_L1);
            }
            QVERIFY(press(window, u"downloadMethod_"_s + format, Qt::Key_Space));
            const QString download = landscape ? u"quotationDownload"_s : u"quotationExport"_s;
            QTRY_VERIFY(enabled(window, download));
            const int saved = m_fileDialogs->suggested.size();
            QVERIFY(press(window, download));
            QTRY_COMPARE(m_fileDialogs->suggested.size(), saved + 1);
            const QString name = m_fileDialogs->suggested.constLast();
            QVERIFY2(name.endsWith(format == "pdf"_L1 ? u".pdf"_s : u".xlsx"_s), qPrintable(name));
            QTRY_VERIFY(QFile::exists(folder.filePath(name)));
        }

        // Leaving with lines asks first, the question open on "cancel": Enter stays with the quotation, by Escape;
        // "cancel" stays, by the back arrow.
        QTest::keyClick(window.window, Qt::Key_Escape);
        QTRY_VERIFY(window.find(u"questionDialogReject"_s) && window.find(u"questionDialogReject"_s)->hasActiveFocus());
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY(!window.find(u"questionDialogReject"_s));
        QVERIFY(press(window, u"appBarBack"_s, Qt::Key_Space));
        QVERIFY(answerQuestion(window, false));
        QTRY_VERIFY(!window.find(u"questionDialogReject"_s));
        QCOMPARE(window.topScreen(), u"quotationScreen"_s);
        QCOMPARE(window.find(u"cartList"_s)->property("count").toInt(), lines);

        // "new" asks before the quotation goes; "cancel" keeps it. In portrait pulling the page down by
        // touch is the same action.
        QVERIFY(press(window, landscape ? u"quotationClear"_s : u"quotationAppBarClear"_s));
        QVERIFY(answerQuestion(window, false));
        QTRY_COMPARE(window.find(u"cartList"_s)->property("count").toInt(), lines);
        if (!landscape) {
            QVERIFY(pullDown(window, Touch));
            QVERIFY(answerQuestion(window, false));
            QTRY_COMPARE(window.find(u"cartList"_s)->property("count").toInt(), lines);
        }

        // Submitted once: the button closes, and another press sends nothing.
        QVERIFY(press(window, u"quotationSubmit"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!enabled(window, u"quotationSubmit"_s), TestWaits::Bound);
        QTest::keyClick(window.window, Qt::Key_Return);
        QTest::qWait(200); // time for a second submission, were one sent
        QVERIFY(!enabled(window, u"quotationSubmit"_s));

        // The site keeps a submitted quotation: "new" (in portrait the page pulled down with the mouse) clears it
        // without a question.
        if (landscape) {
            QVERIFY(press(window, u"quotationClear"_s));
        } else {
            QVERIFY(pullDown(window, Mouse));
        }
        QTRY_VERIFY(!window.find(u"cartList"_s) || window.find(u"cartList"_s)->property("count").toInt() == 0);
        QVERIFY(!window.find(u"questionDialogAccept"_s));
        QVERIFY(!enabled(window, u"quotationSubmit"_s));
        QVERIFY(window.warnings.isEmpty());
    }

    void aCashierChoosesTheQuotationsCustomer()
    {
        Client client(m_environment);
        RootWindow &window = client.window;
        window.window->resize(1366, 768);
        QVERIFY(signIn(client, u"quotations-%1@example.com"_s.arg(++m_userNumber)));
        QVERIFY(press(window, u"moduleHeader_VexaPOSQuotation"_s));
        QTRY_COMPARE(window.topScreen(), u"quotationHomeScreen"_s);
        // The feature's module tile shows its picture.
        QTRY_VERIFY(window.find(u"feature_VexaPOS_Quotation"_s));
        QQuickItem *icon = RootWindow::findVisible(window.find(u"feature_VexaPOS_Quotation"_s), u"tabButtonIcon"_s);
        QVERIFY(icon);
        QTRY_COMPARE(icon->property("status").toInt(), 1); // Image.Ready
        // The buttons follow the home's modules as they are read again: gone with the feature, back with it.
        QJsonArray features;
        for (const QJsonValue feature : FakeUser::demo(QString(), QString()).features) {
            if (feature[u"id"_s].toString() != "VexaPOS_Quotation"_L1) {
                features.append(feature);
            }
        }
        m_site.script("GET", posEndpointPath(u"get_user_features"_s),
                      {FakeResponse::envelope(QJsonObject{{u"features"_s, features}})});
        const auto reloaded = [&window] {
            window.evaluate(u"PosModules.currentHome().startReload()"_s);
            return TestWaits::waitFor([&window] { return !window.evaluate(u"PosModules.currentHome().isLoading"_s).toBool(); });
        };
        QVERIFY(reloaded());
        QTRY_VERIFY(!window.find(u"feature_VexaPOS_Quotation"_s));
        QVERIFY(reloaded());
        QTRY_VERIFY(window.find(u"feature_VexaPOS_Quotation"_s));
        QVERIFY(openBehindShift(window, u"feature_VexaPOS_Quotation"_s, u"quotationScreen"_s, u"Cashier Desk"_s));
        QTRY_VERIFY(window.find(u"quotationActions"_s));

        // The customer box stays open to a cashier, also as the quotation changes; validation needs it.
        QTRY_VERIFY(enabled(window, u"customerSelectorTile"_s) || enabled(window, u"selectedCustomerTile"_s));
        QVERIFY(chooseCustomer(window, u"CUST-00002"_s));
        QVERIFY(addItem(window, plainItem(1)));
        QVERIFY(enabled(window, u"selectedCustomerTile"_s));
        QVERIFY(window.find(u"clearCustomerButton"_s));
        QTRY_VERIFY(enabled(window, u"quotationValidate"_s));
        QVERIFY(press(window, u"quotationValidate"_s));
        QTRY_VERIFY_WITH_TIMEOUT(enabled(window, u"quotationSubmit"_s), TestWaits::Bound);
        QVERIFY(enabled(window, u"selectedCustomerTile"_s));

        // Submitted, the quotation is the site's: its way out asks nothing.
        QVERIFY(press(window, u"quotationSubmit"_s));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"quotationScreen"_s)->findChild<QuotationDesk *>()->submitted(), TestWaits::Bound);
        QTest::keyClick(window.window, Qt::Key_Escape);
        QTRY_COMPARE(window.topScreen(), u"quotationHomeScreen"_s);
        QVERIFY(!window.find(u"questionDialogAccept"_s));
        QVERIFY(window.warnings.isEmpty());
    }

    void aCsvFileFillsTheQuotationAndTheTemplateIsSaved()
    {
        TestFolder folder;
        m_fileDialogs->folder = folder.path();
        const QString csvPath = folder.filePath(u"lines.csv"_s);
        QFile csv(csvPath);
        QVERIFY(csv.open(QIODevice::WriteOnly));
        const int item = plainItem(5);
        csv.write((u"item_code,qty\n"_s + demoItemCode(item) + u",3\n"_s).toUtf8());
        csv.close();
        m_csvFile->path = csvPath;
        Client client(m_environment);
        RootWindow &window = client.window;
        QVERIFY(signIn(client, u"quotations-%1@example.com"_s.arg(++m_userNumber)));
        QVERIFY(press(window, u"moduleHeader_VexaPOSQuotation"_s));
        QTRY_COMPARE(window.topScreen(), u"quotationHomeScreen"_s);
        QVERIFY(openBehindShift(window, u"feature_VexaPOS_Quotation"_s, u"quotationScreen"_s));
        QTRY_VERIFY(window.find(u"quotationActions"_s));

        // A customer first; then the file's line is the quotation's, validated.
        QVERIFY(chooseCustomer(window, u"CUST-00001"_s));
        // The template is saved under the server's name.
        const int offered = int(m_fileDialogs->suggested.size());
        QVERIFY(press(window, u"quotationDownloadTemplate"_s));
        QTRY_COMPARE(m_fileDialogs->suggested.size(), offered + 1);
        QTRY_COMPARE(readFile(folder.filePath(m_fileDialogs->suggested.constLast())),
                     QString::fromUtf8(FakeQuotations::templateCsv()));

        QTRY_VERIFY(enabled(window, u"quotationUploadCsv"_s));
        QVERIFY(press(window, u"quotationUploadCsv"_s));
        // The file's line and the demo site's free gift.
        QTRY_COMPARE_WITH_TIMEOUT(window.find(u"cartList"_s) ? window.find(u"cartList"_s)->property("count").toInt() : 0, 2, TestWaits::Bound);
        QTRY_VERIFY(enabled(window, u"quotationSubmit"_s));
        QCOMPARE(text(window, u"quotationPieces"_s), localized(u"items_pieces"_s) + u" : 2 / 4.0"_s);

        // A file above the cap is refused with its message and sends nothing.
        QFile large(csvPath);
        QVERIFY(large.open(QIODevice::WriteOnly));
        large.write(QByteArray(2 * 1024 * 1024, 'a'));
        large.close();
        QVERIFY(press(window, u"quotationUploadCsv"_s));
        if (TestWaits::waitFor([&] { return window.find(u"questionDialogAccept"_s) != nullptr; }, 2000)) {
            QVERIFY(answerQuestion(window, true));
        }
        QTRY_VERIFY(window.find(u"errorDialogMessage"_s));
        QVERIFY2(text(window, u"errorDialogMessage"_s).contains(u"1"_s), qPrintable(text(window, u"errorDialogMessage"_s)));
        QVERIFY(press(window, u"errorDialogOk"_s));
        QCOMPARE(window.find(u"cartList"_s)->property("count").toInt(), 2);
        QVERIFY(window.warnings.isEmpty());
    }

    void theSalesScreenLoadsAStoredQuotationBack_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("landscape, English") << QSize(1280, 800) << u"en"_s;
        QTest::newRow("portrait, Arabic") << QSize(400, 800) << u"ar"_s;
    }

    void theSalesScreenLoadsAStoredQuotationBack()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        Client client(m_environment);
        RootWindow &window = client.window;
        window.window->resize(size);
        QVERIFY(signIn(client, u"quotations-%1@example.com"_s.arg(++m_userNumber)));
        QVERIFY(openBehindShift(window, u"feature_VexaPOS_Sales"_s, u"salesTransactionScreen"_s));
        QTRY_VERIFY(window.find(u"itemSearchField"_s));
        // The app bar offers the list in landscape; portrait leaves its room to the title.
        QCOMPARE(window.find(u"showQuotations"_s) != nullptr, size.width() > size.height());
        const QString batchQuotation = storeBatchQuotation();

        // The sale holds a line: loading a quotation asks first, the question open on "cancel": Enter keeps the
        // sale.
        QVERIFY(addItem(window, plainItem(30)));
        QVERIFY(openQuotationList(window, size));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"quotationCard_QTN-0002"_s), TestWaits::Bound);
        QVERIFY(window.find(u"quotationCard_QTN-0001"_s));
        QVERIFY(press(window, u"quotationCard_QTN-0002"_s));
        QTRY_VERIFY(window.find(u"questionDialogReject"_s) && window.find(u"questionDialogReject"_s)->hasActiveFocus());
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY(!window.find(u"questionDialogReject"_s));
        QTest::qWait(200); // time for the quotation to load, were it wrongly loaded
        QCOMPARE(window.find(u"cartList"_s)->property("count").toInt(), 1);

        // "proceed": the sale becomes the quotation's two lines.
        QVERIFY(openQuotationList(window, size));
        QTRY_VERIFY(window.find(u"quotationCard_QTN-0002"_s));
        QVERIFY(press(window, u"quotationCard_QTN-0002"_s));
        QVERIFY(answerQuestion(window, true));
        QTRY_COMPARE_WITH_TIMEOUT(window.find(u"cartList"_s)->property("count").toInt(), 2, TestWaits::Bound);
        QVERIFY(!window.find(u"quotationListDialog"_s));
        // The quotation's customer stays with it; the next sale chooses its own.
        QTRY_VERIFY(window.find(u"selectedCustomerTile"_s) && !enabled(window, u"selectedCustomerTile"_s));
        QVERIFY(!window.find(u"clearCustomerButton"_s));
        // A loaded line's editor names the quotation's line it came from; left, the line stays.
        QVERIFY(press(window, u"cartLine0"_s));
        QTRY_VERIFY_WITH_TIMEOUT(text(window, u"editorReturnedLine"_s).startsWith(localized(u"quotation_line_id"_s) + u": "_s),
                                 TestWaits::Bound);
        QVERIFY(press(window, u"editorCancel"_s, Qt::Key_Space));
        QTRY_VERIFY(!window.find(u"cartLineEditor"_s));
        QCOMPARE(window.find(u"cartList"_s)->property("count").toInt(), 2);

        // A quotation with a line discount and its offer's gift: the sale charges what the quotation did
        // (3 at 6.30 after 0.70 off, 18.90, and the gift free), before and after the server prices the
        // sale, and the gift stays with the sale through a change.
        QVERIFY(openQuotationList(window, size));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"quotationCard_QTN-0004"_s), TestWaits::Bound);
        const double quoted = quotedTotal(window, u"QTN-0004"_s);
        QCOMPARE(quoted, 18.90);
        QVERIFY(press(window, u"quotationCard_QTN-0004"_s));
        QVERIFY(answerQuestion(window, true));
        SalesScreenController *sales = salesScreenOf(window);
        QVERIFY(sales);
        QTRY_VERIFY_WITH_TIMEOUT(lineTotals(*sales) == (QStringList{u"18.90"_s, u"0.00"_s}), TestWaits::Bound);
        QCOMPARE(lineDiscounts(*sales), (QStringList{u"2.10"_s, u"0.00"_s}));
        QCOMPARE(sales->grandTotalText(), DecimalText::fixed(quoted) + u" SAR"_s);
        const QString gift = demoItemCode(8);
        QVERIFY(press(window, u"validateButton"_s, Qt::Key_Space));
        QTRY_VERIFY_WITH_TIMEOUT(sales->validated(), TestWaits::Bound);
        QVERIFY(sentGift(gift));
        QCOMPARE(lineTotals(*sales), (QStringList{u"18.90"_s, u"0.00"_s}));
        QCOMPARE(sales->grandTotalText(), DecimalText::fixed(quoted) + u" SAR"_s);
        // One more of the discounted line: validated again on the change, the gift still sent and kept.
        const int validations = int(draftInvoiceRequests().size());
        QVERIFY(press(window, u"cartLineIncrease0"_s, Qt::Key_Space));
        QTRY_VERIFY_WITH_TIMEOUT(draftInvoiceRequests().size() > validations && sales->validated(), TestWaits::Bound);
        QVERIFY(sentGift(gift));
        QTRY_COMPARE(lineTotals(*sales), (QStringList{u"25.20"_s, u"0.00"_s}));
        QCOMPARE(sales->grandTotalText(), u"25.20 SAR"_s);

        if (size.width() > size.height()) {
            QVERIFY(press(window, u"clearButton"_s));
            QVERIFY(answerQuestion(window, true));
            QTRY_VERIFY(enabled(window, u"customerSelectorTile"_s) || enabled(window, u"selectedCustomerTile"_s));
        }

        // A quotation of batch-tracked demo item 10, with a line discount, 5 % off the whole and its gift:
        // its line came without a batch, so "create order" (this user also takes payment) opens the line's
        // editor at its batch, and nothing is sent before it is given. One more piece keeps the quotation's
        // discounts and gift; the order is made with the batch, and the invoice paying it carries it.
        QVERIFY(!batchQuotation.isEmpty());
        QVERIFY(openQuotationList(window, size));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"quotationSearch"_s), TestWaits::Bound);
        QVERIFY(window.typeByKeyboard(u"quotationSearch"_s, batchQuotation));
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"quotationCard_"_s + batchQuotation), TestWaits::Bound);
        const bool saleHoldsLines = window.find(u"cartList"_s)->property("count").toInt() > 0;
        QVERIFY(press(window, u"quotationCard_"_s + batchQuotation));
        if (saleHoldsLines) {
            QVERIFY(answerQuestion(window, true));
        }
        QTRY_VERIFY_WITH_TIMEOUT(lineTotals(*sales) == (QStringList{u"27.00"_s, u"0.00"_s}), TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));
        const auto validated = [&window, sales] {
            if (!salesScreenIdle(window) || (!sales->validated() && !salesChord(window, Qt::Key_V, Qt::AltModifier))) {
                return false;
            }
            return TestWaits::waitFor([sales] { return sales->validated() && sales->canCheckout(); }, TestWaits::Bound);
        };
        const auto batchAsked = [&window, sales] {
            const auto batchHasTheKeys = [&window] {
                QQuickItem *batch = window.find(u"editorBatch"_s);
                QQuickItem *focus = window.window->activeFocusItem();
                return batch && focus && (focus == batch || batch->isAncestorOf(focus));
            };
            if (!TestWaits::waitFor(batchHasTheKeys, TestWaits::Bound)
                || !window.find(u"editorBatchRequired"_s)->isVisible() || sales->takingPayment()
                || !window.typeByKeyboard(u"editorBatch"_s, u"B-10-1"_s)
                || !TestWaits::waitFor([&window] { return text(window, u"editorExpiryDate"_s) == u"2030-12-31"_s; })) {
                return false;
            }
            // Enter takes the batch and saves the line.
            QTest::keyClick(window.window, Qt::Key_Return);
            return TestWaits::waitFor([&window] { return !window.find(u"cartLineEditor"_s); });
        };
        QVERIFY(validated());
        const qsizetype sent = draftInvoiceRequests().size();
        QCOMPARE(sales->checkoutTextKey(), u"create_order"_s);
        QVERIFY(salesChord(window, Qt::Key_C, Qt::AltModifier));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"cartLineEditor"_s), TestWaits::Bound);
        QCOMPARE(draftInvoiceRequests().size(), sent);
        QVERIFY(batchAsked());
        const auto *saleController = qobject_cast<SalesTransactionController *>(sales->controllerObject());
        const POSCart &cart = saleController->currentTransaction().cart;
        QCOMPARE(cart.lines().constFirst()->values().batchCode, std::optional(u"B-10-1"_s));
        QVERIFY(salesScreenIdle(window));
        QVERIFY(press(window, u"cartLineIncrease0"_s, Qt::Key_Space));
        QTRY_VERIFY_WITH_TIMEOUT(lineTotals(*sales) == (QStringList{u"40.50"_s, u"0.00"_s}), TestWaits::Bound);
        QVERIFY(validated());
        QCOMPARE(lineDiscounts(*sales), (QStringList{u"4.50"_s, u"0.00"_s}));
        QVERIFY(sentGift(gift));
        QVERIFY(cart.discountValue() > 0);
        QCOMPARE(cart.grandTotal(), Money::round(40.50 - cart.discountValue()));

        const auto sentBatch = [this] {
            const QJsonObject last = draftInvoiceRequests().constLast();
            const QJsonObject line = last.value(u"items"_s).toArray().at(0).toObject();
            return last.value(u"is_submit"_s).toBool() && line.value(u"id"_s).toString() == demoItemCode(10)
                && line.value(u"batch_number"_s).toString() == u"B-10-1"_s;
        };
        QVERIFY(salesChord(window, Qt::Key_C, Qt::AltModifier));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"printingOptionsNo"_s), TestWaits::Bound);
        QVERIFY(sentBatch());
        QVERIFY(press(window, u"printingOptionsNo"_s, Qt::Key_Space));
        // The order comes back to be paid here, priced as its invoice first. A site that kept no batch for
        // the order's line has the line ask for it again before the checkout.
        const auto invoiceId = [saleController] {
            return saleController->currentTransaction().invoiceId.value().value_or(QString());
        };
        QTRY_VERIFY_WITH_TIMEOUT(invoiceId().startsWith(u"SO-"_s), TestWaits::Bound);
        QTRY_COMPARE_WITH_TIMEOUT(sales->checkoutTextKey(), u"pos_checkout_landscape"_s, TestWaits::Bound);
        QVERIFY(validated());
        QVERIFY(salesChord(window, Qt::Key_C, Qt::AltModifier));
        QTRY_VERIFY_WITH_TIMEOUT(sales->takingPayment() || window.find(u"cartLineEditor"_s), TestWaits::Bound);
        if (!sales->takingPayment()) {
            QVERIFY(batchAsked());
            QVERIFY(validated());
            QVERIFY(salesChord(window, Qt::Key_C, Qt::AltModifier));
        }
        QTRY_VERIFY_WITH_TIMEOUT(sales->takingPayment() && window.find(u"paymentMethod_0"_s), TestWaits::Bound);
        QVERIFY(press(window, u"paymentMethod_0"_s, Qt::Key_Space));
        QVERIFY(window.typeByKeyboard(u"paidAmountField"_s, DecimalText::fixed(cart.grandTotal())));
        QTRY_VERIFY(enabled(window, u"payButton"_s));
        QVERIFY(press(window, u"payButton"_s, Qt::Key_Space));
        QTRY_COMPARE_WITH_TIMEOUT(sales->stateName(), u"submitted"_s, TestWaits::Bound);
        QVERIFY(sentBatch());
        QVERIFY(draftInvoiceRequests().constLast().value(u"invoice"_s).toString().startsWith(u"SINV-"_s));
        QVERIFY(salesScreenIdle(window));
        QVERIFY(window.warnings.isEmpty());
    }
};

QTEST_MAIN(TestQuotationScreens)
#include "tst_quotation_screens.moc"
