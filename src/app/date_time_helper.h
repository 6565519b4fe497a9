#pragma once

#include <QDateTime>
#include <QString>

/**
 * @class DateTimeHelper
 * Dates formatted with CLDR date patterns ("yyyy-MM-dd", "EEE, d MMM yyyy", "h:mm a"): in "ar_SA" while
 * Arabic is selected, else in "en_US"; unlocalised formatting always uses "en_US".
 */
class DateTimeHelper
{
public:
    [[nodiscard]] static QString formatDate(const QDateTime &date, const QString &pattern, bool localize = true);
    /// Formats in the given ICU locale ("en_US", "ar_SA").
    [[nodiscard]] static QString formatDateIn(const QDateTime &date, const QString &pattern, const QString &locale);
};
