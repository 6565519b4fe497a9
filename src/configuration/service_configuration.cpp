/*
 * Turns two build macros, which must be string literals, into QStrings.
 */
#include "service_configuration.h"

QString ServiceConfiguration::clientVersion()
{
    return QStringLiteral(VEXA_BUILD_NUMBER);
}

QString ServiceConfiguration::clientSemanticVersion()
{
    return QStringLiteral(VEXA_VERSION);
}
