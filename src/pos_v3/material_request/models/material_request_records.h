#pragma once

#include "api/models/titled_item.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>

class CartLine;
struct MaterialRequestDetailsItemOut;
struct MaterialRequestDetailsOut;
struct MaterialRequestItemOut;
struct ValidateMaterialRequestOut;

/// The values as QML reads a list of gadgets.
template<typename T>
[[nodiscard]] QVariantList variantList(const QList<T> &values)
{
    QVariantList list;
    for (const T &value : values) {
        list.append(QVariant::fromValue(value));
    }
    return list;
}

/// One row of a request list, as the server sent it.
struct MaterialRequest {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    /// @brief "Submitted", "Transferred", "Received", "Ordered", "Stopped", "Cancelled", … as received.
    Q_PROPERTY(QString status MEMBER status)
    /// @brief "In Transit", "Completed", … or empty.
    Q_PROPERTY(QString transferStatus MEMBER transferStatus)
    Q_PROPERTY(QString transferType MEMBER transferType)
    Q_PROPERTY(QString sourceWarehouse MEMBER sourceWarehouse)
    Q_PROPERTY(QString targetWarehouse MEMBER targetWarehouse)
    Q_PROPERTY(QString scheduleDate MEMBER scheduleDate)

public:
    QString id;
    QString status;
    QString transferStatus;
    QString transferType;
    QString sourceWarehouse;
    QString targetWarehouse;
    QString scheduleDate;

    bool operator==(const MaterialRequest &) const = default;
};

/**
 * @class MaterialRequestDetailsItem
 * One line of the opened request as the module handles it: the quantity beside the limit that the
 * line's quantity may not be raised above.
 */
struct MaterialRequestDetailsItem {
    Q_GADGET
    Q_PROPERTY(QString itemCode MEMBER itemCode)
    Q_PROPERTY(double quantity MEMBER quantity)
    /// @brief The unit of the quantity ("" without one).
    Q_PROPERTY(QString uom READ uomText)
    Q_PROPERTY(double price MEMBER price)
    Q_PROPERTY(double quantityLimit MEMBER quantityLimit)
    /// @brief The id of the chosen picking location ("" without one).
    Q_PROPERTY(QString pickingLocationId READ pickingLocationId)
    Q_PROPERTY(QString pickingLocationTitle READ pickingLocationTitle)
    /// @brief The quantity is below its limit.
    Q_PROPERTY(bool canIncrease READ canIncrease)

public:
    QString itemCode;
    double quantity = 0;
    std::optional<QString> uom;
    double price = 0;
    double quantityLimit = 0;
    std::optional<TitledItem> pickingLocation;

    /// The request's line; the stock quantity is the limit.
    [[nodiscard]] static MaterialRequestDetailsItem fromModel(const MaterialRequestDetailsItemOut &model);
    /// The cart line; it may not grow above its quantity.
    [[nodiscard]] static MaterialRequestDetailsItem fromCartLine(const CartLine &line);

    [[nodiscard]] QString uomText() const { return uom.value_or(QString()); }
    [[nodiscard]] QString pickingLocationId() const { return pickingLocation ? pickingLocation->id : QString(); }
    [[nodiscard]] QString pickingLocationTitle() const { return pickingLocation ? pickingLocation->title : QString(); }
    [[nodiscard]] bool canIncrease() const { return quantity < quantityLimit; }

    bool operator==(const MaterialRequestDetailsItem &) const = default;
};

/// One request opened for work. The answer's transaction date, target warehouse and stock entry stay behind.
struct MaterialRequestDetails {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString scheduleDate MEMBER scheduleDate)
    Q_PROPERTY(QString transferStatus MEMBER transferStatus)
    Q_PROPERTY(QString sourceWarehouse MEMBER sourceWarehouse)
    /// @brief The request's lines (MaterialRequestDetailsItem values).
    Q_PROPERTY(QVariantList items READ itemValues)

public:
    QString id;
    QString status;
    QString scheduleDate;
    QString transferStatus;
    QString sourceWarehouse;
    QList<MaterialRequestDetailsItem> items;

    [[nodiscard]] static MaterialRequestDetails fromModel(const MaterialRequestDetailsOut &model);
    [[nodiscard]] QVariantList itemValues() const { return variantList(items); }

    bool operator==(const MaterialRequestDetails &) const = default;
};

/// The warehouse names a POS profile may request from.
struct Warehouse {
    QStringList warehouses;

    bool operator==(const Warehouse &) const = default;
};

/// One line the server accepted in a validation.
struct MaterialRequestItem {
    QString itemCode;
    double quantity = 0;
    QString uom;
    std::optional<TitledItem> pickingLocation;

    [[nodiscard]] static MaterialRequestItem fromModel(const MaterialRequestItemOut &model);

    bool operator==(const MaterialRequestItem &) const = default;
};

/// A validation as the module keeps it: the stock entry that a submission sends back, and the accepted lines.
struct ValidateMaterialRequest {
    QString stockEntryId;
    QList<MaterialRequestItem> items;

    [[nodiscard]] static ValidateMaterialRequest fromModel(const ValidateMaterialRequestOut &model);

    bool operator==(const ValidateMaterialRequest &) const = default;
};
