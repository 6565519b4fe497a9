#pragma once

// Sales-side types the screens of this module bind to. Their libraries sit below the QML modules, so
// they are registered here as foreign types rather than in a module of their own.

#include "pos_v3/master_data/master_data_cubit.h"

#include <QtQml/qqmlregistration.h>

/// The master-data loader's state holder; whoever opens the loading screen makes it.
struct MasterDataCubitForeign {
    Q_GADGET
    QML_FOREIGN(MasterDataCubit)
    QML_NAMED_ELEMENT(MasterDataCubit)
    QML_UNCREATABLE("Made by the opener of the master-data loader")
};
