/*
 * Checks keyboard shortcuts and scroll keys at two levels: the matching and scrolling functions
 * called directly with hand-made values, and the QML types built on them, driven by simulated key
 * presses in a real window. The direct tests are mostly tables, where a data function fills typed
 * columns and the function of the same name runs once for each row. The window tests load a small
 * scene, put the focus on a chosen item, send keys, then read counters or the scroll position back
 * from the scene. Focus has to be set before the keys are sent, because it decides whether an item
 * inside takes a key or leaves it to the shortcuts or the form around it.
 */
#include "controls/keyboard_shortcut.h"
#include "controls/scroll_keys.h"
#include "pos/shortcut_help.h"
#include "test_environment.h"
#include "test_waits.h"
#include "typed_keys.h"
#include "view_harness.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
// The two closing flags are release and auto-repeat, both off, so this is the first press of a
// key, the one kind of event that can run a shortcut.
RawKeyEvent press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return {key, modifiers, false, false};
}

// The defaults leave all modifiers out, so a bare key needs one argument. The flags are
// positional: Ctrl+S is shortcut(Qt::Key_S, false, false, true), and a keypad key needs all five.
KeyboardShortcut shortcut(int key, bool shift = false, bool alt = false, bool control = false, bool keypad = false)
{
    return {key, shift, alt, control, keypad};
}
} // namespace

// The test environment is a member, so it is built before the first test function and shared by
// all of them.
class TestKeyboardShortcuts : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;

