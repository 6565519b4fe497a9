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

    /// "yyyy-MM-dd" in "en_US": dates sent to the server and shown in lists.
    [[nodiscard]] static QString asDate(const QDateTime &date);

    /// A "yyyy-MM-dd HH:mm:ss" UTC text shown in local time as "EEE, d MMM yyyy"; empty when unreadable.
    [[nodiscard]] static QString formatDeletionDateUtc(const QString &text);

    /// True when the calendar date of the second is the same as or later than that of the first, each
    /// taken in its own time zone; the time of day plays no part.
    [[nodiscard]] static bool isAfter(const QDateTime &first, const QDateTime &second);
};
