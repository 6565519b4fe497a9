#pragma once

#include "controls/keyboard_shortcut.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// One row of the shortcut help: the key text as shown and the translation key of its action.
struct ShortcutHelpRow {
    QString keyText;
    QString actionKey;

    bool operator==(const ShortcutHelpRow &) const = default;
};

/**
 * @class ShortcutHelp
 * The help table of a screen's keyboard map. The screen derives the rows from the very table its keys
 * are matched against, so the help cannot drift from what the keys do. The help dialog shows the
 * translated headers, then each row's `keyText` unchanged beside `qsTr(actionKey)`:
 *
 *     ShortcutHelpTable { rows: screen.shortcutHelpRows }
 */
class ShortcutHelp : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// @brief The translation keys of the two column headers.
    Q_PROPERTY(QStringList headerKeys READ headerKeys CONSTANT)

public:
    using QObject::QObject;

    [[nodiscard]] static QStringList headerKeys();
    /// The keys as printed on a keyboard: "Shift + Alt + C", "Ctrl + ←", "Num +" (keypad).
    [[nodiscard]] static QString keyText(const KeyboardShortcut &shortcut);
    /// The rows for QML, each a map of "keyText" and "actionKey".
    [[nodiscard]] static QVariantList rowMaps(const QList<ShortcutHelpRow> &rows);
};
