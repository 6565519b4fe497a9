#pragma once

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
 * The fixed help table of the landscape sales screen's shortcuts (a text of its own, not derived from any
 * shortcut table). The help dialog shows the translated headers, then each row's `keyText` unchanged
 * beside `qsTr(actionKey)`:
 *
 *     Repeater { model: ShortcutHelp.rows; delegate: Row { Text { text: modelData.keyText } … } }
 */
class ShortcutHelp : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// @brief The translation keys of the two column headers.
    Q_PROPERTY(QStringList headerKeys READ headerKeys CONSTANT)
    /// @brief The rows in order, each a map of "keyText" and "actionKey".
    Q_PROPERTY(QVariantList rows READ rowMaps CONSTANT)

public:
    using QObject::QObject;

    [[nodiscard]] static QStringList headerKeys();
    [[nodiscard]] static QList<ShortcutHelpRow> rows();
    [[nodiscard]] static QVariantList rowMaps();
};
