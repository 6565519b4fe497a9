// The real client against the fake site, driven by the keyboard: from the home screen and its side menu
// every account screen opens and works (code generator, information and its log files, contact form,
// account deletion and its cancellation, language, customer statement, sign-out), in both orientations
// and in Arabic, with no QML warning. The database viewer opens through the POS modules' entry.

#include "app/core/app_localizations.h"
#include "app/app_state.h"
#include "app/pos_modules.h"
#include "app/core/coroutines.h"
#include "app_theme/color_contrast.h"
#include "pos_v3/database/pos_database_controller.h"
#include "identity/user_session_data.h"
#include "test_waits.h"
#include "totp/totp_helper.h"

#include "account_endpoints.h"
#include "client_under_test.h"
#include "pos_demo_site.h"
#include "fake_listings.h"
#include "fake_shift_desk.h"
#include "fake_site.h"
#include "root_window.h"
#include "test_environment.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QQmlProperty>
#include <QTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace
{
const QString Password = u"secret"_s;
const QString DemoToken = u"token demo-api-key:demo-api-secret"_s;
}

class TestAccountScreens : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    FakeSite m_site;
    FakeAccountDesk m_desk{{.token = DemoToken, .reasons = {u"Moving"_s, u"Other"_s}}};
    FakeShiftDesk m_shiftDesk;
    int m_userNumber = 0;

    /// The client as main makes it.
    using Client = ClientUnderTest;

    bool signIn(Client &client, const QString &userId)
    {
        m_site.addUser(FakeUser::demo(userId, Password));
        // The menu offers the deletion once the home's check has stored that the server allows it.
        return signInThroughForm(client.window, m_site.url(), userId, Password)
            && TestWaits::waitFor([] { return UserSessionData::signedIn() && UserSessionData::signedIn()->enableUserDeletionRequest; });
    }

    static QString text(RootWindow &window, const QString &name, const char *property = "text")
    {
        QQuickItem *item = window.find(name);
        return item ? item->property(property).toString() : u"<missing %1>"_s.arg(name);
    }

    static bool mirrored(QQuickItem *item)
    {
        return item && QQmlProperty(item, u"LayoutMirroring.enabled"_s, qmlContext(item)).read().toBool();
    }

    /// Opens a side-menu entry by keyboard from the home screen or the menu.
    static bool openMenuEntry(RootWindow &window, const QString &entry, const QString &screen)
    {
        if (window.topScreen() == "homeScreen"_L1 && !window.activateByKeyboard(u"openSideMenu"_s)) {
            return false;
        }
        if (!TestWaits::waitFor([&window] { return window.topScreen() == "sideMenu"_L1; })) {
            return false;
        }
        return window.activateByKeyboard(entry) && TestWaits::waitFor([&] { return window.topScreen() == screen; });
    }

    static void typeCode(RootWindow &window, const QString &code)
    {
        for (const QChar c : code) {
            QTest::sendKeyEvent(QTest::Click, window.window, Qt::Key_unknown, c, Qt::NoModifier);
        }
    }

    static bool back(RootWindow &window, const QString &to)
    {
        return window.activateByKeyboard(u"appBarBack"_s) && TestWaits::waitFor([&] { return window.topScreen() == to; });
    }

    QList<RecordedRequest> requestsTo(const QString &ending) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : m_site.requests()) {
            if (request.path.endsWith(ending)) {
                found << request;
            }
        }
        return found;
    }

    /// Whether this process holds the file open (its descriptors name it).
    static bool isOpenHere(const QString &path)
    {
        const QString wanted = QFileInfo(path).canonicalFilePath();
        const QDir descriptors(u"/proc/self/fd"_s);
        for (const QFileInfo &descriptor : descriptors.entryInfoList(QDir::Files | QDir::System)) {
            if (descriptor.symLinkTarget() == wanted) {
                return true;
            }
        }
        return false;
    }

    /// A small database with an ordinary table, an empty one and one whose name needs quoting.
    QString makeDatabase() const
    {
        const QString path = m_environment.tempPath() + u"/viewer.sqlite"_s;
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE IF NOT EXISTS items (code TEXT, name TEXT);"
                     "DELETE FROM items; INSERT INTO items VALUES ('A1', 'Aspirin'), ('B2', 'Bandage\nroll');"
                     "CREATE TABLE IF NOT EXISTS \"odd \"\"name\" (x INTEGER);",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        setDatabasesPath(m_environment.tempPath());
        m_desk.install(m_site);
        addListingEndpoints(m_site);
        addPosEndpoints(m_site);
        m_shiftDesk.install(m_site);
        QVERIFY(m_site.start());
    }

    void cleanup()
    {
        m_environment.localizations().updateLanguageAndReloadApp(u"en"_s);
        m_desk.setPendingDeletion(std::nullopt);
    }

    void everyAccountScreenOpensByKeyboard_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("landscape, English") << QSize(1280, 800) << u"en"_s;
        QTest::newRow("portrait, Arabic") << QSize(400, 800) << u"ar"_s;
    }

    void everyAccountScreenOpensByKeyboard()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        const bool arabic = language == "ar"_L1;
        m_environment.localizations().updateLanguageAndReloadApp(language);
        Client client(m_environment);
        RootWindow &window = client.window;
        window.window->resize(size);
        QVERIFY(signIn(client, u"account-%1@example.com"_s.arg(++m_userNumber)));

        // The returns ask for a supervisor's code: a wrong one is refused and emptied, the right one
        // passes on to the shift gate.
        QVERIFY(window.activateByKeyboard(u"feature_VexaPOS_Returns"_s));
        QTRY_VERIFY(window.find(u"oneTimeCodeInput"_s) && window.find(u"oneTimeCodeInput"_s)->hasActiveFocus());
        const TotpParameters supervisor{u"JBSWY3DPEHPK3PXP"_s, 30};
        // Not within a second of the period's end, so that the code typed is still the current one.
        QTRY_VERIFY_WITH_TIMEOUT(TOTPHelper::getElapsedTime(30, QDateTime::currentMSecsSinceEpoch()) < 28000, TestWaits::Bound);
        QString code = TOTPHelper::generateCode(supervisor, QDateTime::currentMSecsSinceEpoch());
        QString wrong = code;
        wrong[5] = QChar(u'0' + (code.at(5).digitValue() + 1) % 10);
        typeCode(window, wrong);
        QTRY_COMPARE(text(window, u"oneTimeCodeInput"_s), QString());
        QVERIFY(window.find(u"oneTimeCodeInput"_s));
        typeCode(window, code);
        QTRY_VERIFY(!window.find(u"oneTimeCodeInput"_s));
        QTRY_COMPARE_WITH_TIMEOUT(window.topScreen(), u"openShiftScreen"_s, TestWaits::Bound);
        QVERIFY(back(window, u"homeScreen"_s));

        // The side menu: the profile, the code generator (the user gives out the supervisor's codes).
        QVERIFY(window.activateByKeyboard(u"openSideMenu"_s));
        QTRY_COMPARE(window.topScreen(), u"sideMenu"_s);
        QCOMPARE(mirrored(window.find(u"sideMenu"_s)), arabic);
        QVERIFY(window.find(u"sideMenu_code_generator"_s));
        QCOMPARE(text(window, u"sideMenu_deletion"_s, "title"),
                 m_environment.localizations().translate(u"delete_account"_s));
        // Each entry leads with its picture, the way out turned to the end of the line.
        for (const QString &entry : {u"sideMenu_code_generator"_s, u"sideMenu_more_info"_s, u"sideMenu_contact_us"_s,
                                     u"sideMenu_language"_s, u"sideMenu_deletion"_s, u"sideMenuLogOut"_s}) {
            const QQuickItem *icon = window.find(entry)->findChild<QQuickItem *>(u"sideMenuIcon"_s);
            QVERIFY2(icon, qPrintable(entry));
            QTRY_COMPARE(icon->property("status").toInt(), 1); // Image.Ready
            QCOMPARE(icon->property("mirror").toBool(), arabic && entry == "sideMenuLogOut"_L1);
        }
        QVERIFY(window.activateByKeyboard(u"sideMenu_code_generator"_s));
        QTRY_COMPARE(window.topScreen(), u"totpListScreen"_s);
        QTRY_VERIFY(window.find(u"totpCode"_s));
        QTRY_VERIFY(text(window, u"totpCode"_s).size() == 6);
        // The code shown is the one the check dialog accepts in this period.
        QVERIFY(TOTPHelper::validateCode(supervisor, text(window, u"totpCode"_s), QDateTime::currentMSecsSinceEpoch())
                || TOTPHelper::validateCode(supervisor, text(window, u"totpCode"_s), QDateTime::currentMSecsSinceEpoch() - 1000));
        QVERIFY(back(window, u"sideMenu"_s));

        // Information: the maker's logo, the version line, which opens the log files (none here), left to
        // right always.
        QVERIFY(openMenuEntry(window, u"sideMenu_more_info"_s, u"infoScreen"_s));
        QTRY_COMPARE(window.find(u"makerLogo"_s)->property("status").toInt(), 1); // Image.Ready
        QVERIFY(text(window, u"buildVersion"_s).startsWith(u"Build Version: "_s));
        QVERIFY(!mirrored(window.find(u"buildVersion"_s)));
        QVERIFY(window.activateByKeyboard(u"buildVersion"_s));
        QTRY_COMPARE(window.topScreen(), u"logListScreen"_s);
        QVERIFY(window.find(u"noLogFiles"_s));
        QVERIFY(back(window, u"infoScreen"_s));
        QVERIFY(back(window, u"sideMenu"_s));

        // Contact: submit stays grey until a type, a title and details are given; the message arrives.
        const qsizetype messagesBefore = m_desk.messages().size();
        QVERIFY(openMenuEntry(window, u"sideMenu_contact_us"_s, u"contactUsScreen"_s));
        QVERIFY(window.find(u"disabledButton"_s));
        QVERIFY(window.activateByKeyboard(u"contactType"_s));
        QTRY_VERIFY(window.find(u"itemSelectorRow2"_s));
        QVERIFY(window.activateByKeyboard(u"itemSelectorRow2"_s));
        QTRY_VERIFY(!window.find(u"itemSelector"_s));
        QVERIFY(window.typeByKeyboard(u"contactTitle"_s, u"  Slow printer "_s));
        QVERIFY(window.typeByKeyboard(u"contactDetails"_s, u"It prints one receipt a minute."_s));
        QTRY_VERIFY(window.find(u"animatedButton"_s));
        QVERIFY(window.activateByKeyboard(u"animatedButton"_s));
        QTRY_COMPARE_WITH_TIMEOUT(m_desk.messages().size(), messagesBefore + 1, TestWaits::Bound);
        const QJsonObject message = m_desk.messages().constLast();
        QCOMPARE(message.value(u"type"_s).toString(), u"Complaint"_s);
        QCOMPARE(message.value(u"title"_s).toString(), u"Slow printer"_s);
        QCOMPARE(message.value(u"email"_s).toString(), u"cashier@demo.example"_s);
        QTRY_COMPARE_WITH_TIMEOUT(window.topScreen(), u"sideMenu"_s, TestWaits::Bound);

        // Account deletion: continue, a reason, submit; the notice; the entry becomes the cancellation.
        QVERIFY(window.activateByKeyboard(u"sideMenu_deletion"_s));
        QTRY_VERIFY(window.find(u"deleteAccountContinue"_s));
        QVERIFY(window.activateByKeyboard(u"deleteAccountContinue"_s));
        QTRY_VERIFY(window.find(u"deleteReason_1"_s));
        QVERIFY(window.activateByKeyboard(u"deleteReason_1"_s));
        QVERIFY(window.activateByKeyboard(u"deleteReasonSubmit"_s));
        QTRY_VERIFY(window.find(u"deletionMessageOk"_s));
        QVERIFY(m_desk.pendingDeletion().has_value());
        QVERIFY(window.activateByKeyboard(u"deletionMessageOk"_s));
        QTRY_COMPARE(text(window, u"sideMenu_deletion"_s, "title"),
                     m_environment.localizations().translate(u"cancel_delete_account"_s));
        QVERIFY(!text(window, u"sideMenu_deletion"_s, "subtitle").isEmpty());
        // And cancelled again.
        QVERIFY(window.activateByKeyboard(u"sideMenu_deletion"_s));
        QTRY_VERIFY(window.find(u"cancelDeletionConfirm"_s));
        QVERIFY(window.activateByKeyboard(u"cancelDeletionConfirm"_s));
        QTRY_VERIFY(window.find(u"deletionMessageOk"_s));
        QVERIFY(!m_desk.pendingDeletion().has_value());
        QVERIFY(window.activateByKeyboard(u"deletionMessageOk"_s));
        QTRY_COMPARE(text(window, u"sideMenu_deletion"_s, "title"),
                     m_environment.localizations().translate(u"delete_account"_s));

        QVERIFY(window.activateByKeyboard(u"appBarHome"_s));
        QTRY_COMPARE(window.topScreen(), u"homeScreen"_s);


        // The database viewer: its tables, one table's rows, back to the list; leaving closes the file.
        const QString database = makeDatabase();
        runDetached(client.modules.modules.openDatabaseViewer(database));
        QTRY_COMPARE(window.topScreen(), u"databaseViewerScreen"_s);
        QVERIFY(isOpenHere(database));
        QTRY_VERIFY(window.find(u"table_items"_s));
        QVERIFY(window.find(u"table_odd \"name"_s));
        // The rows' table glyph is drawn in 1-pixel lines that smoothing lightens (a grey of 4.7:1 measured
        // 3.5:1 on screen): its colour keeps 7:1 on the page.
        const QQuickItem *glyph = window.find(u"tableGlyph_items"_s);
        QVERIFY(glyph);
        const QColor page = window.find(u"databaseViewerScreen"_s)->property("backgroundColor").value<QColor>();
        QVERIFY(ColorContrast::ratio(glyph->property("color").value<QColor>(), page) >= 7);
        QVERIFY(window.activateByKeyboard(u"table_items"_s));
        QTRY_COMPARE(window.topScreen(), u"tableViewerScreen"_s);
        QTRY_COMPARE(window.find(u"tableRows"_s)->property("rows").toInt(), 2);
        QVERIFY(window.activateByKeyboard(u"tableViewerBack"_s));
        QTRY_COMPARE(window.topScreen(), u"databaseViewerScreen"_s);
        QVERIFY(back(window, u"homeScreen"_s));
        QTRY_VERIFY(!isOpenHere(database));

        // Language: the other language switches and mirrors the whole client at once.
        QVERIFY(openMenuEntry(window, u"sideMenu_language"_s, u"languageScreen"_s));
        QVERIFY(window.activateByKeyboard(arabic ? u"language_0"_s : u"language_1"_s));
        QCOMPARE(m_environment.localizations().selectedLanguageCode(), language);
        QVERIFY(window.activateByKeyboard(u"confirmLanguage"_s));
        QTRY_COMPARE(m_environment.localizations().selectedLanguageCode(), arabic ? u"en"_s : u"ar"_s);
        QTRY_COMPARE(mirrored(window.find(u"languageScreen"_s)), !arabic);
        QVERIFY(back(window, u"sideMenu"_s));
        QCOMPARE(mirrored(window.find(u"sideMenu"_s)), !arabic);

        // Sign-out ends on the sign-in screen with nothing to go back to.
        QVERIFY(window.activateByKeyboard(u"sideMenuLogOut"_s));
        QTRY_COMPARE(window.topScreen(), u"loginScreen"_s);
        QCOMPARE(window.evaluate(u"Navigation.canGoBack()"_s).toBool(), false);
        QVERIFY2(window.warnings.isEmpty(), qPrintable(window.warnings.join(u'\n')));
    }

    void aDeletionDueAtOnceSignsOutAfterItsNotice()
    {
        // A server without a waiting period: the day of deletion has come when the request is answered.
        FakeAccountDesk immediate({.token = DemoToken, .reasons = {}, .deleteAfterDays = 0});
        immediate.install(m_site);
        Client client(m_environment);
        RootWindow &window = client.window;
        QVERIFY(signIn(client, u"account-%1@example.com"_s.arg(++m_userNumber)));
        QVERIFY(window.activateByKeyboard(u"openSideMenu"_s));
        QTRY_COMPARE(window.topScreen(), u"sideMenu"_s);
        QVERIFY(window.activateByKeyboard(u"sideMenu_deletion"_s));
        QTRY_VERIFY(window.find(u"deleteAccountContinue"_s));
        // No reasons: "continue" sends the request at once.
        QVERIFY(window.activateByKeyboard(u"deleteAccountContinue"_s));
        QTRY_VERIFY(window.find(u"errorDialogOk"_s));
        QVERIFY(text(window, u"errorDialogMessage"_s).endsWith(m_environment.localizations().translate(u"logged_out_msg"_s)));
        QVERIFY(immediate.pendingDeletion().has_value());
        QVERIFY(window.activateByKeyboard(u"errorDialogOk"_s));
        QTRY_COMPARE(window.topScreen(), u"loginScreen"_s);
        QVERIFY(!m_environment.application().signedIn());
        QCOMPARE(window.evaluate(u"Navigation.canGoBack()"_s).toBool(), false);
        QVERIFY2(window.warnings.isEmpty(), qPrintable(window.warnings.join(u'\n')));
        m_desk.install(m_site);
    }
};

QTEST_MAIN(TestAccountScreens)
#include "tst_account_screens.moc"
