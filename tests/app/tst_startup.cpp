/*
 * Checks start-up window choices and the way failures reach the user, running as a Qt Test
 * program. The window cases call static functions of WindowStep and compare sizes, or run the
 * whole step on a real QQuickWindow. The failure cases build a fresh TestEnvironment, attach
 * ErrorHandlers where errors must be caught, raise a toolkit, QML, coroutine or event error, and
 * read the outcome from signal spies on AppDialogs. The dialog cases drive AppDialogs directly,
 * playing the part of the view by calling errorDialogClosed with the number taken from the request
 * signal.
 */
#include "app/core/app_dialogs.h"
#include "app/core/app_localizations.h"
#include "app/core/assertion_error_handler.h"
#include "app/core/coroutines.h"
#include "app/core/error_handlers.h"
#include "app/core/window_step.h"

#include "test_environment.h"
#include "test_folder.h"
#include "test_waits.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <QCoroTimer>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace
{
// Awaiting the timer first matters: the throw then comes from the event loop about 10 ms later,
// after runDetached has already returned, so no caller on the stack could catch it.
QCoro::Task<> failLater()
{
    QTimer timer;
    timer.start(10);
    co_await timer;
    throw std::runtime_error("lost connection to the printer");
}

// Throws only for QEvent::User and leaves other events to QObject, so a test decides when the
// exception occurs by posting that event.
class Thrower : public QObject
{
public:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User) {
            throw std::runtime_error("thrown by an event handler");
        }
        return QObject::event(event);
    }
};
} // namespace

