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
    format.format(static_cast<UDate>(date.toMSecsSinceEpoch()), result);
    return fromIcu(result);
}
