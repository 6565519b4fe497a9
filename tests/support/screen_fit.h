#pragma once

// Whether a screen fits its window: its primary actions where the user can reach them, its texts whole.

#include <QList>
#include <QPair>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QSignalSpy>
#include <QSize>
#include <QString>
#include <QStringList>

namespace ScreenFit
{
/// Whether the window drew a frame at its present size: the layouts of its items have run by then.
inline bool drawnAtItsSize(QQuickWindow &window)
{
    QSignalSpy drawn(&window, &QQuickWindow::frameSwapped);
    window.update();
    return drawn.wait(30000);
}

/// The windows every screen must fit: a full-screen 1366 × 768 display, a portrait one and the narrowest window.
inline const QList<QPair<QString, QSize>> &windowSizes()
{
    static const QList<QPair<QString, QSize>> sizes{{QStringLiteral("1366x768"), QSize(1366, 768)},
                                                    {QStringLiteral("720x1280"), QSize(720, 1280)},
                                                    {QStringLiteral("400x800"), QSize(400, 800)}};
    return sizes;
}

inline bool shown(const QQuickItem *item)
{
    return item->isVisible() && item->opacity() > 0 && item->width() > 0 && item->height() > 0;
}

/// The first shown item of that name under the item, the item itself included.
inline QQuickItem *findShown(QQuickItem *item, const QString &name)
{
    if (!item->isVisible()) {
        return nullptr;
    }
    if (item->objectName() == name && shown(item)) {
        return item;
    }
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findShown(child, name)) {
            return found;
        }
    }
    return nullptr;
}

/// A problem with each action: missing, or out of the user's reach. An action inside a Flickable counts as
/// reachable when it lies within the Flickable's content and the Flickable lies within the window.
inline QStringList unreachable(QQuickWindow &window, const QStringList &actions)
{
    const QRectF inWindow(QPointF(0, 0), window.size());
    const auto inside = [](const QRectF &outer, const QRectF &inner) {
        return inner.left() >= outer.left() - 0.5 && inner.top() >= outer.top() - 0.5
            && inner.right() <= outer.right() + 0.5 && inner.bottom() <= outer.bottom() + 0.5;
    };
    QStringList problems;
    for (const QString &name : actions) {
        QQuickItem *item = findShown(window.contentItem(), name);
        if (!item) {
            problems << name + QStringLiteral(": not shown");
            continue;
        }
        QQuickItem *area = item->parentItem();
        while (area && !area->inherits("QQuickFlickable")) {
            area = area->parentItem();
        }
        const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        bool reachable = inside(inWindow, rect);
        if (!reachable && area) {
            const QRectF areaRect = area->mapRectToScene(QRectF(0, 0, area->width(), area->height()));
            auto *content = area->property("contentItem").value<QQuickItem *>();
            const QRectF contentRect = content->mapRectToScene(
                QRectF(0, 0, qMax(content->width(), area->property("contentWidth").toReal()),
                       qMax(content->height(), area->property("contentHeight").toReal())));
            reachable = inside(inWindow, areaRect) && inside(contentRect, rect);
        }
        if (!reachable) {
            problems << QStringLiteral("%1: at %2,%3 %4x%5")
                            .arg(name)
                            .arg(rect.x())
                            .arg(rect.y())
                            .arg(rect.width())
                            .arg(rect.height());
        }
    }
    return problems;
}

/// The shown texts cut with an ellipsis, as "objectName: text" (the text alone when it has no name). The
/// placeholder of a narrow text field may be cut.
inline QStringList elidedTexts(QQuickItem *item)
{
    QStringList found;
    if (!shown(item)) {
        return found;
    }
    const bool placeholder = item->parentItem() && item->parentItem()->inherits("QQuickTextInput");
    if (item->inherits("QQuickText") && !placeholder && item->property("truncated").toBool()) {
        const QString text = item->property("text").toString();
        // The room it had and the room it needed, to find what squeezed it.
        found << (item->objectName().isEmpty() ? text : item->objectName() + QStringLiteral(": ") + text)
                     + QStringLiteral(" (%1 of %2 wide)").arg(item->width()).arg(item->implicitWidth());
    }
    for (QQuickItem *child : item->childItems()) {
        found << elidedTexts(child);
    }
    return found;
}
} // namespace ScreenFit
