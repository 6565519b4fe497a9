// Keyboard and screen-reader use of the shared controls, offscreen: every kind of control takes focus
// and is activated by the keys and by the accessibility interface's press action; secret fields reach
// the accessibility interface masked; texts from a server are never rendered as rich text; the
// application bar draws its icons in its own colour, named by their action; sign-in fields centre their text.
// (tests/accessibility drives the whole client the same way through AT-SPI.)

#include "app/core/secret_text_accessibility.h"
#include "app/core/url_helper.h"

#include "fake_site.h"
#include "test_environment.h"
#include "test_waits.h"
#include "view_harness.h"

#include <QAccessible>
#include <QImage>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{
const QUrl LogScreenUrl(u"qrc:/qt/qml/VexaSell/App/LogHistoryScreen.qml"_s);
const QUrl LoginScreenUrl(u"qrc:/qt/qml/VexaSell/App/LoginScreen.qml"_s);

// Passes a null item on as a null interface, so callers can check the result with QVERIFY. Qt
// keeps the interface in its own cache and owns it: callers must not delete it, and asking again
// is better than holding one across changes to the item.
QAccessibleInterface *accessibleOf(QQuickItem *item)
{
    return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
}

/// No picture in or under the item is still loading: the window then draws every icon.
bool picturesLoaded(QQuickItem *item)
{
    // Written as a number because the image class and its enum live in Qt Quick's private headers;
    // for the same reason the type is tested by class name and the status read as a property.
    constexpr int Loading = 2; // Image.Loading
    if (item->inherits("QQuickImageBase") && item->property("status").toInt() == Loading) {
        return false;
    }
    const QList<QQuickItem *> children = item->childItems();
    // An item without children passes, which ends the recursion. A picture that failed to load
    // passes too, since its status is no longer Loading, so a wait on this function ends for
    // broken pictures as well.
    return std::ranges::all_of(children, picturesLoaded);
}

// Sends a press and a release to the window, which routes them to whichever item has focus. The
// short wait runs the event loop, so handlers and bindings have reacted before the caller looks at
// the result.
void pressKey(QQuickWindow &window, Qt::Key key)
{
    QTest::keyClick(&window, key);
    QTest::qWait(20);
}
} // namespace

