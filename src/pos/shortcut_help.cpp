#include "shortcut_help.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

QStringList ShortcutHelp::headerKeys()
{
    return {u"shortcut"_s, u"shortcut_action"_s};
}

QList<ShortcutHelpRow> ShortcutHelp::rows()
{
    return {
        {u"Alt + N"_s, u"create_new_transaction"_s},
        {u"Alt + C"_s, u"pos_checkout_landscape"_s},
        {u"Alt +V"_s, u"validate"_s},
        {u"Alt + P"_s, u"printer"_s},
        {u"Ctrl + S"_s, u"hold_invoice"_s},
        {u"Ctrl + H"_s, u"all_held_transactions"_s},
        {u"Delete"_s, u"delete_selected_item"_s},
        {u"Backspace"_s, u"back_to_previous_screen"_s},
        {u"Alt + M"_s, u"create_new_customer"_s},
        {u"Alt + S"_s, u"select_customer"_s},
        {u"Alt + I"_s, u"show_customer_info"_s},
        {u"Alt + F"_s, u"request_search_focus"_s},
        {u"Alt + T"_s, u"select_item"_s},
        {u"Alt + D"_s, u"add_discount"_s},
        {u"Ctrl + V"_s, u"change_view"_s},
        {u"+/-"_s, u"increase_decrease_item_quantity"_s},
        {u"Ctrl + \u2191/\u2193"_s, u"scroll_item_list"_s},
        {u"Ctrl + \u2190/\u2192"_s, u"toggle_between_item_list_and_cart"_s},
        {u"Alt + ?"_s, u"open_quick_help"_s},
    };
}

QVariantList ShortcutHelp::rowMaps()
{
    QVariantList maps;
    for (const ShortcutHelpRow &row : rows()) {
        maps.append(QVariantMap{{u"keyText"_s, row.keyText}, {u"actionKey"_s, row.actionKey}});
    }
    return maps;
}
