#pragma once

#include "api/json/json_model.h"
#include "api/models/titled_item.h"
#include "pos_v3/material_request/models/material_request_records.h"
#include "pos_v3/models/material_transfer_models.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The server's material-request messages, one field list each in the server's key order; the transfer
// messages (validation and submission) are in pos_v3/models/material_transfer_models.h.

/// The answer of "get_warehouses".
struct WarehousesResponseOut {
    QString posProfileId;
    QStringList warehouses;

    static auto jsonFields()
    {
        using M = WarehousesResponseOut;
        // The key is written apart from the member, so renaming a member leaves the message as it
        // is, while changing a key changes what is exchanged with the server.
        return std::tuple{jsonField(u"pos_profile_id", &M::posProfileId), jsonField(u"warehouses", &M::warehouses)};
    }
    // The profile id is left behind; the record holds the names alone.
    [[nodiscard]] Warehouse toDomain() const { return Warehouse{warehouses}; }
    bool operator==(const WarehousesResponseOut &) const = default;
};

/// One row of "get_material_requests".
struct MaterialRequestOut {
    QString id;
    QString status;
    QString transferStatus;
    QString transferType;
    QString sourceWarehouse;
    QString targetWarehouse;
    QString scheduleDate;

    static auto jsonFields()
    {
        using M = MaterialRequestOut;
        return std::tuple{jsonField(u"id", &M::id),
                          jsonField(u"status", &M::status),
                          jsonField(u"transfer_status", &M::transferStatus),
                          jsonField(u"transfer_type", &M::transferType),
                          jsonField(u"source_warehouse", &M::sourceWarehouse),
                          jsonField(u"target_warehouse", &M::targetWarehouse),
                          jsonField(u"schedule_date", &M::scheduleDate)};
    }
    [[nodiscard]] MaterialRequest toDomainModel() const
    {
        // The values are matched by position to the fields of MaterialRequest. All seven are
        // QString, so reordering the fields of that record without changing this line would still
        // compile and could put the source warehouse in the target's place.
        return {id, status, transferStatus, transferType, sourceWarehouse, targetWarehouse, scheduleDate};
    }
    bool operator==(const MaterialRequestOut &) const = default;
};

/// The answer of "get_material_requests".
struct MaterialRequestResponseOut {
    QList<MaterialRequestOut> materialRequests;

    static auto jsonFields() { return std::tuple{jsonField(u"material_requests", &MaterialRequestResponseOut::materialRequests)}; }
    bool operator==(const MaterialRequestResponseOut &) const = default;
};

/// One line of "get_material_request_details".
struct MaterialRequestDetailsItemOut {
    QString itemCode;
    QString itemName;
    // Becomes the price of the opened line.
    double priceListRate = 0;
    double qty = 0;
    // An optional keeps a missing unit apart from an empty one. The record carries the difference
    // on, and its uomText() shows both as "".
    std::optional<QString> uom;
    std::optional<QString> sourceWarehouse;
    std::optional<QString> targetWarehouse;
    std::optional<QString> image;
    QString description;
    // Becomes the limit for raising the line's quantity: with a qty of 3 and a stockQty of 5 the
    // line can still grow, with 5 and 5 it cannot.
    double stockQty = 0;
    std::optional<QString> scheduleDate;
    // Goes into the record whole, unlike the line's name, warehouses, image, description and
    // schedule date, which are not copied.
    std::optional<TitledItem> pickingLocation;

    static auto jsonFields()
    {
        using M = MaterialRequestDetailsItemOut;
        // The member pointers carry the types, so a member must be made optional in its
        // declaration, not here.
        return std::tuple{jsonField(u"item_code", &M::itemCode),
                          jsonField(u"item_name", &M::itemName),
                          jsonField(u"price_list_rate", &M::priceListRate),
                          jsonField(u"qty", &M::qty),
                          jsonField(u"uom", &M::uom),
                          jsonField(u"source_warehouse", &M::sourceWarehouse),
                          jsonField(u"target_warehouse", &M::targetWarehouse),
                          jsonField(u"image", &M::image),
                          jsonField(u"description", &M::description),
                          jsonField(u"stock_qty", &M::stockQty),
                          jsonField(u"schedule_date", &M::scheduleDate),
                          jsonField(u"picking_location", &M::pickingLocation)};
    }
    // Quantities and rates are compared exactly, so a qty computed as 0.1 + 0.2 does not equal
    // 0.3.
    bool operator==(const MaterialRequestDetailsItemOut &) const = default;
};

