/*
 * Recognises errors to be left silent by searching the text for either of two fixed fragments, at
 * any position and with upper and lower case distinguished.
 */
#include "assertion_error_handler.h"

using namespace Qt::StringLiterals;

const QStringList &AssertionErrorHandler::ignoredAssertionTexts()
{
    static const QStringList texts{
        u"Attempted to send a key down event when no keys are in keysPressed"_s,
        u"keysPressed.isNotEmpty"_s,
    };
    return texts;
}

bool AssertionErrorHandler::shouldIgnore(const QString &exceptionText)
{
    for (const auto &text : ignoredAssertionTexts()) {
        if (exceptionText.contains(text)) {
            return true;
        }
    }
    return false;
}
