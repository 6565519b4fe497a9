#pragma once

#include <QStringList>

class QQuickWindow;

/**
 * @class WindowStep
 * Prepares the desktop window once the first frame exists: minimum 400 × 800, centred, titled
 * "VexaSell", full screen unless started with the exact argument "--no-fullscreen", then shown.
 */
class WindowStep
{
public:
    static constexpr int MinimumWidth = 400;
    static constexpr int MinimumHeight = 800;

    [[nodiscard]] static bool shouldGoFullScreen(const QStringList &arguments);
    static void run(QQuickWindow &window, const QStringList &arguments);
};
