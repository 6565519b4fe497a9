#pragma once

// The client's root window loaded as at start-up, with the helpers a user's hands need.

#include "app/core/app_localizations.h"
#include "test_waits.h"

#include <QDate>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>

#include <utility>

using namespace Qt::StringLiterals;

/// The root window of the client, loaded as at start-up, with the helpers a user's hands need.
class RootWindow
{
public:
    RootWindow()
    {
        engine.addImportPath(u"qrc:/qt/qml"_s);
        // As main does.
        QObject::connect(AppLocalizations::instance(), &AppLocalizations::languageChanged, &engine,
                         &QQmlEngine::retranslate);
        QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError> &errors) {
            for (const auto &error : errors) {
                warnings << error.toString();
            }
        });
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/VexaSell/App/Main.qml")));
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        if (window) {
            window->resize(1280, 800);
            window->show();
            exposed = QTest::qWaitForWindowExposed(window);
        }
    }

    /// The objectName of the screen on top of the navigator, once its page transition has ended.
    QString topScreen() const
    {
        auto *navigator = window->findChild<QQuickItem *>(u"navigator"_s);
        if (!navigator || navigator->property("busy").toBool()) {
            return QString();
        }
        auto *current = navigator ? navigator->property("currentItem").value<QQuickItem *>() : nullptr;
        return current ? current->objectName() : QString();
    }

    /// The first visible item with this objectName, popups included; the items a Repeater made are
    /// found through the item tree, where the object tree does not reach them.
    QQuickItem *find(const QString &name) const { return findVisible(window->contentItem(), name); }

    /// Clicks the middle of the item, first turning the wheel over the list or page that holds it until
    /// the item is in the window, as a hand does; false when it cannot be brought there.
    bool click(const QString &name)
    {
        QQuickItem *item = find(name);
        if (!item) {
            return false;
        }
        const QRectF inWindow(QPointF(0, 0), window->size());
        for (int turn = 0; turn < 60; ++turn) {
            const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            if (inWindow.contains(centre)) {
                QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
                return true;
            }
            QQuickItem *area = item->parentItem();
            while (area && !area->inherits("QQuickFlickable")) {
                area = area->parentItem();
            }
            if (!area) {
                return false;
            }
            const QPointF over = area->mapToScene(QPointF(area->width() / 2, area->height() / 2));
            const auto towards = [](qreal at, qreal end) { return at < 0 ? 120 : at > end ? -120 : 0; };
            const QPoint angle(towards(centre.x(), inWindow.width()), towards(centre.y(), inWindow.height()));
            QWheelEvent wheel(over, window->mapToGlobal(over), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(window, &wheel);
            QTest::qWait(50); // a hand's pace between notches; the loop reads where the item is now
        }
        return false;
    }

    bool type(const QString &name, const QString &text)
    {
        QQuickItem *item = find(name);
        if (!item) {
            return false;
        }
        item->forceActiveFocus();
        for (const QChar c : text) {
            QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, c, Qt::NoModifier);
        }
        return true;
    }

    /// Runs a line of QML in the root's scope (its imports: Routes, AppRoot, …).
    QVariant evaluate(const QString &expression)
    {
        QQmlExpression run(qmlContext(window), window, expression);
        return run.evaluate();
    }

    /// Presses Tab until the item with this objectName (or a control inside it) has the keyboard focus;
    /// false when a round of the Tab order never reaches it.
    bool tabTo(const QString &name, int limit = 60)
    {
        for (int presses = 0; presses < limit; ++presses) {
            for (QQuickItem *item = window->activeFocusItem(); item; item = item->parentItem()) {
                if (item->objectName() == name && item->isVisible()) {
                    return true;
                }
            }
            QTest::keyClick(window, Qt::Key_Tab);
        }
        return false;
    }

    /// Tabs to the item and presses the key (Return, or Space for a plain button) on it.
    bool activateByKeyboard(const QString &name, Qt::Key key = Qt::Key_Return)
    {
        if (!tabTo(name)) {
            return false;
        }
        QTest::keyClick(window, key);
        return true;
    }

    /// Opens a filter form's date field from its tile by keyboard, turns the day, month and year wheels
    /// to the day and takes it with "done"; false when a step cannot be made.
    bool chooseDateByKeyboard(const QString &tile, QDate day)
    {
        if (!activateByKeyboard(tile) || !TestWaits::waitFor([this] { return find(QStringLiteral("dateTimeFilterDone")) != nullptr; })) {
            return false;
        }
        const std::pair<QString, int> wheels[] = {
            {QStringLiteral("dayWheel"), day.day()}, {QStringLiteral("monthWheel"), day.month()}, {QStringLiteral("yearWheel"), day.year()}};
        for (const auto &[name, target] : wheels) {
            if (!tabTo(name)) {
                return false;
            }
            QQuickItem *wheel = find(name);
            // The wheels list their values in rising order: Up turns to the one before.
            for (int turns = 0; turns < 200 && wheel->property("value").toInt() != target; ++turns) {
                QTest::keyClick(window, wheel->property("value").toInt() > target ? Qt::Key_Up : Qt::Key_Down);
            }
            if (wheel->property("value").toInt() != target) {
                return false;
            }
        }
        return activateByKeyboard(QStringLiteral("dateTimeFilterDone"))
            && TestWaits::waitFor([this] { return !find(QStringLiteral("dateTimeFilterDone")); });
    }

    /// Tabs to the text field and types the text in place of what it holds.
    bool typeByKeyboard(const QString &name, const QString &text)
    {
        if (!tabTo(name)) {
            return false;
        }
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Backspace);
        for (const QChar c : text) {
            QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, c, Qt::NoModifier);
        }
        return true;
    }

    static QQuickItem *findVisible(QQuickItem *item, const QString &name)
    {
        if (!item->isVisible()) {
            return nullptr;
        }
        if (item->objectName() == name) {
            return item;
        }
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findVisible(child, name)) {
                return found;
            }
        }
        return nullptr;
    }

    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
    bool exposed = false;
    QStringList warnings;
};

