#pragma once

#include <QDateTime>
#include <QString>

/**
 * The deletion moment as the server sends it ("yyyy-MM-dd HH:mm:ss" in UTC) is read as UTC everywhere
 * and shown and compared in local time, so the menu, the notices and the sign-out agree on one day.
 */
namespace AccountDeletionDates
{
/// True when the local calendar date of now is the deletion moment's local date or later; times of day
/// play no part. An unreadable text has not come.
[[nodiscard]] bool dayHasCome(const QString &willDeleteAt, const QDateTime &now);
/// The side menu's subtitle: "account_deletion_on_hint" with the moment in local time as
/// "EEE, d MMM yyyy '@' h:mm a" (the text as sent when unreadable).
[[nodiscard]] QString menuSubtitle(const QString &willDeleteAt);
/// The notice after a request: "account_deletion_on_hint" with the local date "EEE, d MMM yyyy".
[[nodiscard]] QString requestedNotice(const QString &willDeleteAt);
} // namespace AccountDeletionDates
