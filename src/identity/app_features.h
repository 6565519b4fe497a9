#pragma once

#include "identity/feature_out.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

/**
 * @class AppFeatures
 * The platform gate: which feature codes this client supports at all.
 */
class AppFeatures
{
public:
    /// Runs onSupported when the code is one of the platform's nine codes (exact text), else
    /// onNotSupported; returns whether it is supported.
    static bool checkPlatformFeature(const QString &code, const std::function<void()> &onSupported,
                                     const std::function<void()> &onNotSupported);
    /// The client's translation key of a platform feature's name ("return_item" for "VexaPOS_Returns");
    /// none for a code the platform does not support.
    [[nodiscard]] static std::optional<QString> titleKey(const QString &code);
    /// One feature per default code (none today), so the user's features are exactly the server's.
    [[nodiscard]] static QList<FeatureOut> getDefaultFeatures();
};
