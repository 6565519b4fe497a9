/*
 * Forwards date formatting from QML to DateTimeHelper and turns the missing result for an
 * unreadable text into an empty string, which QML can show.
 */
#include "date_time_extensions.h"

#include "app/core/date_time_helper.h"

QString DateTimeExtensions::asFullDate(const QDateTime &dateTime)
{
    return DateTimeHelper::asFullDate(dateTime);
}

QString DateTimeExtensions::formatDate(const QDateTime &dateTime, const QString &pattern, bool localize)
{
    return DateTimeHelper::formatDate(dateTime, pattern, localize);
}

QString DateTimeExtensions::convertTimeStampToDate(const QString &text)
{
    return DateTimeHelper::convertTimeStampToDate(text).value_or(QString());
}
