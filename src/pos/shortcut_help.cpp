/*
 * Turns keyboard shortcuts into the texts and maps of the help table.
 */
#include "shortcut_help.h"

#include <QKeySequence>
#include <QVariantMap>

using namespace Qt::StringLiterals;

QStringList ShortcutHelp::headerKeys()
{
    return {u"shortcut"_s, u"shortcut_action"_s};
}

QString ShortcutHelp::keyText(const KeyboardShortcut &shortcut)
{
    // Modifiers are listed in this fixed order, whatever the shortcut, and the key comes last.
    QStringList parts;
    if (shortcut.control) {
        parts.append(u"Ctrl"_s);
    }
    if (shortcut.shift) {
        parts.append(u"Shift"_s);
    }
    if (shortcut.alt) {
        parts.append(u"Alt"_s);
    }
    QString key;
    switch (shortcut.key) {
    case Qt::Key_Left:
        key = u"\u2190"_s;
        break;
    case Qt::Key_Right:
        key = u"\u2192"_s;
        break;
    case Qt::Key_Up:
        key = u"\u2191"_s;
        break;
    case Qt::Key_Down:
        key = u"\u2193"_s;
        break;
    default:
        // PortableText keeps key names the same on every platform and in every language; the
        // arrows above get signs instead of names such as "Left".
        key = QKeySequence(shortcut.key).toString(QKeySequence::PortableText);
        break;
    }
    // The prefix joins the key before the parts are joined: Ctrl with the keypad's plus gives
    // "Ctrl + Num +".
    parts.append(shortcut.keypad ? u"Num "_s + key : key);
    return parts.join(u" + "_s);
}

QVariantList ShortcutHelp::rowMaps(const QList<ShortcutHelpRow> &rows)
{
    QVariantList maps;
    for (const ShortcutHelpRow &row : rows) {
        maps.append(QVariantMap{{u"keyText"_s, row.keyText}, {u"actionKey"_s, row.actionKey}});
    }
    return maps;
}
