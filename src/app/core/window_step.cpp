/*
 * Sizes, titles and shows the main window. place() derives the minimum size and the geometry from
 * the screen and the current frame; run() calls it before showing, and once more if the frame
 * becomes known only later.
 */
#include "window_step.h"

#include <QQuickWindow>
#include <QScreen>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{
/// Bounds the window to the free area of its screen with the frame it has now.
void place(QQuickWindow &window)
{
    const QScreen *screen = window.screen();
    const QMargins frame = window.frameMargins();
    const QSize room = screen ? screen->availableGeometry().size().shrunkBy(frame) : QSize();
    // The minimum is set first because the placement below reads it back.
    window.setMinimumSize(WindowStep::minimumSizeOn(room));
    if (screen) {
        window.setGeometry(WindowStep::placementOn(window.size().expandedTo(window.minimumSize()),
                                                   screen->availableGeometry(), frame));
    }
}
} // namespace

bool WindowStep::shouldGoFullScreen(const QStringList &arguments)
{
    return !arguments.contains(u"--no-fullscreen"_s, Qt::CaseSensitive);
}

QSize WindowStep::minimumSizeOn(const QSize &available)
{
    const QSize minimum(MinimumWidth, MinimumHeight);
    // A 1366 × 768 area gives a minimum of 400 × 768.
    return available.isEmpty() ? minimum : minimum.boundedTo(available);
}

QRect WindowStep::placementOn(const QSize &wanted, const QRect &available, const QMargins &frame)
{
    // The frame counts towards the limit and is taken off again at the end: 1200 × 900 wanted on
    // 1024 × 768, with a frame of 30 on top and 4 elsewhere, gives 1016 × 734.
    QRect framed(QPoint(), wanted.grownBy(frame).boundedTo(available.size()));
    framed.moveCenter(available.center());
    return framed.marginsRemoved(frame);
}

void WindowStep::run(QQuickWindow &window, const QStringList &arguments)
{
    place(window);
    window.setTitle(u"VexaSell"_s);
    if (shouldGoFullScreen(arguments)) {
        window.showFullScreen();
        return;
    }
    window.show();
    if (window.frameMargins().isNull()) {
        // The frame is known once the window manager has framed the window, by its first drawn frame.
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&window, once] {
            // The handle is shared because it is filled in only after the lambda has been made.
            QObject::disconnect(*once);
            if (!window.frameMargins().isNull() && window.visibility() == QWindow::Windowed) {
                place(window);
            }
        }, Qt::QueuedConnection);
    }
}
