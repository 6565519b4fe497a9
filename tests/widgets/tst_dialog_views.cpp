// The shared dialogs as a user meets them: the dialogs the C++ side asks for (one at a time, results
// back to the caller), the one-time-code dialog, and the container that is a centred dialog in landscape
// and a bottom sheet in portrait, switching live on resize.

#include "app/core/app_dialogs.h"
#include "app/core/app_localizations.h"
#include "app/core/toasts.h"
#include "app_theme/clipboard_helper.h"
#include "totp/validate_totp_cubit.h"

#include "one_time_code_answers.h"
#include "test_environment.h"
#include "test_waits.h"
#include "view_harness.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QSignalSpy>
#include <QTest>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace
{
// The tests of dialogs that C++ asks for load this host, so that a request from AppDialogs or
// ValidateTotpCubit has a scene to appear in. The tests of the adaptive container load QML written
// in this file instead.
const QUrl HostUrl(u"qrc:/qt/qml/VexaSell/Widgets/AppDialogHost.qml"_s);

/// A screen that opens content in the adaptive dialog and keeps what comes back.
const QByteArray OpenerQml = R"qml(
import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
Item {
    id: root
    property var result: "none"
    property int finishedCount: 0
    property var dialog
    property real contentHeight: 150
    Component {
        id: content
        Item {
            property var dialog
            implicitHeight: root.contentHeight
            TextField { objectName: "typed"; width: 200; Accessible.name: "Name" }
            Button {
                objectName: "choose"
                y: 60
                text: "Choose"
                Accessible.name: text
                onClicked: parent.dialog.done("chosen")
            }
        }
    }
    function open(options: var) {
        dialog = Popups.showDialog(root, content, options, result => {
            root.result = result;
            root.finishedCount++;
        });
    }
    function openShortcutHelp() {
        dialog = Popups.showShortcutDialog(root, [{ keyText: "Alt + N", actionKey: "create_new_transaction" },
                                                  { keyText: "Alt + C", actionKey: "pos_checkout_landscape" },
                                                  { keyText: "Alt + V", actionKey: "validate" }]);
    }
})qml";

/// Runs a task to its end in the background; `done` tells when it has.
QCoro::Task<> keep(QCoro::Task<> task, bool &done)
{
    // The task is taken by value, so it lives in this coroutine's own frame, and callers may drop
    // the returned task because a QCoro task starts at once and runs on without its handle. `done`
    // is a plain reference: the caller's bool must outlive the dialog.
    co_await std::move(task);
    done = true;
}

// The yes/no twin of keep(). The optional stays empty until the dialog answers, so a test can tell
// "not answered yet" from "answered no". As with `done`, the variable must outlive the task.
QCoro::Task<> keepAnswer(QCoro::Task<bool> task, std::optional<bool> &answer)
{
    const bool value = co_await std::move(task);
    answer = value;
}

// Finds the first popup of that name whose `visible` is true, or null. A popup is already visible
// while its enter transition runs and still visible while it fades out, so a hit does not mean it
// stands fully open: countOf() tells that.
QObject *popupNamed(ViewHarness &harness, const QString &name)
{
    const auto found = harness.window().contentItem()->findChildren<QObject *>(name);
    for (QObject *object : found) {
        if (object->property("visible").toBool()) {
            return object;
        }
    }
    return nullptr;
}

// Counts by `visible`, so a popup still fading out is included. Waiting for this to fall to 1
// proves that a replaced dialog has really gone, which countOf() alone cannot show.
int shownCountOf(ViewHarness &harness, const QString &name)
{
    int count = 0;
    for (QObject *object : harness.window().contentItem()->findChildren<QObject *>(name)) {
        count += object->property("visible").toBool() ? 1 : 0;
    }
    return count;
}

// Counts by `opened`, which Qt sets when the enter transition has ended and clears when the exit
// begins. Tests wait for 1 here before they click or tap, so that the input does not meet a dialog
// in motion.
int countOf(ViewHarness &harness, const QString &name)
{
    int count = 0;
    for (QObject *object : harness.window().contentItem()->findChildren<QObject *>(name)) {
        count += object->property("opened").toBool() ? 1 : 0;
    }
    return count;
}

// The keys go to the window, not to a named item, so they land wherever the focus is: check the
// focus first. toLatin1() turns a character outside Latin-1 into 0, so pass plain letters and
// digits.
void typeKeys(ViewHarness &harness, const QString &text)
{
    for (const QChar character : text) {
        QTest::keyClick(&harness.window(), character.toLatin1());
    }
    harness.settle();
}

// Presses and releases one key in the harness window, then lets events run briefly. A close that
// it starts may not have ended on return, hence the QTRY checks in the callers.
void key(ViewHarness &harness, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(&harness.window(), key, modifiers);
    harness.settle(20);
}

// Takes a point in window coordinates. The tests use (5, 5), a corner that neither the centred
// dialog nor the bottom sheet covers, as a tap outside.
void clickAt(ViewHarness &harness, QPointF point)
{
    QTest::mouseClick(&harness.window(), Qt::LeftButton, Qt::NoModifier, point.toPoint());
    // A close, had the tap caused one, has ended by then: the callers check that nothing closed.
    harness.settle(300);
}

/// The item and every item drawn inside it (delegates included, which have no QObject parent).
QList<QQuickItem *> itemsUnder(QQuickItem *item)
{
    // The item itself comes first, then each child with its whole subtree. Walking childItems()
    // follows the visual tree, where findChildren() would follow QObject parents and miss the
    // delegates.
    QList<QQuickItem *> items{item};
    for (QQuickItem *child : item->childItems()) {
        items += itemsUnder(child);
    }
    return items;
}

// Maps to scene coordinates so that items with different parents can be compared, as the
// right-to-left checks do. The item's own x would be relative to its parent and say nothing about
// the side of the window.
QRectF sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Asks Qt's accessibility layer, as a screen reader would, instead of reading a QML property. An
// item without an accessible interface gives an empty string, so a check for a non-empty name
// fails for it too.
QString accessibleName(QQuickItem *item)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

/// Every control that the Tab key reaches inside `container`, in order, starting from its first one.
QList<QQuickItem *> tabOrder(ViewHarness &harness, QQuickItem *first)
{
    // The walk ends when the focus returns to an item already listed or is nowhere. With two stops
    // A and B the focus goes A, B, A, and the list is [A, B]. Without the contains() check a
    // closed focus ring would loop for ever.
    QList<QQuickItem *> order;
    first->forceActiveFocus(Qt::TabFocusReason);
    for (QQuickItem *item = harness.window().activeFocusItem(); item && !order.contains(item);
         item = harness.window().activeFocusItem()) {
        order.append(item);
        key(harness, Qt::Key_Tab);
    }
    return order;
}
// Reads the `dialog` property that OpenerQml's functions set. It is false before the first call,
// while no dialog is assigned, and also while the enter transition still runs.
bool dialogOpened(ViewHarness &harness)
{
    auto *dialog = harness.root()->property("dialog").value<QObject *>();
    return dialog && dialog->property("opened").toBool();
}

