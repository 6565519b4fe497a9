#pragma once

// Keys as a hand presses and lets them go.

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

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
