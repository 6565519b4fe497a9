#pragma once

#include "pos_v3/material_request/cubit/material_request_rules.h"
#include "pos_v3/material_request/models/material_request_enums.h"
#include "pos_v3/material_request/models/material_request_records.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

/**
 * @class GetMaterialRequestsState
 * What the list and details screens show of their state holder: one status (with its failure's message)
 * per server operation, the opened request with the module's copy of its lines, the last validation,
 * and the lists' warehouse and schedule-date filters.
 */
struct GetMaterialRequestsState {
    Q_GADGET
    /// @brief The last page of a request list.
    Q_PROPERTY(MaterialRequestEnums::MaterialRequestState requestStatus MEMBER requestStatus)
    Q_PROPERTY(QString requestErrorMessage READ requestErrorText)
    Q_PROPERTY(MaterialRequestEnums::MaterialRequestType materialRequestType READ type)
    /// @brief The opened request's lines are in the cart.
    Q_PROPERTY(bool isRequestLoaded READ isRequestLoaded)
    /// @brief A request was opened (also while its lines are loading or failed).
    Q_PROPERTY(bool hasMaterialRequestDetails READ hasMaterialRequestDetails)
    Q_PROPERTY(MaterialRequestDetails materialRequestDetails READ details)
    Q_PROPERTY(MaterialRequestEnums::MaterialRequestState getMaterialRequestDetailsStatus MEMBER
                   getMaterialRequestDetailsStatus)
    Q_PROPERTY(QString getMaterialRequestDetailsErrorMessage READ detailsErrorText)
    /// @brief One MaterialRequestDetailsItem per cart line, in cart order.
    Q_PROPERTY(QVariantList materialRequestItems READ itemValues)
    Q_PROPERTY(MaterialRequestEnums::MaterialRequestState stopMaterialRequestStatus MEMBER stopMaterialRequestStatus)
    Q_PROPERTY(QString stopMaterialRequestErrorMessage READ stopErrorText)
    Q_PROPERTY(QString stopMaterialRequestId READ stoppingId)
    Q_PROPERTY(MaterialRequestEnums::MaterialRequestState endMaterialRequestStatus MEMBER endMaterialRequestStatus)
    Q_PROPERTY(QString endMaterialRequestErrorMessage READ endErrorText)
    Q_PROPERTY(MaterialRequestEnums::MaterialRequestState createMaterialTransferRequestStatus MEMBER
                   createMaterialTransferRequestStatus)
    Q_PROPERTY(QString createMaterialTransferRequestErrorMessage READ transferErrorText)
    Q_PROPERTY(MaterialRequestEnums::MaterialRequestState validateMaterialRequestStatus MEMBER
                   validateMaterialRequestStatus)
    Q_PROPERTY(QString validateMaterialRequestErrorMessage READ validateErrorText)
    /// @brief The stock entry of the last successful validation ("" before one).
    Q_PROPERTY(QString stockEntryId READ stockEntryId)
    /// @brief The lines passed a validation and have not changed since.
    Q_PROPERTY(bool isValidated MEMBER isValidated)
    /// @brief A transfer document is being downloaded and printed.
    Q_PROPERTY(bool isPrinting MEMBER isPrinting)
    /// @brief The lists' warehouse filter ("" without one).
    Q_PROPERTY(QString warehouse READ warehouseText)
    /// @brief The warehouse filter is set: its clear icon shows.
    Q_PROPERTY(bool hasWarehouseFilter READ hasWarehouseFilter)
    /// @brief The lists' schedule-date filter, "yyyy-MM-dd" ("" without one).
    Q_PROPERTY(QString scheduleDate READ scheduleDateText)
    /// @brief A request is being stopped: the list screen takes no input.
    Q_PROPERTY(bool isStopping READ isStopping)
    /// @brief The opened request is being read (or not yet asked for).
    Q_PROPERTY(bool detailsLoading READ detailsLoading)
    Q_PROPERTY(bool detailsFailed READ detailsFailed)
    /// @brief The opened request's lines may be added, changed, removed or edited.
    Q_PROPERTY(bool canEditLines READ canEditLines)
    /// @brief The opened request's lines take picking locations (inward requests).
    Q_PROPERTY(bool canChoosePickingLocation READ canChoosePickingLocation)

public:
    MaterialRequestState requestStatus = MaterialRequestState::initial;
    std::optional<QString> requestErrorMessage;
    std::optional<MaterialRequestType> materialRequestType;
    std::optional<MaterialRequestDetails> materialRequestDetails;
    MaterialRequestState getMaterialRequestDetailsStatus = MaterialRequestState::initial;
    std::optional<QString> getMaterialRequestDetailsErrorMessage;
    QList<MaterialRequestDetailsItem> materialRequestItems;
    MaterialRequestState stopMaterialRequestStatus = MaterialRequestState::initial;
    std::optional<QString> stopMaterialRequestErrorMessage;
    std::optional<QString> stopMaterialRequestId;
    MaterialRequestState endMaterialRequestStatus = MaterialRequestState::initial;
    std::optional<QString> endMaterialRequestErrorMessage;
    MaterialRequestState createMaterialTransferRequestStatus = MaterialRequestState::initial;
    std::optional<QString> createMaterialTransferRequestErrorMessage;
    MaterialRequestState validateMaterialRequestStatus = MaterialRequestState::initial;
    std::optional<ValidateMaterialRequest> validateMaterialRequestOut;
    std::optional<QString> validateMaterialRequestErrorMessage;
    bool isValidated = false;
    bool isPrinting = false;
    std::optional<QString> warehouse;
    std::optional<QString> scheduleDate;

