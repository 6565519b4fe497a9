// The sign-in screen and the application root driven offscreen against the fake site: validators, focus
// rules, the banner, both languages, signing in and out, the first screen, the routes and the one POS
// session manager. With VEXA_SCREENSHOT_DIR set, screenshots() saves the sign-in and home screens there.

#include "app/core/app_localizations.h"
#include "app_theme/color_contrast.h"
#include "app/app_state.h"
#include "identity/login_cubit.h"
#include "app/core/application.h"
#include "app/core/instance_locator.h"
#include "pos_v3/managers/pos_session_manager.h"

#include "client_modules.h"
#include "fake_site.h"
#include "memory_secure_store.h"
#include "root_window.h"
#include "test_environment.h"
#include "test_waits.h"
#include "view_harness.h"
#include "wait_for_task.h"

#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
// The harness tests load this screen alone, without the root window and its routes, so a
// successful sign-in there leads to no other screen.
const QUrl LoginScreenUrl(u"qrc:/qt/qml/VexaSell/App/LoginScreen.qml"_s);

// Plants what an earlier sign-in would have left: the token in the secure store, the rest in
// QSettings. Both callers run it before building AppState and RootWindow, so the data is there
// when the first screen is chosen. Pass the token of a user added to the FakeSite when the home
// screen must get its features with it.
void storeSession(MemorySecureStore &secureStore, const QString &site, const QString &userId, bool complete = true,
                  const QString &token = u"stored-token"_s)
{
    secureStore.values.insert(u"UserToken"_s, token);
    // Without this part a token stands alone, the half-written session that must still lead to the
    // sign-in screen.
    if (complete) {
        QSettings settings;
        settings.setValue(u"Site"_s, site);
        settings.setValue(u"userId"_s, userId);
        settings.setValue(u"UserFullName"_s, u"Stored User"_s);
        settings.setValue(u"Email"_s, u"stored@demo.example"_s);
    }
}
/// Types the text as key presses to whichever control of the window has the keys.
void typeKeys(QWindow *window, const QString &text)
{
    // The character travels as the event's text, so Qt::Key_unknown will do for letters, slashes
    // and colons alike. Focus is not touched, which lets the callers prove where the keys already
    // are. An empty text sends nothing.
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, c, Qt::NoModifier);
    }
}

/// Acts on the sign-in screen the moment the navigator shows it, before its transition has ended, as a
/// screen reader may: notes whether the first field already has the keys and moves them to the password.
class EarlyFocusMove : public QObject
{
    Q_OBJECT

public:
    explicit EarlyFocusMove(QQuickItem *navigator)
        : m_navigator(navigator)
    {
        // connectNotifySignal takes a slot by its signature, so act() has to stay a real slot of a
        // Q_OBJECT class. Sender and receiver share a thread, so act() runs directly inside the
        // change of currentItem and not on a later turn of the event loop.
        QQmlProperty(navigator, u"currentItem"_s).connectNotifySignal(this, SLOT(act()));
    }

    // Means something only once moved is true; until then false just says that no sign-in screen
    // has arrived since the connection.
    bool siteFocusedOnArrival = false;
    bool moved = false;

public Q_SLOTS:
    void act()
    {
        auto *screen = m_navigator->property("currentItem").value<QQuickItem *>();
        // currentItem may be null or another screen when the signal comes. The moved flag limits
        // the action to the first sign-in screen, so a later change cannot pull the focus again.
        if (moved || !screen || screen->objectName() != "loginScreen"_L1) {
            return;
        }
        // Read before the next line takes the focus away; the other way round this would be false
        // whatever the screen did.
        siteFocusedOnArrival = screen->findChild<QQuickItem *>(u"siteField"_s)->hasActiveFocus();
        screen->findChild<QQuickItem *>(u"passwordField"_s)->forceActiveFocus(Qt::OtherFocusReason);
        moved = true;
    }

private:
    // Not owned. The navigator belongs to the root window, which the test declares before this
    // object and so destroys after it.
    QQuickItem *m_navigator;
};
} // namespace

