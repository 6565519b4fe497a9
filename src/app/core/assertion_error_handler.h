#pragma once

#include <QString>
#include <QStringList>

/**
 * @class AssertionErrorHandler
 * Two keyboard assertions of the toolkit are harmless: the toolkit error handler leaves them silent.
 */
class AssertionErrorHandler
{
public:
    [[nodiscard]] static const QStringList &ignoredAssertionTexts();
    /// True when the error text contains one of the ignored texts.
    [[nodiscard]] static bool shouldIgnore(const QString &exceptionText);
};
