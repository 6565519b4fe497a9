#pragma once

#include "logging.h"

#include <QString>

#include <memory>
#include <optional>

/**
 * @class DisplayKeepAwake
 * Keeps the display from dimming or locking while a long run is watched, such as a master-data
 * download. Holds do not nest: one release() ends the hold.
 */
class DisplayKeepAwake
{
public:
    virtual ~DisplayKeepAwake() = default;

    /// Asks the desktop to keep the display on; the reason may be shown to the user.
    virtual void acquire(const QString &reason) = 0;
    /// The display may sleep again.
    virtual void release() = 0;
};

/**
 * @class ScreenSaverDisplayKeepAwake
 * The desktop's screen-saver inhibition over the session bus (org.freedesktop.ScreenSaver). Where the
 * desktop offers none, the hold does nothing. Calls never wait for the bus.
 */
class ScreenSaverDisplayKeepAwake final : public DisplayKeepAwake
{
public:
    ScreenSaverDisplayKeepAwake();
    ~ScreenSaverDisplayKeepAwake() override;
    ScreenSaverDisplayKeepAwake(const ScreenSaverDisplayKeepAwake &) = delete;
    ScreenSaverDisplayKeepAwake &operator=(const ScreenSaverDisplayKeepAwake &) = delete;

    void acquire(const QString &reason) override;
    void release() override;

private:
    struct Hold;
    /// The hold under way; the bus answers into it, so a release before the answer still ends it.
    std::shared_ptr<Hold> m_hold;
    Logger m_logger;
};
