#include "date_time_helper.h"

#include "app_localizations.h"
#include "icu_text.h"

#include <unicode/smpdtfmt.h>
#include <unicode/simpletz.h>

using namespace Qt::StringLiterals;

namespace
{
/// The pattern with its commas written as the Arabic comma, quoted text as it is.
QString withArabicCommas(const QString &pattern)
{
    QString written = pattern;
    bool quoted = false;
    for (QChar &c : written) {
        if (c == u'\'') {
            quoted = !quoted;
        } else if (c == u',' && !quoted) {
            c = QChar(0x060C);
        }
    }
    return written;
}
} // namespace

QString DateTimeHelper::formatDate(const QDateTime &date, const QString &pattern, bool localize)
{
    const AppLocalizations *localizations = AppLocalizations::instance();
    const bool arabic = localize && localizations && localizations->selectedLanguageCode() == "ar"_L1;
    return formatDateIn(date, pattern, arabic ? u"ar_SA"_s : u"en_US"_s);
}

QString DateTimeHelper::formatDateIn(const QDateTime &date, const QString &pattern, const QString &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    // "ar_SA" alone would count in the Hijri calendar, and write Arabic-Indic digits beside the amounts'
    // 0-9 on the same card.
    const QByteArray localeId = locale.toLatin1() + "@calendar=gregorian;numbers=latn";
    // A pattern's comma is punctuation of the text it writes: Arabic has its own.
    const bool arabic = locale.startsWith("ar"_L1);
    icu::SimpleDateFormat format(toIcu(arabic ? withArabicCommas(pattern) : pattern), icu::Locale(localeId.constData()),
                                 status);
    if (U_FAILURE(status)) {
        return {};
    }
    // Each date is shown in its own offset from UTC, as the caller holds it.
    format.adoptTimeZone(new icu::SimpleTimeZone(date.offsetFromUtc() * 1000, icu::UnicodeString(u"offset")));
    icu::UnicodeString result;
    format.format(static_cast<UDate>(date.toMSecsSinceEpoch()), result);
    return fromIcu(result);
}

QString DateTimeHelper::asDate(const QDateTime &date)
{
    return formatDate(date, u"yyyy-MM-dd"_s, false);
}

std::optional<QDateTime> DateTimeHelper::parseUtc(const QString &text)
{
    QDateTime utc = QDateTime::fromString(text.trimmed(), u"yyyy-MM-dd HH:mm:ss"_s);
    if (!utc.isValid()) {
        // Lenient: a date alone, or an ISO form, still names the day.
        utc = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    }
    if (!utc.isValid()) {
        return std::nullopt;
    }
    utc.setTimeSpec(Qt::UTC);
    return utc;
}

QString DateTimeHelper::formatDeletionDateUtc(const QString &text)
{
    const std::optional<QDateTime> utc = parseUtc(text);
    return utc ? formatDate(utc->toLocalTime(), u"EEE, d MMM yyyy"_s) : QString();
}

std::optional<QString> DateTimeHelper::convertTimeStampToDate(const QString &text)
{
    QString iso = text.trimmed();
    if (iso.size() > 10 && iso.at(10) == u' ') {
        iso[10] = u'T';
    }
    const QDateTime dateTime = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!dateTime.isValid()) {
        return std::nullopt;
    }
    const QDate date = dateTime.timeSpec() == Qt::LocalTime ? dateTime.date() : dateTime.toUTC().date();
    return date.toString(u"yyyy-MM-dd"_s);
}

QDateTime DateTimeHelper::dateTimeToZeroSeconds(const QDateTime &dateTime)
{
    const QTime time = dateTime.time();
    return QDateTime(dateTime.date(), QTime(time.hour(), time.minute()), Qt::LocalTime);
}

QDateTime DateTimeHelper::dateTimeToDateOnly(const QDateTime &dateTime)
{
    return QDateTime(dateTime.date(), QTime(0, 0), Qt::LocalTime);
}

bool DateTimeHelper::isAfterUtc(const QDateTime &first, const QDateTime &second)
{
    // Both in one zone: the calendar dates of two zones differ around midnight.
    return second.toUTC().date() >= first.toUTC().date();
}

QString DateTimeHelper::asFullDate(const QDateTime &dateTime)
{
    return formatDate(dateTime, u"EEE, d MMM yyyy"_s);
}
