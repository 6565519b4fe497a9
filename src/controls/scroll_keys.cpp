/*
 * Scrolls a view by filtering the key events of one item: the target, or the view when no target
 * is set. The setters move the event filter whenever that item changes. eventFilter reads the
 * view's geometry by property name, lets scrolledTo work out the new position, and consumes the
 * key only if there is one.
 */
#include "scroll_keys.h"

#include <QKeyEvent>

#include <algorithm>

ScrollKeys::ScrollKeys(QObject *parent)
    : QObject(parent)
{
}

void ScrollKeys::listen(QQuickItem *from, QQuickItem *to)
{
    if (from == to) {
        return;
    }
    if (from) {
        from->removeEventFilter(this);
    }
    if (to) {
        to->installEventFilter(this);
    }
}

void ScrollKeys::setView(QQuickItem *view)
{
    if (m_view == view) {
        return;
    }
    // Taken before the member changes, since heard() depends on it. With a target set, both values
    // are the target and the filter stays put.
    QQuickItem *before = heard();
    m_view = view;
    listen(before, heard());
    Q_EMIT viewChanged();
}

void ScrollKeys::setTarget(QQuickItem *target)
{
    if (m_target == target) {
        return;
    }
    QQuickItem *before = heard();
    m_target = target;
    listen(before, heard());
    Q_EMIT targetChanged();
}

std::optional<qreal> ScrollKeys::scrolledTo(int key, Qt::KeyboardModifiers modifiers, const Extent &extent)
{
    const qreal last = extent.originY + extent.contentHeight - extent.height;
    // Arrow keys on the keypad carry KeypadModifier, so it does not count as a held modifier.
    const bool chord = (modifiers & ~Qt::KeyboardModifiers(Qt::KeypadModifier)).toInt() != 0;
    if (chord || last <= extent.originY) {
        return std::nullopt;
    }
    // A page keeps a line of the one before in sight.
    const qreal page = std::max(LineStep, extent.height - LineStep);
    qreal step = 0;
    switch (key) {
    case Qt::Key_Up:
        step = -LineStep;
        break;
    case Qt::Key_Down:
        step = LineStep;
        break;
    case Qt::Key_PageUp:
        step = -page;
        break;
    case Qt::Key_PageDown:
        step = page;
        break;
    default:
        return std::nullopt;
    }
    // With origin 0, content 1000 and height 400, last is 600 and a page 360; Page Down from 500
    // gives 860, held to 600.
    return std::clamp(extent.contentY + step, extent.originY, last);
}

bool ScrollKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_view || watched != heard() || event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    if (m_view == watched && m_view->hasActiveFocus() && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        return QObject::eventFilter(watched, event);
    }
    const Extent extent{m_view->property("contentY").toReal(), m_view->property("originY").toReal(),
                        m_view->property("contentHeight").toReal(), m_view->height()};
    const std::optional<qreal> top = scrolledTo(key->key(), key->modifiers(), extent);
    if (!top) {
        return QObject::eventFilter(watched, event);
    }
    // At an edge the clamped position equals the old one, yet the key is still consumed.
    m_view->setProperty("contentY", *top);
    event->accept();
    return true;
}
