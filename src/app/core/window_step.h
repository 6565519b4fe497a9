#pragma once

#include <QSize>
#include <QStringList>

class QQuickWindow;

/**
 * @class WindowStep
 * Prepares the desktop window once the first frame exists: minimum 400 × 800 (no more than the screen offers,
 * so that a full-screen window on a 768-high display is 768 high), centred, titled "VexaSell", full screen
 * unless started with the exact argument "--no-fullscreen", then shown.
 */
class WindowStep
{
public:
    static constexpr int MinimumWidth = 400;
    static constexpr int MinimumHeight = 800;

    [[nodiscard]] static bool shouldGoFullScreen(const QStringList &arguments);
    /// The window's minimum on a screen whose free area has that size (none known: empty).
    [[nodiscard]] static QSize minimumSizeOn(const QSize &available);
    static void run(QQuickWindow &window, const QStringList &arguments);
};