// Each test builds its own TestEnvironment first, then AppState and ClientModules, and a view
// after them, so that the view is destroyed before what it shows. A MemorySecureStore is handed to
// nobody, yet the sign-in writes into it: existing is enough to put it in place, so it is declared
// before AppState. A slot ending in _data supplies the rows for the slot of the same name.
class TestSignInViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Drives the refusal that needs no server. The LoginState is a value, so it is read again from
    // the cubit for each check; a copy kept from before the click would not change.
    void signInScreenValidatesAndMarksStayUntilEdited()
    {
        TestEnvironment environment;
        AppState appState(environment.application(), nullptr);
        ClientModules modules(environment.application(), appState, environment.localizations());
        FakeSite site;
        QVERIFY(site.start());
        ViewHarness harness;
        QVERIFY(harness.load(LoginScreenUrl));
        QObject *cubit = harness.findObject(u"loginCubit"_s);
        QVERIFY(cubit);
        // Looks the field up and reads hasError at each call, so the same lambda serves before and
        // after an edit.
        const auto marked = [&harness](const char *field) { return harness.find(QString::fromLatin1(field))->property("hasError").toBool(); };

        // U+202A and U+202C are invisible direction marks that hold the version in left-to-right
        // order; leaving them out of the expected text fails the comparison even though both look
        // alike.
        QCOMPARE(harness.find(u"versionFooter"_s)->property("text").toString(), u"Version: \u202A1.0.0 TEST\u202C"_s);
        QVERIFY(harness.find(u"languageSwitch"_s)->isVisible());
        QCOMPARE(harness.find(u"privacyPolicyLink"_s)->property("text").toString(), u"Privacy Policy"_s);
        QCOMPARE(harness.find(u"termsLink"_s)->property("text").toString(), u"Terms and Conditions"_s);

        // All three fields empty: each is marked, the banner says so, nothing is sent. The keys go back to the
        // site field, whose mark stays.
        QVERIFY(harness.click(u"loginButton"_s));
        QTRY_VERIFY(cubit->property("state").value<LoginState>().showsErrorBanner());
        QCOMPARE(cubit->property("state").value<LoginState>().errorMessage,
                 std::optional<QString>(u"Please fill in the site, the user ID and the password."_s));
        QTRY_VERIFY(harness.find(u"siteField"_s)->hasActiveFocus());
        QVERIFY(marked("siteField") && marked("userIdField") && marked("passwordField"));
        QVERIFY(harness.find(u"errorBanner"_s)->isVisible());
        // The banner and the language switch are not shown together: the switch was visible before
        // the click and gives way here.
        QVERIFY(!harness.find(u"languageSwitch"_s)->isVisible());
        // Checked after the banner has appeared, when the click has been dealt with; any earlier,
        // an empty list would prove little.
        QVERIFY(site.requests().isEmpty());

        // Tab walks the marked fields and leaves every mark; typing into one clears its own mark alone.
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        QTRY_VERIFY(harness.find(u"userIdField"_s)->hasActiveFocus());
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        QTRY_VERIFY(harness.find(u"passwordField"_s)->hasActiveFocus());
        QVERIFY(marked("siteField") && marked("userIdField") && marked("passwordField"));
        // The second Tab left the keys in the password field, so the x lands there and the other
        // two marks must survive it.
        typeKeys(&harness.window(), u"x"_s);
        QVERIFY(!marked("passwordField"));
        QVERIFY(marked("siteField") && marked("userIdField"));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // Follows what was typed as far as the request: the site loses its path and query, the user ID
    // its surrounding spaces, and the token and last site end up stored.
    void signInScreenNormalisesTheSiteAndSignsIn()
    {
        TestEnvironment environment;
        MemorySecureStore secureStore;
        AppState appState(environment.application(), nullptr);
        ClientModules modules(environment.application(), appState, environment.localizations());
        FakeSite site;
        QVERIFY(site.start());
        site.addUser(FakeUser::demo(u"demo"_s, u"secret"_s));
        ViewHarness harness;
        QVERIFY(harness.load(LoginScreenUrl));
        QObject *cubit = harness.findObject(u"loginCubit"_s);

        QVERIFY(harness.typeText(u"siteField"_s, site.url().toString() + u"/desk?next=1"_s));
        QVERIFY(harness.typeText(u"userIdField"_s, u" demo "_s)); // leaving the site field normalises it
        // The typed address ended in /desk?next=1; what remains is exactly site.url(), the form
        // that is later stored as the last site.
        QCOMPARE(harness.find(u"siteField"_s)->property("text").toString(), site.url().toString());
        QVERIFY(harness.find(u"userIdField"_s)->property("hasError").toBool() == false);
        QVERIFY(harness.typeText(u"passwordField"_s, u"secret"_s));
        // echoMode holds the TextInput values: 2 is Password, and 0, expected after the visibility
        // button is clicked, is Normal.
        QCOMPARE(harness.find(u"passwordField"_s)->property("echoMode").toInt(), 2); // hidden
        QVERIFY(harness.click(u"passwordVisibility"_s));
        QCOMPARE(harness.find(u"passwordField"_s)->property("echoMode").toInt(), 0);

        // The text beside the round button signs in as well, so this click covers the second way
        // to submit.
        QVERIFY(harness.click(u"loginText"_s));
        QTRY_VERIFY(environment.application().signedIn());
        const QList<RecordedRequest> requests = site.requests();
        // Exactly two requests have gone out by the time signedIn() is true. The first carries the
        // credentials, and its body holds "demo", not the typed " demo ".
        QCOMPARE(requests.size(), 2);
        QCOMPARE(QJsonDocument::fromJson(requests.at(0).body).object(),
                 (QJsonObject{{u"usr"_s, u"demo"_s}, {u"pwd"_s, u"secret"_s}}));
        // The expected token comes from a second FakeUser::demo call, which relies on equal
        // arguments giving an equal token.
        QCOMPARE(secureStore.values.value(u"UserToken"_s), FakeUser::demo(u"demo"_s, u"secret"_s).token);
        QCOMPARE(QSettings().value(u"login.lastSite"_s).toString(), site.url().toString());
        // isLoading may fall a little after signedIn() turns true, so the test waits for it rather
        // than ending while the sign-in is still finishing.
        QTRY_VERIFY(!cubit->property("state").value<LoginState>().isLoading);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // Each row names the field that must have the keys after a refusal: the first one left empty,
    // or the password when the site turned the credentials down.
    void signInScreenGivesTheKeysToTheFieldToFix_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("fieldToFix");
        // In the password field, else by the "login" text, which leaves the keys where they are (as a pointer on
        // the round button or a screen reader's press does).
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("nothing filled in") << u"en"_s << QString() << QString() << u"siteField"_s << false;
        // The password is filled in last, so the focus has to travel back to the user ID, past a
        // field that needs no fixing.
        QTest::newRow("user ID missing, Arabic") << u"ar"_s << QString() << u"secret"_s << u"userIdField"_s << false;
        // Enter is pressed in the very field that is empty, so the keys must still be there after
        // the refusal.
        QTest::newRow("password missing, by Enter") << u"en"_s << u"demo"_s << QString() << u"passwordField"_s << true;
        // A password typed again after a refusal goes where it stays hidden, never into the site address.
        QTest::newRow("password refused") << u"en"_s << u"demo"_s << u"wrong"_s << u"passwordField"_s << false;
        QTest::newRow("password refused, Arabic, by Enter") << u"ar"_s << u"demo"_s << u"wrong"_s << u"passwordField"_s << true;
    }

    // Fills the screen as the row says, submits, waits for the refusal and then types blindly: the
    // text can arrive in fieldToFix only if that field really has the keys.
    void signInScreenGivesTheKeysToTheFieldToFix()
    {
        QFETCH(QString, language);
        QFETCH(QString, userId);
        QFETCH(QString, password);
        QFETCH(QString, fieldToFix);
        QFETCH(bool, byEnter);
        TestEnvironment environment;
        AppState appState(environment.application(), nullptr);
        ClientModules modules(environment.application(), appState, environment.localizations());
        FakeSite site;
        QVERIFY(site.start());
        site.addUser(FakeUser::demo(u"demo"_s, u"secret"_s));
        ViewHarness harness;
        // Set before load(), so the screen is created in the row's language and needs no
        // retranslation.
        environment.localizations().updateLanguageAndReloadApp(language);
        QVERIFY(harness.load(LoginScreenUrl));
        QObject *cubit = harness.findObject(u"loginCubit"_s);
        QQuickItem *siteField = harness.find(u"siteField"_s);
        // The screen opens with the keys in its first field.
        QTRY_VERIFY(siteField->hasActiveFocus());
        // No column holds the site: it is left empty just for the row that expects the keys back
        // in the site field, and is the fake site's address in the others.
        const QString siteText = fieldToFix == "siteField"_L1 ? QString() : site.url().toString();
        // Typed with typeKeys and not through the harness by name, so the text arrives only if the
        // screen gave the site field the keys by itself.
        typeKeys(&harness.window(), siteText);
        QCOMPARE(siteField->property("text").toString(), siteText);
        QVERIFY(harness.typeText(u"userIdField"_s, userId));
        QVERIFY(harness.typeText(u"passwordField"_s, password));

        if (byEnter) {
            // Goes to the control that has the keys, here the password field, the last one the
            // test typed into.
            QTest::keyClick(&harness.window(), Qt::Key_Return);
        } else {
            QVERIFY(harness.click(u"loginText"_s));
        }
        // Refused: the banner's text stays once it is set.
        QTRY_VERIFY_WITH_TIMEOUT(!cubit->property("state").value<LoginState>().errorMessageText().isEmpty()
                                     && !cubit->property("state").value<LoginState>().isLoading,
                                 TestWaits::Bound);
        QQuickItem *field = harness.find(fieldToFix);
        QTRY_VERIFY(field->hasActiveFocus());
        // Its text selected: what is typed replaces it.
        typeKeys(&harness.window(), u"typed"_s);
        // Comparing the whole text shows the selection: a password field still holding "wrong"
        // with the caret at its end would read "wrongtyped".
        QCOMPARE(field->property("text").toString(), u"typed"_s);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // Switches a loaded screen to Arabic and back, comparing where the two parts of the sign-in
    // row stand. Nothing is submitted, so no FakeSite is started.
    void signInScreenMirrorsInArabic()
    {
        TestEnvironment environment;
        AppState appState(environment.application(), nullptr);
        ClientModules modules(environment.application(), appState, environment.localizations());
        ViewHarness harness;
        QVERIFY(harness.load(LoginScreenUrl));
        QQuickItem *loginText = harness.find(u"loginText"_s);
        QQuickItem *loginButton = harness.find(u"loginButton"_s);
        // Both points are mapped to the scene because x() alone is relative to each item's own
        // parent and could not be compared.
        QVERIFY(loginText->mapToScene(QPointF()).x() < loginButton->mapToScene(QPointF()).x());
        // Both white choices of the language switch read on its backdrop, the other one unfaded.
        const QColor backdrop = harness.find(u"languageSwitchBackdrop"_s)->property("color").value<QColor>();
        QVERIFY2(ColorContrast::ratio(Qt::white, backdrop) >= ColorContrast::TextMinimum, qPrintable(backdrop.name()));
        // The ratio above takes white as it is; an opacity below 1 would blend it into the
        // backdrop and lower the real contrast without changing that result.
        QCOMPARE(harness.find(u"languageAr"_s)->opacity(), 1.0);

        QVERIFY(harness.click(u"languageAr"_s));
        QCOMPARE(environment.localizations().selectedLanguageCode(), u"ar"_s);
        harness.engine().retranslate(); // the client's application engine does this on a language change
        // New texts and mirroring move items, so the layout has to come to rest before positions
        // are read again.
        harness.settle();
        QCOMPARE(loginText->property("text").toString(), u"تسجيل الدخول"_s);
        QVERIFY2(loginText->mapToScene(QPointF()).x() > loginButton->mapToScene(QPointF()).x(),
                 "the sign-in row did not mirror");
        // The version keeps its left-to-right order inside the Arabic line.
        QCOMPARE(harness.find(u"versionFooter"_s)->property("text").toString(), u"الإصدار: \u202A1.0.0 TEST\u202C"_s);
        // The way back matters too: the texts must return to English on the same screen, without
        // loading it anew.
        QVERIFY(harness.click(u"languageEn"_s));
        harness.engine().retranslate();
        harness.settle();
        QCOMPARE(loginText->property("text").toString(), u"Login"_s);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // sessionComplete has no effect while tokenStored is false, since storeSession is then not
    // called; that is why three rows cover the cases.
    void firstScreenFollowsTheStoredSession_data()
    {
        QTest::addColumn<bool>("tokenStored");
        QTest::addColumn<bool>("sessionComplete");
        QTest::addColumn<QString>("screen");
        QTest::newRow("nothing stored") << false << false << u"loginScreen"_s;
        QTest::newRow("complete session") << true << true << u"homeScreen"_s;
        QTest::newRow("token without the rest of the session") << true << false << u"loginScreen"_s;
    }

    // Starts the client on whatever was stored and looks at the first screen. The store is filled
    // before AppState and the window exist, as it would be at a real start.
    void firstScreenFollowsTheStoredSession()
    {
        QFETCH(bool, tokenStored);
        QFETCH(bool, sessionComplete);
        QFETCH(QString, screen);
        TestEnvironment environment;
        MemorySecureStore secureStore;
        FakeSite site;
        QVERIFY(site.start());
        if (tokenStored) {
            storeSession(secureStore, site.url().toString(), u"Demo"_s, sessionComplete);
        }
        AppState appState(environment.application(), nullptr);
        ClientModules modules(environment.application(), appState, environment.localizations());
        RootWindow root;
        QVERIFY(root.window);
        QTRY_COMPARE(root.topScreen(), screen);
        // A manager belongs to a signed-in user, so it is examined for the home screen row. The
        // locator and AppState must hand out the same one, made for the stored site and user.
        if (screen == "homeScreen"_L1) {
            const auto manager = InstanceLocator::instance().find<POSSessionManager>();
            QVERIFY(manager);
            QCOMPARE(manager, appState.posSessionManager());
            QCOMPARE(manager->site(), site.url());
            QCOMPARE(manager->userId(), u"Demo"_s);
        }
        // Comes last, so that warnings from any earlier step fail the test; they are joined into
        // the message to show what was wrong.
        QVERIFY2(root.warnings.isEmpty(), qPrintable(root.warnings.join(u'\n')));
    }

    // Guards the order of two focus changes: the screen's own first focus must come before it is
    // shown, so that a move made during the transition is not undone when it ends.
    void signInScreenTakesTheKeysBeforeItShows()
    {
        TestEnvironment environment;
        AppState appState(environment.application(), nullptr);
        ClientModules modules(environment.application(), appState, environment.localizations());
        RootWindow root;
        QVERIFY(root.exposed);
        QTRY_COMPARE(root.topScreen(), u"loginScreen"_s);
        // As after a sign-out: a new sign-in screen replaces every route, with its transition.
        EarlyFocusMove early(root.window->findChild<QQuickItem *>(u"navigator"_s));
        // The observer has to be connected before this call, or it would miss the change of
        // currentItem that it waits for.
        root.evaluate(u"Routes.replaceWith(\"/login\")"_s);
        QTRY_COMPARE(root.topScreen(), u"loginScreen"_s);
        // The old and the new screen are both called loginScreen, so the name cannot tell them
        // apart. This flag can: act() sets it only on a change made after the observer was
        // connected.
        QVERIFY(early.moved);
        QVERIFY(early.siteFocusedOnArrival);
        // The screen's own first focus came before: once the transition has ended the keys are still where
        // they were moved.
        typeKeys(root.window, u"secret"_s);
        // If the screen took the focus again at the end of its transition, the password would
        // stand readable in the site field and this one would be empty.
        QCOMPARE(root.find(u"passwordField"_s)->property("text").toString(), u"secret"_s);
        QVERIFY2(root.warnings.isEmpty(), qPrintable(root.warnings.join(u'\n')));
    }

    // A full round through the real root window: sign in, have the features fetched and stored,
    // sign out from the side menu, and find everything forgotten but the site address.
    void signingInListsTheFeaturesAndSigningOutForgetsTheSession()
    {
        TestEnvironment environment;
        MemorySecureStore secureStore;
        FakeSite site;
        QVERIFY(site.start());
        const FakeUser user = FakeUser::demo(u"demo"_s, u"secret"_s);
        site.addUser(user);
        AppState appState(environment.application(), nullptr);
        ClientModules modules(environment.application(), appState, environment.localizations());
        RootWindow root;
        QVERIFY(root.exposed);
        QTRY_COMPARE(root.topScreen(), u"loginScreen"_s);

        QVERIFY(root.type(u"siteField"_s, site.url().toString()));
        QVERIFY(root.type(u"userIdField"_s, u"demo"_s));
        QVERIFY(root.type(u"passwordField"_s, u"secret"_s));
        QTest::keyClick(root.window, Qt::Key_Return); // Enter in the password field signs in
        QTRY_COMPARE(root.topScreen(), u"homeScreen"_s);
        // The home shows the granted modules' buttons.
        QTRY_VERIFY(root.find(u"feature_VexaPOS_Sales"_s));
        // The features are kept as JSON text in the secure store. They are read after a feature
        // button has appeared, when the site's answer has been taken in.
        const QJsonArray stored = QJsonDocument::fromJson(secureStore.values.value(u"Features"_s).toUtf8()).array();
        QCOMPARE(stored.size(), user.features.size());
        QCOMPARE(site.requests().constLast().path, u"/api/method/vexa_pos.api.get_user_features"_s);
        // The header must equal the stored token as it stands, with nothing put before or after
        // it.
        QCOMPARE(site.requests().constLast().header("Authorization"), user.token.toUtf8());

        QVERIFY(root.click(u"openSideMenu"_s));
        QTRY_COMPARE(root.topScreen(), u"sideMenu"_s);
        QVERIFY(root.click(u"sideMenuLogOut"_s));
        QTRY_COMPARE(root.topScreen(), u"loginScreen"_s);
        // These checks do not wait: the session must already be gone when the sign-in screen
        // shows, or that screen could appear while the old token still exists.
        QVERIFY(!environment.application().signedIn());
        QVERIFY(!secureStore.values.contains(u"UserToken"_s));
        QVERIFY(!secureStore.values.contains(u"Features"_s));
        QVERIFY(!QSettings().contains(u"Site"_s));
        // The last site has a key of its own beside "Site", so it outlives the session and fills
        // the new screen's site field.
        QCOMPARE(QSettings().value(u"login.lastSite"_s).toString(), site.url().toString());
        QTRY_COMPARE(root.find(u"siteField"_s)->property("text").toString(), site.url().toString());
        QVERIFY2(root.warnings.isEmpty(), qPrintable(root.warnings.join(u'\n')));
    }

    // The rows cover both languages, both orientations and an account without features; the two
    // rows with modules differ in language, so the chevron is tested both ways.
    void theHomeShowsItsPictures_data()
    {
        QTest::addColumn<bool>("withFeatures");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::newRow("modules, English, landscape") << true << u"en"_s << QSize(1366, 768);
        QTest::newRow("modules, Arabic, portrait") << true << u"ar"_s << QSize(400, 800);
        QTest::newRow("no features, Arabic, portrait") << false << u"ar"_s << QSize(720, 1280);
    }

    // Signs in through the window, then checks the loaded pictures and the contrast of the titles
    // rather than comparing images.
    void theHomeShowsItsPictures()
    {
        QFETCH(bool, withFeatures);
        QFETCH(QString, language);
        QFETCH(QSize, size);
        TestEnvironment environment;
        environment.localizations().updateLanguageAndReloadApp(language);
        MemorySecureStore secureStore;
        FakeSite site;
        QVERIFY(site.start());
        FakeUser user = FakeUser::demo(u"demo"_s, u"secret"_s);
        // Emptied before addUser, so the account signs in normally and is simply granted nothing.
        if (!withFeatures) {
            user.features = {};
        }
        site.addUser(user);
        AppState appState(environment.application(), nullptr);
        ClientModules modules(environment.application(), appState, environment.localizations());
        RootWindow root;
        root.window->resize(size);
        QTRY_COMPARE(root.topScreen(), u"loginScreen"_s);
        QVERIFY(root.type(u"siteField"_s, site.url().toString()));
        QVERIFY(root.type(u"userIdField"_s, u"demo"_s));
        QVERIFY(root.type(u"passwordField"_s, u"secret"_s));
        QTest::keyClick(root.window, Qt::Key_Return);
        QTRY_COMPARE(root.topScreen(), u"homeScreen"_s);

        // Every picture is the client's own and is drawn (an unknown address would leave it empty).
        const auto drawn = [&root](const QString &name) {
            // Status 1 is Image.Ready. The width is checked as well, since a loaded picture of no
            // width would still not be seen; an item that is not found counts as not drawn.
            const QQuickItem *picture = root.find(name);
            return picture && picture->property("status").toInt() == 1 && picture->width() > 0;
        };
        if (withFeatures) {
            // The buttons depend on the site's answer, so the first is waited for. The pictures
            // below are checked at once, so one still loading fails as well.
            QTRY_VERIFY(root.find(u"feature_VexaPOS_Sales"_s));
            for (const QString &module : {u"VexaPOS"_s, u"VexaAccounting"_s, u"VexaMaterialRequest"_s, u"VexaPOSQuotation"_s}) {
                QVERIFY2(drawn(u"moduleIcon_"_s + module), qPrintable(module));
                // The title is large text on the header's gradient from the primary to the secondary colour.
                const QQuickItem *title = root.find(u"moduleTitle_"_s + module);
                QVERIFY(title);
                const QFont font = title->property("font").value<QFont>();
                // Bold text counts as large from 14 pt, which is 14 × 96 / 72 = 18.66 pixels.
                // pixelSize() is a whole number, so 18 fails and 19 is the smallest that passes.
                QVERIFY2(font.bold() && font.pixelSize() >= 18.66, qPrintable(module));
                // Measuring the two ends is enough for a title lighter or darker than both: red,
                // green and blue all rise from the first colour to the second, so the brightness
                // in between stays between theirs. This QColor constructor ignores alpha, so the
                // values are opaque without a leading FF.
                for (const QColor end : {QColor(0xEB5333), QColor(0xF9AD42)}) {
                    const qreal ratio = ColorContrast::ratio(title->property("color").value<QColor>(), end);
                    QVERIFY2(ratio >= ColorContrast::LargeMinimum, qPrintable(module + u": "_s + QString::number(ratio)));
                }
            }
            for (const QString &feature :
                 {u"VexaPOS_Sales"_s, u"VexaPOS_Return_Invoice"_s, u"VexaPOS_Returns"_s, u"VexaPOS_Payment_Entry"_s,
                  u"VexaPOS_Customer_SOA"_s, u"VexaPOS_Material_Requests_Inward"_s,
                  u"VexaPOS_Material_Requests_Outward"_s, u"VexaPOS_Create_Material_Requests"_s, u"VexaPOS_Quotation"_s}) {
                QVERIFY2(drawn(u"featureIcon_"_s + feature), qPrintable(feature));
            }
            // The picture for an empty home must not appear beside modules; the other branch
            // checks the reverse with the modules title.
            QVERIFY(!root.find(u"homeEmptyPicture"_s));
            // A module header's arrow points forward in the reading direction.
            QCOMPARE(root.find(u"moduleChevron"_s)->property("mirror").toBool(), language == "ar"_L1);
        } else {
            QTRY_VERIFY(root.find(u"homeNoFeatures"_s));
            QVERIFY(drawn(u"homeEmptyPicture"_s));
            QVERIFY(!root.find(u"homeModulesTitle"_s));
        }
        QVERIFY2(root.warnings.isEmpty(), qPrintable(root.warnings.join(u'\n')));
    }

    // Walks through the routes of a signed-in client and shows that opening screens neither
    // replaces the session manager nor makes a second one.
    void routesOpenTheirScreensWithOneSessionManager()
    {
        TestEnvironment environment;
        MemorySecureStore secureStore;
        FakeSite site;
        QVERIFY(site.start());
        const FakeUser user = FakeUser::demo(u"Demo"_s, u"x"_s);
        site.addUser(user); // the home screen fetches the features with the stored token
        storeSession(secureStore, site.url().toString(), u"Demo"_s, true, user.token);
        AppState appState(environment.application(), nullptr);
        ClientModules modules(environment.application(), appState, environment.localizations());
        RootWindow root;
        QTRY_COMPARE(root.topScreen(), u"homeScreen"_s);
        // Taken once the home screen is up, as the reference for the comparisons after the walk.
        const auto manager = appState.posSessionManager();

        // Neighbouring rows name different screens, so from the second row on a check cannot pass
        // on the screen left by the row before; keep that when adding routes. An unknown route
        // falls back to the under-construction screen, and "/" leads home because a session is
        // stored.
        const QList<std::pair<QString, QString>> routes{
            {u"/home"_s, u"homeScreen"_s},
            {u"/sideMenu"_s, u"sideMenu"_s},
            {u"/underConstruction"_s, u"underConstructionScreen"_s},
            {u"/login"_s, u"loginScreen"_s},
            {u"/about/info"_s, u"infoScreen"_s},
            {u"/settings"_s, u"languageScreen"_s},
            {u"/contactUs"_s, u"contactUsScreen"_s},
            {u"/pos"_s, u"posHomeScreen"_s},
            {u"/totp"_s, u"totpListScreen"_s},
            {u"/material-request"_s, u"materialRequestHomeScreen"_s},
            {u"/quotation"_s, u"quotationHomeScreen"_s},
            {u"/no-such-route"_s, u"underConstructionScreen"_s},
            {u"/"_s, u"homeScreen"_s},
        };
        for (const auto &[route, screen] : routes) {
            // The route is pasted between quotes into a script, so a route with a quote or a
            // backslash would need escaping first.
            root.evaluate(u"Routes.navigate(\""_s + route + u"\")"_s);
            QTRY_VERIFY2(root.topScreen() == screen, qPrintable(route + u" opened "_s + root.topScreen()));
        }
        QCOMPARE(appState.posSessionManager(), manager);
        QCOMPARE(InstanceLocator::instance().find<POSSessionManager>(), manager);
        bool logged = false;
        for (const LogRecord &record : environment.logHistory().records()) {
            // The message is built from the site and the user ID, so it also shows that the
            // repeated request was made for the same session and changed nothing.
            logged = logged || record.message == u"POS Session Manager already initialized with no change: "_s
                                                     + site.url().toString() + u" Demo"_s;
        }
        QVERIFY(logged);
        QVERIFY2(root.warnings.isEmpty(), qPrintable(root.warnings.join(u'\n')));
    }

    // Works on AppState directly, without a window: the manager is kept while site and user stay
    // the same and replaced when either changes.
    void sessionManagerFollowsTheSignedInSiteAndUser()
    {
        TestEnvironment environment;
        MemorySecureStore secureStore;
        AppState appState(environment.application(), nullptr);
        ClientModules modules(environment.application(), appState, environment.localizations());
        QVERIFY(!appState.ensurePosSessionManager()); // nobody signed in
        // Without a session even the POS route resolves to the sign-in screen's file.
        QCOMPARE(appState.buildRoute(u"/pos"_s), u"LoginScreen.qml"_s);

        Application &application = environment.application();
        const QUrl siteA(u"https://a.example.com"_s);
        waitForTask(application.logIn(u"e"_s, u"n"_s, siteA, u"t"_s, u"Cashier"_s));
        const auto first = appState.ensurePosSessionManager();
        // Only the letter case of the user ID differs from the first sign-in, "CASHIER" for
        // "Cashier", and that counts as the same user: the manager must be the same one.
        waitForTask(application.logIn(u"e"_s, u"n"_s, siteA, u"t"_s, u"CASHIER"_s));
        QCOMPARE(appState.ensurePosSessionManager(), first);
        waitForTask(application.logIn(u"e"_s, u"n"_s, siteA, u"t"_s, u"Other"_s));
        const auto second = appState.ensurePosSessionManager();
        QVERIFY(second != first);
        // The locator has to follow the replacement, or code asking it would go on working for the
        // previous user.
        QCOMPARE(InstanceLocator::instance().find<POSSessionManager>(), second);
        // The user stays "Other" and just the site changes, so the new manager is due to the site
        // alone.
        waitForTask(application.logIn(u"e"_s, u"n"_s, QUrl(u"https://b.example.com"_s), u"t"_s, u"Other"_s));
        const auto third = appState.ensurePosSessionManager();
        QVERIFY(third != second);
        QCOMPARE(third->dbController().siteName(), u"b.example.com"_s);
    }

    // Makes pictures for people to look at, five PNG files, and compares none of them. It is
    // skipped unless the variable names a folder; the folder must exist, as saving an image does
    // not create it and the check on save() would fail.
    void screenshots()
    {
        const QString folder = qEnvironmentVariable("VEXA_SCREENSHOT_DIR");
        if (folder.isEmpty()) {
            QSKIP("VEXA_SCREENSHOT_DIR names no folder");
        }
        TestEnvironment environment;
        MemorySecureStore secureStore;
        FakeSite site;
        QVERIFY(site.start());
        site.addUser(FakeUser::demo(u"demo"_s, u"demo"_s));
        AppState appState(environment.application(), nullptr);
        ClientModules modules(environment.application(), appState, environment.localizations());
        RootWindow root;
        QTRY_COMPARE(root.topScreen(), u"loginScreen"_s);
        // The order matters: Arabic comes last, so the banner picture taken after the loop is the
        // Arabic one its file name promises.
        for (const QString &language : {u"en"_s, u"ar"_s}) {
            environment.localizations().updateLanguageAndReloadApp(language);
            QTest::qWait(300);
            QVERIFY(root.window->grabWindow().save(folder + u"/login-"_s + language + u".png"_s));
        }
        // The fields are still empty, so this click is refused by the screen itself and brings up
        // the banner.
        QVERIFY(root.click(u"loginButton"_s));
        // A fixed pause, since an animation's last frame is not something the test asks about; too
        // short a pause would catch the banner halfway.
        QTest::qWait(800);
        QVERIFY(root.window->grabWindow().save(folder + u"/login-banner-ar.png"_s));
        root.type(u"siteField"_s, site.url().toString());
        root.type(u"userIdField"_s, u"demo"_s);
        root.type(u"passwordField"_s, u"demo"_s);
        QTest::keyClick(root.window, Qt::Key_Return);
        QTRY_COMPARE(root.topScreen(), u"homeScreen"_s);
        // Starts with Arabic, still the current language from the sign-in pictures, and ends in
        // English.
        for (const QString &language : {u"ar"_s, u"en"_s}) {
            environment.localizations().updateLanguageAndReloadApp(language);
            QTest::qWait(500);
            QVERIFY(root.window->grabWindow().save(folder + u"/home-"_s + language + u".png"_s));
        }
    }
};

// Both Q_OBJECT classes are defined in a .cpp file, so the moc output has to be included below;
// without it their meta-objects would not link.
QTEST_MAIN(TestSignInViews)
#include "tst_sign_in_views.moc"
