// The buttons, toggles and loading buttons as views, offscreen: sizes by orientation, keys, pointer and
// the accessibility interface, the loading button's animation states, and no QML warning.

#include "app/core/app_localizations.h"
#include "controls/rounded_loading_button_controller.h"

#include "test_environment.h"
#include "test_waits.h"
#include "view_harness.h"
#include "widget_views.h"

#include <QTest>

#include <QCoro/QCoroTimer>

using namespace Qt::StringLiterals;
using namespace WidgetViews;
using namespace std::chrono_literals;

namespace
{
/// Presses every activation key and the accessibility interface's press action on a focused control.
void activateEveryWay(QQuickWindow &window, QQuickItem *control)
{
    // Key presses reach only the item that holds the active focus, so the control is focused
    // before the loop. A working control is activated four times per call: Return, Enter, Space
    // and the press action. The tests below count on that 4.
    control->forceActiveFocus(Qt::TabFocusReason);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        pressKey(window, key);
    }
    // The press action goes straight to the control's accessibility interface, without any key or
    // pointer event, so it can fail or act independently of the three keys above.
    accessibleOf(control)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Runs the event loop briefly so that an activation delivered late is still counted before the
    // caller reads its counter. This matters most to the tests that expect 0.
    QTest::qWait(20);
}
} // namespace

// Each test loads a QML snippet into its own ViewHarness and finds the items by objectName. The
// handlers count into root.clicks or root.reported, which the test then reads back as properties
// of the root. The language held by m_environment is the one thing a test changes that would
// outlive its harness.
class TestWidgetButtons : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;

