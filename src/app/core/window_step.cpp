#include "window_step.h"

#include <QQuickWindow>
#include <QScreen>

using namespace Qt::StringLiterals;

bool WindowStep::shouldGoFullScreen(const QStringList &arguments)
{
    return !arguments.contains(u"--no-fullscreen"_s, Qt::CaseSensitive);
}

QSize WindowStep::minimumSizeOn(const QSize &available)
{
    const QSize minimum(MinimumWidth, MinimumHeight);
    return available.isEmpty() ? minimum : minimum.boundedTo(available);
}

void WindowStep::run(QQuickWindow &window, const QStringList &arguments)
{
    const QScreen *screen = window.screen();
    window.setMinimumSize(minimumSizeOn(screen ? screen->availableGeometry().size() : QSize()));
    if (screen) {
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