// Opens the dialog through the QML function and waits until it is fully open, so that its geometry
// is final for popupRect(). Returns the popup's content item, or null when the wait runs out;
// callers check it with QVERIFY.
QQuickItem *openDialog(ViewHarness &harness, const QVariantMap &options = {})
{
    // The QML parameter is of type var, which the meta-object system exposes as QVariant, so the
    // map has to travel wrapped in one for the call to match.
    QMetaObject::invokeMethod(harness.root(), "open", Q_ARG(QVariant, options));
    if (!TestWaits::waitFor([&harness] { return dialogOpened(harness); })) {
        return nullptr;
    }
    return harness.root()->property("dialog").value<QObject *>()->property("contentItem").value<QQuickItem *>();
}

// Reads the popup's own x, y, width and height. `dialog` is used without a null check, so call
// this only after openDialog() or dialogOpened() has succeeded.
QRectF popupRect(ViewHarness &harness)
{
    auto *dialog = harness.root()->property("dialog").value<QObject *>();
    return {dialog->property("x").toReal(), dialog->property("y").toReal(), dialog->property("width").toReal(),
            dialog->property("height").toReal()};
}

/// Drags the sheet's handle down by `distance`.
void dragHandle(ViewHarness &harness, qreal distance)
{
    // The handle is looked up and measured before the press. It moves with the sheet during the
    // drag, so all later points are reckoned from this fixed start.
    const QPoint start = sceneRect(harness.find(u"adaptiveDialogHandle"_s)).center().toPoint();
    QTest::mousePress(&harness.window(), Qt::LeftButton, Qt::NoModifier, start);
    for (int step = 1; step <= 10; ++step) {
        // Ten even steps from the start: a distance of 120 moves by 12, 24 and so on up to 120.
        // One jump to the end would not look like a drag made by hand.
        QTest::mouseMove(&harness.window(), start + QPoint(0, int(distance * step / 10)));
        QTest::qWait(10); // a hand's pace
    }
    // Released where the last move ended, so the release itself adds no distance. Whether the
    // sheet then closes or springs back is for the caller to check.
    QTest::mouseRelease(&harness.window(), Qt::LeftButton, Qt::NoModifier, start + QPoint(0, int(distance)));
    harness.settle();
}
} // namespace

// Each test builds its own ViewHarness, so windows and scenes are not carried over. The
// environment with its localizations, dialogs and toasts is shared by all tests, so a test must
// leave no dialog open and no other language set.
class TestDialogViews : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;

