/*
 * Turns items into one keyed map each, in the order given. The alternatives and variants states
 * share these keys, so renaming one affects both.
 */
#include "item_rows.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

QVariantList itemRows(const QList<POSItem> &items)
{
    QVariantList rows;
    rows.reserve(items.size());
    for (const POSItem &item : items) {
        rows.append(QVariantMap{{u"id"_s, item.id},
                                {u"title"_s, item.title},
                                {u"price"_s, item.displayPrice()},
                                {u"quantity"_s, item.quantity}});
    }
    return rows;
}