private Q_SLOTS:
    // Each row pairs one shortcut with one key event and says whether they match. Rows named
    // "against" hold near misses, where the key is right but a modifier is missing or extra, or
    // the key comes from the other part of the keyboard.
    void match_data()
    {
        QTest::addColumn<KeyboardShortcut>("shortcut");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("isRelease");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<bool>("expected");

        // The modifiers are kept as plain ints because their column is an int; match() turns them
        // back into Qt::KeyboardModifiers.
        const int alt = Qt::AltModifier;
        const int shift = Qt::ShiftModifier;
        const int control = Qt::ControlModifier;
        const int keypad = Qt::KeypadModifier;
        const KeyboardShortcut altN = shortcut(Qt::Key_N, false, true);
        const KeyboardShortcut ctrlS = shortcut(Qt::Key_S, false, false, true);
        const KeyboardShortcut plus = shortcut(Qt::Key_Plus);
        const KeyboardShortcut keypadPlus = shortcut(Qt::Key_Plus, false, false, false, true);
        const KeyboardShortcut keypadMinus = shortcut(Qt::Key_Minus, false, false, false, true);

        // A value streamed into a row must have exactly the type of its column, hence the int()
        // around each key.
        QTest::newRow("Alt+N pressed") << altN << int(Qt::Key_N) << alt << false << false << true;
        // Released, whatever is held then: the press acted already.
        QTest::newRow("Alt+N released") << altN << int(Qt::Key_N) << alt << true << false << false;
        QTest::newRow("Alt+N auto-repeated press") << altN << int(Qt::Key_N) << alt << false << true << false;
        QTest::newRow("Shift+Alt+N against Alt+N") << altN << int(Qt::Key_N) << (alt | shift) << false << false << false;
        QTest::newRow("N alone against Alt+N") << altN << int(Qt::Key_N) << 0 << false << false << false;
        QTest::newRow("Ctrl+Alt+N against Alt+N") << altN << int(Qt::Key_N) << (alt | control) << false << false << false;
        // Meta is the one extra modifier that does not spoil a match; the rows above show Shift
        // and Ctrl doing so for the same shortcut.
        QTest::newRow("meta plays no part") << altN << int(Qt::Key_N) << (alt | int(Qt::MetaModifier)) << false << false << true;
        QTest::newRow("another key") << altN << int(Qt::Key_M) << alt << false << false << false;
        QTest::newRow("Ctrl+S") << ctrlS << int(Qt::Key_S) << control << false << false << true;
        QTest::newRow("Ctrl+Shift+S against Ctrl+S") << ctrlS << int(Qt::Key_S) << (control | shift) << false << false << false;
        QTest::newRow("+ typed without Shift") << plus << int(Qt::Key_Plus) << 0 << false << false << true;
        // Shift is overlooked for a symbol such as +, since some layouts need it to type the
        // symbol at all. For letters and for Delete it counts, as the Shift+Alt+N and Shift+Delete
        // rows show.
        QTest::newRow("+ typed as Shift and =") << plus << int(Qt::Key_Plus) << shift << false << false << true;
        QTest::newRow("= alone is not +") << plus << int(Qt::Key_Equal) << 0 << false << false << false;
        QTest::newRow("Ctrl and + against +") << plus << int(Qt::Key_Plus) << control << false << false << false;
        QTest::newRow("keypad + against main +") << plus << int(Qt::Key_Plus) << keypad << false << false << false;
        QTest::newRow("keypad + against keypad +") << keypadPlus << int(Qt::Key_Plus) << keypad << false << false << true;
        // Shift is no obstacle for +, so this row fails to match only because the event lacks the
        // keypad modifier.
        QTest::newRow("main + against keypad +") << keypadPlus << int(Qt::Key_Plus) << shift << false << false << false;
        QTest::newRow("main - against keypad -") << keypadMinus << int(Qt::Key_Minus) << 0 << false << false << false;
        // Overlooking Shift for a symbol leaves the other modifiers in force: Alt is still
        // required here.
        QTest::newRow("Alt+? typed with Shift") << shortcut(Qt::Key_Question, false, true) << int(Qt::Key_Question)
                                              << (alt | shift) << false << false << true;
        QTest::newRow("Delete") << shortcut(Qt::Key_Delete) << int(Qt::Key_Delete) << 0 << false << false << true;
        QTest::newRow("Shift+Delete against Delete") << shortcut(Qt::Key_Delete) << int(Qt::Key_Delete) << shift << false
                                                     << false << false;
    }

    void match()
    {
        QFETCH(KeyboardShortcut, shortcut);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, isRelease);
        QFETCH(bool, autoRepeat);
        QFETCH(bool, expected);
        // The leading :: is needed because this member function is also called match and would
        // hide the free function. In the same way the fetched variable hides the shortcut() helper
        // within this body.
        QCOMPARE(::match({key, Qt::KeyboardModifiers(modifiers), isRelease, autoRepeat}, shortcut), expected);
    }

    // Two entries share Ctrl+S on purpose: order in the table decides, and the search ends at the
    // first match.
    void firstMatchingEntryRunsAlone()
    {
        QStringList ran;
        const ShortcutMap table{
            {shortcut(Qt::Key_S, false, false, true), [&] { ran.append(u"first"_s); }},
            {shortcut(Qt::Key_S, false, false, true), [&] { ran.append(u"second"_s); }},
            {shortcut(Qt::Key_H, false, false, true), [&] { ran.append(u"hold list"_s); }},
        };
        QCOMPARE(matchShortcuts(table, press(Qt::Key_S, Qt::ControlModifier)), KeyEventResult::Handled);
        QCOMPARE(ran, QStringList{u"first"_s});
        QCOMPARE(matchShortcuts(table, press(Qt::Key_X, Qt::ControlModifier)), KeyEventResult::Ignored);
        // An empty table is valid input and leaves the key to others.
        QCOMPARE(matchShortcuts({}, press(Qt::Key_S, Qt::ControlModifier)), KeyEventResult::Ignored);
        // Still one run, so neither of the two ignored presses called an action.
        QCOMPARE(ran.size(), 1);
    }

    // Holding a key down must not repeat its action, or a held Alt+N would act again and again.
    void heldKeyMatchesOnceOnItsFirstPress()
    {
        int runs = 0;
        const ShortcutMap table{{shortcut(Qt::Key_N, false, true), [&] { ++runs; }}};
        // Auto-repeat as the window delivers it: pairs of repeated press and release, then the real release.
        const std::vector<RawKeyEvent> events{
            {Qt::Key_N, Qt::AltModifier, false, false}, {Qt::Key_N, Qt::AltModifier, true, true},
            {Qt::Key_N, Qt::AltModifier, false, true},  {Qt::Key_N, Qt::AltModifier, true, true},
            {Qt::Key_N, Qt::AltModifier, false, true},  {Qt::Key_N, Qt::AltModifier, true, false},
        };
        // Of the six events only the first has both flags off. The third and fifth are presses
        // marked as repeats, the others are releases, so the counter goes from 0 to 1 and stays
        // there.
        for (const RawKeyEvent &event : events) {
            matchShortcuts(table, event);
        }
        QCOMPARE(runs, 1);
    }

    // The expected texts fix the order of the modifiers, Shift before Alt, and the " + " between
    // the parts.
    void helpKeyText_data()
    {
        QTest::addColumn<KeyboardShortcut>("shortcut");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Alt+S") << shortcut(Qt::Key_S, false, true) << u"Alt + S"_s;
        QTest::newRow("Shift+Alt+C") << shortcut(Qt::Key_C, true, true) << u"Shift + Alt + C"_s;
        // Arrow keys are shown as arrow characters, here the one pointing left, instead of by
        // name.
        QTest::newRow("Ctrl+Left") << shortcut(Qt::Key_Left, false, false, true) << u"Ctrl + \u2190"_s;
        QTest::newRow("Ctrl+Down") << shortcut(Qt::Key_Down, false, false, true) << u"Ctrl + \u2193"_s;
        QTest::newRow("Alt+/") << shortcut(Qt::Key_Slash, false, true) << u"Alt + /"_s;
        QTest::newRow("Ctrl+Escape") << shortcut(Qt::Key_Escape, false, false, true) << u"Ctrl + Esc"_s;
        QTest::newRow("Alt+Backspace") << shortcut(Qt::Key_Backspace, false, true) << u"Alt + Backspace"_s;
        QTest::newRow("+") << shortcut(Qt::Key_Plus) << u"+"_s;
        // The keypad is a prefix set off by a space alone, not a modifier joined with " + ", which
        // keeps it apart from the main key's plain text.
        QTest::newRow("keypad -") << shortcut(Qt::Key_Minus, false, false, false, true) << u"Num -"_s;
    }

    void helpKeyText()
    {
        QFETCH(KeyboardShortcut, shortcut);
        QFETCH(QString, expected);
        QCOMPARE(ShortcutHelp::keyText(shortcut), expected);
        // The header does not depend on the row, so this gives the same answer every time. The
        // extra parentheses keep the comma in the list from splitting the macro's arguments.
        QCOMPARE(ShortcutHelp::headerKeys(), (QStringList{u"shortcut"_s, u"shortcut_action"_s}));
    }

    // The focused item gets a key first and the shortcut table hears what it leaves. The text
    // field and the plain rectangle show both sides: one consumes a typed "+", the other consumes
    // nothing.
    void qmlTableHearsKeysThatItemsInsideLeave()
    {
        ViewHarness harness;
        QQuickItem *root = harness.loadData(R"(
            import QtQuick
            import QtQuick.Controls
            import VexaSell.Widgets
            Item {
                width: 400; height: 800
                property int saves: 0
                property int pluses: 0
                KeyboardShortcuts {
                    ShortcutEntry { key: Qt.Key_S; control: true; onActivated: saves++ }
                    ShortcutEntry { key: Qt.Key_Plus; onActivated: pluses++ }
                    ShortcutEntry { key: Qt.Key_Plus; keypad: true; onActivated: pluses++ }
                }
                TextField { objectName: "field"; focus: true }
                Rectangle { objectName: "row"; y: 100; width: 100; height: 40; activeFocusOnTab: true }
            }
        )");
        QVERIFY(root);
        QQuickItem *field = harness.find(u"field"_s);
        QVERIFY(field);
        field->forceActiveFocus();
        harness.settle();
        QQuickWindow &window = harness.window();

        // A chord the field leaves; a "+" the field types is its own.
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        // Must not count as Ctrl+S, which is why saves is expected to be 1 and not 2 after both
        // chords.
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(&window, Qt::Key_Plus, Qt::ShiftModifier);
        QCOMPARE(root->property("saves").toInt(), 1);
        QCOMPARE(root->property("pluses").toInt(), 0);
        QCOMPARE(field->property("text").toString(), u"+"_s);

        // "+" typed as Shift and "=", let go in either order, and the keypad's: each acts once, on its press.
        harness.find(u"row"_s)->forceActiveFocus();
        // The flag picks the order in which Shift and the main key are let go. One run for each
        // order takes pluses from 0 to 2; acting on a release as well would give more.
        typeShiftedPlus(window, true);
        typeShiftedPlus(window, false);
        QCOMPARE(root->property("pluses").toInt(), 2);
        // Only the entry with keypad set accepts this event, so the count rises by one, to 3.
        QTest::keyClick(&window, Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(root->property("pluses").toInt(), 3);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // The expected tops follow from a line of 40 and a page of 300 - 40 = 260. An empty optional
    // means the key is not one to scroll by, which differs from a scroll that lands on 0.
    void scrollKeysMoveTheViewWithinItsBounds_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<qreal>("contentY");
        QTest::addColumn<qreal>("contentHeight");
        QTest::addColumn<std::optional<qreal>>("top");
        // A view 300 high.
        QTest::newRow("down a line") << int(Qt::Key_Down) << 0 << 0.0 << 1000.0 << std::optional<qreal>(40);
        QTest::newRow("up a line") << int(Qt::Key_Up) << 0 << 100.0 << 1000.0 << std::optional<qreal>(60);
        QTest::newRow("a page keeps a line") << int(Qt::Key_PageDown) << 0 << 0.0 << 1000.0 << std::optional<qreal>(260);
        // 600 + 260 would be 860, but the last full view starts at 1000 - 300 = 700, so the result
        // is held there.
        QTest::newRow("not past the end") << int(Qt::Key_PageDown) << 0 << 600.0 << 1000.0 << std::optional<qreal>(700);
        // 100 - 260 would be -160, held at 0.
        QTest::newRow("not before the start") << int(Qt::Key_PageUp) << 0 << 100.0 << 1000.0 << std::optional<qreal>(0);
        QTest::newRow("keypad page") << int(Qt::Key_PageDown) << int(Qt::KeypadModifier) << 0.0 << 1000.0
                                     << std::optional<qreal>(260);
        // Content exactly as high as the view has no room to move, so even a scroll key gives no
        // position.
        QTest::newRow("nothing to scroll") << int(Qt::Key_Down) << 0 << 0.0 << 300.0 << std::optional<qreal>();
        QTest::newRow("a chord is another key") << int(Qt::Key_Down) << int(Qt::ControlModifier) << 0.0 << 1000.0
                                                << std::optional<qreal>();
        QTest::newRow("other keys pass") << int(Qt::Key_Tab) << 0 << 0.0 << 1000.0 << std::optional<qreal>();
    }

    void scrollKeysMoveTheViewWithinItsBounds()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(qreal, contentY);
        QFETCH(qreal, contentHeight);
        QFETCH(std::optional<qreal>, top);
        // The content starts at 0, so the allowed tops run from 0 to contentHeight - 300.
        const ScrollKeys::Extent extent{.contentY = contentY, .originY = 0, .contentHeight = contentHeight, .height = 300};
        QCOMPARE(ScrollKeys::scrolledTo(key, Qt::KeyboardModifiers(modifiers), extent), top);
    }

    // Two helpers act on the same view here: ScrollKeys moves it for keys the field does not use,
    // and FocusInSight moves it when the focus goes to a field out of sight.
    void aFormScrollsByKeysAndShowsTheFocusedField()
    {
        ViewHarness harness;
        QQuickItem *root = harness.loadData(R"(
            import QtQuick
            import QtQuick.Controls
            import VexaSell.Widgets
            Item {
                id: root
                width: 400; height: 300
                ScrollKeys { view: scroll.contentItem }
                FocusInSight { window: root.Window.window; view: scroll.contentItem; content: fields }
                ScrollView {
                    id: scroll
                    objectName: "scroll"
                    anchors.fill: parent
                    contentWidth: availableWidth
                    Column {
                        id: fields
                        width: scroll.availableWidth
                        TextField { objectName: "first"; focus: true; width: parent.width }
                        Item { width: 1; height: 3000 }
                        TextField { objectName: "last"; width: parent.width }
                    }
                }
            }
        )");
        QVERIFY(root);
        // The scroll view's contentItem is the flickable that holds contentY and contentHeight, so
        // the position is read from it and not from the scroll view.
        auto *view = harness.find(u"scroll"_s)->property("contentItem").value<QQuickItem *>();
        QVERIFY(view);
        harness.find(u"first"_s)->forceActiveFocus(Qt::TabFocusReason);
        harness.settle();
        // A field leaves Page Down and Down to the form around it.
        const qreal page = view->height() - ScrollKeys::LineStep;
        // Makes sure that a page and a line fit before the end. Otherwise the position would be
        // held at the end and the exact comparisons below would fail for the wrong reason.
        QVERIFY(view->property("contentHeight").toReal() > view->height() + page + ScrollKeys::LineStep);
        QTest::keyClick(&harness.window(), Qt::Key_PageDown);
        // Read straight after the key, without waiting, so the scroll has to be done by the time
        // the key event returns.
        QCOMPARE(view->property("contentY").toReal(), page);
        QTest::keyClick(&harness.window(), Qt::Key_Down);
        QCOMPARE(view->property("contentY").toReal(), page + ScrollKeys::LineStep);
        // Tab to a field below the fold brings it into sight.
        view->setProperty("contentY", 0);
        // The 3000 high spacer between the fields puts the last one far below the view, so it can
        // only be seen if the view moves.
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        QQuickItem *last = harness.find(u"last"_s);
        QTRY_VERIFY(last->hasActiveFocus());
        // Mapped into the view itself and not its moving content, so the scroll position is
        // already taken off and the result can be compared with the view's height.
        const qreal bottom = last->mapToItem(view, QPointF(0, last->height())).y();
        // Half a pixel is allowed for rounding, and the measured bottom is printed on failure.
        QVERIFY2(bottom <= view->height() + 0.5, qPrintable(QString::number(bottom)));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }
};

QTEST_MAIN(TestKeyboardShortcuts)
#include "tst_keyboard_shortcuts.moc"
