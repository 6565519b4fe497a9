#pragma once

#include <QList>
#include <QString>

/// One translation key found in a source file.
struct UsedKey {
    QString key;
    QString file;
    int line = 0;

    bool operator==(const UsedKey &) const = default;
};

/// A source file to scan: its name (its folder scopes the wrappers found in it) and its text.
struct SourceText {
    QString name;
    QString text;
};

/**
 * Finds the translation keys that code uses, without building it:
 * - QML: the literals of qsTr(…), Localization.translate(…), valueOfFormat(…), QT_TR_NOOP(…);
 * - C++: the literals handed to translate, translated, valueOfFormat, valueOfLang or QT_TR_NOOP;
 *   to any function or named lambda that hands one of its parameters on to one of those (found to a
 *   fixed point, so wrappers of wrappers count; a wrapper counts in its own folder); and the literals
 *   a variable is made from when that variable is then handed on.
 * Comments are skipped. A key chosen apart from its lookup (kept in a table, a failure value, a
 * returned error) is written QT_TR_NOOP("key") where it is chosen, so that the scan finds it.
 */
[[nodiscard]] QList<UsedKey> scanTranslationKeys(const QList<SourceText> &sources);
