#pragma once

#include "../entities/pos_master_data_load_state_entity.h"
#include "../pos_dao.h"

/**
 * @class PosMasterDataLoadStateDao
 * Where the paged master-data downloads of each profile go on.
 */
class PosMasterDataLoadStateDao : public POSDao
{
public:
    using POSDao::POSDao;

    [[nodiscard]] std::optional<PosMasterDataLoadStateEntity> getByProfileId(const QString &posProfileId)
    {
        return connection().querySingle<PosMasterDataLoadStateEntity>(
            QStringLiteral("SELECT * FROM PosMasterDataLoadStateEntity WHERE posProfileId = ?1"), {posProfileId});
    }

    /// Replaces the profile's whole row.
    void save(const PosMasterDataLoadStateEntity &row) { insert(row, ConflictStrategy::Replace); }
};
