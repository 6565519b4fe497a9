#pragma once

#include <QAccessible>
#include <QByteArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

/// What the widget view tests share: the accessibility interface of an item, a key press that lets the
/// view settle, and a snippet that places QML inside a root item (`root`) with counters to report to.
namespace WidgetViews
{
inline QAccessibleInterface *accessibleOf(QQuickItem *item)
{
    return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
}

inline void pressKey(QQuickWindow &window, Qt::Key key)
{
    QTest::keyClick(&window, key);
    QTest::qWait(20);
}

/// `body` inside an item as large as the window, with `clicks` (a number) and `reported` (a list).
inline QByteArray snippet(const QByteArray &body)
{
    return "import QtQuick\nimport QtQuick.Controls\nimport VexaSell.Core\nimport VexaSell.Widgets\n"
           "Item {\n id: root\n anchors.fill: parent\n property int clicks: 0\n property var reported: []\n"
        + body + "\n}";
}
} // namespace WidgetViews
