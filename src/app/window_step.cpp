/*
 * Gives the window its size, position and title before it is shown, so that it first appears in
 * its final place.
 */
#include "window_step.h"

#include <QQuickWindow>
#include <QScreen>

using namespace Qt::StringLiterals;

bool WindowStep::shouldGoFullScreen(const QStringList &arguments)
{
    return !arguments.contains(u"--no-fullscreen"_s, Qt::CaseSensitive);
}

void WindowStep::run(QQuickWindow &window, const QStringList &arguments)
{
    window.setMinimumSize(QSize(MinimumWidth, MinimumHeight));
    if (const QScreen *screen = window.screen()) {
        // Width and height are raised separately: a window of 300 × 900 becomes 400 × 900.
        const QSize size = window.size().expandedTo(window.minimumSize());
        QRect frame(QPoint(), size);
        frame.moveCenter(screen->availableGeometry().center());
        window.setGeometry(frame);
    }
    window.setTitle(u"VexaSell"_s);
    if (shouldGoFullScreen(arguments)) {
        window.showFullScreen();
    } else {
        window.show();
    }
}
