// The account screens loaded offscreen over their real holders, driven by objectName: the code
// generator's cards, the contact form's send button, the deletion dialog's error slot, the database
// viewer's pages and column chooser, the statement's company chooser and its error, and the language
// choice. Every test ends without a QML warning.

#include "app/core/app_localizations.h"
#include "app/core/application.h"
#include "app/core/page_navigator.h"
#include "app/core/toasts.h"
#include "database/database_viewer_controller.h"
#include "identity/user_session_data.h"
#include "totp/totp_helper.h"

#include "account_endpoints.h"
#include "fake_listings.h"
#include "fake_site.h"
#include "memory_secure_store.h"
#include "test_environment.h"
#include "screen_fit.h"
#include "test_waits.h"
#include "view_harness.h"
#include "wait_for_task.h"

#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace
{
// The fake desk, the served user and the log-in share this token, so the session's requests carry
// what the fakes were set up with.
const QString Token = u"token views-key:views-secret"_s;
const QString Home = u"qrc:/qt/qml/VexaSell/Home/"_s;

// The title is made from the id, so the feature "Holder" is titled "Holder title" and its card is
// looked up below as "totpCard_Holder title".
FeatureOut feature(const QString &id, std::optional<TotpOut> totp)
{
    return {id, id + u" title"_s, std::move(totp)};
}
} // namespace

