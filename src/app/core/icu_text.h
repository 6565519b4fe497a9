/*
 * Copies the UTF-16 units with an explicit length in both directions, so nothing is re-encoded and
 * embedded null characters survive.
 */
#pragma once

#include <QString>

#include <unicode/unistr.h>

/// Texts between Qt and ICU (both UTF-16).
inline icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t *>(text.utf16()), static_cast<int32_t>(text.size()));
}

inline QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}
