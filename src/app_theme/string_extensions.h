#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/**
 * @class StringExtensions
 * Text helpers shared by the screens; QML calls them on the singleton:
 * `StringExtensions.getInitials(customer.name)`, `StringExtensions.hasMatch(email)`.
 */
class StringExtensions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// Equal once both are in lower case.
    Q_INVOKABLE static bool equalsIgnoreCase(const QString &text, const QString &other);
    /// The text in lower case contains the other in lower case.
    Q_INVOKABLE static bool containsIgnoreCase(const QString &text, const QString &other);
    /// Every line feed replaced by three blanks.
    Q_INVOKABLE static QString linesToSpaces(const QString &text);
    /// The first characters of the first two blank-separated words, case kept; empty for a blank text.
    Q_INVOKABLE static QString getInitials(const QString &name);
    /// True when the whole text is an e-mail address (the customer form's rule).
    Q_INVOKABLE static bool hasMatch(const QString &text);
    /// A text with Arabic letters marked to read right to left even when it starts with a Latin name or
    /// a number ("SINV-1 موجود…"), so that its closing punctuation ends the Arabic sentence; any other
    /// text as it is.
    Q_INVOKABLE static QString asReadingParagraph(const QString &text);
    /// A number with a sign or a phone number ("+966") that reads with its sign in front in both text
    /// directions (leftToRightNumber); any other text as it is.
    Q_INVOKABLE static QString leftToRightNumber(const QString &text);
};
