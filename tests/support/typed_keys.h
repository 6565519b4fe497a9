#pragma once

// Keys as a hand presses and lets them go.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWindow>

#include <algorithm>

/// "+" typed as Shift and "=", as on many layouts. A quick hand lets Shift go first, and the key's release
/// then says "="; otherwise it says "+" with Shift still held.
inline void typeShiftedPlus(QWindow &window, bool shiftLetGoFirst)
{
    const auto send = [&window](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString &text) {
        QKeyEvent event(type, key, modifiers, text);
        QCoreApplication::sendEvent(&window, &event);
    };
    send(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, QString());
    send(QEvent::KeyPress, Qt::Key_Plus, Qt::ShiftModifier, QStringLiteral("+"));
    if (shiftLetGoFirst) {
        send(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, QString());
        send(QEvent::KeyRelease, Qt::Key_Equal, Qt::NoModifier, QStringLiteral("="));
    } else {
        send(QEvent::KeyRelease, Qt::Key_Plus, Qt::ShiftModifier, QStringLiteral("+"));
        send(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, QString());
    }
}

/// Types the code and Return as a keyboard scanner does: its keys carry their own times, 5 ms apart, however
/// long the client takes over each one (a loaded test machine may take longer than a scan's key gap).
inline void typeAsScanner(QWindow *window, const QString &code)
{
    static QElapsedTimer clock;
    static qint64 last = 0;
    if (!clock.isValid()) {
        clock.start();
    }
    qint64 time = std::max(clock.elapsed(), last + 1000);
    const auto key = [&](Qt::Key key, const QString &text) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, Qt::NoModifier, text);
            event.setTimestamp(quint64(time));
            QCoreApplication::sendEvent(window, &event);
        }
        time += 5;
    };
    for (const QChar c : code) {
        key(Qt::Key_unknown, QString(c));
    }
    key(Qt::Key_Return, QStringLiteral("\r"));
    last = time;
}