// Qt Test runs the private slots as test cases. A slot ending in _data fills the table for the
// slot of the same name, which then runs once per row; QFETCH must use the column's exact name and
// type. Because the Q_OBJECT class lives in a .cpp file, the moc output has to be included at the
// end of it.
class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fullScreenUnlessExactSwitch_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("fullScreen");
        QTest::newRow("no arguments") << QStringList{u"vexasell"_s} << true;
        QTest::newRow("exact switch") << QStringList{u"vexasell"_s, u"--no-fullscreen"_s} << false;
        QTest::newRow("switch among others") << QStringList{u"vexasell"_s, u"-v"_s, u"--no-fullscreen"_s, u"x"_s} << false;
        // The switch counts only as a whole argument in the same letter case. This row and the two
        // after it differ from it by case, a suffix and a prefix, so full screen stays on; a
        // substring or case-insensitive search would break them.
        QTest::newRow("other letter case") << QStringList{u"vexasell"_s, u"--No-Fullscreen"_s} << true;
        QTest::newRow("merely contains it") << QStringList{u"vexasell"_s, u"--no-fullscreen=1"_s} << true;
        QTest::newRow("prefix") << QStringList{u"vexasell"_s, u"x--no-fullscreen"_s} << true;
    }

    void fullScreenUnlessExactSwitch()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, fullScreen);
        QCOMPARE(WindowStep::shouldGoFullScreen(arguments), fullScreen);
    }

    void minimumGivesWayToASmallerScreen_data()
    {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("minimum");
        QTest::newRow("large screen") << QSize(1920, 1080) << QSize(400, 800);
        // Each dimension gives way by itself: the width of 1366 leaves 400 untouched, while the
        // height of 768 lowers 800 to 768.
        QTest::newRow("768 high") << QSize(1366, 768) << QSize(400, 768);
        QTest::newRow("exactly the minimum") << QSize(400, 800) << QSize(400, 800);
        QTest::newRow("narrower and lower") << QSize(360, 640) << QSize(360, 640);
        // A default QSize is invalid, with -1 for both sides. It must yield the full minimum and
        // not be taken for a tiny screen.
        QTest::newRow("no screen known") << QSize() << QSize(400, 800);
    }

    void minimumGivesWayToASmallerScreen()
    {
        QFETCH(QSize, available);
        QFETCH(QSize, minimum);
        QCOMPARE(WindowStep::minimumSizeOn(available), minimum);
    }

    void windowOpensInsideTheFreeAreaFrameIncluded_data()
    {
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QSize>("size");
        // QMargins takes left, top, right, bottom, so this frame costs 2 pixels of width and 31 of
        // height.
        const QMargins titleBar(1, 30, 1, 1);
        // The height is cut to 740 - 31 = 709, while 1366 - 2 = 1364 leaves the wanted width of
        // 1280 alone.
        QTest::newRow("768 high under a top panel") << QSize(1280, 800) << QRect(0, 28, 1366, 740) << titleBar
                                                    << QSize(1280, 709);
        QTest::newRow("room to spare") << QSize(1280, 800) << QRect(0, 0, 1920, 1040) << titleBar << QSize(1280, 800);
        QTest::newRow("frame not known yet") << QSize(1280, 800) << QRect(0, 0, 1366, 768) << QMargins()
                                             << QSize(1280, 768);
        // The area starts at x = 1366, as on a second screen to the right, so a placement that
        // forgot the origin would land outside it. The width shrinks to 720 - 2 = 718; the height
        // of 800 fits.
        QTest::newRow("narrow portrait screen") << QSize(1280, 800) << QRect(1366, 0, 720, 1280) << titleBar
                                                << QSize(718, 800);
    }

    void windowOpensInsideTheFreeAreaFrameIncluded()
    {
        QFETCH(QSize, wanted);
        QFETCH(QRect, available);
        QFETCH(QMargins, frame);
        QFETCH(QSize, size);
        const QRect placed = WindowStep::placementOn(wanted, available, frame);
        QCOMPARE(placed.size(), size);
        // placementOn returns the content rectangle without the frame, so the margins are added
        // back before testing that the whole window lies within the free area.
        const QRect framed = placed.marginsAdded(frame);
        QVERIFY2(available.contains(framed), qPrintable(u"%1,%2 %3x%4"_s.arg(framed.x()).arg(framed.y())
                                                            .arg(framed.width()).arg(framed.height())));
        // Centred: as much room on either side, give or take the odd pixel.
        QVERIFY(qAbs((framed.left() - available.left()) - (available.right() - framed.right())) <= 1);
        // The tolerance is needed for odd remainders. In the portrait row the framed height is
        // 831, leaving 1280 - 831 = 449 pixels, which can only split into 224 and 225.
        QVERIFY(qAbs((framed.top() - available.top()) - (available.bottom() - framed.bottom())) <= 1);
    }

    void windowStepPreparesTheWindow()
    {
        QQuickWindow window;
        // Starts below the minimum in both directions, so the later size check proves that the
        // step enlarged the window. The expected minimum of 400 by 800 presumes a test screen with
        // at least that much room.
        window.resize(300, 300);
        WindowStep::run(window, {u"vexasell"_s, u"--no-fullscreen"_s});
        QCOMPARE(window.minimumSize(), QSize(400, 800));
        QCOMPARE(window.title(), u"VexaSell"_s);
        QVERIFY(window.isVisible());
        QVERIFY(window.width() >= 400 && window.height() >= 800);
        QVERIFY(window.windowState() != Qt::WindowFullScreen);
    }

    void ignoredToolkitTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ignored");
        QTest::newRow("key down assertion")
            << u"Attempted to send a key down event when no keys are in keysPressed"_s << true;
        // Matching is by case-sensitive substring: the known fragment may sit anywhere in the
        // text, but the upper-case row below is not ignored. Empty text counts as an ordinary
        // error.
        QTest::newRow("contained anywhere") << u"Failed assertion: 'keysPressed.isNotEmpty': is not true."_s << true;
        QTest::newRow("other error") << u"TypeError: Cannot read property 'x' of null"_s << false;
        QTest::newRow("other letter case") << u"KEYSPRESSED.ISNOTEMPTY"_s << false;
        QTest::newRow("empty") << QString() << false;
    }

    void ignoredToolkitTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, ignored);
        QCOMPARE(AssertionErrorHandler::shouldIgnore(text), ignored);
    }

    void toolkitErrorsOpenOneTechnicalSupportDialog()
    {
        // Declared first so that it is destroyed last, after the handlers and spies that work on
        // its dialogs. The same order is kept in the tests below.
        TestEnvironment environment;
        ErrorHandlers handlers(environment.dialogs(), environment.localizations());
        QSignalSpy requested(&environment.dialogs(), &AppDialogs::errorDialogRequested);
        QSignalSpy closed(&environment.dialogs(), &AppDialogs::errorDialogCloseRequested);

        handlers.handleToolkitError(u"keysPressed.isNotEmpty"_s, u"trace"_s);
        QCOMPARE(requested.size(), 0);

        // Must be registered before the call that logs. It also acts as a check, since Qt Test
        // fails the case if the announced message never arrives. The log joins text and trace with
        // a space, the dialog details with a line break.
        QTest::ignoreMessage(QtWarningMsg, "Binding failed qrc:/x.qml:3:1");
        handlers.handleToolkitError(u"Binding failed"_s, u"qrc:/x.qml:3:1"_s);
        QCOMPARE(requested.size(), 1);
        // The request signal carries the dialog number at 0, the message at 1, the details at 2
        // and the barrier flag at 3. The user sees the translated support text as the message; the
        // raw error goes only into the details.
        QCOMPARE(requested.at(0).at(1).toString(), environment.localizations().translate(u"need_technical_support"_s));
        QCOMPARE(requested.at(0).at(2).toString(), u"Binding failed\nqrc:/x.qml:3:1"_s);

        // A second error replaces the open dialog: only one is shown at a time.
        QTest::ignoreMessage(QtWarningMsg, "Second failure qrc:/y.qml:1:1");
        handlers.handleToolkitError(u"Second failure"_s, u"qrc:/y.qml:1:1"_s);
        QCOMPARE(requested.size(), 2);
        QCOMPARE(closed.size(), 1);
        // The close request must name the first dialog, and openErrorDialog must already give the
        // number of the second.
        QCOMPARE(closed.at(0).at(0).toInt(), requested.at(0).at(0).toInt());
        QCOMPARE(environment.dialogs().openErrorDialog(), requested.at(1).at(0).toInt());
    }

    void qmlErrorsOfTheProgramAreShownAndNoticesLogged_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("where");
        QTest::newRow("reference error") << QByteArray("property int amount: undefinedThing.y")
                                         << u"ReferenceError: undefinedThing is not defined"_s << u"Screen.qml:4"_s;
        QTest::newRow("type error") << QByteArray("property var o: null\nproperty int amount: o.y")
                                    << u"TypeError: Cannot read property 'y' of null"_s << u"Screen.qml:5"_s;
        QTest::newRow("thrown error") << QByteArray("Component.onCompleted: { throw new Error('no printer'); }")
                                      << u"Error: no printer"_s << u"Screen.qml:4"_s;
        QTest::newRow("missing component") << QByteArray("Loader { source: 'qrc:/nothere/Missing.qml' }")
                                           << u"No such file or directory"_s << u"qrc:/nothere/Missing.qml"_s;
        QTest::newRow("component of an unknown type") << QByteArray("Loader { source: 'Broken.qml' }")
                                                      << u"NotAType is not a type"_s << u"Broken.qml:2"_s;
        // An empty error marks a notice: a warning is logged but no dialog may open. Here width
        // and height feed each other and never settle, as each pass adds 1.
        QTest::newRow("binding loop") << QByteArray("width: height\nheight: width + 1") << QString() << QString();
        QTest::newRow("anchors in a layout")
            << QByteArray("RowLayout { Item { anchors.fill: parent } }") << QString() << QString();
        QTest::newRow("undefined value") << QByteArray("property string s: undefined") << QString() << QString();
    }

    // Since the binding loops of a toast were logged only, every script error was too: a broken screen
    // then failed without a word.
    void qmlErrorsOfTheProgramAreShownAndNoticesLogged()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        QFETCH(QString, where);
        TestEnvironment environment;
        ErrorHandlers handlers(environment.dialogs(), environment.localizations());
        QQmlEngine engine;
        // The engine has to be watched before the component is created, because the bindings and
        // handlers under test run during create().
        handlers.watchEngine(engine);
        QSignalSpy requested(&environment.dialogs(), &AppDialogs::errorDialogRequested);
        TestFolder folder;
        QFile broken(folder.filePath(u"Broken.qml"_s));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("import QtQuick\nItem { NotAType {} }\n");
        // Closing flushes the buffered text to disk before the Loader reads the file.
        broken.close();

        QQmlComponent component(&engine);
        // The text is compiled from memory, but the URL sets the base for relative names:
        // 'Broken.qml' resolves to the file written into the folder, and errors are reported as
        // Screen.qml.
        const QUrl url = QUrl::fromLocalFile(folder.filePath(u"Screen.qml"_s));
        component.setData("import QtQuick\nimport QtQuick.Layouts\nItem {\n" + body + "\n}\n", url);
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        // Accepts one warning of whatever wording. As an expected message that never comes fails
        // the test, the notice rows also prove that their warning was still logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u".+"_s));
        // Declared after the engine and the component, so the created object is destroyed before
        // them.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY(object);
        if (error.isEmpty()) {
            QTest::qWait(50); // time for a report, were one made
            QCOMPARE(requested.size(), 0);
            return;
        }
        QTRY_COMPARE(requested.size(), 1);
        QCOMPARE(requested.at(0).at(1).toString(), environment.localizations().translate(u"need_technical_support"_s));
        // The error, then where it happened.
        const QStringList details = requested.at(0).at(2).toString().split(u'\n');
        QCOMPARE(details.size(), 2);
        QCOMPARE(details.at(0), error);
        QVERIFY2(details.at(1).contains(where), qPrintable(details.at(1)));
    }

    void escapedCoroutineErrorsAreShownAndTheClientGoesOn()
    {
        TestEnvironment environment;
        ErrorHandlers handlers(environment.dialogs(), environment.localizations());
        QSignalSpy requested(&environment.dialogs(), &AppDialogs::errorDialogRequested);

        runDetached(failLater());
        // The error arises only once the timer fires, so the check keeps processing events until
        // the dialog is requested or the wait times out.
        QTRY_COMPARE(requested.size(), 1);
        QVERIFY(requested.at(0).at(2).toString().startsWith(u"lost connection to the printer\n"_s));
        // Only a fragment of the exception type's name is checked, since the full spelling of type
        // names varies between compilers.
        QVERIFY(requested.at(0).at(2).toString().contains(u"runtime_error"_s));
    }

    void eventHandlerExceptionsAreShownAndTheClientGoesOn()
    {
        TestEnvironment environment;
        ErrorHandlers handlers(environment.dialogs(), environment.localizations());
        QSignalSpy requested(&environment.dialogs(), &AppDialogs::errorDialogRequested);

        Thrower thrower;
        // The event must be on the heap, because postEvent takes ownership and deletes it after
        // delivery. Delivery happens while QTRY_COMPARE processes events, and thrower is still
        // alive then.
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QTRY_COMPARE(requested.size(), 1);
        QVERIFY(requested.at(0).at(2).toString().startsWith(u"thrown by an event handler\n"_s));
    }

    void errorDialogCompletesWhenClosed()
    {
        TestEnvironment environment;
        AppDialogs &dialogs = environment.dialogs();
        QSignalSpy requested(&dialogs, &AppDialogs::errorDialogRequested);
        bool closedCalled = false;
        bool completed = false;
        // The references are passed as parameters, not captured: the closure is a temporary that
        // is gone after this statement, while parameters live in the coroutine frame and remain
        // usable when it resumes. The flags they refer to must outlive the coroutine, which the
        // wait for completed ensures.
        runDetached([](AppDialogs &d, bool &onClose, bool &done) -> QCoro::Task<> {
            std::function<void()> markClosed = [&onClose] { onClose = true; };
            co_await d.showErrorDialog(u"Printer offline"_s, std::nullopt, std::move(markClosed));
            done = true;
        }(dialogs, closedCalled, completed));
        // Checked without a wait: the coroutine runs at once up to its first suspension, so the
        // request has been emitted by the time runDetached returns. The flag at 3 is false because
        // the call left out barrierDismissible.
        QCOMPARE(requested.size(), 1);
        QCOMPARE(requested.at(0).at(3).toBool(), false);
        QVERIFY(!completed);
        dialogs.errorDialogClosed(requested.at(0).at(0).toInt());
        QTRY_VERIFY(completed);
        QVERIFY(closedCalled);
        QCOMPARE(dialogs.openErrorDialog(), 0);
    }

    /// A notice that only its button closes is read before its close action runs: a newer error waits
    /// behind it, and an error dialog replaced by a newer one runs no close action.
    void noErrorDialogActsOnTheUsersBehalf()
    {
        TestEnvironment environment;
        AppDialogs &dialogs = environment.dialogs();
        QSignalSpy requested(&dialogs, &AppDialogs::errorDialogRequested);
        QSignalSpy closeRequested(&dialogs, &AppDialogs::errorDialogCloseRequested);
        QSignalSpy finished(&dialogs, &AppDialogs::errorDialogFinished);
        QStringList acted;
        const auto show = [&dialogs, &acted](QString message, bool barrierDismissible) {
            // The message is captured by value, since the action runs after show has returned and
            // its parameter is gone.
            std::function<void()> act = [&acted, message] { acted << message; };
            runDetached(dialogs.showErrorDialog(message, std::nullopt, std::move(act), barrierDismissible));
        };

        show(u"Offers removed"_s, false);
        show(u"Choose a customer"_s, true);
        // The first dialog may be closed only by its button, so the second is held back: still one
        // request, and nobody is asked to close. Closing the first runs its action and lets the
        // second through.
        QCOMPARE(requested.size(), 1);
        QCOMPARE(closeRequested.size(), 0);
        dialogs.errorDialogClosed(requested.at(0).at(0).toInt());
        QTRY_COMPARE(requested.size(), 2);
        QCOMPARE(acted, QStringList{u"Offers removed"_s});
        QCOMPARE(requested.at(1).at(1).toString(), u"Choose a customer"_s);

        // The open dialog is dismissible this time, so the new one replaces it at once, giving a
        // third request and the first close request.
        show(u"Printer offline"_s, true);
        QCOMPARE(requested.size(), 3);
        QCOMPARE(closeRequested.size(), 1);
        // Confirms the closing of the replaced dialog, as the view would. Its call still finishes,
        // making three finished signals in all, but "Choose a customer" never appears in acted.
        dialogs.errorDialogClosed(requested.at(1).at(0).toInt());
        dialogs.errorDialogClosed(requested.at(2).at(0).toInt());
        QTRY_COMPARE(finished.size(), 3);
        QCOMPARE(acted, (QStringList{u"Offers removed"_s, u"Printer offline"_s}));
        QCOMPARE(dialogs.openErrorDialog(), 0);
    }
};

// The application object is created before the tests run, because windows, timers and posted
// events depend on it. Passing the arguments on lets Qt Test options, such as the name of a single
// test, work from the command line.
int main(int argc, char *argv[])
{
    VexaApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startup.moc"
