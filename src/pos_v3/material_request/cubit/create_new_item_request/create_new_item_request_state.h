#pragma once

#include "pos_v3/material_request/models/material_request_enums.h"
#include "pos_v3/material_request/models/material_request_records.h"

#include <QString>
#include <QStringList>

#include <optional>

/**
 * @class CreateNewItemRequestState
 * What the new-request screens show of their state holder: the warehouse load, the chosen source
 * warehouse and schedule date, and the create request.
 */
struct CreateNewItemRequestState {
    Q_GADGET
    /// @brief Handed to the item list's auto-add switch.
    Q_PROPERTY(bool enableAutoAddToCart MEMBER enableAutoAddToCart)
    Q_PROPERTY(MaterialRequestEnums::MaterialRequestState getAllWarehouses MEMBER getAllWarehouses)
    Q_PROPERTY(QString getAllWarehousesErrorMessage READ warehousesErrorText)
    /// @brief The profile's warehouse names (none while they are not loaded).
    Q_PROPERTY(QStringList warehouseNames READ warehouseNames)
    /// @brief The chosen source warehouse ("" while none).
    Q_PROPERTY(QString selectedWarehouse MEMBER selectedWarehouse)
    /// @brief A warehouse is chosen: the field's clear button shows.
    Q_PROPERTY(bool hasSelectedWarehouse READ hasSelectedWarehouse)
    /// @brief The chosen schedule date, "yyyy-MM-dd" ("" while none).
    Q_PROPERTY(QString selectedDate MEMBER selectedDate)
    Q_PROPERTY(MaterialRequestEnums::MaterialRequestState createMaterialRequestStatus MEMBER createMaterialRequestStatus)
    Q_PROPERTY(QString createMaterialRequestErrorMessage READ createErrorText)
    /// @brief The request is being sent: the form takes no input.
    Q_PROPERTY(bool isCreating READ isCreating)
    /// @brief The warehouses could not be read: the screen shows only the message.
    Q_PROPERTY(bool warehousesFailed READ warehousesFailed)

public:
    bool enableAutoAddToCart = false;
    MaterialRequestState getAllWarehouses = MaterialRequestState::initial;
    std::optional<QString> getAllWarehousesErrorMessage;
    std::optional<Warehouse> warehouses;
    QString selectedWarehouse;
    QString selectedDate;
    MaterialRequestState createMaterialRequestStatus = MaterialRequestState::initial;
    std::optional<QString> createMaterialRequestErrorMessage;

    [[nodiscard]] QString warehousesErrorText() const { return getAllWarehousesErrorMessage.value_or(QString()); }
    [[nodiscard]] QStringList warehouseNames() const { return warehouses ? warehouses->warehouses : QStringList(); }
    [[nodiscard]] bool hasSelectedWarehouse() const { return !selectedWarehouse.isEmpty(); }
    [[nodiscard]] bool isCreating() const { return createMaterialRequestStatus == MaterialRequestState::loading; }
    [[nodiscard]] bool warehousesFailed() const { return getAllWarehouses == MaterialRequestState::failure; }
    [[nodiscard]] QString createErrorText() const { return createMaterialRequestErrorMessage.value_or(QString()); }

    bool operator==(const CreateNewItemRequestState &) const = default;
};
