#pragma once

// Numbers as the keyboard of the client's language types them.

#include <QString>

/// The number as an Arabic keyboard types it: Arabic-Indic digits and the Arabic decimal separator "٫".
inline QString arabicKeyboardNumber(const QString &western)
{
    QString typed;
    for (const QChar c : western) {
        if (c.isDigit()) {
            typed += QChar(0x0660 + c.digitValue());
        } else {
            typed += c == u'.' ? QChar(0x066B) : c;
        }
    }
    return typed;
}

/// The number as a user of the language types it: with the Arabic keyboard's digits in Arabic.
inline QString typedIn(const QString &language, const QString &western)
{
    return language == QLatin1String("ar") ? arabicKeyboardNumber(western) : western;
}
