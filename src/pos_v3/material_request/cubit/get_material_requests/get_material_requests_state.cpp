/*
 * Answers from the state's current fields what may be done with a request, and renders the
 * statuses as one line of text. Nothing is cached, and the lock and action decisions are delegated
 * to MaterialRequestRules. An unset request type counts as Inward in these decisions.
 */
#include "get_material_requests_state.h"

#include "enums/pos_enums.h"

using namespace Qt::StringLiterals;

bool GetMaterialRequestsState::canEditLines() const
{
    // The loaded check must come first: it short-circuits, so the optional details are not
    // dereferenced while empty.
    return isRequestLoaded()
        && !MaterialRequestRules::linesLocked(type(), materialRequestDetails->status, materialRequestDetails->transferStatus);
}

bool GetMaterialRequestsState::canChoosePickingLocation() const
{
    // The lock is not consulted, so a locked inward request refuses line edits yet still takes
    // locations.
    return isRequestLoaded() && type() == MaterialRequestType::Inward;
}

MaterialRequestActions GetMaterialRequestsState::actionsFor(const QString &id, const QString &status,
                                                            const QString &transferStatus) const
{
    // The stopping id is an empty string when none is set.
    const MaterialRequestRules::Progress progress{.validate = validateMaterialRequestStatus,
                                                  .stop = stopMaterialRequestStatus,
                                                  .end = endMaterialRequestStatus,
                                                  .transfer = createMaterialTransferRequestStatus,
                                                  .stoppingId = stoppingId(),
                                                  .isValidated = isValidated};
    return MaterialRequestRules::actions(type(), id, status, transferStatus, progress);
}

QString GetMaterialRequestsState::toString() const
{
    using PosEnums::enumName;
    // Filters and error messages are left out, so states differing only there give the same text.
    return u"GetMaterialRequestsState(list: "_s + enumName(requestStatus) + u", details: "_s
        + enumName(getMaterialRequestDetailsStatus) + u" "_s
        + (materialRequestDetails ? materialRequestDetails->id : u"none"_s) + u", lines: "_s
        + QString::number(materialRequestItems.size()) + u", validate: "_s + enumName(validateMaterialRequestStatus)
        + (isValidated ? u" (validated)"_s : QString()) + u", transfer: "_s
        + enumName(createMaterialTransferRequestStatus) + u", end: "_s + enumName(endMaterialRequestStatus)
        + u", stop: "_s + enumName(stopMaterialRequestStatus) + (isPrinting ? u", printing"_s : QString()) + u')';
}
