/*
 * Formats dates through ICU and compares calendar days. The formatting methods all end in
 * formatDateIn(), which builds a formatter for the pattern and locale on each call and returns
 * empty text if ICU rejects them; formatDate() picks the locale from the selected language.
 */
#include "date_time_helper.h"

#include "app_localizations.h"

#include <unicode/smpdtfmt.h>
#include <unicode/simpletz.h>
#include <unicode/unistr.h>

using namespace Qt::StringLiterals;

namespace
{
icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t *>(text.utf16()), static_cast<int32_t>(text.size()));
}

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}
} // namespace

QString DateTimeHelper::formatDate(const QDateTime &date, const QString &pattern, bool localize)
{
    const AppLocalizations *localizations = AppLocalizations::instance();
    // With no localizations object yet, the text comes out in English.
    const bool arabic = localize && localizations && localizations->selectedLanguageCode() == "ar"_L1;
    return formatDateIn(date, pattern, arabic ? u"ar_SA"_s : u"en_US"_s);
}

QString DateTimeHelper::formatDateIn(const QDateTime &date, const QString &pattern, const QString &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(toIcu(pattern), icu::Locale(locale.toLatin1().constData()), status);
    if (U_FAILURE(status)) {
        return {};
    }
    // Each date is shown in its own offset from UTC, as the caller holds it.
    format.adoptTimeZone(new icu::SimpleTimeZone(date.offsetFromUtc() * 1000, icu::UnicodeString(u"offset")));
    icu::UnicodeString result;
    // ICU takes the instant as UTC milliseconds, and the zone set above restores the date's own
    // clock time; an offset of +03:00 is 10800 s, passed as 10800000 ms.
    format.format(static_cast<UDate>(date.toMSecsSinceEpoch()), result);
    return fromIcu(result);
}

QString DateTimeHelper::asDate(const QDateTime &date)
{
    return formatDate(date, u"yyyy-MM-dd"_s, false);
}

QString DateTimeHelper::formatDeletionDateUtc(const QString &text)
{
    QDateTime utc = QDateTime::fromString(text.trimmed(), u"yyyy-MM-dd HH:mm:ss"_s);
    if (!utc.isValid()) {
        // Lenient: a date alone, or an ISO form, still names the day.
        utc = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    }
    if (!utc.isValid()) {
        return {};
    }
    // This relabels the parsed clock time as UTC without shifting it, so it must come before
    // toLocalTime(). At +03:00, 22:30 then falls on the next day.
    utc.setTimeSpec(Qt::UTC);
    return formatDate(utc.toLocalTime(), u"EEE, d MMM yyyy"_s);
}

bool DateTimeHelper::isAfter(const QDateTime &first, const QDateTime &second)
{
    const QDate a = first.date();
    const QDate b = second.date();
    // The larger unit decides first; months count only within one year, and days only within one
    // month.
    if (b.year() != a.year()) {
        return b.year() > a.year();
    }
    if (b.month() != a.month()) {
        return b.month() > a.month();
    }
    return b.day() >= a.day();
}