    [[nodiscard]] MaterialRequestType type() const { return materialRequestType.value_or(MaterialRequestType::Inward); }
    [[nodiscard]] bool hasMaterialRequestDetails() const { return materialRequestDetails.has_value(); }
    [[nodiscard]] MaterialRequestDetails details() const { return materialRequestDetails.value_or(MaterialRequestDetails{}); }
    /// The opened request's lines are in the cart.
    [[nodiscard]] bool isRequestLoaded() const
    {
        return materialRequestDetails && getMaterialRequestDetailsStatus == MaterialRequestState::success;
    }
    [[nodiscard]] bool isStopping() const { return stopMaterialRequestStatus == MaterialRequestState::loading; }
    [[nodiscard]] bool detailsLoading() const
    {
        return getMaterialRequestDetailsStatus == MaterialRequestState::initial
            || getMaterialRequestDetailsStatus == MaterialRequestState::loading;
    }
    [[nodiscard]] bool detailsFailed() const { return getMaterialRequestDetailsStatus == MaterialRequestState::failure; }
    [[nodiscard]] bool canEditLines() const;
    [[nodiscard]] bool canChoosePickingLocation() const;
    /// The actions of the request `id` with these statuses, as far as the operations are.
    [[nodiscard]] MaterialRequestActions actionsFor(const QString &id, const QString &status,
                                                    const QString &transferStatus) const;

    [[nodiscard]] QString requestErrorText() const { return requestErrorMessage.value_or(QString()); }
    [[nodiscard]] QString detailsErrorText() const { return getMaterialRequestDetailsErrorMessage.value_or(QString()); }
    [[nodiscard]] QVariantList itemValues() const { return variantList(materialRequestItems); }
    [[nodiscard]] QString stopErrorText() const { return stopMaterialRequestErrorMessage.value_or(QString()); }
    [[nodiscard]] QString stoppingId() const { return stopMaterialRequestId.value_or(QString()); }
    [[nodiscard]] QString endErrorText() const { return endMaterialRequestErrorMessage.value_or(QString()); }
    [[nodiscard]] QString transferErrorText() const { return createMaterialTransferRequestErrorMessage.value_or(QString()); }
    [[nodiscard]] QString validateErrorText() const { return validateMaterialRequestErrorMessage.value_or(QString()); }
    [[nodiscard]] QString stockEntryId() const
    {
        return validateMaterialRequestOut ? validateMaterialRequestOut->stockEntryId : QString();
    }
    [[nodiscard]] QString warehouseText() const { return warehouse.value_or(QString()); }
    [[nodiscard]] bool hasWarehouseFilter() const { return warehouse && !warehouse->isEmpty(); }
    [[nodiscard]] QString scheduleDateText() const { return scheduleDate.value_or(QString()); }

    /// The statuses, for the transition log.
    [[nodiscard]] QString toString() const;
    bool operator==(const GetMaterialRequestsState &) const = default;
};
