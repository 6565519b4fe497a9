// The material-request screens in the real client against the fake site, driven by the keyboard: the
// module home, the inward and outward lists with their search, date and warehouse filters, a request
// opened into its lines, a picking location chosen, validated, its transit ended or its transfer
// submitted with the document printed, a request stopped after the question, and a new request made
// with a warehouse, a date and an item; in both orientations and in Arabic.

#include "app/core/app_dialogs.h"
#include "app/core/app_localizations.h"
#include "app/core/toasts.h"
#include "app/app_state.h"
#include "api/json/json_model.h"
#include "app/pos_modules.h"
#include "app_theme/color_contrast.h"
#include "client_under_test.h"
#include "pos_demo_site.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/material_request/models/material_request_models.h"
#include "root_window.h"
#include "screen_fit.h"
#include "test_environment.h"
#include "test_waits.h"
#include "typed_numbers.h"

#include <QColor>
#include <optional>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlProperty>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
const QString Password = u"secret"_s;
}

class TestMaterialRequestScreens : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    FakeSite m_site;
    int m_userNumber = 0;

    /// The client as main makes it.
    using Client = ClientUnderTest;

    bool signIn(Client &client, const QString &userId)
    {
        m_site.addUser(FakeUser::demo(userId, Password));
        return signInThroughForm(client.window, m_site.url(), userId, Password, u"moduleHeader_VexaMaterialRequest"_s);
    }

    static QString text(RootWindow &window, const QString &name)
    {
        QQuickItem *item = window.find(name);
        return item ? item->property("text").toString() : u"<missing %1>"_s.arg(name);
    }

    static bool isEnabled(RootWindow &window, const QString &name)
    {
        QQuickItem *item = window.find(name);
        return item && item->isEnabled();
    }

    static bool mirrored(QQuickItem *item)
    {
        return QQmlProperty(item, u"LayoutMirroring.enabled"_s, qmlContext(item)).read().toBool();
    }

    /// The requests that reached the server's endpoint since the last clear.
    QList<RecordedRequest> sent(const QString &endpoint) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : m_site.requests()) {
            if (request.path == posEndpointPath(endpoint)) {
                found << request;
            }
        }
        return found;
    }

    static QString queryValue(const RecordedRequest &request, const QString &key)
    {
        for (const auto &[name, value] : request.query) {
            if (name == key) {
                return value;
            }
        }
        return QString();
    }

    static QJsonObject body(const RecordedRequest &request)
    {
        return QJsonDocument::fromJson(request.body).object();
    }

    /// From home through the module home to a feature; the first opens the shift on the way.
    static bool openFeature(RootWindow &window, const QString &code, const QString &screen, bool opensShift)
    {
        if (!window.activateByKeyboard(u"moduleHeader_VexaMaterialRequest"_s)) {
            return false;
        }
        if (!TestWaits::waitFor([&window] { return window.topScreen() == "materialRequestHomeScreen"_L1; })
            || !window.activateByKeyboard(u"feature_"_s + code)) {
            return false;
        }
        if (opensShift) {
            if (!TestWaits::waitFor([&window] { return window.find(u"profile_Main POS"_s) != nullptr; }, TestWaits::Bound)
                || !window.activateByKeyboard(u"profile_Main POS"_s)
                || !TestWaits::waitFor([&window] { return window.find(u"start_shift_button"_s) != nullptr; })
                || !window.activateByKeyboard(u"start_shift_button"_s)
                || !TestWaits::waitFor([&window] { return window.find(u"master_data_loader_ok_button"_s) != nullptr; }, TestWaits::Bound)
                || !window.activateByKeyboard(u"master_data_loader_ok_button"_s)) {
                return false;
            }
        }
        return TestWaits::waitFor([&window, screen] { return window.topScreen() == screen; }, TestWaits::Bound);
    }

    /// Back to the home screen from a page above the module home.
    static bool backHome(RootWindow &window)
    {
        while (window.topScreen() != "homeScreen"_L1) {
            const QString top = window.topScreen();
            const QString button = top == "materialRequestHomeScreen"_L1 ? u"appBarHome"_s : u"appBarBack"_s;
            if (top.isEmpty() || !window.activateByKeyboard(button)
                || !TestWaits::waitFor([&window, top] { return !window.topScreen().isEmpty() && window.topScreen() != top; })) {
                return false;
            }
        }
        return true;
    }

    /// Focuses the control by Tab, past the catalogue's many stops.
    static bool reach(RootWindow &window, const QString &name)
    {
        return window.tabTo(name, 250);
    }

    static bool press(RootWindow &window, const QString &name, Qt::Key key = Qt::Key_Space)
    {
        if (!reach(window, name)) {
            return false;
        }
        QTest::keyClick(window.window, key);
        return true;
    }

    static bool typeInto(RootWindow &window, const QString &name, const QString &text)
    {
        return reach(window, name) && window.typeByKeyboard(name, text);
    }

    /// Searches the list for one request and waits for its card alone.
    bool findRequest(RootWindow &window, const QString &id)
    {
        m_site.clearRequests();
        if (!window.typeByKeyboard(u"materialRequestSearch"_s, id)) {
            return false;
        }
        QTest::keyClick(window.window, Qt::Key_Return);
        return TestWaits::waitFor([&] { return window.find(u"materialRequestCard_"_s + id) != nullptr
                                            && !sent(u"get_material_requests"_s).isEmpty(); }, 5000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        setDatabasesPath(m_environment.tempPath());
        addPosEndpoints(m_site);
        QVERIFY(m_site.start());
    }

    void cleanup()
    {
        m_environment.localizations().updateLanguageAndReloadApp(u"en"_s);
    }

    void requestsAreListedOpenedWorkedAndCreated_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        // The site keeps what each row did: every row works on requests of its own.
        QTest::addColumn<QString>("inTransit");
        QTest::addColumn<QString>("stoppable");
        QTest::addColumn<QString>("outward");
        QTest::newRow("landscape, English") << QSize(1280, 800) << u"en"_s << u"MR-0006"_s << u"MR-0007"_s << u"MR-0025"_s;
        QTest::newRow("portrait, Arabic") << QSize(400, 800) << u"ar"_s << u"MR-0012"_s << u"MR-0013"_s << u"MR-0031"_s;
    }

    void requestsAreListedOpenedWorkedAndCreated()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        QFETCH(QString, inTransit);
        QFETCH(QString, stoppable);
        QFETCH(QString, outward);
        const bool landscape = size.width() > size.height();
        m_environment.localizations().updateLanguageAndReloadApp(language);
        Client client(m_environment);
        RootWindow &window = client.window;
        window.window->resize(size);
        QVERIFY(signIn(client, u"requests-%1@example.com"_s.arg(++m_userNumber)));

        // The module home offers the three features; the inward list opens behind the shift.
        QVERIFY(window.activateByKeyboard(u"moduleHeader_VexaMaterialRequest"_s));
        QTRY_COMPARE(window.topScreen(), u"materialRequestHomeScreen"_s);
        QCOMPARE(mirrored(window.find(u"materialRequestHomeScreen"_s)), language == "ar"_L1);
        for (const QString &code : {u"VexaPOS_Material_Requests_Inward"_s, u"VexaPOS_Material_Requests_Outward"_s,
                                    u"VexaPOS_Create_Material_Requests"_s}) {
            QVERIFY2(window.find(u"feature_"_s + code), qPrintable(code));
        }
        QVERIFY(window.activateByKeyboard(u"appBarHome"_s));
        QTRY_COMPARE(window.topScreen(), u"homeScreen"_s);
        QVERIFY(openFeature(window, u"VexaPOS_Material_Requests_Inward"_s, u"materialRequestScreen"_s, true));
        QCOMPARE(mirrored(window.find(u"materialRequestScreen"_s)), language == "ar"_L1);
        QTRY_VERIFY(window.find(u"materialRequestCard_MR-0001"_s));
        QVERIFY(!window.find(u"materialRequestCard_MR-0025"_s)); // outward
        // Each status reads on its chip; a card's fields sit under its status, cancellable or not.
        QTRY_VERIFY(window.find(u"materialRequestCard_MR-0002"_s));
        std::optional<qreal> fieldsAt;
        for (const QString &id : {u"MR-0001"_s, u"MR-0002"_s}) {
            QQuickItem *card = window.find(u"materialRequestCard_"_s + id);
            const QQuickItem *status = ScreenFit::findShown(card, u"materialRequestStatusText"_s);
            const QQuickItem *chip = ScreenFit::findShown(card, u"materialRequestStatus"_s);
            const QQuickItem *fields = ScreenFit::findShown(card, u"materialRequestFields"_s);
            QVERIFY2(status && chip && fields, qPrintable(id));
            const qreal ratio = ColorContrast::ratio(status->property("color").value<QColor>(), chip->property("color").value<QColor>());
            QVERIFY2(ratio >= ColorContrast::TextMinimum, qPrintable(id + u": "_s + QString::number(ratio)));
            const qreal y = fields->mapToItem(card, QPointF()).y();
            QCOMPARE(y, fieldsAt.value_or(y));
            fieldsAt = y;
        }

        // Filters: a warehouse, then today's date (no request is due today), then all cleared at once.
        m_site.clearRequests();
        QVERIFY(window.typeByKeyboard(u"warehouseField"_s, u"north"_s));
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_COMPARE(sent(u"get_material_requests"_s).size(), 1);
        QCOMPARE(queryValue(sent(u"get_material_requests"_s).constLast(), u"warehouse"_s), u"North Branch"_s);
        QTRY_VERIFY(window.find(u"warehouseClear"_s));
        QVERIFY(window.activateByKeyboard(u"materialRequestDateFilter"_s, Qt::Key_Space));
        QTRY_VERIFY(window.find(u"materialDatePickerOk"_s));
        QVERIFY(window.activateByKeyboard(u"materialDatePickerOk"_s, Qt::Key_Space));
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        QTRY_COMPARE(queryValue(sent(u"get_material_requests"_s).constLast(), u"schedule_date"_s), today);
        QCOMPARE(sent(u"get_material_requests"_s).size(), 2);
        QTRY_VERIFY(window.find(u"materialRequestNoItems"_s));
        QVERIFY(window.activateByKeyboard(u"materialRequestClearFilters"_s, Qt::Key_Space));
        QTRY_VERIFY(window.find(u"materialRequestCard_MR-0001"_s));
        QVERIFY(!window.find(u"warehouseClear"_s));
        const RecordedRequest cleared = sent(u"get_material_requests"_s).constLast();
        QVERIFY(queryValue(cleared, u"warehouse"_s).isEmpty());
        QVERIFY(queryValue(cleared, u"schedule_date"_s).isEmpty());
        // The warehouse chosen by the mouse in the whole list: chosen once, the list gone.
        QVERIFY(window.click(u"warehouseField"_s));
        QTRY_VERIFY(window.find(u"autoCompleteOption_2"_s));
        QCOMPARE(text(window, u"autoCompleteOption_1"_s), u"North Branch"_s);
        QVERIFY(window.click(u"autoCompleteOption_1"_s));
        QTRY_COMPARE(queryValue(sent(u"get_material_requests"_s).constLast(), u"warehouse"_s), u"North Branch"_s);
        QTRY_VERIFY(!window.window->findChild<QObject *>(u"autoCompleteOptions"_s)->property("visible").toBool());
        QVERIFY(window.activateByKeyboard(u"materialRequestClearFilters"_s, Qt::Key_Space));
        QTRY_VERIFY(!window.find(u"warehouseClear"_s));

        // An inward request in transit: its lines, a picking location, validated, the transit ended and
        // the document printed.
        QVERIFY(findRequest(window, inTransit));
        QCOMPARE(queryValue(sent(u"get_material_requests"_s).constLast(), u"search"_s), inTransit);
        QVERIFY(window.activateByKeyboard(u"materialRequestCard_"_s + inTransit));
        QTRY_COMPARE(window.topScreen(), u"materialRequestDetailsScreen"_s);
        QTRY_VERIFY(window.find(u"materialRequestLine0"_s));
        QVERIFY(!window.find(u"materialRequestLineRemove0"_s)); // inward lines are locked
        QVERIFY(!window.find(u"materialRequestSubmit"_s));
        QTRY_VERIFY(window.find(u"materialRequestEndTransit"_s));
        QVERIFY(!isEnabled(window, u"materialRequestEndTransit"_s));
        if (landscape) {
            QVERIFY(window.activateByKeyboard(u"materialRequestLineLocation0"_s, Qt::Key_Space));
        } else {
            QVERIFY(window.activateByKeyboard(u"materialRequestPickSlip"_s, Qt::Key_Space));
            QTRY_VERIFY(window.find(u"pickSlipRow0"_s));
            QVERIFY(window.activateByKeyboard(u"pickSlipRow0"_s));
        }
        QTRY_VERIFY(window.find(u"pickingLocation_A-01"_s));
        QVERIFY(window.activateByKeyboard(u"pickingLocation_A-01"_s));
        QTRY_VERIFY(window.find(u"pickingLocation_A-01"_s) && window.find(u"pickingLocation_A-01"_s)->property("checked").toBool());
        QTest::keyClick(window.window, Qt::Key_Escape);
        QTRY_VERIFY(!window.find(u"pickingLocationList"_s));
        m_site.clearRequests();
        QVERIFY(window.activateByKeyboard(u"materialRequestValidate"_s, Qt::Key_Space));
        QTRY_VERIFY(isEnabled(window, u"materialRequestEndTransit"_s));
        const QJsonObject validated = body(sent(u"validate_material_transfer"_s).constFirst());
        QCOMPARE(validated.value(u"items"_s).toArray().at(0).toObject().value(u"picking_location"_s).toString(), u"A-01"_s);
        QVERIFY(window.activateByKeyboard(u"materialRequestEndTransit"_s, Qt::Key_Space));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"materialRequestPrint"_s), TestWaits::Bound);
        QVERIFY(window.find(u"materialRequestPrintingCheck"_s));
        QVERIFY(window.activateByKeyboard(u"materialRequestPrint"_s, Qt::Key_Space));
        QTRY_COMPARE_WITH_TIMEOUT(client.modules.printer.dialog.documents.size(), 1, TestWaits::Bound);
        QVERIFY(client.modules.printer.dialog.documents[0].startsWith("%PDF"));
        // Up until the document went to the printer, then gone.
        QTRY_VERIFY(!window.find(u"materialRequestPrintingDialog"_s));
        // Read again: the request has arrived, so it offers nothing more.
        QTRY_VERIFY(!window.find(u"materialRequestValidate"_s));
        QVERIFY(!window.find(u"materialRequestEndTransit"_s));
        QVERIFY(window.activateByKeyboard(u"appBarBack"_s));
        QTRY_COMPARE(window.topScreen(), u"materialRequestScreen"_s);

        // Stopping from a card asks first.
        QVERIFY(findRequest(window, stoppable));
        QVERIFY(window.activateByKeyboard(u"materialRequestCardCancel_"_s + stoppable, Qt::Key_Space));
        QTRY_VERIFY(window.find(u"questionDialogAccept"_s));
        QVERIFY(sent(u"stop_material_request"_s).isEmpty());
        QVERIFY(window.activateByKeyboard(u"questionDialogAccept"_s, Qt::Key_Space));
        QTRY_COMPARE(sent(u"stop_material_request"_s).size(), 1);
        QTRY_VERIFY(!window.find(u"materialRequestCardCancel_"_s + stoppable));

        // An outward request: a quantity stepped, validated, the transfer submitted, not printed.
        QVERIFY(backHome(window));
        QVERIFY(openFeature(window, u"VexaPOS_Material_Requests_Outward"_s, u"materialRequestScreen"_s, false));
        QVERIFY(findRequest(window, outward));
        QVERIFY(window.activateByKeyboard(u"materialRequestCard_"_s + outward));
        QTRY_COMPARE(window.topScreen(), u"materialRequestDetailsScreen"_s);
        QTRY_VERIFY(window.find(u"materialRequestLine0"_s));
        QVERIFY(window.find(u"materialRequestLineRemove0"_s));
        const QString quantity = text(window, u"materialRequestLineQuantity0"_s);
        QVERIFY(reach(window, u"materialRequestLine0"_s));
        QTest::keyClick(window.window, Qt::Key_Minus);
        QTRY_VERIFY(text(window, u"materialRequestLineQuantity0"_s) != quantity);
        QTRY_VERIFY(window.find(u"materialRequestSubmit"_s));
        QVERIFY(!isEnabled(window, u"materialRequestSubmit"_s));
        m_site.clearRequests();
        QVERIFY(press(window, u"materialRequestValidate"_s));
        QTRY_VERIFY(isEnabled(window, u"materialRequestSubmit"_s));
        QVERIFY(press(window, u"materialRequestSubmit"_s));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"materialRequestPrintNo"_s), TestWaits::Bound);
        QVERIFY(window.activateByKeyboard(u"materialRequestPrintNo"_s, Qt::Key_Space));
        QTRY_VERIFY(!window.find(u"materialRequestSubmit"_s));
        QCOMPARE(sent(u"submit_material_transfer"_s).size(), 1);
        QCOMPARE(client.modules.printer.dialog.documents.size(), 1);

        // A new request: a warehouse, a date and an item, sent once.
        QVERIFY(backHome(window));
        QVERIFY(openFeature(window, u"VexaPOS_Create_Material_Requests"_s, u"createMaterialRequestScreen"_s, false));
        QVERIFY(mirrored(window.find(u"createMaterialRequestScreen"_s)) == (language == "ar"_L1));
        // The form's first field takes the keys once the warehouses are there.
        QTRY_VERIFY(window.find(u"warehouseField"_s) && window.find(u"warehouseField"_s)->hasActiveFocus());
        // The second demo item has neither batches nor serials.
        QTRY_VERIFY(window.find(u"itemCard1"_s));
        // The catalogue is one stop of the Tab order, its current card; the arrow keys walk it.
        QVERIFY(window.tabTo(u"itemCard0"_s));
        QTest::keyClick(window.window, language == "ar"_L1 ? Qt::Key_Left : Qt::Key_Right);
        QTRY_VERIFY(window.find(u"itemCard1"_s)->hasActiveFocus());
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY(window.find(u"materialRequestLine0"_s));
        // The same item again is one more of the same line.
        QVERIFY(window.tabTo(u"itemCard1"_s, 250));
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_COMPARE(text(window, u"materialRequestLineQuantity0"_s).toDouble(), 2.0);
        QVERIFY(!window.find(u"materialRequestLine1"_s));
        // The line opens in the line editor (beside the form, or in a sheet): its quantity typed (with the
        // Arabic keyboard's digits in Arabic), one more stepped, saved.
        QVERIFY(press(window, u"materialRequestLine0"_s, Qt::Key_Return));
        QTRY_VERIFY(window.find(u"cartLineEditor"_s));
        QVERIFY(typeInto(window, u"editorQuantity"_s, typedIn(language, u"4"_s)));
        QCOMPARE(text(window, u"editorQuantity"_s), u"4"_s);
        QVERIFY(press(window, u"editorIncrease"_s));
        QTRY_COMPARE(text(window, u"editorQuantity"_s).toDouble(), 5.0);
        QVERIFY(press(window, u"editorSave"_s));
        QTRY_VERIFY(!window.find(u"cartLineEditor"_s));
        QTRY_COMPARE(text(window, u"materialRequestLineQuantity0"_s).toDouble(), 5.0);
        // A batch-tracked item (the tenth) carries no batch in a request: its line's editor shows no batch
        // field and saves a second piece without one.
        const auto addSearched = [&](int index) {
            if (!typeInto(window, u"itemSearchField"_s, demoItemCode(index))
                || !TestWaits::waitFor([&] {
                       return window.find(u"itemCard0"_s)
                           && window.find(u"itemCard0"_s)->property("itemId").toString() == demoItemCode(index);
                   }, TestWaits::Bound)) {
                return false;
            }
            return press(window, u"itemCard0"_s, Qt::Key_Return);
        };
        QVERIFY(addSearched(10));
        QTRY_VERIFY(window.find(u"materialRequestLine1"_s));
        QVERIFY(press(window, u"materialRequestLine1"_s, Qt::Key_Return));
        QTRY_VERIFY(window.find(u"editorIncrease"_s));
        QVERIFY(!window.find(u"editorBatch"_s) || !window.find(u"editorBatch"_s)->isVisible());
        QVERIFY(press(window, u"editorIncrease"_s));
        QVERIFY(press(window, u"editorSave"_s));
        QTRY_VERIFY(!window.find(u"cartLineEditor"_s));
        QTRY_COMPARE(text(window, u"materialRequestLineQuantity1"_s).toDouble(), 2.0);
        // + and − step it too, with no batch to check.
        QVERIFY(press(window, u"materialRequestLine1"_s, Qt::Key_Plus));
        QTRY_COMPARE(text(window, u"materialRequestLineQuantity1"_s).toDouble(), 3.0);
        QTest::keyClick(window.window, Qt::Key_Minus);
        QTRY_COMPARE(text(window, u"materialRequestLineQuantity1"_s).toDouble(), 2.0);
        // A third line, then the first removed: the lines are numbered 1 and 2 again.
        int plain = 11;
        while (plain % 10 == 0 || demoItemHasSerials(plain)) {
            ++plain;
        }
        QVERIFY(addSearched(plain));
        QTRY_VERIFY(window.find(u"materialRequestLine2"_s));
        QVERIFY(press(window, u"materialRequestLine0"_s, Qt::Key_Delete));
        QTRY_VERIFY(!window.find(u"materialRequestLine2"_s));
        QCOMPARE(text(window, u"materialRequestLineNumber0"_s), u"1"_s);
        QCOMPARE(text(window, u"materialRequestLineNumber1"_s), u"2"_s);
        // Leaving with lines asks first, by Escape and by a click on the back arrow; "cancel" keeps the request,
        // and the question opens on it: Enter keeps the request too.
        const auto cancelHasTheKeys = [&window] {
            QQuickItem *cancel = window.find(u"questionDialogReject"_s);
            return cancel && cancel->hasActiveFocus();
        };
        QTest::keyClick(window.window, Qt::Key_Escape);
        QTRY_VERIFY(cancelHasTheKeys());
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY(!window.find(u"questionDialogReject"_s));
        QVERIFY(window.click(u"appBarBack"_s));
        QTRY_VERIFY(window.find(u"questionDialogReject"_s));
        QVERIFY(window.click(u"questionDialogReject"_s));
        QTRY_VERIFY(!window.find(u"questionDialogReject"_s));
        QCOMPARE(window.topScreen(), u"createMaterialRequestScreen"_s);
        QVERIFY(window.find(u"materialRequestLine1"_s));
        // The window's close asks the same, once however often it is pressed; Enter stays with the window and the
        // request.
        window.window->close();
        QTRY_VERIFY(cancelHasTheKeys());
        window.window->close();
        QCOMPARE(AppDialogs::instance()->openQuestions(), 1);
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY(!window.find(u"questionDialogReject"_s));
        QCOMPARE(AppDialogs::instance()->openQuestions(), 0);
        QVERIFY(window.window->isVisible());
        QCOMPARE(window.topScreen(), u"createMaterialRequestScreen"_s);
        QVERIFY(window.find(u"materialRequestLine1"_s));
        // The warehouse chosen by the mouse in the whole list (once the item's notice has gone from over
        // it): the list goes, and lies over the date field no more.
        QTRY_VERIFY_WITH_TIMEOUT(Toasts::instance()->rowCount() == 0, TestWaits::Bound);
        QVERIFY(typeInto(window, u"warehouseField"_s, QString()));
        QTRY_VERIFY(window.find(u"autoCompleteOption_2"_s));
        QCOMPARE(text(window, u"autoCompleteOption_0"_s), u"Central Store"_s);
        QVERIFY(window.click(u"autoCompleteOption_0"_s));
        QTRY_VERIFY(window.find(u"warehouseClear"_s));
        QTRY_VERIFY(!window.window->findChild<QObject *>(u"autoCompleteOptions"_s)->property("visible").toBool());
        // Turned to the other side and back, the form builds its field again with the chosen name.
        for (const QSize turned : {landscape ? QSize(720, 1280) : QSize(1366, 768), size}) {
            window.window->resize(turned);
            QTRY_COMPARE(window.window->contentItem()->size(), QSizeF(turned));
            QTRY_COMPARE(text(window, u"warehouseField"_s), u"Central Store"_s);
        }
        QVERIFY(window.click(u"createMaterialRequestDate"_s));
        QTRY_VERIFY(window.window->findChild<QObject *>(u"materialDatePicker"_s)
                    && window.window->findChild<QObject *>(u"materialDatePicker"_s)->property("opened").toBool());
        QVERIFY(window.click(u"materialDatePickerOk"_s));
        QTRY_COMPARE(text(window, u"createMaterialRequestDate"_s), today);
        m_site.clearRequests();
        QVERIFY(press(window, u"createMaterialRequest"_s));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"materialRequestNumberOk"_s), TestWaits::Bound);
        QVERIFY(text(window, u"materialRequestNumber"_s).contains(u"MR-10"_s));
        QVERIFY(window.activateByKeyboard(u"materialRequestNumberOk"_s, Qt::Key_Space));
        QTRY_VERIFY(!window.find(u"materialRequestLine0"_s));
        QVERIFY(!window.find(u"warehouseClear"_s));
        QCOMPARE(sent(u"create_material_request"_s).size(), 1);
        const QJsonObject created = body(sent(u"create_material_request"_s).constFirst());
        QCOMPARE(created.value(u"default_source_warehouse"_s).toString(), u"Central Store"_s);
        QCOMPARE(created.value(u"schedule_date"_s).toString(), today);
        const QJsonArray items = created.value(u"items"_s).toArray();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0).toObject().value(u"item_code"_s).toString(), demoItemCode(10));
        QCOMPARE(items.at(0).toObject().value(u"qty"_s).toDouble(), 2.0);

        QVERIFY(backHome(window));
        QVERIFY(window.activateByKeyboard(u"openSideMenu"_s));
        QTRY_COMPARE(window.topScreen(), u"sideMenu"_s);
        QVERIFY(window.activateByKeyboard(u"sideMenuLogOut"_s));
        QTRY_COMPARE(window.topScreen(), u"loginScreen"_s);
        QVERIFY2(window.warnings.isEmpty(), qPrintable(window.warnings.join(u'\n')));
    }
    void aRequestIsViewedOnAFullScreenDisplay()
    {
        Client client(m_environment);
        RootWindow &window = client.window;
        window.window->resize(1366, 768);
        QVERIFY(signIn(client, u"requests-%1@example.com"_s.arg(++m_userNumber)));
        QVERIFY(openFeature(window, u"VexaPOS_Material_Requests_Outward"_s, u"materialRequestScreen"_s, true));

        // An outward request that may still change: shown whole beside the catalogue, its lines' and its
        // own actions within reach.
        QVERIFY(findRequest(window, u"MR-0037"_s));
        QVERIFY(window.activateByKeyboard(u"materialRequestCard_MR-0037"_s));
        QTRY_COMPARE(window.topScreen(), u"materialRequestDetailsScreen"_s);
        QTRY_VERIFY(ScreenFit::findShown(window.window->contentItem(), u"materialRequestLine1"_s));
        const QStringList shown{u"materialRequestWarehouse"_s,     u"materialRequestDate"_s,
                                u"materialRequestLine0"_s,         u"materialRequestLine1"_s,
                                u"materialRequestLineLocation0"_s, u"materialRequestLineIncrease0"_s,
                                u"materialRequestLineRemove0"_s,   u"itemSearchField"_s,
                                u"materialRequestValidate"_s,      u"materialRequestCancel"_s,
                                u"materialRequestSubmit"_s,        u"materialRequestPickSlip"_s};
        QTRY_VERIFY2(ScreenFit::unreachable(*window.window, shown).isEmpty(),
                     qPrintable(ScreenFit::unreachable(*window.window, shown).join(u", "_s)));
        QVERIFY(text(window, u"materialRequestWarehouseText"_s).contains(localized(u"source_warehouse"_s)));

        // Its line's location cell shows where the item lies and how much, and chooses nothing: a row
        // pressed there leaves the line as it was.
        const QString location = text(window, u"materialRequestLineLocation0"_s);
        QVERIFY(press(window, u"materialRequestLineLocation0"_s));
        QTRY_VERIFY(window.find(u"pickingLocation0"_s));
        QVERIFY(text(window, u"pickingLocation0"_s).contains(u"A-01"_s));
        QVERIFY(text(window, u"pickingLocation0"_s).contains(u"12"_s));
        QVERIFY(press(window, u"pickingLocation0"_s, Qt::Key_Return));
        QVERIFY(!window.find(u"pickingLocation0"_s)->property("highlighted").toBool());
        QVERIFY(press(window, u"itemDialogClose"_s));
        QTRY_VERIFY(!window.find(u"pickingLocationsDialog"_s));
        QCOMPARE(text(window, u"materialRequestLineLocation0"_s), location);

        // The pick slip is viewed, then the transfer validated, submitted and its document printed.
        QVERIFY(press(window, u"materialRequestPickSlip"_s));
        QTRY_VERIFY(window.find(u"pickSlipRow1"_s));
        QTest::keyClick(window.window, Qt::Key_Escape);
        QTRY_VERIFY(!window.find(u"pickSlipPreview"_s));
        m_site.clearRequests();
        QVERIFY(press(window, u"materialRequestValidate"_s));
        QTRY_VERIFY(isEnabled(window, u"materialRequestSubmit"_s));
        QVERIFY(press(window, u"materialRequestSubmit"_s));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"materialRequestPrint"_s), TestWaits::Bound);
        QVERIFY(window.activateByKeyboard(u"materialRequestPrint"_s, Qt::Key_Space));
        QTRY_COMPARE_WITH_TIMEOUT(client.modules.printer.dialog.documents.size(), 1, TestWaits::Bound);
        QTRY_VERIFY(!window.find(u"materialRequestPrintingDialog"_s));
        QCOMPARE(sent(u"submit_material_transfer"_s).size(), 1);
        const QJsonArray validated = body(sent(u"validate_material_transfer"_s).constLast()).value(u"items"_s).toArray();
        QCOMPARE(validated.at(0).toObject().value(u"picking_location"_s).toString(), QString());
        // In transit now: nothing more to do on it.
        QTRY_VERIFY(!window.find(u"materialRequestSubmit"_s));

        QVERIFY(backHome(window));
        QVERIFY2(window.warnings.isEmpty(), qPrintable(window.warnings.join(u'\n')));
    }

    void failuresAreShownAndLeaveNothingHalfDone()
    {
        Client client(m_environment);
        RootWindow &window = client.window;
        QVERIFY(signIn(client, u"requests-%1@example.com"_s.arg(++m_userNumber)));

        // A failed page shows the server's message with a retry, never an empty list.
        m_site.script("GET", posEndpointPath(u"get_material_requests"_s),
                      {FakeResponse::applicationError(417, u"ValidationError"_s, u"The requests are being counted"_s)});
        QVERIFY(openFeature(window, u"VexaPOS_Material_Requests_Inward"_s, u"materialRequestScreen"_s, true));
        QTRY_VERIFY(window.find(u"materialRequestListError"_s));
        QVERIFY(text(window, u"materialRequestListError"_s).contains(u"The requests are being counted"_s));
        QVERIFY(!window.find(u"materialRequestNoItems"_s));
        QVERIFY(window.activateByKeyboard(u"materialRequestListRetry"_s, Qt::Key_Space));
        QTRY_VERIFY(window.find(u"materialRequestCard_MR-0001"_s));

        // A request with an item this device does not hold is not opened as if it were whole.
        MaterialRequestDetailsOut unknown{.id = u"MR-0001"_s, .status = u"Pending"_s, .scheduleDate = u"2024-05-02"_s};
        unknown.items.append(MaterialRequestDetailsItemOut{.itemCode = u"NOT-ON-DEVICE"_s, .itemName = u"Elsewhere"_s, .qty = 1});
        m_site.script("GET", posEndpointPath(u"get_material_request_details"_s),
                      {FakeResponse::envelope(QJsonDocument::fromJson(writeJsonModel(unknown).toJson()).object())});
        QVERIFY(window.activateByKeyboard(u"materialRequestCard_MR-0001"_s));
        QTRY_COMPARE(window.topScreen(), u"materialRequestDetailsScreen"_s);
        QTRY_VERIFY(window.find(u"errorDialogOk"_s));
        QVERIFY(window.activateByKeyboard(u"errorDialogOk"_s, Qt::Key_Space));
        QTRY_VERIFY(window.find(u"materialRequestDetailsError"_s));
        QVERIFY(text(window, u"materialRequestDetailsError"_s).contains(u"NOT-ON-DEVICE"_s));
        QVERIFY(!window.find(u"materialRequestLine0"_s));
        QVERIFY(!window.find(u"materialRequestValidate"_s));

        // The new-request screen without its warehouses shows only why.
        QVERIFY(backHome(window));
        m_site.script("GET", posEndpointPath(u"get_warehouses"_s),
                      {FakeResponse::applicationError(417, u"ValidationError"_s, u"No Warehouse For This Profile"_s)});
        QVERIFY(openFeature(window, u"VexaPOS_Create_Material_Requests"_s, u"createMaterialRequestScreen"_s, false));
        QTRY_COMPARE(text(window, u"createMaterialRequestError"_s), u"no warehouse for this profile"_s);
        QVERIFY(!window.find(u"createMaterialRequest"_s));

        QVERIFY(backHome(window));
        QVERIFY(window.activateByKeyboard(u"openSideMenu"_s));
        QTRY_COMPARE(window.topScreen(), u"sideMenu"_s);
        QVERIFY(window.activateByKeyboard(u"sideMenuLogOut"_s));
        QTRY_COMPARE(window.topScreen(), u"loginScreen"_s);
        QVERIFY2(window.warnings.isEmpty(), qPrintable(window.warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestMaterialRequestScreens)
#include "tst_material_request_screens.moc"
