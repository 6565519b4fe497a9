/*
 * Mirrors the size of the window an object belongs to, or of the object itself if it is a window.
 * followWindow moves the size connections when the window changes, and update emits only when the
 * size really differs.
 */
#include "context_extensions.h"

ContextExtensions::ContextExtensions(QObject *parent)
    : QObject(parent)
{
    if (auto *item = qobject_cast<QQuickItem *>(parent)) {
        connect(item, &QQuickItem::windowChanged, this, &ContextExtensions::followWindow);
        // windowChanged reports later changes only, so a window the item already has must be
        // picked up here.
        followWindow(item->window());
    } else if (auto *window = qobject_cast<QQuickWindow *>(parent)) {
        followWindow(window);
    }
}

ContextExtensions *ContextExtensions::qmlAttachedProperties(QObject *object)
{
    return new ContextExtensions(object);
}

qreal ContextExtensions::pixelRatio() const
{
    return m_window ? m_window->devicePixelRatio() : 1.0;
}

void ContextExtensions::followWindow(QQuickWindow *window)
{
    if (m_window == window) {
        return;
    }
    if (m_window) {
        // Otherwise resizes of the old window would go on calling update.
        disconnect(m_window, nullptr, this, nullptr);
    }
    m_window = window;
    if (m_window) {
        connect(m_window, &QWindow::widthChanged, this, &ContextExtensions::update);
        connect(m_window, &QWindow::heightChanged, this, &ContextExtensions::update);
    }
    update();
}

void ContextExtensions::update()
{
    const QSizeF size = m_window ? QSizeF(m_window->size()) : QSizeF();
    if (size != m_measures.size) {
        m_measures.size = size;
        Q_EMIT changed();
    }
}