// Qt Test runs each private slot as a test and calls a slot ending in _data first to fill the
// table for its namesake, which then runs once per row. The class has no data members, so no test
// depends on what another left behind here.
class TestAccessibleViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void controlsTakeFocusAndActByKeysAndPressAction_data()
    {
        // Column names and types must match the QFETCH lines of the test exactly, or the fetch
        // aborts the run.
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QAccessible::Role>("role");
        // Each control is QML source with exactly one opening brace, because the test inserts
        // properties after every brace it finds. The handler counts on an outer item with the id
        // root, which the test wraps around it.
        QTest::newRow("app-bar button") << QByteArray("AppBarButton { text: \"Refresh\"; onClicked: root.count++ }")
                                        << u"Refresh"_s << QAccessible::Button;
        QTest::newRow("flat button") << QByteArray("AppFlatButton { text: \"English\"; onClicked: root.count++ }")
                                     << u"English"_s << QAccessible::Button;
        QTest::newRow("list tile") << QByteArray("CustomListTile { width: 200; title: \"Logs\"; tappable: true; onClicked: root.count++ }")
                                    << u"Logs"_s << QAccessible::ListItem;
        QTest::newRow("link") << QByteArray("AppLink { text: \"Privacy Policy\"; onActivated: root.count++ }")
                              << u"Privacy Policy"_s << QAccessible::Link;
    }

    // One counter is followed through 1, 2, 3 and 4, so each way of activating the control must
    // add exactly one: a missed activation and a double one both fail at the step where they
    // happen.
    void controlsTakeFocusAndActByKeysAndPressAction()
    {
        QFETCH(QByteArray, control);
        QFETCH(QString, name);
        QFETCH(QAccessible::Role, role);
        TestEnvironment environment;
        ViewHarness harness;
        // The replacement names the control and moves it below the 20-high text input: "AppLink {
        // text: …" becomes "AppLink { objectName: "control"; y: 40; text: …". The input comes
        // first so that Tab has a place to start from.
        QQuickItem *root = harness.loadData("import QtQuick\nimport VexaSell.Widgets\nItem {\n id: root\n"
                                            " property int count: 0\n"
                                            " TextInput { objectName: \"before\"; width: 50; height: 20; activeFocusOnTab: true }\n"
                                            " "
                                            + control.replace("{", "{ objectName: \"control\"; y: 40;") + "\n}");
        QVERIFY(root);
        QQuickItem *item = harness.find(u"control"_s);
        QVERIFY(item);

        // Only the text input is given focus directly. The control must get it through the Tab
        // chain, which proves that keyboard users can reach it; forcing focus onto it would hide a
        // missing tab stop.
        harness.find(u"before"_s)->forceActiveFocus();
        pressKey(harness.window(), Qt::Key_Tab);
        QCOMPARE(harness.window().activeFocusItem(), item);
        pressKey(harness.window(), Qt::Key_Return);
        QCOMPARE(root->property("count").toInt(), 1);
        // Qt reports the main Return key and the keypad's Enter as different keys, so a control
        // that handles just one of them fails here.
        pressKey(harness.window(), Qt::Key_Enter);
        QCOMPARE(root->property("count").toInt(), 2);
        pressKey(harness.window(), Qt::Key_Space);
        QCOMPARE(root->property("count").toInt(), 3);

        QAccessibleInterface *accessible = accessibleOf(item);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QCOMPARE(accessible->role(), role);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(root->property("count").toInt(), 4); // once, although the control also offers Qt's own
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // The handler both counts a run and stops the controller, so once runs has risen the button is
    // free to start again. That lets the press action follow the first run directly.
    void signInButtonStartsByKeysAndPressAction()
    {
        TestEnvironment environment;
        ViewHarness harness;
        QQuickItem *root = harness.loadData(R"qml(
import QtQuick
import VexaSell.Widgets
RoundedLoadingButton {
    property int runs: 0
    text: "Login"
    controller: RoundedLoadingButtonController {}
    onTriggered: { runs++; controller.stop() }
})qml");
        QVERIFY(root);
        root->forceActiveFocus();
        QCOMPARE(accessibleOf(root)->text(QAccessible::Name), u"Login"_s);
        pressKey(harness.window(), Qt::Key_Return);
        // Checked without retrying: loading must be set by the time the key press returns,
        // otherwise the Space that follows would not test a press during loading.
        QVERIFY(root->property("loading").toBool());
        pressKey(harness.window(), Qt::Key_Space); // a press while loading starts nothing more
        QTRY_COMPARE(root->property("runs").toInt(), 1);
        accessibleOf(root)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(root->property("runs").toInt(), 2);
        // The retrying comparisons above stop as soon as the expected number appears, so they
        // would miss an extra run that comes late. This wait gives one time to show up as a 3.
        harness.settle(600); // longer than the squeeze: no third run may come
        QCOMPARE(root->property("runs").toInt(), 2);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void secretFieldsReachTheAccessibilityInterfaceMasked_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<bool>("secret");
        QTest::newRow("password echo") << QByteArray("echoMode: TextInput.Password") << true;
        // The echo mode alone looks like that of an ordinary field here; just the input hint tells
        // that the text is secret, as when a user has chosen to see the password.
        QTest::newRow("shown password of a sensitive field")
            << QByteArray("echoMode: TextInput.Normal; inputMethodHints: Qt.ImhSensitiveData") << true;
        QTest::newRow("echo while typing") << QByteArray("echoMode: TextInput.PasswordEchoOnEdit") << true;
        // The counter-example: a field with an unrelated hint must not be taken for a secret one,
        // or its text would be lost to screen readers.
        QTest::newRow("ordinary field") << QByteArray("inputMethodHints: Qt.ImhNoAutoUppercase") << false;
    }

    void secretFieldsReachTheAccessibilityInterfaceMasked()
    {
        QFETCH(QByteArray, field);
        QFETCH(bool, secret);
        TestEnvironment environment;
        ViewHarness harness;
        QVERIFY(harness.loadData("import QtQuick\nimport QtQuick.Controls\nTextField { placeholderText: \"Password\"; "
                                 "text: \"s3cret\"; "
                                 + field + " }"));
        QQuickItem *input = harness.root();
        QCOMPARE(isSecretTextInput(input), secret);
        QAccessibleInterface *accessible = accessibleOf(input);
        if (!secret) {
            // An ordinary field may have no interface or no text interface here, but if it offers
            // its text, that text must be the real one and not a mask.
            QVERIFY(!accessible || !accessible->textInterface() || accessible->textInterface()->text(0, -1) == u"s3cret"_s);
            return;
        }
        QVERIFY(accessible);
        // The mask character is read from the field because it can differ by platform and style.
        // Six is the length of "s3cret": the interface gives away the length and nothing else.
        const QString mask = input->property("passwordCharacter").toString().repeated(6);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QVERIFY(accessible->state().passwordEdit);
        QCOMPARE(accessible->text(QAccessible::Name), u"Password"_s);
        QCOMPARE(accessible->text(QAccessible::Value), mask);
        QAccessibleTextInterface *text = accessible->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), 6);
        QCOMPARE(text->text(0, -1), mask);
        // Reading by word or by character is a separate path to the text, so it is checked apart
        // from text(). At offset 2 the character read is one mask character with the range 2 to 3,
        // the end being exclusive; starting from -1 shows that the call really set both.
        int start = -1;
        int end = -1;
        QCOMPARE(text->textAtOffset(2, QAccessible::WordBoundary, &start, &end), mask);
        QCOMPARE(text->textAtOffset(2, QAccessible::CharBoundary, &start, &end), mask.left(1));
        QCOMPARE(std::pair(start, end), std::pair(2, 3));
        QVERIFY(!accessible->rect().isEmpty());
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void aFieldAnnouncedBeforeItWasKnownSecretIsMaskedOnceItIs()
    {
        TestEnvironment environment;
        ViewHarness harness;
        // Its Accessible property makes Qt Quick announce the field before the hint is set.
        QVERIFY(harness.loadData("import QtQuick\nimport QtQuick.Controls\n"
                                 "TextField { text: \"s3cret\"; Accessible.name: \"Password\"\n"
                                 " Component.onCompleted: inputMethodHints = Qt.ImhSensitiveData }"));
        QQuickItem *input = harness.root();
        const QString mask = input->property("passwordCharacter").toString().repeated(6);
        // The interface is asked for again on every retry, so the check still holds if the first
        // one is replaced once the hint is set.
        QTRY_COMPARE(accessibleOf(input)->textInterface()->text(0, -1), mask);
        QCOMPARE(accessibleOf(input)->text(QAccessible::Value), mask);
        QCOMPARE(accessibleOf(input)->text(QAccessible::Name), u"Password"_s);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void serverTextsAreShownAsPlainText_data()
    {
        // A view is an import line, a newline and then the object; the test splits it at that
        // first newline. The second column is the object name of the item that must hold the text.
        QTest::addColumn<QByteArray>("view");
        QTest::addColumn<QString>("shownBy");
        QTest::newRow("error banner") << QByteArray("import VexaSell.Widgets\nAppErrorWidget { width: 300; message: root.text }")
                                      << u"errorBannerMessage"_s;
        QTest::newRow("error dialog message")
            << QByteArray("import VexaSell.Widgets\nErrorDialog { dialogId: 1; message: root.text; visible: true }")
            << u"errorDialogMessage"_s;
        // The message is a fixed "x", so the server text can reach the screen through the details
        // alone.
        QTest::newRow("error dialog details")
            << QByteArray("import VexaSell.Widgets\nErrorDialog { dialogId: 1; message: \"x\"; details: root.text; "
                          "hasDetails: true; visible: true }")
            << u"collapsedDescription"_s;
        QTest::newRow("force-update message")
            << QByteArray("import VexaSell.Widgets\nForceUpdateDialog { dialogId: 1; message: root.text; visible: true }")
            << u"forceUpdateDialogMessage"_s;
    }

    // The text carries a bold tag and a picture on a local fake site. Were it rendered as rich
    // text, the picture would be requested, so the site's request list shows what the item did,
    // beside what its properties say.
    void serverTextsAreShownAsPlainText()
    {
        QFETCH(QByteArray, view);
        QFETCH(QString, shownBy);
        TestEnvironment environment;
        FakeSite site;
        QVERIFY(site.start());
        const QString text = u"<b>Refused</b><img src=\"%1\">"_s.arg(site.url(u"/tracker.png"_s).toString());
        ViewHarness harness;
        // QML wants imports before the root object, so the import line goes above the wrapping
        // Item and the rest inside it. A view without a newline would also work: indexOf gives -1,
        // the import part is empty and the whole view lands in the Item.
        const QByteArray qml = "import QtQuick\n" + view.left(view.indexOf('\n') + 1)
            + "Item {\n id: root\n property string text\n width: 400; height: 400\n" + view.mid(view.indexOf('\n') + 1)
            + "\n}";
        // The text is handed over beside the source instead of being spliced into it, so its
        // quotes and tags need no escaping.
        QVERIFY(harness.loadData(qml, {{u"text"_s, text}}));
        QQuickItem *shown = harness.find(shownBy);
        QVERIFY(shown);
        QCOMPARE(shown->property("text").toString(), text);
        // Text's default format, AutoText, guesses from the content and would take these tags for
        // markup, so the format has to be set explicitly.
        QCOMPARE(shown->property("textFormat").toInt(), 0); // plain text
        harness.settle(300); // time for a picture's request, were one made
        QVERIFY2(site.requests().isEmpty(), "a server text fetched a picture");
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void serverLinksOpenOnlyWhenSecure_data()
    {
        // Beyond linkAddress (web addresses only): plain http only to this machine, as for sites.
        QTest::addColumn<QString>("link");
        // An empty value means that the link is refused.
        QTest::addColumn<QString>("opened");
        QTest::newRow("https") << u"https://store.example.com/vexasell?v=2"_s << u"https://store.example.com/vexasell?v=2"_s;
        QTest::newRow("no scheme becomes https") << u"store.example.com/app"_s << u"https://store.example.com/app"_s;
        QTest::newRow("http to this machine") << u"http://127.0.0.1:8080/app"_s << u"http://127.0.0.1:8080/app"_s;
        // QUrl lowercases the scheme, hence the expected address differs from the link in its
        // first letters.
        QTest::newRow("http to localhost") << u"HTTP://localhost/app"_s << u"http://localhost/app"_s;
        QTest::newRow("http across the network") << u"http://store.example.com/app"_s << QString();
        QTest::newRow("a scheme that merely starts with http") << u"httpx://store.example.com"_s << QString();
        QTest::newRow("a local file") << u"file:///etc/passwd"_s << QString();
    }

    void serverLinksOpenOnlyWhenSecure()
    {
        QFETCH(QString, link);
        QFETCH(QString, opened);
        // A refusal becomes an empty QUrl, whose string is empty and so equals the QString() of
        // the refused rows.
        QCOMPARE(UrlHelper::serverLinkAddress(link).value_or(QUrl()).toString(), opened);
    }

    void appBarIconsTakeTheBarsColourAndAreNamedByTheirAction()
    {
        TestEnvironment environment;
        ViewHarness harness;
        QVERIFY(harness.load(LogScreenUrl));
        // Pictures may load after the screen itself; a grab taken too early would show buttons
        // without icons.
        QTRY_VERIFY(picturesLoaded(harness.window().contentItem()));
        const QImage screen = harness.window().grabWindow();
        for (const auto &[objectName, name] : {std::pair{u"appBarBack"_s, u"Back"_s}, std::pair{u"refreshLogs"_s, u"Refresh"_s}}) {
            QQuickItem *button = harness.find(objectName);
            QVERIFY(button);
            QCOMPARE(accessibleOf(button)->text(QAccessible::Name), name);
            // The icon's strokes: dark on the white bar, and no colour of the style's own.
            const QRectF area = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
            int dark = 0;
            int coloured = 0;
            for (int y = int(area.top()); y < int(area.bottom()); ++y) {
                for (int x = int(area.left()); x < int(area.right()); ++x) {
                    // The grabbed image can have more pixels than the window has units on a scaled
                    // display. With a window 400 wide and an image 800 wide, x = 10 reads image
                    // column 20.
                    const QColor pixel = screen.pixelColor(x * screen.width() / harness.window().width(),
                                                           y * screen.height() / harness.window().height());
                    // Both scales run from 0 to 255. Greys have saturation 0, so the smoothed
                    // edges of a dark icon on white do not count as coloured, while pure red, with
                    // saturation 255 and lightness about 127, counts as coloured and not as dark.
                    dark += pixel.lightness() < 80 ? 1 : 0;
                    coloured += pixel.hsvSaturation() > 60 ? 1 : 0;
                }
            }
            // Without this lower limit a button that drew nothing would pass the colour check
            // below.
            QVERIFY2(dark > 20, qPrintable(objectName + u" shows no dark icon"_s));
            QCOMPARE(coloured, 0);
        }
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void signInFieldsCentreTheirText()
    {
        TestEnvironment environment;
        ViewHarness harness;
        QVERIFY(harness.load(LoginScreenUrl));
        for (const QString &name : {u"siteField"_s, u"userIdField"_s, u"passwordField"_s}) {
            QVERIFY(harness.typeText(name, u"Ag"_s));
            QQuickItem *field = harness.find(name);
            QRectF cursor;
            // The method is called by name because the field's class is private to Qt Quick.
            // Position 1 lies between the two typed letters; the cursor rectangle there spans the
            // text line, so its middle is the middle of the text, in the field's own coordinates.
            QMetaObject::invokeMethod(field, "positionToRectangle", Q_RETURN_ARG(QRectF, cursor), Q_ARG(int, 1));
            // The margin allows for rounding of font heights: in a field 48 high the middle is 24,
            // and a cursor centre from 22.5 to 25.5 is accepted.
            QVERIFY2(std::abs(cursor.center().y() - field->height() / 2) <= 1.5,
                     qPrintable(u"%1: text centred at %2 in a field %3 high"_s.arg(name).arg(cursor.center().y()).arg(field->height())));
        }
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }
};

// Supplies main() with the application object that windows need. The moc output is included after
// it because a class with Q_OBJECT defined in a .cpp file has no header for moc to process.
QTEST_MAIN(TestAccessibleViews)
#include "tst_accessible_views.moc"
