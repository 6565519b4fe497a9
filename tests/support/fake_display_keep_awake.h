#pragma once

#include "app/core/display_keep_awake.h"

#include <QString>

/// A display hold that only records whether it is held, and for what.
class FakeDisplayKeepAwake final : public DisplayKeepAwake
{
public:
    void acquire(const QString &reason) override
    {
        held = true;
        lastReason = reason;
        ++acquisitions;
    }
    void release() override { held = false; }

    bool held = false;
    int acquisitions = 0;
    QString lastReason;
};