/// The answer of "get_material_request_details".
struct MaterialRequestDetailsOut {
    QString id;
    QString status;
    QString transferStatus;
    QString transactionDate;
    // The opened request's source warehouse is taken from this default, not from the lines.
    QString defaultSourceWarehouse;
    QString defaultTargetWarehouse;
    QString scheduleDate;
    std::optional<QString> stockEntryId;
    QList<MaterialRequestDetailsItemOut> items;

    static auto jsonFields()
    {
        using M = MaterialRequestDetailsOut;
        return std::tuple{jsonField(u"id", &M::id),
                          jsonField(u"status", &M::status),
                          jsonField(u"transfer_status", &M::transferStatus),
                          jsonField(u"transaction_date", &M::transactionDate),
                          jsonField(u"default_source_warehouse", &M::defaultSourceWarehouse),
                          jsonField(u"default_target_warehouse", &M::defaultTargetWarehouse),
                          jsonField(u"schedule_date", &M::scheduleDate),
                          jsonField(u"stock_entry_id", &M::stockEntryId),
                          jsonField(u"items", &M::items)};
    }
    // Returns a separate record, so later edits of its lines leave this answer unchanged.
    [[nodiscard]] MaterialRequestDetails toDomain() const { return MaterialRequestDetails::fromModel(*this); }
    bool operator==(const MaterialRequestDetailsOut &) const = default;
};

/// The answer of "create_material_request" and "stop_material_request".
struct MaterialTransactionOut {
    // The three values are optional, so a reader must test for one before using it; dereferencing
    // an empty optional is undefined behaviour.
    std::optional<QString> materialRequest;
    std::optional<QString> transferStatus;
    std::optional<QString> stockEntryId;

    static auto jsonFields()
    {
        using M = MaterialTransactionOut;
        return std::tuple{jsonField(u"material_request", &M::materialRequest),
                          jsonField(u"transfer_status", &M::transferStatus),
                          jsonField(u"stock_entry_id", &M::stockEntryId)};
    }
    bool operator==(const MaterialTransactionOut &) const = default;
};

/// One line of a new request. The quantity keeps its fraction (a whole quantity travels as an integer).
struct MaterialRequestInputItem {
    QString itemCode;
    double qty = 0;

    static auto jsonFields()
    {
        using M = MaterialRequestInputItem;
        // A new line travels as code and quantity alone; a unit, price or picking location chosen
        // for it has no key here.
        return std::tuple{jsonField(u"item_code", &M::itemCode), jsonField(u"qty", &M::qty)};
    }
    bool operator==(const MaterialRequestInputItem &) const = default;
};

/// The body of "create_material_request".
struct CreateMaterialRequestInputModel {
    QString posProfileId;
    // One source warehouse covers the whole request, as the lines name none of their own.
    QString defaultSourceWarehouse;
    QList<MaterialRequestInputItem> items;
    /// "yyyy-MM-dd".
    QString scheduleDate;

    static auto jsonFields()
    {
        using M = CreateMaterialRequestInputModel;
        // The date travels as plain text and is not checked here, so the caller formats it first;
        // MaterialRequestRules::dateText() gives the expected form.
        return std::tuple{jsonField(u"pos_profile_id", &M::posProfileId),
                          jsonField(u"default_source_warehouse", &M::defaultSourceWarehouse),
                          jsonField(u"items", &M::items), jsonField(u"schedule_date", &M::scheduleDate)};
    }
    bool operator==(const CreateMaterialRequestInputModel &) const = default;
};
