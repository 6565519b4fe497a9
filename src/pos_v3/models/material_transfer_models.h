/*
 * Describes the two requests and the shared answer of a material transfer. The first request sends
 * the lines for validation, the answer brings back a stock entry id, and the second request names
 * that entry without repeating the lines. The structs only hold data and pair JSON keys with
 * members; keeping the order of the calls is left to the caller.
 */
#pragma once

#include "api/json/json_model.h"
#include "api/models/titled_item.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

/// One line of a material transfer as it is sent.
struct MaterialRequestItemIn {
    QString itemCode;
    double qty = 0;
    // A plain string on the way out, whereas MaterialRequestItemOut gives a TitledItem, so a line
    // of an answer cannot be sent back without picking one value from it.
    std::optional<QString> pickingLocation;

    static auto jsonFields()
    {
        using M = MaterialRequestItemIn;
        return std::tuple{jsonField(u"item_code", &M::itemCode), jsonField(u"qty", &M::qty),
                          jsonField(u"picking_location", &M::pickingLocation)};
    }
    bool operator==(const MaterialRequestItemIn &) const = default;
};

/// The body of "validate_material_transfer"; "stock_entry" is the last validation's stock entry, if any.
struct ValidateMaterialRequestIn {
    QString materialRequest;
    QString posProfile;
    // Unset on a first validation; a later one can pass the stockEntryId of the previous answer
    // here.
    std::optional<QString> stockEntry;
    /// "Inward" or "Outward".
    QString transferType;
    QList<MaterialRequestItemIn> items;

    static auto jsonFields()
    {
        using M = ValidateMaterialRequestIn;
        return std::tuple{jsonField(u"material_request", &M::materialRequest),
                          jsonField(u"pos_profile", &M::posProfile), jsonField(u"stock_entry", &M::stockEntry),
                          jsonField(u"transfer_type", &M::transferType), jsonField(u"items", &M::items)};
    }
    bool operator==(const ValidateMaterialRequestIn &) const = default;
};

/// The body of "submit_material_transfer": a transfer is submitted only after a validation gave its stock entry.
struct SubmitMaterialTransferIn {
    QString materialRequest;
    QString posProfile;
    // Not optional, unlike in the validation request, so a caller that does not fill it is left
    // with an empty string, not an unset value.
    QString stockEntry;

    static auto jsonFields()
    {
        using M = SubmitMaterialTransferIn;
        return std::tuple{jsonField(u"material_request", &M::materialRequest),
                          jsonField(u"pos_profile", &M::posProfile), jsonField(u"stock_entry", &M::stockEntry)};
    }
    bool operator==(const SubmitMaterialTransferIn &) const = default;
};

/// One line of a validated or submitted transfer.
struct MaterialRequestItemOut {
    QString itemCode;
    double qty = 0;
    QString uom;
    std::optional<TitledItem> pickingLocation;
    std::optional<QString> scheduleDate;

    static auto jsonFields()
    {
        using M = MaterialRequestItemOut;
        return std::tuple{jsonField(u"item_code", &M::itemCode), jsonField(u"qty", &M::qty),
                          jsonField(u"uom", &M::uom), jsonField(u"picking_location", &M::pickingLocation),
                          jsonField(u"schedule_date", &M::scheduleDate)};
    }
    bool operator==(const MaterialRequestItemOut &) const = default;
};

/// The data of both material-transfer answers.
struct ValidateMaterialRequestOut {
    QString materialRequest;
    std::optional<QString> transferStatus;
    // The answer's key is "stock_entry_id", while both requests send the value as "stock_entry";
    // keep the two names apart when editing jsonFields().
    QString stockEntryId;
    QList<MaterialRequestItemOut> items;
    // May be unset even when the stock entry is there, so test it before opening the document.
    std::optional<QUrl> pdf;

    static auto jsonFields()
    {
        using M = ValidateMaterialRequestOut;
        return std::tuple{jsonField(u"material_request", &M::materialRequest),
                          jsonField(u"transfer_status", &M::transferStatus),
                          jsonField(u"stock_entry_id", &M::stockEntryId), jsonField(u"items", &M::items),
                          jsonField(u"pdf", &M::pdf)};
    }
    bool operator==(const ValidateMaterialRequestOut &) const = default;
};
