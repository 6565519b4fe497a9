/*
 * Models the server's answers on stock, quick item information and picking locations. Each struct
 * lists its JSON keys with the members they belong to in jsonFields(), and the answer types nest
 * the smaller ones as lists, so reading an answer fills the whole tree. Calling code then takes
 * what it needs through small conversions to domain types or through a derived quantity.
 */
#pragma once

#include "api/json/json_model.h"
#include "item_models.h"
#include "pos_v3/domain_models/pos_transaction.h"

#include <QList>
#include <QString>

#include <optional>

/// The stock of one item in one warehouse.
struct WarehouseStockOut {
    // These defaults also describe an entry with no values: no warehouse name and zero quantities.
    QString warehouse;
    double qty = 0;
    double reservedQty = 0;
    double qtyInTransit = 0;
    double orderedQty = 0;

    // Filled by position, so the order must match the members of WarehouseStock. The four
    // quantities are all doubles, and swapping two of them would still compile.
    [[nodiscard]] WarehouseStock toDomainModel() const { return {warehouse, qty, reservedQty, qtyInTransit, orderedQty}; }
    static auto jsonFields()
    {
        using M = WarehouseStockOut;
        // The strings are the keys on the wire. A member can be renamed freely as long as its key
        // stays as it is.
        return std::tuple{jsonField(u"warehouse", &M::warehouse), jsonField(u"qty", &M::qty),
                          jsonField(u"reserved_qty", &M::reservedQty), jsonField(u"qty_in_transit", &M::qtyInTransit),
                          jsonField(u"ordered_qty", &M::orderedQty)};
    }
    bool operator==(const WarehouseStockOut &) const = default;
};

/// The stock of one item over the warehouses.
struct ItemStockOut {
    QString itemCode;
    // Read from its own key and not summed from warehouseStock, so nothing here makes the two
    // agree.
    double qty = 0;
    QList<WarehouseStockOut> warehouseStock;

    static auto jsonFields()
    {
        using M = ItemStockOut;
        return std::tuple{jsonField(u"item_code", &M::itemCode), jsonField(u"qty", &M::qty),
                          jsonField(u"warehouse_stock", &M::warehouseStock)};
    }
    bool operator==(const ItemStockOut &) const = default;
};

/// The data of "get_item_stock" (only read).
struct ItemListStockOut {
    QList<ItemStockOut> items;

    static auto jsonFields() { return std::tuple{jsonField(u"items", &ItemListStockOut::items)}; }
    bool operator==(const ItemListStockOut &) const = default;
};

/// Live information on one item.
struct ItemQuickInfoEntryOut {
    QString itemCode;
    double qty = 0;
    // A missing value counts as 0 in availableQty(): qty 10 with 4 reserved gives 6, and qty 10
    // without a reserved quantity gives 10. The result has no lower limit, so 2 in stock with 5
    // reserved gives -3.
    std::optional<double> reservedQty;
    std::optional<CodingOut> coding;
    bool applicableForOffer = false;

    /// The quantity that may be sold: in stock minus reserved.
    [[nodiscard]] double availableQty() const { return qty - reservedQty.value_or(0); }
    static auto jsonFields()
    {
        using M = ItemQuickInfoEntryOut;
        return std::tuple{jsonField(u"item_code", &M::itemCode), jsonField(u"qty", &M::qty),
                          jsonField(u"reserved_qty", &M::reservedQty), jsonField(u"coding", &M::coding),
                          jsonField(u"applicable_for_offer", &M::applicableForOffer)};
    }
    bool operator==(const ItemQuickInfoEntryOut &) const = default;
};

/// The data of "get_item_quick_info".
struct ItemQuickInfoOut {
    QList<ItemQuickInfoEntryOut> items;

    static auto jsonFields() { return std::tuple{jsonField(u"items", &ItemQuickInfoOut::items)}; }
    bool operator==(const ItemQuickInfoOut &) const = default;
};

/// One picking location with the quantity there.
struct LocationsOut {
    QString id;
    QString title;
    double qty = 0;

    // Carries the id and title by position; the quantity at the location is dropped.
    [[nodiscard]] TitledItem toTitledItem() const { return {id, title}; }
    static auto jsonFields()
    {
        return std::tuple{jsonField(u"id", &LocationsOut::id), jsonField(u"title", &LocationsOut::title),
                          jsonField(u"qty", &LocationsOut::qty)};
    }
    bool operator==(const LocationsOut &) const = default;
};

/// The data of both picking-location answers (only read).
struct PickingLocationOut {
    QList<LocationsOut> locations;

    static auto jsonFields() { return std::tuple{jsonField(u"locations", &PickingLocationOut::locations)}; }
    bool operator==(const PickingLocationOut &) const = default;
};
