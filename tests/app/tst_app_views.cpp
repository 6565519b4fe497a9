/*
 * Loads the client's QML screens for real and checks what a user would see. The log screen tests
 * fill the log history and open one screen through a ViewHarness. The root tests load Main.qml in
 * a QQmlApplicationEngine, show its window and wait for the login screen before going on. From
 * there C++ asks for a dialog, and the test finds it by object name, reads its properties and
 * answers it. Environment, app state and modules are built before the engine, so they outlive it.
 * Screens change through the event loop, so such checks poll or let the harness settle first.
 */
#include "app/core/app_dialogs.h"
#include "app/core/app_localizations.h"
#include "app/core/error_handlers.h"
#include "app/app_state.h"
#include "app/core/logging.h"
#include "totp/totp_helper.h"
#include "totp/validate_totp_cubit.h"

#include "memory_secure_store.h"
#include "client_modules.h"
#include "test_environment.h"
#include "test_waits.h"
#include "view_harness.h"

#include <QDateTime>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <QCoro/QCoroTask>

#include <optional>

using namespace Qt::StringLiterals;

namespace
{
const QUrl LogScreenUrl(u"qrc:/qt/qml/VexaSell/App/LogHistoryScreen.qml"_s);
const QUrl MainUrl(u"qrc:/qt/qml/VexaSell/App/Main.qml"_s);
} // namespace

class TestAppViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The two records are logged before the screen loads, because the list takes its rows when it
    // opens or is refreshed. A record logged later shows up after a click on the refresh button: 2
    // rows, still 2 after the third record, then 3.
    void logScreenListsTheHistoryAndRefreshes()
    {
        // Declared first so that it is destroyed last, after the harness and the screen that work
        // on it.
        TestEnvironment environment;
        const Logger logger = makeLogger(u"Printer Service"_s);
        logger.info(u"first"_s);
        logger.error(u"second"_s, u"not shown"_s);

        ViewHarness harness;
        QVERIFY(harness.load(LogScreenUrl));
        auto *list = harness.findObject(u"logList"_s);
        QVERIFY(list);
        QCOMPARE(list->property("count").toInt(), 2);
        QCOMPARE(harness.find(u"appBarTitle"_s)->property("text").toString(), u"Logs"_s);

        logger.info(u"third"_s);
        harness.settle();
        QCOMPARE(list->property("count").toInt(), 2); // appending does not notify the screen
        QVERIFY(harness.click(u"refreshLogs"_s));
        QCOMPARE(list->property("count").toInt(), 3);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // The narrow size forces long rows to wrap, so row heights differ; the landscape size leaves
    // little height, so few rows fit. Both make the end of the list harder to hit than the wide
    // window does.
    void logScreenOpensAtTheNewestRecord_data()
    {
        QTest::addColumn<QSize>("windowSize");
        QTest::newRow("wide window") << QSize(1280, 800);
        QTest::newRow("narrow window, rows wrap") << QSize(400, 800);
        QTest::newRow("landscape") << QSize(1000, 420);
    }

    void logScreenOpensAtTheNewestRecord()
    {
        QFETCH(QSize, windowSize);
        TestEnvironment environment;
        const Logger logger = makeLogger(u"Sync"_s);
        // Logs more records than the 200 rows expected below, so the history has to drop some.
        // Records 3, 6, 9 and so on get a body of 12 × 17 = 204 characters, the rest stay on one
        // short line.
        for (int i = 1; i <= 250; ++i) {
            // Every third record is long enough to wrap over several lines in a narrow window.
            logger.info(u"record %1 "_s.arg(i) + (i % 3 == 0 ? u"with a long body "_s.repeated(12) : QString()));
        }
        ViewHarness harness;
        // Resized before the load, so that the first layout, and with it the opening position, is
        // made at the size under test.
        harness.window().resize(windowSize);
        QVERIFY(harness.load(LogScreenUrl));
        auto *list = harness.find(u"logList"_s);
        QVERIFY(list);
        QCOMPARE(list->property("count").toInt(), 200);
        // True when the whole newest row lies inside the visible part of the list. Row positions
        // and contentY share the content's coordinates: with contentY 1000 and height 600 the
        // bottom is 1600, so a row of height 40 at 1560 passes and one at 1561 fails. The extra
        // 0.5 absorbs fractional layout positions.
        const auto newestInView = [list] {
            const qreal bottom = list->property("contentY").toReal() + list->height();
            QQuickItem *newest = nullptr;
            // Index 199 is the last of the 200 rows. A ListView creates items just for rows near
            // its viewport, so itemAtIndex can give null; the check then counts the row as out of
            // view.
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, newest), Q_ARG(int, 199));
            return newest && newest->isVisible() && newest->y() + newest->height() <= bottom + 0.5
                && newest->y() >= list->property("contentY").toReal();
        };
        QTRY_VERIFY(newestInView());
        harness.settle(300); // rows that finish their layout late must not push the newest one out
        QVERIFY(newestInView());

        // Once the user scrolls back (wheel), the list stays where the user left it.
        const QPointF centre = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
        // An angle delta of 120 is one notch of a common wheel, in eighths of a degree; its
        // positive sign scrolls up, towards older records. The events go to the window, which
        // delivers them to the item under the given point, here the centre of the list.
        for (int notch = 0; notch < 5; ++notch) {
            QWheelEvent wheel(centre, harness.window().mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&harness.window(), &wheel);
        }
        // The list may still glide after the last wheel event. Its position is judged once it
        // rests, otherwise the check could pass or fail on a passing state.
        QTRY_VERIFY(!list->property("moving").toBool());
        QVERIFY(!newestInView());
        harness.settle(300); // rows that finish their layout late must not bring the newest one back
        QVERIFY(!newestInView());

        // The refreshed screen opens at its newest record again, the new one included.
        logger.info(u"after the screen opened "_s.repeated(10));
        QVERIFY(harness.click(u"refreshLogs"_s));
        QTRY_VERIFY(newestInView());
        harness.settle(300); // nor push it out after a refresh
        QVERIFY(newestInView());
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // Compares the scene positions of the back button and the title before and after the switch to
    // Arabic. The left-to-right check first proves that the two start in the opposite order, so
    // the later check shows a real change.
    void screensMirrorInArabic()
    {
        TestEnvironment environment;
        ViewHarness harness;
        QVERIFY(harness.load(LogScreenUrl));
        QQuickItem *title = harness.find(u"appBarTitle"_s);
        QQuickItem *back = harness.find(u"appBarBack"_s);
        QVERIFY(back->mapToScene(QPointF()).x() < title->mapToScene(QPointF()).x());

        // The language is switched first, then the engine re-evaluates its translated bindings.
        // The title and back pointers taken earlier are used again afterwards, so the test also
        // relies on the screen being updated in place and not rebuilt.
        environment.localizations().updateLanguageAndReloadApp(u"ar"_s);
        harness.engine().retranslate();
        harness.settle();
        QCOMPARE(title->property("text").toString(), u"السجلات"_s);
        QVERIFY2(back->mapToScene(QPointF()).x() > title->mapToScene(QPointF()).x(),
                 "the back button did not move to the right-hand side");
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // Follows one window from its loading page to the login screen, then through three error
    // dialogs: two asked for directly and one raised by a failing script. The count of finished
    // dialogs goes 1, 2, 3 along the way, so the steps depend on their order.
    void rootShowsLoadingThenFirstScreenAndErrorDialogs()
    {
        TestEnvironment environment;
        MemorySecureStore secureStore;
        AppState appState(environment.application(), nullptr);
        ClientModules modules(environment.application(), appState, environment.localizations());
        QQmlApplicationEngine engine;
        // Has to come before the load, since the imports of Main.qml are resolved while it loads.
        engine.addImportPath(u"qrc:/qt/qml"_s);
        // As main watches the engine.
        ErrorHandlers handlers(environment.dialogs(), environment.localizations());
        handlers.watchEngine(engine);
        // Collects the engine's warnings as text. The list must be empty up to the deliberately
        // broken screen and hold exactly one entry at the end.
        QStringList warnings;
        connect(&engine, &QQmlEngine::warnings, this, [&warnings](const QList<QQmlError> &errors) {
            for (const auto &error : errors) {
                warnings << error.toString();
            }
        });
        engine.load(MainUrl);
        // A root that fails to load leaves this list empty, so its size is checked before the
        // first entry is taken.
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVERIFY(window);
        QVERIFY(!window->isVisible()); // shown by the window step only
        // The loading waits for the first frame: the loading page shows at once.
        QVERIFY(window->findChild<QQuickItem *>(u"rootLoading"_s));
        window->show();
        QTRY_VERIFY(window->findChild<QQuickItem *>(u"loginScreen"_s)); // nobody is signed in

        // The spy is connected before the first dialog is asked for, so that no finish can be
        // missed.
        QSignalSpy finished(&environment.dialogs(), &AppDialogs::errorDialogFinished);
        environment.dialogs().showErrorDialogDetached(u"First"_s);
        environment.dialogs().showErrorDialogDetached(u"Second"_s, u"details"_s);
        QTRY_COMPARE(finished.size(), 1); // the first one was closed by the second
        QQuickItem *windowRoot = window->contentItem();
        // A closed dialog can stay in the tree for a moment before it is destroyed. Waiting until
        // one remains makes sure that the lookup below finds the second dialog and not the first.
        QTRY_COMPARE(windowRoot->findChildren<QObject *>(u"errorDialog"_s).size(), 1);
        QObject *dialog = windowRoot->findChild<QObject *>(u"errorDialog"_s);
        QCOMPARE(dialog->property("message").toString(), u"Second"_s);
        QMetaObject::invokeMethod(dialog, "close");
        QTRY_COMPARE(finished.size(), 2);
        QCOMPARE(environment.dialogs().openErrorDialog(), 0);
        // Checked here, before the broken screen adds its own warning.
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));

        // A screen whose script fails (a TypeError) says so, with the error and where it happened.
        QQmlComponent component(&engine);
        // The source is compiled from memory and the URL just names it in messages. The failing
        // call stands on the third line of the text, hence the ":3" expected below.
        component.setData("import QtQuick\nItem {\n    Component.onCompleted: { const order = null; order.pay(); }\n}\n",
                          QUrl(u"qrc:/broken/Screen.qml"_s));
        // Must be set before the component is created, because the warning is printed during
        // creation. QTest also fails the test if the announced message does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"TypeError.*qrc:/broken/Screen.qml:3"_s));
        std::unique_ptr<QObject> screen(component.create());
        // An error thrown in onCompleted does not undo the creation, so the component still yields
        // its object.
        QVERIFY(screen);
        // The old pointer belongs to the dialog closed above, so it is assigned anew inside the
        // polled condition.
        QTRY_VERIFY((dialog = windowRoot->findChild<QObject *>(u"errorDialog"_s)));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("message").toString(), environment.localizations().translate(u"need_technical_support"_s));
        QVERIFY2(dialog->property("details").toString().startsWith(
                     u"TypeError: Cannot call method 'pay' of null\nqrc:/broken/Screen.qml:3"_s),
                 qPrintable(dialog->property("details").toString()));
        QMetaObject::invokeMethod(dialog, "close");
        QTRY_COMPARE(finished.size(), 3);
        // Exactly one: the TypeError reached the warnings once, and showing and closing its dialog
        // added none.
        QCOMPARE(warnings.size(), 1);
    }

    // Asks the same question three times in one window and answers it with the accepting button,
    // with the rejecting one and by closing the dialog. The results must be true, false and false.
    void rootAsksQuestionsAndOnlyTheAcceptingButtonSaysYes()
    {
        TestEnvironment environment;
        AppState appState(environment.application(), nullptr);
        ClientModules modules(environment.application(), appState, environment.localizations());
        QQmlApplicationEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_s);
        QStringList warnings;
        connect(&engine, &QQmlEngine::warnings, this, [&warnings](const QList<QQmlError> &errors) {
            for (const auto &error : errors) {
                warnings << error.toString();
            }
        });
        engine.load(MainUrl);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        QVERIFY(window);
        window->show();
        QTRY_VERIFY(window->findChild<QQuickItem *>(u"loginScreen"_s));

        // Answers with the button of that name, or closes the dialog otherwise when there is none.
        const auto ask = [&](const QString &button, std::optional<bool> &answer) {
            // The coroutine lambda captures nothing and gets what it needs as parameters, because
            // the lambda object is gone once this statement ends while the coroutine still waits
            // for the answer. The result comes back through the reference, which the caller keeps
            // alive.
            [](AppDialogs &dialogs, std::optional<bool> &result) -> QCoro::Task<> {
                result = co_await dialogs.showQuestionDialog(u"Title"_s, u"<b>Rebuild?</b>"_s, u"Yes"_s, u"No"_s);
            }(environment.dialogs(), answer);
            QObject *dialog = nullptr;
            QTRY_VERIFY((dialog = window->contentItem()->findChild<QObject *>(u"questionDialog"_s)));
            QCOMPARE(dialog->property("title").toString(), u"Title"_s);
            // Server and file texts may reach the message: shown as they are, never as markup.
            QCOMPARE(dialog->findChild<QObject *>(u"questionDialogMessage"_s)->property("textFormat").toInt(),
                     int(Qt::PlainText));
            if (button.isEmpty()) {
                QMetaObject::invokeMethod(dialog, "close");
            } else {
                QMetaObject::invokeMethod(dialog->findChild<QObject *>(button), "clicked");
            }
            QTRY_VERIFY(answer.has_value());
            // The next round looks the dialog up by the same name, so this one must be gone first
            // or the old dialog could be found again.
            QTRY_VERIFY(!window->contentItem()->findChild<QObject *>(u"questionDialog"_s));
        };
        for (const auto &[button, expected] : {std::pair(u"questionDialogAccept"_s, true),
                                               std::pair(u"questionDialogReject"_s, false), std::pair(QString(), false)}) {
            std::optional<bool> answer;
            ask(button, answer);
            // An optional without a value equals neither true nor false. A question left
            // unanswered, for example because a check inside the lambda returned early, therefore
            // fails here and is not taken for a "No".
            QVERIFY2(answer == expected, qPrintable(button));
        }
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    // Each row gives the default answer, the key pressed, the button that must hold the focus and
    // the expected result. The third row is the telling one: the accepting button has the focus,
    // yet Escape still gives false.
    void rootQuestionsHoldTheFocusOnTheirDefaultAnswerAndEscapeDeclines_data()
    {
        QTest::addColumn<AppDialogs::DefaultAnswer>("defaultAnswer");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<bool>("expected");
        using Answer = AppDialogs::DefaultAnswer;
        const QString accept = u"questionDialogAccept"_s;
        const QString reject = u"questionDialogReject"_s;
        QTest::newRow("Enter takes the accepting answer") << Answer::Accept << Qt::Key_Return << accept << true;
        QTest::newRow("Enter takes the safe answer") << Answer::Reject << Qt::Key_Return << reject << false;
        QTest::newRow("Escape declines") << Answer::Accept << Qt::Key_Escape << accept << false;
        QTest::newRow("Escape declines, safe default") << Answer::Reject << Qt::Key_Escape << reject << false;
    }

    void rootQuestionsHoldTheFocusOnTheirDefaultAnswerAndEscapeDeclines()
    {
        QFETCH(AppDialogs::DefaultAnswer, defaultAnswer);
        QFETCH(Qt::Key, key);
        QFETCH(QString, focused);
        QFETCH(bool, expected);
        TestEnvironment environment;
        AppState appState(environment.application(), nullptr);
        ClientModules modules(environment.application(), appState, environment.localizations());
        QQmlApplicationEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_s);
        engine.load(MainUrl);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        QVERIFY(window);
        window->show();
        // Keyboard focus depends on the window being up on the screen, so the test waits for its
        // exposure before it asks anything.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(window->findChild<QQuickItem *>(u"loginScreen"_s));

        std::optional<bool> answer;
        [](AppDialogs &dialogs, AppDialogs::DefaultAnswer preferred, std::optional<bool> &result) -> QCoro::Task<> {
            result = co_await dialogs.showQuestionDialog(QString(), u"Close the shift?"_s, u"Close"_s, u"No"_s,
                                                         preferred);
        }(environment.dialogs(), defaultAnswer, answer);
        // The key goes to whatever item has the focus, so it is sent after the expected button has
        // received it.
        QTRY_VERIFY(window->activeFocusItem() && window->activeFocusItem()->objectName() == focused);
        QTest::keyClick(window, key);
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, expected);
        QTRY_VERIFY(!window->contentItem()->findChild<QObject *>(u"questionDialog"_s));
    }

    // Asks for a feature guarded by a one-time code and answers through the object behind the
    // dialog, without pressing a button.
    void rootAnswersTheOneTimeCodeGate()
    {
        TestEnvironment environment;
        AppState appState(environment.application(), nullptr);
        ClientModules modules(environment.application(), appState, environment.localizations());
        QQmlApplicationEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_s);
        QStringList warnings;
        connect(&engine, &QQmlEngine::warnings, this, [&warnings](const QList<QQmlError> &errors) {
            for (const auto &error : errors) {
                warnings << error.toString();
            }
        });
        engine.load(MainUrl);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        QVERIFY(window);
        window->show();
        QTRY_VERIFY(window->findChild<QQuickItem *>(u"loginScreen"_s));

        const FeatureOut feature{u"VexaPOS_Multiple_Printing"_s, u"Print again"_s, TotpOut{u"SUPERVISOR"_s, 30, true}};
        std::optional<bool> answer;
        // The feature is passed by value, so the coroutine keeps its own copy while it is
        // suspended.
        [](FeatureOut asked, std::optional<bool> &result) -> QCoro::Task<> {
            result = co_await ValidateTotpCubit::ask(asked);
        }(feature, answer);
        QObject *dialog = nullptr;
        QTRY_VERIFY((dialog = window->contentItem()->findChild<QObject *>(u"oneTimeCodeDialog"_s)));
        QTRY_VERIFY(dialog->property("opened").toBool());
        // The dialog is bound to the gate's check: the code typed into it answers the gate.
        auto *check = dialog->property("check").value<QObject *>();
        QVERIFY(check);
        // The code is made from the same secret and interval as the feature's, for the current
        // moment. Setting the property is enough: the gate then answers true and the dialog goes
        // away.
        check->setProperty("code", TOTPHelper::generateCode({u"SUPERVISOR"_s, 30}, QDateTime::currentMSecsSinceEpoch()));
        QTRY_COMPARE(answer, std::optional(true));
        QTRY_VERIFY(!window->contentItem()->findChild<QObject *>(u"oneTimeCodeDialog"_s));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestAppViews)
#include "tst_app_views.moc"