private Q_SLOTS:
    // Qt Test runs this after each test function and each data row, also when a check failed and
    // the test returned early. Several tests switch to Arabic; without the reset the English texts
    // expected elsewhere would not match.
    void cleanup()
    {
        m_environment.localizations().updateLanguageAndReloadApp(u"en"_s);
    }

    // Three requests in a row: each newer one ends the task of the one before, so no caller is
    // left waiting for a dialog that has been replaced. Only the last is answered by a click.
    void errorDialogsAreShownOneAtATime()
    {
        ViewHarness harness;
        QVERIFY(harness.load(HostUrl));
        AppDialogs &dialogs = m_environment.dialogs();
        bool firstDone = false;
        bool secondDone = false;
        bool thirdDone = false;
        int closedByOk = 0;
        // Both requests are made before the test waits for anything, so the second arrives at once
        // after the first. The first task must still end, although nobody pressed its button.
        keep(dialogs.showErrorDialog(u"First"_s), firstDone);
        keep(dialogs.showErrorDialog(u"Second"_s), secondDone);
        QTRY_VERIFY(firstDone);
        // The last two arguments are the callback run on closing and whether a tap outside closes
        // the dialog. The counter is captured by reference and must stay alive until the dialog is
        // answered.
        keep(dialogs.showErrorDialog(u"Third"_s, u"stack trace"_s, [&closedByOk] { ++closedByOk; }, false), thirdDone);
        QTRY_VERIFY(secondDone); // the third closed the second
        // Waits until exactly one dialog is fully open, before its message is read and the tap
        // outside is tried.
        QTRY_COMPARE(countOf(harness, u"errorDialog"_s), 1);
        QObject *dialog = popupNamed(harness, u"errorDialog"_s);
        QCOMPARE(dialog->property("message").toString(), u"Third"_s);

        // Not dismissible: a tap outside does not close it; "ok" does, then onClose runs.
        clickAt(harness, QPointF(5, 5));
        QCOMPARE(countOf(harness, u"errorDialog"_s), 1);
        QVERIFY(!thirdDone);
        QVERIFY(harness.click(u"errorDialogOk"_s));
        QTRY_VERIFY(thirdDone);
        // Compared without waiting: once the task has ended, the callback must already have run,
        // and just once.
        QCOMPARE(closedByOk, 1);
        // The identifier of the open error dialog is 0 when none is open, so the finished request
        // must have cleared it.
        QCOMPARE(dialogs.openErrorDialog(), 0);
        QTRY_COMPARE(countOf(harness, u"errorDialog"_s), 0);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // Each row gives the key pressed and whether a tap outside may close the alert. The Escape
    // rows come in both kinds to show that this setting governs the tap alone.
    void errorDialogsAnswerEnterAndEscape_data()
    {
        QTest::addColumn<int>("pressed");
        QTest::addColumn<bool>("barrierDismissible");
        // Qt tells the keypad's Enter from the main Return key, so a handler for one does not
        // cover the other. Both need a row.
        QTest::newRow("Enter") << int(Qt::Key_Enter) << false;
        QTest::newRow("Return") << int(Qt::Key_Return) << true;
        QTest::newRow("Escape, though a tap outside may not close it") << int(Qt::Key_Escape) << false;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << true;
    }

    void errorDialogsAnswerEnterAndEscape()
    {
        QFETCH(int, pressed);
        QFETCH(bool, barrierDismissible);
        ViewHarness harness;
        QVERIFY(harness.load(HostUrl));
        // The control that had the focus before the alert has it again after.
        QQuickItem *opener = harness.root();
        // Gives the host's root the active focus, so that there is a definite item for the alert
        // to take it from and hand it back to.
        opener->forceActiveFocus(Qt::TabFocusReason);
        bool done = false;
        int closed = 0;
        keep(m_environment.dialogs().showErrorDialog(u"Please select a customer first."_s, std::nullopt,
                                                     [&closed] { ++closed; }, barrierDismissible),
             done);
        QTRY_VERIFY(popupNamed(harness, u"errorDialog"_s));
        // The key may be sent only when "ok" holds the focus. Sent earlier, it would go to
        // whatever item had the focus at that moment.
        QTRY_COMPARE(harness.window().activeFocusItem(), harness.find(u"errorDialogOk"_s));
        key(harness, Qt::Key(pressed));
        QTRY_VERIFY(done);
        // One key press must run the callback once: a dialog that handled the key both as a click
        // on "ok" and as a close would count 2.
        QCOMPARE(closed, 1);
        QTRY_COMPARE(harness.window().activeFocusItem(), opener);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // The fourth argument is left out here, and the tap outside at the end closes the dialog: an
    // error dialog is dismissible unless the caller says otherwise.
    void errorDetailsAreCopiedAndDismissibleDialogsCloseOutside()
    {
        ViewHarness harness;
        QVERIFY(harness.load(HostUrl));
        bool done = false;
        keep(m_environment.dialogs().showErrorDialog(u"Refused"_s, u"<b>trace</b> line 1"_s), done);
        QTRY_VERIFY(popupNamed(harness, u"errorDialog"_s));
        // The dialog is found as soon as it is visible; this waits until it has also finished
        // opening, so that the copy button stands still when it is clicked.
        QTRY_COMPARE(countOf(harness, u"errorDialog"_s), 1);
        QVERIFY(harness.find(u"errorDialogDetailsBox"_s)->isVisible());
        QVERIFY(!harness.find(u"errorDialogGoOffline"_s)->isVisible());
        // Asks the harness's engine for its own singleton, the one the QML calls. A helper
        // constructed here would be another object, and the spy on it would see no signal.
        auto *clipboardHelper = harness.engine().singletonInstance<ClipboardHelper *>(
            qmlTypeId("VexaSell.Widgets", 1, 0, "ClipboardHelper"));
        QVERIFY(clipboardHelper);
        QSignalSpy toasts(clipboardHelper, &ClipboardHelper::toastRequested);
        QVERIFY(harness.click(u"errorDialogCopyDetails"_s));
        // The details come back with their tags: what is copied is the text as given, not a
        // version read as markup.
        QCOMPARE(QGuiApplication::clipboard()->text(), u"<b>trace</b> line 1"_s);
        QCOMPARE(toasts.size(), 1);
        // The signal carries the translation key, not the translated sentence, so this comparison
        // holds in any language.
        QCOMPARE(toasts.at(0).at(0).toString(), u"text_copied"_s);

        clickAt(harness, QPointF(5, 5));
        QTRY_VERIFY(done);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // Offline work is offered when the message is the translated network text or the code is
    // "Offline", and in both cases only while online is not forced. The last row has neither and
    // offers nothing.
    void offlineOrErrorDialogOffersOfflineWork_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("forceOnline");
        QTest::addColumn<std::optional<QString>>("errorCode");
        QTest::addColumn<bool>("offered");
        // Taken from the translations instead of being written out, so that the row sends the same
        // text the application shows, whatever its wording.
        const QString checkNetwork = localized(u"check_network"_s);
        QTest::newRow("connection lost") << checkNetwork << false << std::optional<QString>() << true;
        QTest::newRow("connection lost, online forced") << checkNetwork << true << std::optional<QString>() << false;
        QTest::newRow("offline code, any message") << u"Timed out"_s << false << std::optional(u"Offline"_s) << true;
        QTest::newRow("offline code, online forced") << u"Timed out"_s << true << std::optional(u"Offline"_s) << false;
        QTest::newRow("server refusal") << u"Not permitted"_s << false << std::optional(u"PermissionError"_s) << false;
    }

    // Shows the dialog for one row, checks which buttons it has, then presses the one the row is
    // about: "go offline" where it is offered, otherwise "ok".
    void offlineOrErrorDialogOffersOfflineWork()
    {
        QFETCH(QString, message);
        QFETCH(bool, forceOnline);
        QFETCH(std::optional<QString>, errorCode);
        QFETCH(bool, offered);
        ViewHarness harness;
        QVERIFY(harness.load(HostUrl));
        int wentOffline = 0;
        // The co_return makes this lambda a coroutine, so it returns the task type the dialog
        // expects. It suspends nowhere, so the counter has gone up by the time the call returns.
        const auto goOffline = [&wentOffline]() -> QCoro::Task<> {
            ++wentOffline;
            co_return;
        };
        bool done = false;
        keep(m_environment.dialogs().showOfflineOrErrorDialog(message, forceOnline, goOffline, errorCode), done);
        QTRY_VERIFY(popupNamed(harness, u"errorDialog"_s));
        QTRY_COMPARE(countOf(harness, u"errorDialog"_s), 1);
        QCOMPARE(harness.find(u"errorDialogGoOffline"_s)->isVisible(), offered);
        QVERIFY(!harness.find(u"errorDialogDetailsBox"_s)->isVisible());
        // While the dialog is open its identifier is not 0. Checked before the click, so that the
        // comparison with 0 at the end shows a real change.
        QVERIFY(m_environment.dialogs().openOfflineOrErrorDialog() != 0);
        QVERIFY(harness.click(offered ? u"errorDialogGoOffline"_s : u"errorDialogOk"_s));
        QTRY_VERIFY(done);
        // The count is 0 for "ok" and exactly 1 for "go offline": merely closing the dialog must
        // not switch the user to offline work.
        QCOMPARE(wentOffline, offered ? 1 : 0);
        QCOMPARE(m_environment.dialogs().openOfflineOrErrorDialog(), 0);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // Two requests without a pause: the one that is replaced must end its task without running
    // goOffline, and the newer one must be the dialog that remains.
    void aNewOfflineOrErrorDialogReplacesTheOpenOne()
    {
        ViewHarness harness;
        QVERIFY(harness.load(HostUrl));
        AppDialogs &dialogs = m_environment.dialogs();
        int wentOffline = 0;
        const auto goOffline = [&wentOffline]() -> QCoro::Task<> {
            ++wentOffline;
            co_return;
        };
        bool firstDone = false;
        bool secondDone = false;
        // This request carries the "Offline" code, so its dialog would offer offline work. That
        // gives the zero count checked below its meaning.
        keep(dialogs.showOfflineOrErrorDialog(u"A"_s, false, goOffline, u"Offline"_s), firstDone);
        keep(dialogs.showOfflineOrErrorDialog(u"B"_s, false, goOffline), secondDone);
        QTRY_VERIFY(firstDone);
        QCOMPARE(wentOffline, 0); // replaced, not answered
        QTRY_COMPARE(countOf(harness, u"errorDialog"_s), 1);
        QCOMPARE(popupNamed(harness, u"errorDialog"_s)->property("message").toString(), u"B"_s);
        // Escape ends the remaining dialog and its task. Without an answer here the shared
        // AppDialogs would enter the next test with a dialog still open.
        key(harness, Qt::Key_Escape);
        QTRY_VERIFY(secondDone);
        QCOMPARE(dialogs.openOfflineOrErrorDialog(), 0);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // The two buttons exclude each other: a link that may be opened shows the update button, and
    // anything else shows the close button. The file link must count as no link, or the user would
    // be left without a way out.
    void forceUpdateDialogOffersTheLinkOrAWayOut_data()
    {
        QTest::addColumn<std::optional<QString>>("link");
        QTest::addColumn<bool>("updateShown");
        QTest::newRow("secure link") << std::optional(u"https://store.example.com/app"_s) << true;
        QTest::newRow("no link") << std::optional<QString>() << false;
        QTest::newRow("link that may not be opened") << std::optional(u"file:///etc/passwd"_s) << false;
    }

    // Neither Escape nor a tap outside closes this dialog in any row. It ends through its close
    // button, or because a newer request takes its place.
    void forceUpdateDialogOffersTheLinkOrAWayOut()
    {
        QFETCH(std::optional<QString>, link);
        QFETCH(bool, updateShown);
        ViewHarness harness;
        QVERIFY(harness.load(HostUrl));
        bool done = false;
        keep(m_environment.dialogs().showForceUpdateDialog(VersionErrorOut{link, u"Version 1 is no longer served"_s}),
             done);
        QTRY_VERIFY(popupNamed(harness, u"forceUpdateDialog"_s));
        QTRY_COMPARE(countOf(harness, u"forceUpdateDialog"_s), 1);
        QCOMPARE(harness.find(u"forceUpdateOpenLink"_s)->isVisible(), updateShown);
        QCOMPARE(harness.find(u"forceUpdateClose"_s)->isVisible(), !updateShown);
        key(harness, Qt::Key_Escape);
        clickAt(harness, QPointF(5, 5));
        // clickAt() has already waited 300 ms, longer than a close takes, so a plain check is
        // enough to show that neither attempt ended the task.
        QVERIFY(!done);
        if (updateShown) {
            // The only way on is the update; a newer request replaces the dialog, and that one can be closed.
            bool newerDone = false;
            // This request has no link, so its dialog shows the close button. With a second link
            // the test could not end the dialog by a click.
            keep(m_environment.dialogs().showForceUpdateDialog(VersionErrorOut{std::nullopt, u"Still refused"_s}), newerDone);
            QTRY_VERIFY(done);
            QTRY_COMPARE(countOf(harness, u"forceUpdateDialog"_s), 1);
            QTRY_COMPARE(shownCountOf(harness, u"forceUpdateDialog"_s), 1); // the replaced one has gone
            // Both dialogs hold a button of this name. The waits above leave one dialog on screen,
            // so the click is meant for the newer one.
            QVERIFY(harness.click(u"forceUpdateClose"_s));
            QTRY_VERIFY(newerDone);
        } else {
            QVERIFY(harness.click(u"forceUpdateClose"_s));
            QTRY_VERIFY(done);
        }
        QCOMPARE(m_environment.dialogs().openForceUpdateDialog(), 0);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // Unlike the error dialogs, a second request for the same notice does not replace the first
    // but is dropped. The three ways to close are spread over three openings.
    void noticesCloseByTheirButtonEscapeOrOutside()
    {
        ViewHarness harness;
        QVERIFY(harness.load(HostUrl));
        AppDialogs &dialogs = m_environment.dialogs();
        dialogs.showNoInternetConnectionPopup();
        dialogs.showNoInternetConnectionPopup(); // ignored while one is open
        QTRY_COMPARE(countOf(harness, u"noInternetPopup"_s), 1);
        harness.settle(300); // time for a second popup, were one made
        // Counts objects of that name whatever their state, so a second popup that was created but
        // not shown would be found too.
        QCOMPARE(harness.window().contentItem()->findChildren<QObject *>(u"noInternetPopup"_s).size(), 1);
        QCOMPARE(accessibleName(harness.find(u"noInternetClose"_s)), u"Close"_s);
        QVERIFY(harness.click(u"noInternetClose"_s));
        // Waits for the object itself to be gone, not just closed. The next request is made only
        // then, and must be accepted.
        QTRY_COMPARE(harness.window().contentItem()->findChildren<QObject *>(u"noInternetPopup"_s).size(), 0);
        dialogs.showNoInternetConnectionPopup(); // once closed, it can be shown again
        QTRY_COMPARE(countOf(harness, u"noInternetPopup"_s), 1);
        key(harness, Qt::Key_Escape);
        QTRY_COMPARE(countOf(harness, u"noInternetPopup"_s), 0);

        dialogs.showFeatureNotSupported();
        QTRY_COMPARE(countOf(harness, u"featureNotSupportedPopup"_s), 1);
        QCOMPARE(harness.find(u"featureNotSupportedPopupMessage"_s)->property("text").toString(),
                 u"This feature is not supported on this device"_s);
        // The tap outside is tried on this second notice; the first was closed by its button and
        // by Escape.
        clickAt(harness, QPointF(5, 5));
        QTRY_COMPARE(countOf(harness, u"featureNotSupportedPopup"_s), 0);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // The accepting button has the focus at the start, so Enter or Return answers yes at once. One
    // Tab moves to the declining button, where Space or Return answers no.
    void questionDialogAnswersFromTheKeyboard_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("answer");
        QTest::newRow("Enter accepts") << QList<int>{Qt::Key_Enter} << true;
        QTest::newRow("Return accepts") << QList<int>{Qt::Key_Return} << true;
        QTest::newRow("Tab, then Space declines") << QList<int>{Qt::Key_Tab, Qt::Key_Space} << false;
        QTest::newRow("Escape does not dismiss, Tab and Return decline")
            << QList<int>{Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Return} << false;
    }

    void questionDialogAnswersFromTheKeyboard()
    {
        QFETCH(QList<int>, keys);
        QFETCH(bool, answer);
        // The language is changed before the harness loads its scene, so the dialog is laid out
        // from right to left from the start.
        m_environment.localizations().updateLanguageAndReloadApp(u"ar"_s);
        ViewHarness harness;
        QVERIFY(harness.load(HostUrl));
        std::optional<bool> answered;
        keepAnswer(m_environment.dialogs().showQuestionDialog(u"Damaged"_s, u"Rebuild the database?"_s, u"Rebuild"_s,
                                                              u"Not now"_s),
                   answered);
        QTRY_VERIFY(popupNamed(harness, u"questionDialog"_s));
        QTRY_COMPARE(countOf(harness, u"questionDialog"_s), 1);
        QQuickItem *accept = harness.find(u"questionDialogAccept"_s);
        // The rows count their Tab presses from this button. A key sent before it has the focus
        // would shift the whole sequence by one.
        QTRY_COMPARE(harness.window().activeFocusItem(), accept);
        QCOMPARE(accessibleName(accept), u"Rebuild"_s);
        // Right to left, the confirming button comes first from the right.
        QVERIFY(sceneRect(accept).x() > sceneRect(harness.find(u"questionDialogReject"_s)).x());
        for (const int pressed : keys) {
            // Sent one after another with a short settle between them, so that a Tab has moved the
            // focus before Space or Return presses the button it reached.
            key(harness, Qt::Key(pressed));
        }
        QTRY_VERIFY(answered.has_value());
        QCOMPARE(*answered, answer);
        QTRY_COMPARE(countOf(harness, u"questionDialog"_s), 0);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    /// A key that reaches a button while the question still opens keeps it there: the question's own first
    /// focus, given once it stands open, takes nothing away from a quick hand on a slow machine.
    void questionDialogKeepsAKeyTypedWhileItOpens()
    {
        ViewHarness harness;
        QVERIFY(harness.load(HostUrl));
        std::optional<bool> answered;
        // The title is empty and the default answer is "no", so the first focus the dialog gives
        // itself would be the declining button.
        keepAnswer(m_environment.dialogs().showQuestionDialog(QString(), u"Leave the sale?"_s, u"Leave"_s, u"Stay"_s,
                                                              AppDialogs::DefaultAnswer::Reject),
                   answered);
        // Looked up without waiting: the dialog must be visible as soon as the call returns, while
        // its enter transition still runs.
        QObject *dialog = popupNamed(harness, u"questionDialog"_s);
        QVERIFY(dialog);
        // Makes sure the test is still inside the opening phase. With the dialog already open, the
        // Tab below would prove nothing about an early key.
        QVERIFY(!dialog->property("opened").toBool());
        // Sent directly and not through key(), whose settle would use up part of the short time in
        // which the dialog is still opening.
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        QQuickItem *focused = harness.window().activeFocusItem();
        // Which of the two buttons takes the early Tab is left open; it must merely be an item of
        // the question and not something behind it.
        QVERIFY(focused && focused->objectName().startsWith(u"questionDialog"_s));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(harness.window().activeFocusItem(), focused);
        key(harness, Qt::Key_Space);
        QTRY_VERIFY(answered.has_value());
        // The expected answer follows from the button that took the focus: true for the accepting
        // one, false for the other. A focus moved in between would give the wrong answer.
        QCOMPARE(*answered, focused->objectName() == u"questionDialogAccept"_s);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // Walks one gate through a wrong code and then the right one, and afterwards through three
    // refusals. A wrong code keeps the dialog open and unanswered; the right code or a close ends
    // the request.
    void oneTimeCodeDialogAnswersTheGate()
    {
        ViewHarness harness;
        QVERIFY(harness.load(HostUrl));
        // The toasts are a model, so each toast shown is a row insertion. The spy is set up before
        // the first request and counts over the whole test.
        QSignalSpy toasts(&m_environment.toasts(), &Toasts::rowsInserted);
        const auto toastText = [this](int index) {
            return m_environment.toasts().index(index).data(Toasts::MessageRole).toString();
        };
        // The same key and the same 30 are given to the feature here and to the code helper on the
        // next line. If they differed, the computed code would not be the one the dialog accepts.
        const FeatureOut feature{u"VexaPOS_Multiple_Printing"_s, u"Print again"_s, TotpOut{u"SUPERVISOR"_s, 30, true}};
        // A function and not a stored value, because the code changes with time: it has to be
        // worked out just before it is typed.
        const auto currentCode = [] { return OneTimeCodeAnswers::codeStillCurrentWhenTyped({u"SUPERVISOR"_s, 30}); };

        std::optional<bool> answer;
        keepAnswer(ValidateTotpCubit::ask(feature), answer);
        QTRY_VERIFY(popupNamed(harness, u"oneTimeCodeDialog"_s));
        QQuickItem *input = harness.find(u"oneTimeCodeInput"_s);
        QTRY_COMPARE(harness.window().activeFocusItem(), input);
        QCOMPARE(harness.find(u"oneTimeCodeFeature"_s)->property("text").toString(), u"Print again"_s);
        QCOMPARE(accessibleName(input), u"Please enter the supervisor code"_s);

        // Letters are dropped; a wrong code empties the boxes and says so.
        QString wrong = currentCode() == u"000000"_s ? u"111111"_s : u"000000"_s;
        // Two digits and two letters: "12ab" must leave "12". That is too short to be a code, so
        // nothing is checked yet and no toast appears.
        typeKeys(harness, u"12ab"_s);
        QCOMPARE(input->property("text").toString(), u"12"_s);
        // Emptied by hand, since the two digits would otherwise become the start of the wrong code
        // typed next.
        input->setProperty("text", QString());
        // No button is pressed after the digits: the last one completes the code and sets off the
        // check.
        typeKeys(harness, wrong);
        QCOMPARE(input->property("text").toString(), QString());
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toastText(0), localized(u"invalid_otp"_s));
        QCOMPARE(harness.find(u"oneTimeCodeError"_s)->property("text").toString(), localized(u"invalid_otp"_s));
        // The optional must still be empty: a wrong code is not the answer "no", and the user may
        // try again in the same dialog.
        QVERIFY(!answer);

        typeKeys(harness, currentCode());
        QTRY_COMPARE(answer, std::optional(true));
        // Still the one toast from the wrong code, so a correct code is accepted without a
        // message.
        QCOMPARE(toasts.size(), 1);
        QTRY_VERIFY(!popupNamed(harness, u"oneTimeCodeDialog"_s));

        // The close button answers no, and so do Escape and a tap outside.
        for (const QString &way : {u"close button"_s, u"escape"_s, u"outside"_s}) {
            std::optional<bool> refused;
            keepAnswer(ValidateTotpCubit::ask(feature), refused);
            QTRY_VERIFY(popupNamed(harness, u"oneTimeCodeDialog"_s));
            // Waits for the dialog to be fully open before trying to close it, so that the click
            // or tap does not fall into the enter transition.
            QTRY_COMPARE(countOf(harness, u"oneTimeCodeDialog"_s), 1);
            if (way == u"close button"_s) {
                QVERIFY(harness.click(u"oneTimeCodeClose"_s));
            } else if (way == u"escape"_s) {
                key(harness, Qt::Key_Escape);
            } else {
                clickAt(harness, QPointF(5, 5));
            }
            // Comparing with an optional that holds false fails for an empty one, so a request
            // that never ends is not taken for a refusal. `way` names the failing round.
            QTRY_VERIFY2(refused == std::optional(false), qPrintable(way));
            // The old dialog must be off the screen before the next round starts, or the search by
            // name could find it instead of the new one.
            QTRY_VERIFY(!popupNamed(harness, u"oneTimeCodeDialog"_s));
        }
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // One dialog is taken from landscape to portrait and back without being closed. Its geometry
    // must follow the window while the content keeps its state and the caller hears nothing.
    void adaptiveDialogSwitchesLiveBetweenDialogAndSheet()
    {
        ViewHarness harness;
        QVERIFY(harness.loadData(OpenerQml));
        // The expected figures below are those of a 1280 by 800 window: 640 is half the width, 600
        // three quarters of the height, and centring gives x = (1280 - 640) / 2 = 320 and y = (800
        // - 600) / 2 = 100.
        QVERIFY(openDialog(harness));
        // Landscape: centred, half the window by three quarters, with the close button.
        QCOMPARE(popupRect(harness), QRectF(320, 100, 640, 600));
        QVERIFY(harness.find(u"adaptiveDialogClose"_s)->isVisible());
        QVERIFY(!harness.find(u"adaptiveDialogHandle"_s)->isVisible());
        QVERIFY(harness.typeText(u"typed"_s, u"Aspirin"_s));

        // Portrait: a sheet across the bottom, as tall as the handle and the content.
        harness.window().resize(400, 800);
        // The content asks for 150 and the handle adds 25, so the sheet is 175 high and starts at
        // y = 625 to reach the bottom edge. QTRY is needed because the resize takes effect through
        // the event loop.
        QTRY_COMPARE(popupRect(harness), QRectF(0, 800 - 175, 400, 175));
        QVERIFY(!harness.find(u"adaptiveDialogClose"_s)->isVisible());
        QVERIFY(harness.find(u"adaptiveDialogHandle"_s)->isVisible());
        QCOMPARE(harness.find(u"typed"_s)->property("text").toString(), u"Aspirin"_s);

        // A square window is portrait; wider again, the dialog comes back with what was typed.
        harness.window().resize(800, 800);
        // The full 800 shows that it is a sheet: as a centred dialog it would be half as wide,
        // 400.
        QTRY_COMPARE(popupRect(harness).width(), 800.0);
        harness.window().resize(1000, 420);
        // Half of 1000 is 500 and three quarters of 420 is 315. Centred, that gives x = 250 and y
        // = (420 - 315) / 2 = 52.5, so the position is not rounded to whole pixels.
        QTRY_COMPARE(popupRect(harness), QRectF(250, 52.5, 500, 315));
        QCOMPARE(harness.find(u"typed"_s)->property("text").toString(), u"Aspirin"_s);
        // The callback runs when the dialog closes. Switching between the two forms three times
        // must not count as closing.
        QCOMPARE(harness.root()->property("finishedCount").toInt(), 0);
        QVERIFY(harness.click(u"adaptiveDialogClose"_s));
        // `result` started as the string "none", so an invalid value afterwards shows that the
        // callback ran and passed undefined.
        QTRY_COMPARE(harness.root()->property("finishedCount").toInt(), 1);
        QVERIFY(!harness.root()->property("result").isValid()); // closed without a result
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // The window size picks the form, dialog or sheet, and `way` the gesture. An empty result
    // stands for undefined: the dialog was closed without the content calling done(). Rows that do
    // not close leave the result unchecked.
    void adaptiveDialogHandsBackWhatClosedIt_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("dismissible");
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QVariant>("result");
        const QSize wide(1280, 800);
        const QSize narrow(400, 800);
        QTest::newRow("the content's result") << wide << true << u"choose"_s << true << QVariant(u"chosen"_s);
        QTest::newRow("the content's result, sheet") << narrow << true << u"choose"_s << true << QVariant(u"chosen"_s);
        QTest::newRow("escape") << wide << true << u"escape"_s << true << QVariant();
        QTest::newRow("tap outside") << wide << true << u"outside"_s << true << QVariant();
        QTest::newRow("escape, sheet") << narrow << true << u"escape"_s << true << QVariant();
        QTest::newRow("drag down") << narrow << true << u"drag"_s << true << QVariant();
        // The counterpart of the row before it: on a sheet 175 high a drag of 120 closes, while
        // one of 20 does not.
        QTest::newRow("short drag springs back") << narrow << true << u"nudge"_s << false << QVariant();
        QTest::newRow("handle by keyboard") << narrow << true << u"handle"_s << true << QVariant();
        QTest::newRow("not dismissible: escape") << wide << false << u"escape"_s << false << QVariant();
        QTest::newRow("not dismissible: outside") << narrow << false << u"outside"_s << false << QVariant();
        QTest::newRow("not dismissible: drag") << narrow << false << u"drag"_s << false << QVariant();
    }

    void adaptiveDialogHandsBackWhatClosedIt()
    {
        QFETCH(QSize, window);
        QFETCH(bool, dismissible);
        QFETCH(QString, way);
        QFETCH(bool, closes);
        QFETCH(QVariant, result);
        ViewHarness harness;
        // Resized before the dialog is opened, so that it opens straight in the form the row is
        // about and no live switch takes part.
        harness.window().resize(window);
        QVERIFY(harness.loadData(OpenerQml));
        QVERIFY(openDialog(harness, {{u"dismissible"_s, dismissible}}));
        // Kept so that a sheet which was dragged but not closed can be compared with where it
        // stood at first.
        const QRectF opened = popupRect(harness);
        if (way == u"choose"_s) {
            QVERIFY(harness.click(u"choose"_s));
        } else if (way == u"escape"_s) {
            key(harness, Qt::Key_Escape);
        } else if (way == u"outside"_s) {
            // This corner lies outside both forms: the dialog starts at (320, 100), and the sheet
            // 175 high starts at y = 625.
            clickAt(harness, QPointF(5, 5));
        } else if (way == u"drag"_s) {
            dragHandle(harness, 120);
        } else if (way == u"nudge"_s) {
            dragHandle(harness, 20);
        } else {
            // The remaining way, "handle": the drag handle is also a control for the keyboard,
            // named "Close", and Return on it closes the sheet.
            harness.find(u"adaptiveDialogHandle"_s)->forceActiveFocus(Qt::TabFocusReason);
            QCOMPARE(accessibleName(harness.find(u"adaptiveDialogHandle"_s)), u"Close"_s);
            key(harness, Qt::Key_Return);
        }
        if (closes) {
            QTRY_COMPARE(harness.root()->property("finishedCount").toInt(), 1);
        } else {
            harness.settle(300); // the time a close takes: none may come
        }
        // Checked in both cases: after a close the callback must have run once and not twice, and
        // without one not at all.
        QCOMPARE(harness.root()->property("finishedCount").toInt(), closes ? 1 : 0);
        if (closes) {
            QCOMPARE(harness.root()->property("result"), result);
        } else {
            QTRY_COMPARE(popupRect(harness), opened); // a short drag puts the sheet back
        }
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // The window is 800 high. The height is the content's plus 25 for the handle, up to a limit:
    // the whole window when scroll-controlled, otherwise a share of it, which is half unless
    // `maxHeightRatio` says more.
    void sheetHeightFollowsItsSettings_data()
    {
        QTest::addColumn<QVariantMap>("options");
        QTest::addColumn<qreal>("contentHeight");
        QTest::addColumn<qreal>("height");
        // 150 for the content and 25 for the handle make 175, far below the limit.
        QTest::newRow("as tall as its content") << QVariantMap{} << 150.0 << 175.0;
        // Content of 2000 would run past the window, so the sheet stops at 800, the full height.
        QTest::newRow("scroll-controlled: up to the window") << QVariantMap{} << 2000.0 << 800.0;
        QTest::newRow("not scroll-controlled: half the window")
            << QVariantMap{{u"scrollControlled"_s, false}} << 2000.0 << 400.0;
        // The limit is 0.8 of 800, which is 640, and the content of 2000 reaches it.
        QTest::newRow("not scroll-controlled, ratio 0.8")
            << QVariantMap{{u"scrollControlled"_s, false}, {u"maxHeightRatio"_s, 0.8}} << 2000.0 << 640.0;
        // Content of 50 would need just 75 with the handle, yet `expand` takes the sheet to its
        // limit of half the window, 400.
        QTest::newRow("expanded fills what it may")
            << QVariantMap{{u"scrollControlled"_s, false}, {u"expand"_s, true}} << 50.0 << 400.0;
    }

    void sheetHeightFollowsItsSettings()
    {
        QFETCH(QVariantMap, options);
        QFETCH(qreal, contentHeight);
        QFETCH(qreal, height);
        ViewHarness harness;
        harness.window().resize(400, 800);
        // The content's height is set as an initial property of the root, so it is in place before
        // the dialog is opened and measured.
        QVERIFY(harness.loadData(OpenerQml, {{u"contentHeight"_s, contentHeight}}));
        QVERIFY(openDialog(harness, options));
        // The sheet keeps to the bottom edge at any height, so its y is what is left above it: for
        // 640 that is 160.
        QCOMPARE(popupRect(harness), QRectF(0, 800 - height, 400, height));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // The opener gets the focus back when the dialog closes (Qt leaves it nowhere), marked as the keyboard's
    // where it was so.
    void theOpenerKeepsItsKeyboardMark()
    {
        ViewHarness harness;
        QQuickItem *root = harness.loadData(R"qml(
            import QtQuick
            import QtQuick.Controls
            import VexaSell.Widgets
            Item {
                id: root
                anchors.fill: parent
                Component {
                    id: content
                    Item {
                        implicitHeight: 100
                        Button { objectName: "inside"; text: "Inside" }
                    }
                }
                Button { objectName: "opener"; text: "Open"; onClicked: Popups.showDialog(root, content, {}, null) }
            }
        )qml");
        QVERIFY(root);
        QQuickItem *opener = harness.find(u"opener"_s);
        // The mouse round comes first and the keyboard round second, in the same scene, so a mark
        // wrongly kept from one opening to the next would show.
        for (const bool byKeyboard : {false, true}) {
            if (byKeyboard) {
                // After the first round the opener has the focus already. It is dropped here so
                // that the next line is a real change of focus, whose Tab reason gives the button
                // its keyboard mark.
                opener->setFocus(false);
                opener->forceActiveFocus(Qt::TabFocusReason);
                key(harness, Qt::Key_Space);
            } else {
                QVERIFY(harness.click(opener));
            }
            // The content is created when the dialog opens and goes when it closes, so finding
            // "inside" or not finding it tells the two states apart.
            QTRY_VERIFY(harness.find(u"inside"_s));
            QTRY_VERIFY(!opener->hasActiveFocus());
            key(harness, Qt::Key_Escape);
            QTRY_VERIFY(!harness.find(u"inside"_s));
            QTRY_VERIFY(opener->hasActiveFocus());
            // In Qt Quick Controls `visualFocus` is true when the active focus came by a key such
            // as Tab. Giving the focus back with the wrong reason would lose the mark, or show one
            // after a mouse click.
            QCOMPARE(opener->property("visualFocus").toBool(), byKeyboard);
        }
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // In an application window, as the client's, Qt's popup hands the focus back to the opener itself when
    // it closes, but not as the keyboard's: the mark comes back all the same.
    void theOpenerKeepsItsKeyboardMarkInAnApplicationWindow()
    {
        ViewHarness harness;
        // The harness lends its engine alone. The QML has a window of its own as root, which
        // cannot be loaded as an item into the harness's window.
        QQmlComponent component(&harness.engine());
        // FocusReturn records the focus in onAboutToShow, before the popup takes it, and gives it
        // back in onClosed, after Qt's own return. Recording later would note an item inside the
        // popup.
        component.setData(R"qml(
            import QtQuick
            import QtQuick.Controls
            import VexaSell.Widgets
            ApplicationWindow {
                width: 400
                height: 300
                visible: true
                Button { objectName: "opener"; text: "Open"; onClicked: popup.open() }
                Popup {
                    id: popup
                    objectName: "popup"
                    modal: true
                    focus: true
                    onAboutToShow: focusReturn.record(parent.Window.window)
                    onClosed: focusReturn.giveBack()
                    FocusReturn { id: focusReturn }
                    Button { text: "Inside" }
                }
            }
        )qml", QUrl(u"qrc:/appWindowOpener.qml"_s));
        // create() hands ownership to the caller, and the smart pointer closes the window at the
        // end, before the harness and its engine go. When loading fails the pointer is null, and
        // the next line prints why.
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(window, qPrintable(component.errorString()));
        // Key events and focus need a window that is really on screen, so the test waits for that
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto *opener = window->findChild<QQuickItem *>(u"opener"_s);
        QObject *popup = window->findChild<QObject *>(u"popup"_s);
        QVERIFY(opener && popup);
        for (const bool byKeyboard : {false, true}) {
            opener->setFocus(false);
            // Both rounds open the popup with Space, and the reason for the focus is the single
            // difference. The mark must follow how the opener got its focus, not which key opened
            // the popup.
            opener->forceActiveFocus(byKeyboard ? Qt::TabFocusReason : Qt::MouseFocusReason);
            // Sent by QTest directly, because key() types into the harness's window and not into
            // this one.
            QTest::keyClick(window.get(), Qt::Key_Space);
            QTRY_VERIFY(popup->property("opened").toBool());
            QVERIFY(!opener->hasActiveFocus());
            QTest::keyClick(window.get(), Qt::Key_Escape);
            QTRY_VERIFY(!popup->property("visible").toBool());
            QTRY_VERIFY(opener->hasActiveFocus());
            QCOMPARE(opener->property("visualFocus").toBool(), byKeyboard);
        }
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // An editor that takes the place of another while the sheet still closes for the first (a line's item
    // replaced from its editor) stays open; closing the sheet dismisses the editor it shows.
    void editorSheetDismissesOnlyTheEditorItShows()
    {
        ViewHarness harness;
        // Each Editor writes its name into `dismissed` and clears the current editor when it is
        // dismissed. The list thus shows which editors the sheet dismissed, in what order and how
        // often.
        QQuickItem *root = harness.loadData(R"qml(
            import QtQuick
            import QtQuick.Controls
            import VexaSell.Widgets
            Item {
                id: root
                anchors.fill: parent
                property QtObject editor: null
                property var dismissed: []
                component Editor: QtObject {
                    property string name
                    function dismiss() { root.dismissed = root.dismissed.concat([name]); root.editor = null }
                }
                property Editor first: Editor { name: "first" }
                property Editor second: Editor { name: "second" }
                EditorSheet {
                    objectName: "sheet"
                    width: root.width
                    height: 300
                    editor: root.editor
                    Label { text: "Quantity" }
                }
            }
        )qml");
        QVERIFY(root);
        QObject *sheet = root->findChild<QObject *>(u"sheet"_s);
        QVERIFY(sheet);
        const auto dismissed = [root] { return root->property("dismissed").toStringList(); };

        root->setProperty("editor", root->property("first"));
        QTRY_VERIFY(sheet->property("opened").toBool());
        root->setProperty("editor", QVariant::fromValue<QObject *>(nullptr));
        // Checked without waiting: taking the editor away must start the close at once. The sheet
        // is then still on its way out, which is the moment the test needs.
        QVERIFY(!sheet->property("opened").toBool());
        // The second editor arrives during that close. The sheet must open again for it, and the
        // end of the first close must not be reported to it as a dismissal.
        root->setProperty("editor", root->property("second"));
        QTRY_VERIFY(sheet->property("opened").toBool());
        harness.settle(300); // time for a dismissal, were one reported
        QCOMPARE(dismissed(), QStringList());
        // If the late close had dismissed the second editor, dismiss() would have set this
        // property to null.
        QCOMPARE(root->property("editor"), root->property("second"));

        key(harness, Qt::Key_Escape);
        QTRY_VERIFY(!sheet->property("visible").toBool());
        // Escape closes the sheet for the editor it shows. "first" must be missing from the list,
        // because it was taken away by the owner and not dismissed by the user.
        QCOMPARE(dismissed(), QStringList{u"second"_s});
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void shortcutHelpShowsTheGivenRows_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << u"en"_s;
        QTest::newRow("Arabic") << u"ar"_s;
    }

    // Runs once from left to right and once from right to left, with the same geometry but
    // mirrored columns, and ends with the same table as a sheet.
    void shortcutHelpShowsTheGivenRows()
    {
        QFETCH(QString, language);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        ViewHarness harness;
        QVERIFY(harness.loadData(OpenerQml));
        QMetaObject::invokeMethod(harness.root(), "openShortcutHelp");
        // In the 1280 by 800 window, half the width is 640 and 0.8 of the height is 640. Centred,
        // that is x = 320 and y = (800 - 640) / 2 = 80.
        QTRY_VERIFY(dialogOpened(harness));
        // The titled dialog without a title: half the window by 0.8.
        QCOMPARE(popupRect(harness), QRectF(320, 80, 640, 640));
        QQuickItem *table = harness.find(u"shortcutHelpTable"_s);
        QVERIFY(table);
        // The keys walk the rows at once.
        QTRY_VERIFY(table->hasActiveFocus());
        // One row for each of the three shortcuts that openShortcutHelp() passes.
        QCOMPARE(table->property("count").toInt(), 3);
        QCOMPARE(harness.find(u"adaptiveDialogTitle"_s)->property("text").toString(), QString());
        QQuickItem *third = nullptr;
        // Indexes start at 0, so 2 is the third row, "Alt + V" with the action key "validate". A
        // row whose item is not created gives null, hence the check that follows.
        QMetaObject::invokeMethod(table, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, third), Q_ARG(int, 2));
        QVERIFY(third);
        const QString validate = localized(u"validate"_s);
        QCOMPARE(accessibleName(third), u"Alt + V, "_s + validate);
        QQuickItem *header = harness.find(u"shortcutHelpKeyHeader"_s);
        QCOMPARE(header->property("text").toString(), localized(u"shortcut"_s));
        // The key column sits at the start: left in English, right in Arabic; the close button at the end.
        QQuickItem *close = harness.find(u"adaptiveDialogClose"_s);
        const bool arabic = language == u"ar"_s;
        // Compares centres across the scene: in English the header must be left of the table's
        // middle, in Arabic it must not. The next line asks the opposite of the close button.
        QCOMPARE(sceneRect(header).center().x() < sceneRect(table).center().x(), !arabic);
        QCOMPARE(sceneRect(close).center().x() > sceneRect(table).center().x(), !arabic);

        // Every control the keyboard reaches is named; the arrows walk the rows; Escape closes.
        const QList<QQuickItem *> order = tabOrder(harness, table);
        // The table is the first stop, one more control follows, and the next Tab comes back to
        // the table. A larger number would mean that the rows are Tab stops of their own instead
        // of being walked by the arrows.
        QCOMPARE(order.size(), 2);
        for (QQuickItem *control : order) {
            QVERIFY2(!accessibleName(control).isEmpty(), control->metaObject()->className());
        }
        // The Tab walk may have left the focus on either control, so the table is given it again
        // before the arrows are tried.
        table->forceActiveFocus(Qt::TabFocusReason);
        key(harness, Qt::Key_Down);
        key(harness, Qt::Key_Down);
        // Two presses end on index 1, the second of the three rows.
        QCOMPARE(table->property("currentIndex").toInt(), 1);
        key(harness, Qt::Key_Escape);
        // Closed may mean that the table has been destroyed or that it is merely hidden; both are
        // accepted.
        QTRY_VERIFY(!harness.find(u"shortcutHelpTable"_s) || !harness.find(u"shortcutHelpTable"_s)->isVisible());

        // In portrait the same table is a sheet.
        harness.window().resize(400, 800);
        QMetaObject::invokeMethod(harness.root(), "openShortcutHelp");
        // The function has set `dialog` to the newly opened one, so this waits for the second
        // dialog and not for the closed first.
        QTRY_VERIFY(dialogOpened(harness));
        QCOMPARE(popupRect(harness).width(), 400.0);
        QCOMPARE(popupRect(harness).bottom(), 800.0);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // In a right-to-left layout the dialog is mirrored, but a code is still read from left to
    // right. The test checks both at once: the digit boxes are not mirrored, and the close button
    // is.
    void oneTimeCodeBoxesReadLeftToRightInArabic()
    {
        m_environment.localizations().updateLanguageAndReloadApp(u"ar"_s);
        ViewHarness harness;
        harness.window().resize(400, 800);
        QVERIFY(harness.load(HostUrl));
        const FeatureOut feature{u"F"_s, u"Feature"_s, TotpOut{u"KEY"_s, 30, true}};
        std::optional<bool> answer;
        keepAnswer(ValidateTotpCubit::ask(feature), answer);
        QTRY_VERIFY(popupNamed(harness, u"oneTimeCodeDialog"_s));
        QTRY_COMPARE(countOf(harness, u"oneTimeCodeDialog"_s), 1);
        // Two digits do not complete a code, so the dialog stays open with two boxes filled.
        typeKeys(harness, u"12"_s);
        // The first digit's box is left of the second's; the close button sits at the top end (left).
        QList<QQuickItem *> digits;
        for (QQuickItem *item : itemsUnder(harness.window().contentItem())) {
            // The class is asked for by name because QQuickText is not in Qt's public headers. The
            // input itself holds "12", which matches neither digit.
            if (item->inherits("QQuickText") && (item->property("text") == u"1"_s || item->property("text") == u"2"_s)) {
                digits.append(item);
            }
        }
        // Exactly two texts may match. Any other text in the window reading just "1" or "2" would
        // make the pair ambiguous, and the comparison below would mean nothing.
        QCOMPARE(digits.size(), 2);
        // Sorted by the digit shown, so that the check does not depend on the order in which the
        // boxes stand in the item tree.
        std::sort(digits.begin(), digits.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->property("text").toString() < b->property("text").toString();
        });
        QVERIFY(sceneRect(digits[0]).x() < sceneRect(digits[1]).x());
        QQuickItem *close = harness.find(u"oneTimeCodeClose"_s);
        QQuickItem *feature_ = harness.find(u"oneTimeCodeFeature"_s);
        QVERIFY(sceneRect(close).center().x() < sceneRect(feature_).center().x());
        // Inside the window, even this narrow.
        QVERIFY(sceneRect(close).left() >= 0);
        // The click also ends the request, so `answer`, which the task refers to, is filled before
        // this function returns.
        QVERIFY(harness.click(u"oneTimeCodeClose"_s));
        QTRY_COMPARE(answer, std::optional(false));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }
};

// Builds the main function, which creates the application object and runs the private slots as
// tests. The class is declared in this .cpp file, so the moc output has to be included here, after
// it.
QTEST_MAIN(TestDialogViews)
#include "tst_dialog_views.moc"
