#pragma once

#include "pos_v3/domain_models/pos_item.h"

#include <QList>
#include <QVariantList>

/// The items as the item dialogs' rows read them: "id", "title", "price" (the display price) and "quantity".
[[nodiscard]] QVariantList itemRows(const QList<POSItem> &items);