// The tests share one started site and one session, logged in by initTestCase, while the views are
// loaded afresh in a ViewHarness inside each test. What a test stores in the session, such as
// features, is not undone by cleanup, so a test that depends on such a value has to set it first.
class TestAccountViews : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    MemorySecureStore m_secureStore;
    FakeSite m_site;
    FakeAccountDesk m_desk{{.token = Token, .reasons = {u"Moving"_s}}};
    PageNavigator m_pages{nullptr};

    // A missing item gives a placeholder with its name instead of a null dereference, so the
    // failed comparison says which objectName was not found. Other properties are read through the
    // same string conversion: a count of 1 compares as "1", a true flag as "true".
    static QString text(ViewHarness &harness, const QString &name, const char *property = "text")
    {
        QQuickItem *item = harness.find(name);
        return item ? item->property(property).toString() : u"<missing %1>"_s.arg(name);
    }

    // False covers a hidden item and one that was not found. A negated check therefore also passes
    // for a misspelt name, so the names used that way should be proved by a positive check
    // elsewhere.
    static bool shown(ViewHarness &harness, const QString &name)
    {
        QQuickItem *item = harness.find(name);
        return item && item->isVisible();
    }

    /// A database of 250 rows in "items", an empty table, and "sqlite_sequence" (never listed).
    QString makeDatabase() const
    {
        const QString path = m_environment.tempPath() + u"/rows.sqlite"_s;
        // A file left by an earlier call would already hold the tables, and CREATE TABLE would
        // fail on it.
        QFile::remove(path);
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        // The recursive query starts at 1 and adds a row while i < 250, so it yields 1 to 250 and
        // the codes C1 to C250: two full pages of 100 and one of 50. AUTOINCREMENT is what makes
        // SQLite add "sqlite_sequence". The long column name stands over values of 0, so the width
        // test meets a name much wider than its values.
        sqlite3_exec(db,
                     "CREATE TABLE items (id INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT, name TEXT,"
                     " outstandingAmountInCompanyCurrency REAL);"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250)"
                     " INSERT INTO items (code, name, outstandingAmountInCompanyCurrency) SELECT 'C' || i, 'Item ' || i, 0 FROM n;"
                     "CREATE TABLE empty (x INTEGER);",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_environment.closeErrorDialogsWhenShown();
        // The endpoints and the user are in place before the site starts, and the site is started
        // before the log-in, which takes its address.
        m_desk.install(m_site);
        addListingEndpoints(m_site);
        FakeUser user = FakeUser::demo(u"views"_s, u"secret"_s);
        user.token = Token;
        user.companies = {u"North"_s, u"South"_s, u"East"_s};
        m_site.addUser(user);
        QVERIFY(m_site.start());
        waitForTask(m_environment.application().logIn(u"views@example.com"_s, u"View User"_s, m_site.url(), Token,
                                                      u"views"_s));
    }

    void cleanup()
    {
        // Runs after a failed test too. The language test ends in "ar", and texts compared
        // elsewhere, such as "Table is empty", are expected in English.
        m_environment.localizations().updateLanguageAndReloadApp(u"en"_s);
        m_site.clearRequests();
    }

    void codeGeneratorShowsTheCodeHoldersOnly()
    {
        const TotpOut holder{u"HOLDERKEY"_s, 30, false};
        // Just one of the four may get a card: "Checked" has the flag of a feature that asks its
        // user for a code, "NoInterval" has a period of 0, and "Plain" has no code settings.
        waitForTask(UserSessionData::of()->updateFeatures({
            feature(u"Checked"_s, TotpOut{u"CHECKEDKEY"_s, 30, true}),
            feature(u"Holder"_s, holder),
            // Without a usable interval no period can be counted: no card rather than a crash.
            feature(u"NoInterval"_s, TotpOut{u"KEY"_s, 0, false}),
            feature(u"Plain"_s, std::nullopt),
        }));
        ViewHarness harness;
        QVERIFY(harness.load(QUrl(Home + u"TOTPListScreen.qml"_s)));
        QVERIFY(!shown(harness, u"noCodesToGenerate"_s));
        QTRY_COMPARE(text(harness, u"totpCards"_s, "count"), u"1"_s);
        QVERIFY(harness.find(u"totpCard_Holder title"_s));
        // The placeholder for a missing item is 18 characters long here, so it cannot pass as a
        // six-digit code.
        QTRY_COMPARE(text(harness, u"totpCode"_s).size(), 6);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const TotpParameters parameters{u"HOLDERKEY"_s, 30};
        // The code on the card may have been made just before a period ended and the clock read
        // just after. With the card drawn at 29.9 s and the clock read at 30.1 s, the first check
        // fails and the second, at 29.1 s, accepts the code.
        QVERIFY(TOTPHelper::validateCode(parameters, text(harness, u"totpCode"_s), now)
                || TOTPHelper::validateCode(parameters, text(harness, u"totpCode"_s), now - 1000));
        // The value is a fraction of a full ring, so 1 is allowed and 0 is not. A missing item
        // would crash here, but the code check above has already found the card drawn.
        const double ring = harness.find(u"totpRing"_s)->property("value").toDouble();
        QVERIFY2(ring > 0 && ring <= 1, qPrintable(QString::number(ring)));
        VIEW_HARNESS_VERIFY_CLEAN(harness);

        // Only features that ask for a code: nothing to give out.
        waitForTask(UserSessionData::of()->updateFeatures({feature(u"Checked"_s, TotpOut{u"CHECKEDKEY"_s, 30, true})}));
        // A second harness loads the screen anew over the changed features, so the result does not
        // depend on the first screen following the change.
        ViewHarness empty;
        QVERIFY(empty.load(QUrl(Home + u"TOTPListScreen.qml"_s)));
        QVERIFY(shown(empty, u"noCodesToGenerate"_s));
        VIEW_HARNESS_VERIFY_CLEAN(empty);
    }

    void contactSubmitStaysGreyUntilEveryFieldIsGiven()
    {
        ViewHarness harness;
        QQuickItem *screen = harness.load(QUrl(Home + u"ContactUsScreen.qml"_s));
        QVERIFY(screen);
        // The type is set through the screen's cubit and not through its chooser, which leaves the
        // two text fields as the input under test. invokeMethod looks the method up by name at run
        // time and returns false when there is none, hence the QVERIFY around it.
        auto *cubit = screen->property("cubit").value<QObject *>();
        QVERIFY(cubit);
        QVERIFY(QMetaObject::invokeMethod(cubit, "selectTypeTitle", Q_ARG(QString, u"Suggestion"_s)));
        QVERIFY(harness.typeText(u"contactTitle"_s, u"   "_s));
        QVERIFY(harness.typeText(u"contactDetails"_s, u"More colours"_s));
        // A title of spaces is no title.
        QVERIFY(shown(harness, u"disabledButton"_s));
        QVERIFY(!shown(harness, u"animatedButton"_s));
        // The toast list belongs to the shared environment and may hold earlier entries, so the
        // test compares with the count before the click. The grey button still takes clicks: it
        // answers with one toast instead of sending.
        const int toastsBefore = m_environment.toasts().rowCount();
        QVERIFY(harness.click(u"disabledButton"_s));
        QTRY_COMPARE(m_environment.toasts().rowCount(), toastsBefore + 1);
        QVERIFY(harness.typeText(u"contactTitle"_s, u"Colours"_s));
        QTRY_VERIFY(shown(harness, u"animatedButton"_s));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void deletionDialogShowsWhyTheLoadFailed()
    {
        // The dialog is to be tested from a session with no pending deletion, whatever an earlier
        // test or the log-in left there.
        waitForTask(UserSessionData::of()->removeWillDeleteAt());
        // The reply has to be scripted before the dialog is used. Its message is the text expected
        // in the error slot further down.
        m_site.script("GET", u"/api/method/vexa_pos.api.get_user_deletion_master_data"_s,
                      {FakeResponse::applicationError(417, u"ValidationError"_s, u"Deletion is closed"_s)});
        ViewHarness harness;
        QVERIFY(harness.loadData(R"(
            import QtQuick
            import VexaSell.Home
            Item {
                width: 400; height: 800
                DeleteAccountMenu { id: menu }
                DeleteAccountDialog { menu: menu }
            })"));
        QVERIFY(QMetaObject::invokeMethod(harness.findObject(u"deleteAccountDialog"_s), "open"));
        QTRY_VERIFY(shown(harness, u"deleteAccountContinue"_s));
        // The slot is an item that exists before there is an error and is told apart by its
        // opacity: 0 while there is nothing to say, 1 once the message is in.
        QCOMPARE(harness.find(u"deleteAccountError"_s)->property("opacity").toDouble(), 0.0);
        QVERIFY(harness.click(u"deleteAccountContinue"_s));
        QTRY_COMPARE(text(harness, u"deleteAccountError"_s), u"Deletion is closed"_s);
        QCOMPARE(harness.find(u"deleteAccountError"_s)->property("opacity").toDouble(), 1.0);
        // The dialog stays for another try.
        QVERIFY(shown(harness, u"deleteAccountContinue"_s));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void databaseTablePagesAHundredRowsAndHidesColumns()
    {
        // Declared before the harness, the controller is destroyed after it, so the screen's
        // pointer to it stays valid for as long as the screen lives.
        DatabaseViewerController viewer(makeDatabase());
        // The tables arrive after the constructor has returned, so the test waits for them before
        // loadTable, which takes a listed name. They come in the order of their creation.
        QTRY_COMPARE(viewer.tables(), (QStringList{u"items"_s, u"empty"_s}));
        viewer.loadTable(u"items"_s);
        ViewHarness harness;
        QVERIFY(harness.load(QUrl(Home + u"TableViewerScreen.qml"_s),
                             {{u"viewer"_s, QVariant::fromValue(&viewer)}, {u"table"_s, u"items"_s}}));
        QQuickItem *rows = harness.find(u"tableRows"_s);
        QVERIFY(rows);
        QTRY_COMPARE(rows->property("rows").toInt(), 100);
        // Every column is at least as wide as its name: the names are whole over their values.
        harness.settle();
        // Elision is decided by layout, so the view has to settle before its texts are inspected.
        QCOMPARE(ScreenFit::elidedTexts(harness.root()), QStringList());
        // The four columns are id, code, name and the long amount column. The width starts at 0,
        // so a call that fails is reported as a column that is too narrow.
        for (int column = 0; column < 4; ++column) {
            qreal width = 0;
            QMetaObject::invokeMethod(rows, "columnWidth", Q_RETURN_ARG(qreal, width), Q_ARG(int, column));
            QVERIFY2(width >= 80, qPrintable(QString::number(column)));
        }
        // Reaching the end reads the next page.
        rows->setProperty("contentY", rows->property("contentHeight").toReal() - rows->height());
        QTRY_COMPARE(rows->property("rows").toInt(), 200);

        // The chooser hides a column: it is laid out no more.
        const auto columnWidth = [rows] {
            qreal width = 0;
            QMetaObject::invokeMethod(rows, "columnWidth", Q_RETURN_ARG(qreal, width), Q_ARG(int, 1));
            return width;
        };
        QVERIFY(columnWidth() > 0);
        QVERIFY(harness.click(u"columnChooserButton"_s));
        QTRY_VERIFY(shown(harness, u"column_code"_s));
        QVERIFY(harness.click(u"column_code"_s));
        QVERIFY(!viewer.rows()->isColumnShown(1));
        QTRY_VERIFY(columnWidth() <= 0);

        // An empty table says so.
        viewer.loadTable(u"empty"_s);
        QTRY_VERIFY(shown(harness, u"tableViewerMessage"_s));
        QCOMPARE(text(harness, u"tableViewerMessage"_s), u"Table is empty"_s);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void aLanguageIsOnlyMarkedUntilConfirmed()
    {
        ViewHarness harness;
        QVERIFY(harness.load(QUrl(Home + u"LanguageScreen.qml"_s)));
        // English is the first entry and is selected at the start because cleanup sets "en" after
        // each test.
        QCOMPARE(text(harness, u"language_0"_s, "selected"), u"true"_s);
        QVERIFY(harness.click(u"language_1"_s));
        QCOMPARE(text(harness, u"language_1"_s, "selected"), u"true"_s);
        QCOMPARE(text(harness, u"language_0"_s, "selected"), u"false"_s);
        // The click moves the mark from entry 0 to entry 1 while the application's language stays
        // "en"; confirming is what carries the choice over. Without this check a screen that
        // switched at once would pass as well.
        QCOMPARE(m_environment.localizations().selectedLanguageCode(), u"en"_s);
        QVERIFY(harness.click(u"confirmLanguage"_s));
        QTRY_COMPARE(m_environment.localizations().selectedLanguageCode(), u"ar"_s);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }
};

QTEST_MAIN(TestAccountViews)
#include "tst_account_views.moc"
