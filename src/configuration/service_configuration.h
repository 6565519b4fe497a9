#pragma once

#include <QString>

/**
 * @class ServiceConfiguration
 * What every request says about this client: its build number and version text, fixed at build time.
 * Dialogs and navigation reach the current screen through AppDialogs and Navigation, so no navigator
 * key is kept here.
 */
class ServiceConfiguration
{
public:
    /// The build number ("x-client-version").
    [[nodiscard]] static QString clientVersion();
    /// The version text ("x-client-semantic-version").
    [[nodiscard]] static QString clientSemanticVersion();
};
