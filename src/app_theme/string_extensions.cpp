/*
 * Stateless text functions for QML that compare in lower case, build initials, check e-mail
 * addresses and prepare texts for mixed reading directions.
 */
#include "string_extensions.h"

#include "app/core/app_localizations.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

bool StringExtensions::equalsIgnoreCase(const QString &text, const QString &other)
{
    return text.toLower() == other.toLower();
}

bool StringExtensions::containsIgnoreCase(const QString &text, const QString &other)
{
    return text.toLower().contains(other.toLower());
}

QString StringExtensions::linesToSpaces(const QString &text)
{
    QString result = text;
    return result.replace(u'\n', u"   "_s);
}

QString StringExtensions::getInitials(const QString &name)
{
    static const QRegularExpression blanks(u" +"_s);
    // Trimming also protects front() below: a leading blank would make the first word empty. "
    // Ali Omar Said " gives "AO".
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    QString initials;
    // mid stops at the end of the list, so a single word gives one initial.
    for (const QString &word : trimmed.split(blanks).mid(0, 2)) {
        initials.append(word.front());
    }
    return initials;
}

bool StringExtensions::hasMatch(const QString &text)
{
    // anchoredPattern ends at the very end: "$" would also accept a final line feed.
    static const QRegularExpression email(
        QRegularExpression::anchoredPattern(
            uR"((([^<>()[\]\\.,;:\s@"]+(\.[^<>()[\]\\.,;:\s@"]+)*)|(".+"))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,})))"_s),
        QRegularExpression::UseUnicodePropertiesOption);
    return email.match(text).hasMatch();
}

QString StringExtensions::asReadingParagraph(const QString &text)
{
    // One character of the Arabic script anywhere is enough. A text that already starts with the
    // mark gets no second one, so repeated calls are harmless.
    const bool arabic = std::ranges::any_of(text, [](QChar c) { return c.script() == QChar::Script_Arabic; });
    // The right-to-left mark sets the paragraph's direction without showing.
    return arabic && !text.startsWith(QChar(0x200F)) ? QChar(0x200F) + text : text;
}

QString StringExtensions::leftToRightNumber(const QString &text)
{
    // The leading :: selects the global function; without it this method would call itself
    // endlessly.
    return ::leftToRightNumber(text);
}
