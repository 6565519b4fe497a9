#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QStringList>

class QQuickWindow;

/**
 * @class WindowStep
 * Prepares the desktop window once the first frame exists: minimum 400 × 800 (no more than the screen offers,
 * so that a full-screen window on a 768-high display is 768 high), placed inside the screen's free area with
 * its frame, titled "VexaSell", full screen unless started with the exact argument "--no-fullscreen", then
 * shown. The window system tells the frame only once the window is shown: the window is placed again then.
 */
class WindowStep
{
public:
    static constexpr int MinimumWidth = 400;
    static constexpr int MinimumHeight = 800;

    [[nodiscard]] static bool shouldGoFullScreen(const QStringList &arguments);
    /// The window's minimum on a screen whose free area has that size (none known: empty).
    [[nodiscard]] static QSize minimumSizeOn(const QSize &available);
    /// The window's geometry (inside its frame) on a screen whose free area is `available`: the size it
    /// wants, no bigger than the area holds with the frame, centred there with the frame inside.
    [[nodiscard]] static QRect placementOn(const QSize &wanted, const QRect &available, const QMargins &frame);
    static void run(QQuickWindow &window, const QStringList &arguments);
};