private Q_SLOTS:
    // Qt Test calls this after each test function and after each data row. Without it the Arabic
    // row of the module tile test would leave its language to the tests that follow, and the
    // loading button test compares an English description.
    void cleanup() { m_environment.localizations().updateLanguageAndReloadApp(u"en"_s); }

    void raisedButtonWidthFollowsTheOrientation_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<qreal>("raisedWidth");
        QTest::addColumn<qreal>("flatWidth");
        // Landscape, 1280 wide: the raised button is 1280 * 0.12 = 153.6 and the flat one 1280 -
        // 32 = 1248.
        QTest::newRow("landscape: 12 % of the width") << QSize(1280, 800) << 1280 * 0.12 << 1280.0 - 32;
        // Portrait, 400 wide: the raised button is 400 - 55 = 345 and the flat one 400 - 32 = 368.
        // Only the raised width changes its rule with the orientation.
        QTest::newRow("portrait: the width less 55") << QSize(400, 800) << 400.0 - 55 << 400.0 - 32;
    }

    void raisedButtonWidthFollowsTheOrientation()
    {
        QFETCH(QSize, window);
        QFETCH(qreal, raisedWidth);
        QFETCH(qreal, flatWidth);
        ViewHarness harness;
        // The window gets the row's size before the snippet is loaded, so the buttons are created
        // in the orientation under test.
        harness.window().resize(window);
        QVERIFY(harness.loadData(snippet(R"qml(
            Column {
                AppButton2 { objectName: "raised"; text: "OK" }
                AppButton2 { objectName: "flat"; text: "OK"; shape: AppButton2.Flat; color: "green" }
            }
        )qml")));
        QCOMPARE(harness.find(u"raised"_s)->width(), raisedWidth);
        // The height is the same in both rows; only the widths depend on the window.
        QCOMPARE(harness.find(u"raised"_s)->height(), 46.0);
        QCOMPARE(harness.find(u"flat"_s)->width(), flatWidth);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void buttonsActByEveryKeyAndThePressAction_data()
    {
        // The control is QML source. Its handler adds to root.clicks, so one test body can serve
        // controls of different types.
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::newRow("raised") << QByteArray("AppButton2 { text: \"Save\"; onClicked: root.clicks++ }") << u"Save"_s
                                << QAccessible::Button;
        QTest::newRow("module tile") << QByteArray("AppTabButton { width: 300; text: \"Sales\"; onClicked: root.clicks++ }")
                                     << u"Sales"_s << QAccessible::ListItem;
        QTest::newRow("flat text button") << QByteArray("AppFlatButton { text: \"See more\"; onClicked: root.clicks++ }")
                                          << u"See more"_s << QAccessible::Button;
    }

    void buttonsActByEveryKeyAndThePressAction()
    {
        QFETCH(QByteArray, control);
        QFETCH(QString, name);
        QFETCH(QAccessible::Role, role);
        ViewHarness harness;
        // Gives the control the name it is looked up by: "AppFlatButton { text: ..." becomes
        // "AppFlatButton { objectName: "control"; text: ...". QByteArray::replace changes every
        // brace, so a row may hold only one object; a nested one would get the same name.
        QQuickItem *root = harness.loadData(snippet(control.replace("{", "{ objectName: \"control\";")));
        QVERIFY(root);
        QQuickItem *item = harness.find(u"control"_s);
        activateEveryWay(harness.window(), item);
        // Exactly 4 means that no input was lost and that none acted twice, for example on both
        // press and release.
        QCOMPARE(root->property("clicks").toInt(), 4);
        QCOMPARE(accessibleOf(item)->text(QAccessible::Name), name);
        QCOMPARE(accessibleOf(item)->role(), role);
        // The pointer is tried apart from the other inputs and must add exactly one, from 4 to 5.
        QVERIFY(harness.click(item));
        QCOMPARE(root->property("clicks").toInt(), 5);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void focusRingShowsForTheKeyboardOnly_data()
    {
        QTest::addColumn<QByteArray>("control");
        /// The client's buttons leave the keys where a click found them (a scan typed next lands there).
        QTest::addColumn<bool>("clickTakesTheKeys");
        QTest::newRow("icon button") << QByteArray("AppIconButton { objectName: \"control\"; text: \"Close\" }") << false;
        QTest::newRow("app bar button") << QByteArray("AppBarButton { objectName: \"control\"; text: \"Menu\" }") << false;
        QTest::newRow("radio button") << QByteArray("AppRadioButton { objectName: \"control\"; text: \"Cash\" }") << true;
        // The plain Button is given its ring in the snippet. The other rows declare none, so the
        // lookup by "keyboardFocusRing" has to find the one inside the control.
        QTest::newRow("filled Material button")
            << QByteArray("Button { id: filled; objectName: \"control\"; text: \"Save\"; highlighted: true\n"
                          "  KeyboardFocusRing { control: filled } }")
            << true;
    }

    void focusRingShowsForTheKeyboardOnly()
    {
        QFETCH(QByteArray, control);
        QFETCH(bool, clickTakesTheKeys);
        ViewHarness harness;
        QVERIFY(harness.loadData(snippet(control)));
        QQuickItem *item = harness.find(u"control"_s);
        QQuickItem *ring = harness.find(u"keyboardFocusRing"_s);
        QVERIFY(ring);
        const auto dropFocus = [&] { item->setFocus(false); };
        // Starts from an unfocused control, whatever the load left focused. The wait after it
        // allows for a ring that does not vanish at once.
        dropFocus();
        QTRY_VERIFY(!ring->isVisible());
        // A click shows no ring (and takes the keys only where the control asks for them); Tab's focus shows
        // the ring round its background.
        QVERIFY(harness.click(item));
        QCOMPARE(item->hasActiveFocus(), clickTakesTheKeys);
        // For the rows where the click takes the keys, the control has the active focus here and
        // still shows no ring, so the ring depends on how the focus came and not on focus alone.
        QVERIFY(!ring->isVisible());
        // The radio and filled buttons still hold the focus from the click. It is dropped so that
        // the Tab focus arrives as a new one with its own reason.
        dropFocus();
        item->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(ring->isVisible());
        // A ring of zero size would count as visible and yet draw nothing.
        QVERIFY(ring->width() > 0 && ring->height() > 0);
        dropFocus();
        QTRY_VERIFY(!ring->isVisible());
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void loadingButtonIgnoresTapsButLooksEnabled()
    {
        ViewHarness harness;
        QQuickItem *root = harness.loadData(snippet(R"qml(
            property bool busy: true
            AppButton2 { objectName: "print"; text: "Print"; shape: AppButton2.Loading; isLoading: root.busy; onClicked: root.clicks++ }
        )qml"));
        QVERIFY(root);
        QQuickItem *button = harness.find(u"print"_s);
        activateEveryWay(harness.window(), button);
        // The harness clicks only enabled items, so a successful click also shows that the busy
        // button still accepts the pointer.
        QVERIFY(harness.click(button));
        // Five activations went in, four from activateEveryWay and one click, and none may reach
        // onClicked.
        QCOMPARE(root->property("clicks").toInt(), 0);
        QVERIFY(button->isEnabled());
        // The button stays enabled while busy, so what tells the user is the grey of its
        // background and, for a screen reader, the description checked next.
        QCOMPARE(qvariant_cast<QQuickItem *>(button->property("background"))->property("color").value<QColor>(),
                 QColor(u"#707070"_s));
        QCOMPARE(accessibleOf(button)->text(QAccessible::Description), u"Loading…"_s);

        // The same button acts once isLoading is false, which shows that the zero above came from
        // the loading state and not from a handler that was never connected.
        root->setProperty("busy", false);
        QVERIFY(harness.click(button));
        QCOMPARE(root->property("clicks").toInt(), 1);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // A control disabled for the pointer (by its own flag or by a disabler around it) ignores the keys and
    // the press action too; enabled again, it acts by every input.
    void busyControlsIgnoreEveryInput_data()
    {
        QTest::addColumn<QByteArray>("control");
        const QList<std::pair<const char *, QByteArray>> controls = {
            {"flat text button", "AppFlatButton { text: \"Submit\"; onClicked: root.clicks++ }"},
            {"raised", "AppButton2 { text: \"Submit\"; onClicked: root.clicks++ }"},
            {"icon button", "AppIconButton { text: \"Submit\"; icon.source: \"qrc:/assets/check.svg\"; onClicked: root.clicks++ }"},
            {"bar button", "AppBarButton { text: \"Submit\"; onClicked: root.clicks++ }"},
            {"module tile", "AppTabButton { width: 300; text: \"Submit\"; onClicked: root.clicks++ }"},
            {"toggle", "AppToggleButton { onText: \"Submit\"; offText: \"Submit\"; onChangeRequested: root.clicks++ }"},
            {"link", "AppLink { text: \"Submit\"; onActivated: root.clicks++ }"},
            {"list tile", "CustomListTile { width: 300; title: \"Submit\"; tappable: true; onClicked: root.clicks++ }"},
        };
        // Each of the eight controls yields two rows, one with its own enabled flag bound to
        // root.busy and one inside a WidgetDisabler, which makes 16 rows.
        for (const auto &[name, control] : controls) {
            QByteArray disabled = control;
            QTest::addRow("%s, disabled itself", name) << disabled.replace("{", "{ objectName: \"control\"; enabled: !root.busy;");
            // replace() changed the array in place, so the source is copied afresh. Otherwise the
            // second row would also carry the enabled binding and would no longer test the
            // disabler alone.
            disabled = control;
            QTest::addRow("%s, in a disabler", name)
                << "WidgetDisabler { anchors.fill: parent; disabled: root.busy; "
                       + disabled.replace("{", "{ objectName: \"control\";") + " }";
        }
    }

    void busyControlsIgnoreEveryInput()
    {
        QFETCH(QByteArray, control);
        ViewHarness harness;
        // Declares busy on the root, where the enabled and disabled bindings of the rows read it.
        QQuickItem *root = harness.loadData(snippet("property bool busy: true\n" + control));
        QVERIFY(root);
        QQuickItem *item = harness.find(u"control"_s);
        activateEveryWay(harness.window(), item);
        // The harness refuses to click a disabled item: the pointer goes to its centre all the same.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&harness.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        // Lets pending events finish first, so that a click handled late would still show up in
        // the count.
        harness.settle();
        QCOMPARE(root->property("clicks").toInt(), 0);

        root->setProperty("busy", false);
        activateEveryWay(harness.window(), item);
        // The count is 4 and not 5 because the second half uses only the keys and the press
        // action; the pointer is not repeated.
        QCOMPARE(root->property("clicks").toInt(), 4);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void flatButtonKeepsItsMinimumSize()
    {
        ViewHarness harness;
        QVERIFY(harness.loadData(snippet("AppFlatButton { objectName: \"flat\"; text: \"OK\" }")));
        // The label is as short as "OK" so that the 88 by 36 come from the minimum size and not
        // from the text.
        QCOMPARE(harness.find(u"flat"_s)->width(), 88.0);
        QCOMPARE(harness.find(u"flat"_s)->height(), 36.0);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // The toggle reports the value it shows when activated, not the one it would change to, and
    // leaves the change to its owner. Starting from true, the click reports true and the owner
    // sets false; Space then reports false and the owner sets true again.
    void toggleReportsTheValueItShows()
    {
        ViewHarness harness;
        QQuickItem *root = harness.loadData(snippet(R"qml(
            property bool deposit: true
            AppToggleButton {
                objectName: "toggle"
                onText: "Deposit"
                offText: "Payment"
                value: root.deposit
                onChangeRequested: value => { root.reported = root.reported.concat([value]); root.deposit = !value }
            }
        )qml"));
        QVERIFY(root);
        QQuickItem *toggle = harness.find(u"toggle"_s);
        QCOMPARE(accessibleOf(toggle)->text(QAccessible::Name), u"Deposit"_s);
        QVERIFY(accessibleOf(toggle)->state().checked);
        QVERIFY(harness.click(toggle)); // it shows "on": true is reported, the owner flips it
        QCOMPARE(root->property("reported").toList(), QVariantList{true});
        QCOMPARE(accessibleOf(toggle)->text(QAccessible::Name), u"Payment"_s);
        QVERIFY(!accessibleOf(toggle)->state().checked);
        toggle->forceActiveFocus(Qt::TabFocusReason);
        pressKey(harness.window(), Qt::Key_Space);
        // The list is in parentheses because the comma inside the braces would otherwise split the
        // macro's arguments.
        QCOMPARE(root->property("reported").toList(), (QVariantList{true, false}));
        QVERIFY(accessibleOf(toggle)->state().checked); // the switch shows the owner's value
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void moduleTileArrowFollowsTheDirection_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("arrow");
        QTest::newRow("English") << u"en"_s << u"qrc:/assets/right-arrow.svg"_s;
        QTest::newRow("Arabic") << u"ar"_s << u"qrc:/assets/left-arrow.svg"_s;
    }

    void moduleTileArrowFollowsTheDirection()
    {
        QFETCH(QString, language);
        QFETCH(QString, arrow);
        // The language is set before the harness and the tile exist, so the tile is created with
        // the direction of its row.
        m_environment.localizations().updateLanguageAndReloadApp(language);
        ViewHarness harness;
        QVERIFY(harness.loadData(snippet("AppTabButton { objectName: \"tile\"; width: 300; text: \"Sales\" }")));
        QQuickItem *tile = harness.find(u"tile"_s);
        QCOMPARE(tile->height(), 95.0);
        bool arrowShown = false;
        // Walks the tile's visual children breadth first, since the arrow has no objectName to
        // look it up by. An item without a source property yields an empty URL, which never equals
        // the expected one.
        QList<QQuickItem *> items{tile};
        while (!items.isEmpty()) {
            QQuickItem *item = items.takeFirst();
            arrowShown = arrowShown || item->property("source").toUrl() == QUrl(arrow);
            items.append(item->childItems());
        }
        QVERIFY(arrowShown);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void loadingIndicatorColours()
    {
        ViewHarness harness;
        QVERIFY(harness.loadData(snippet(R"qml(
            Row {
                CustomLoadingIndicator { objectName: "page" }
                CustomLoadingIndicator { objectName: "onButton"; isWhite: true }
            }
        )qml")));
        // Returns the colour of the first rectangle found breadth first below the named indicator.
        // inherits() also accepts types derived from Rectangle. If there is none, the invalid
        // QColor makes the comparison fail.
        const auto dotColour = [&](const QString &name) {
            QList<QQuickItem *> items{harness.find(name)};
            while (!items.isEmpty()) {
                QQuickItem *item = items.takeFirst();
                if (item->inherits("QQuickRectangle")) {
                    return item->property("color").value<QColor>();
                }
                items.append(item->childItems());
            }
            return QColor();
        };
        QCOMPARE(harness.find(u"page"_s)->width(), 35.0);
        QCOMPARE(dotColour(u"page"_s), QColor(u"#EB5333"_s));
        QCOMPARE(dotColour(u"onButton"_s), QColor(Qt::white));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void plainLoadingButtonRunsItsActionOncePerTap()
    {
        ViewHarness harness;
        QQuickItem *root = harness.loadData(snippet(R"qml(
            RoundedLoadingButtonController { id: signIn }
            RoundedLoadingButton {
                objectName: "button"
                width: 200
                controller: signIn
                text: "Login"
                onTriggered: root.clicks++
            }
        )qml"));
        QVERIFY(root);
        QQuickItem *button = harness.find(u"button"_s);
        QVERIFY(harness.click(button));
        // The button is loading as soon as it is tapped, while its action comes only after the
        // squeeze. The second tap and the Return key below fall into that gap and must not start
        // or queue another run.
        QVERIFY(button->property("loading").toBool());
        QVERIFY(harness.click(button)); // a second tap during the squeeze
        button->forceActiveFocus(Qt::TabFocusReason);
        pressKey(harness.window(), Qt::Key_Return);
        QTRY_COMPARE(root->property("clicks").toInt(), 1);
        harness.settle(600); // longer than the squeeze: no second run may come
        QCOMPARE(root->property("clicks").toInt(), 1);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void formButtonPlaysItsResult_data()
    {
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QColor>("circle");
        QTest::newRow("success: green check") << true << QColor(u"#48A53A"_s);
        QTest::newRow("failure: red cross") << false << QColor(u"#D81B1B"_s);
    }

    void formButtonPlaysItsResult()
    {
        QFETCH(bool, succeeds);
        QFETCH(QColor, circle);
        // Declared before the harness, so it is destroyed after the view that refers to it.
        RoundedLoadingButtonController controller;
        // Explicit timings keep the test independent of the defaults. The result phases are long
        // enough for the polling below to catch the circle before it goes.
        controller.setTimings({.squeeze = 100ms, .successShown = 750ms, .afterSuccess = 250ms, .errorShown = 1000ms,
                               .labelDelay = 50ms});
        int runs = 0;
        // The coroutine uses runs and succeeds by reference, so both must stay alive as long as
        // the controller can call the action. Its bool result decides which ending is played.
        controller.setAction([&]() -> QCoro::Task<bool> {
            ++runs;
            co_return succeeds;
        });
        ViewHarness harness;
        // The controller is a required property of the root, so it has to be supplied with the
        // load itself; setting it afterwards would be too late for the root to be created.
        QQuickItem *root = harness.loadData(snippet(R"qml(
            required property RoundedLoadingButtonController controller
            AppRoundedLoadingButton { objectName: "send"; width: 300; controller: root.controller; label: "Send"; isUpperCase: true }
        )qml"),
                                            {{u"controller"_s, QVariant::fromValue(&controller)}});
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        QQuickItem *button = harness.find(u"animatedButton"_s);
        QCOMPARE(accessibleOf(button)->text(QAccessible::Name), u"SEND"_s);
        QVERIFY(harness.click(button));
        QTRY_COMPARE(runs, 1);
        QCOMPARE(accessibleOf(button)->text(QAccessible::Name), u"SEND"_s); // named while its label is hidden
        QQuickItem *icon = harness.find(u"loadingButtonResultIcon"_s);
        // The icon's parent is the coloured circle. Its colour tells success from failure, and its
        // width follows the animation.
        QQuickItem *result = icon->parentItem();
        QTRY_VERIFY(result->isVisible());
        QCOMPARE(result->property("color").value<QColor>(), circle);
        // The circle grows after it becomes visible, so its size is polled and not compared at
        // once.
        QTRY_VERIFY(result->width() > 20 && icon->isVisible());
        // The label's return marks the end of the cycle. By then the circle must be hidden and
        // back at width 0, ready for another run, and the action must have run only once.
        QTRY_VERIFY_WITH_TIMEOUT(controller.labelVisible(), TestWaits::Bound);
        QVERIFY(!result->isVisible());
        QCOMPARE(result->width(), 0.0);
        QCOMPARE(runs, 1);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // With isEnabled false a press goes to onDisabledPressed and never to the controller: clicks
    // reaches 1 while runs stays 0 and the state stays Idle.
    void disabledFormButtonIsGreyAndStill()
    {
        RoundedLoadingButtonController controller;
        int runs = 0;
        controller.setAction([&]() -> QCoro::Task<bool> {
            ++runs;
            co_return true;
        });
        ViewHarness harness;
        QQuickItem *root = harness.loadData(snippet(R"qml(
            required property RoundedLoadingButtonController controller
            AppRoundedLoadingButton {
                width: 300
                controller: root.controller
                label: "Send"
                isEnabled: false
                onDisabledPressed: root.clicks++
            }
        )qml"),
                                            {{u"controller"_s, QVariant::fromValue(&controller)}});
        QVERIFY(root);
        QQuickItem *button = harness.find(u"disabledButton"_s);
        // The disabled form is found under another objectName than the animated button and shows
        // the label in capitals, although this snippet does not set isUpperCase.
        QCOMPARE(button->property("text").toString(), u"SEND"_s);
        // The click succeeds because the item itself still takes the pointer; isEnabled on the
        // form button only changes where the press goes.
        QVERIFY(harness.click(button));
        QTRY_COMPARE(root->property("clicks").toInt(), 1);
        harness.settle(700); // longer than a squeeze: the disabled button may not start its run
        QCOMPARE(runs, 0);
        QCOMPARE(controller.state(), RoundedLoadingButtonController::Idle);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }
};

// The application object is created before the test object, so m_environment can rely on it. The
// .moc include that follows is needed because a Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestWidgetButtons)
#include "tst_widget_buttons.moc"
