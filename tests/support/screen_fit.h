#pragma once

// Whether a screen fits its window: its primary actions where the user can reach them, its texts whole and
// clear of scroll bars.

#include <QList>
#include <QLocale>
#include <QPair>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QSignalSpy>
#include <QSize>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace ScreenFit
{
/// Saves the window as "<name>-<language>.png" in the folder VEXA_SCREENSHOT_DIR names, when it names one.
/// Numbered in the order they are taken, so that a screen shown twice keeps both.
inline void saveScreenshot(QQuickWindow &window, const QString &name)
{
    static int taken = 0;
    const QString folder = qEnvironmentVariable("VEXA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        window.grabWindow().save(QStringLiteral("%1/%2-%3-%4.png")
                                     .arg(folder)
                                     .arg(++taken, 3, 10, QChar(u'0'))
                                     .arg(name, QLocale().name()));
    }
}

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

/// "name: at x,y wxh", a control's place in the window.
inline QString placed(const QString &name, const QRectF &rect)
{
    return QStringLiteral("%1: at %2,%3 %4x%5").arg(name).arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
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
            problems << placed(name, rect);
        }
    }
    return problems;
}

/// No popup of the window (dialog, sheet, menu) is still opening or closing.
inline bool popupsSettled(const QQuickWindow &window)
{
    const QList<QObject *> objects = window.findChildren<QObject *>();
    return std::ranges::none_of(objects, [](const QObject *object) {
        return object->inherits("QQuickPopup") && object->property("visible").toBool()
            && !object->property("opened").toBool();
    });
}

/// A problem with each control that must be in sight without scrolling: missing, or not wholly inside the
/// window and every clipping area round it.
inline QStringList outOfSight(QQuickWindow &window, const QStringList &controls)
{
    QStringList problems;
    for (const QString &name : controls) {
        QQuickItem *item = findShown(window.contentItem(), name);
        if (!item) {
            problems << name + QStringLiteral(": not shown");
            continue;
        }
        const auto holds = [](const QRectF &outer, const QRectF &inner) {
            return outer.adjusted(-0.5, -0.5, 0.5, 0.5).contains(inner);
        };
        const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        bool inSight = holds(QRectF(QPointF(0, 0), window.size()), rect);
        for (QQuickItem *area = item->parentItem(); inSight && area; area = area->parentItem()) {
            inSight = !area->clip() || holds(area->mapRectToScene(QRectF(0, 0, area->width(), area->height())), rect);
        }
        if (!inSight) {
            problems << placed(name, rect);
        }
    }
    return problems;
}

/// The shown texts, fields and signs (a suffix, a list's arrow) that a scroll bar with something to scroll
/// lies over, as "objectName: text" (the class when it has no name).
inline QStringList coveredByScrollBars(QQuickItem *root)
{
    QStringList covered;
    QList<QQuickItem *> bars;
    const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (!shown(item)) {
            return;
        }
        if (item->inherits("QQuickScrollBar") && item->property("size").toReal() < 1.0) {
            bars << item;
        }
        for (QQuickItem *child : item->childItems()) {
            collect(child);
        }
    };
    collect(root);
    for (QQuickItem *bar : std::as_const(bars)) {
        const QRectF barRect = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
        // The bar's Flickable, or the ScrollView that holds it.
        QQuickItem *area = bar->parentItem();
        const std::function<void(QQuickItem *)> check = [&](QQuickItem *item) {
            if (!shown(item) || item == bar) {
                return;
            }
            const bool text = item->inherits("QQuickText") || item->inherits("QQuickTextInput");
            const bool sign = text || item->inherits("QQuickImage");
            const bool blank = text && item->property("text").toString().isEmpty();
            if (sign && !blank) {
                const QRectF drawn = item->mapRectToScene(item->boundingRect());
                if (drawn.intersects(barRect)) {
                    const QString shownText = item->property("text").toString();
                    covered << (item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                                             : item->objectName())
                            + (shownText.isEmpty() ? QString() : QStringLiteral(": ") + shownText);
                }
            }
            for (QQuickItem *child : item->childItems()) {
                check(child);
            }
        };
        for (QQuickItem *child : area ? area->childItems() : QList<QQuickItem *>()) {
            check(child);
        }
    }
    return covered;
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
