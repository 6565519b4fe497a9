#pragma once

#include "../entities/pos_profile_settings_entity.h"
#include "../pos_dao.h"

/**
 * @class POSProfileSettingsDAO
 * The settings rows of POS profiles, one per profile id.
 */
class POSProfileSettingsDAO : public POSDao
{
public:
    using POSDao::POSDao;

    [[nodiscard]] std::optional<POSProfileSettingsEntity> getById(const QString &posProfileId)
    {
        return connection().querySingle<POSProfileSettingsEntity>(
            QStringLiteral("SELECT * FROM POSProfileSettingsEntity WHERE posProfileId = ?1"), {posProfileId});
    }

    /// Inserts the row, or writes it over the stored row of the same profile (keeping its dbId).
    void saveProfileData(POSProfileSettingsEntity row)
    {
        connection().inTransaction([&] {
            if (const auto stored = getById(row.posProfileId)) {
                row.dbId = stored->dbId;
                update(row);
            } else {
                row.dbId.reset();
                insert(row, ConflictStrategy::Abort);
            }
        });
    }
};
