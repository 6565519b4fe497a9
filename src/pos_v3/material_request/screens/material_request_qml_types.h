#pragma once

// The material-request holders the screens of this module bind to. Their library sits below the QML
// modules, so they are registered here as foreign types.

#include "pos_v3/material_request/cubit/create_new_item_request/create_new_item_request_cubit.h"
#include "pos_v3/material_request/cubit/get_material_requests/get_material_requests_cubit.h"
#include "pos_v3/material_request/widgets/picking_location_selection.h"

#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

struct GetMaterialRequestsCubitForeign {
    Q_GADGET
    QML_FOREIGN(GetMaterialRequestsCubit)
    QML_NAMED_ELEMENT(GetMaterialRequestsCubit)
    QML_UNCREATABLE("Made by the material-request list page")
};

struct CreateNewItemRequestCubitForeign {
    Q_GADGET
    QML_FOREIGN(CreateNewItemRequestCubit)
    QML_NAMED_ELEMENT(CreateNewItemRequestCubit)
    QML_UNCREATABLE("Made by the material-request pages")
};

struct PickingLocationSelectionForeign {
    Q_GADGET
    QML_FOREIGN(PickingLocationSelection)
    QML_NAMED_ELEMENT(PickingLocationSelection)
    QML_UNCREATABLE("Made by the material-request list holder for one line")
};
