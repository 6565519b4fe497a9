#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/**
 * @class DateTimeExtensions
 * Date texts for QML, with CLDR patterns through ICU (Gregorian; Arabic names and digits while Arabic is
 * selected). A binding that must follow a language change names the language too:
 *
 *     text: AppLocalizations.selectedLanguageCode, DateTimeExtensions.asFullDate(shift.openedAt)
 */
class DateTimeExtensions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// "EEE, d MMM yyyy" in the selected language ("Wed, 5 Mar 2025").
    Q_INVOKABLE static QString asFullDate(const QDateTime &dateTime);
    /// Any CLDR pattern; unlocalised texts are in "en_US".
    Q_INVOKABLE static QString formatDate(const QDateTime &dateTime, const QString &pattern, bool localize = true);
    /// The "yyyy-MM-dd" date of an ISO 8601 text; empty when the text is not a date.
    Q_INVOKABLE static QString convertTimeStampToDate(const QString &text);
};
