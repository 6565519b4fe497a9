/*
 * Turns the server's UTC deletion text into a comparison of days and into localized sentences.
 */
#include "account_deletion_dates.h"

#include "app/core/app_localizations.h"
#include "app/core/date_time_helper.h"

using namespace Qt::StringLiterals;

// Both moments become local before their dates are taken. At UTC+2, "2024-05-01 22:30:00" is 00:30
// on 2 May, so this turns true at local midnight, half an hour before the moment itself.
bool AccountDeletionDates::dayHasCome(const QString &willDeleteAt, const QDateTime &now)
{
    const std::optional<QDateTime> moment = DateTimeHelper::parseUtc(willDeleteAt);
    return moment && now.toLocalTime().date() >= moment->toLocalTime().date();
}

QString AccountDeletionDates::menuSubtitle(const QString &willDeleteAt)
{
    const std::optional<QDateTime> moment = DateTimeHelper::parseUtc(willDeleteAt);
    const QString shown
        = moment ? DateTimeHelper::formatDate(moment->toLocalTime(), u"EEE, d MMM yyyy '@' h:mm a"_s) : willDeleteAt;
    return localizedFormat(u"account_deletion_on_hint"_s, {shown});
}

QString AccountDeletionDates::requestedNotice(const QString &willDeleteAt)
{
    return localizedFormat(u"account_deletion_on_hint"_s, {DateTimeHelper::formatDeletionDateUtc(willDeleteAt)});
}
