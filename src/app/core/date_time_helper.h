#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

/**
 * @class DateTimeHelper
 * Dates formatted with CLDR date patterns ("yyyy-MM-dd", "EEE, d MMM yyyy", "h:mm a"): in "ar_SA" while
 * Arabic is selected, else in "en_US"; unlocalised formatting always uses "en_US". Dates are always
 * Gregorian with the digits 0-9 (and the locale's names), whatever calendar and digits the locale prefers,
 * so that a date and an amount side by side never mix digit systems; an Arabic date's commas are the
 * Arabic comma ("الاثنين، 1 يناير 2024").
 */
class DateTimeHelper
{
public:
    [[nodiscard]] static QString formatDate(const QDateTime &date, const QString &pattern, bool localize = true);
    /// Formats in the given ICU locale ("en_US", "ar_SA").
    [[nodiscard]] static QString formatDateIn(const QDateTime &date, const QString &pattern, const QString &locale);

    /// "yyyy-MM-dd" in "en_US": dates sent to the server and shown in lists.
    [[nodiscard]] static QString asDate(const QDateTime &date);

    /// A "yyyy-MM-dd HH:mm:ss" text (leniently also a date or an ISO form) read as UTC; none when unreadable.
    [[nodiscard]] static std::optional<QDateTime> parseUtc(const QString &text);
    /// A "yyyy-MM-dd HH:mm:ss" UTC text shown in local time as "EEE, d MMM yyyy"; empty when unreadable.
    [[nodiscard]] static QString formatDeletionDateUtc(const QString &text);

    /// The date of an ISO 8601 date or date-time as "yyyy-MM-dd": a text with a UTC mark or an offset
    /// gives its UTC date, one without gives its own date; none when the text is not a date.
    [[nodiscard]] static std::optional<QString> convertTimeStampToDate(const QString &text);
    /// A local date-time of the same year, month, day, hour and minute, at zero seconds.
    [[nodiscard]] static QDateTime dateTimeToZeroSeconds(const QDateTime &dateTime);
    /// A local date-time at midnight of the same year, month and day.
    [[nodiscard]] static QDateTime dateTimeToDateOnly(const QDateTime &dateTime);
    /// True when the calendar date of the second is the same as or later than that of the first, both
    /// taken in UTC; the time of day plays no part.
    [[nodiscard]] static bool isAfterUtc(const QDateTime &first, const QDateTime &second);
    /// "EEE, d MMM yyyy" in the selected language.
    [[nodiscard]] static QString asFullDate(const QDateTime &dateTime);
};
