#pragma once

#include "master_data_cache.h"
#include "pos_v3/database/entities/pos_master_data_load_state_entity.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/domain_models/pos_profile_data.h"

#include <QList>
#include <QString>

#include <memory>

/**
 * @class POSCacheClient
 * Writes one loader run's downloads into the site's database and keeps each profile's page positions.
 * Serials name their items, which the profile data arrives before: serials of items not yet stored are
 * held for the run and stored right after the page that brings their items, so a first load on an empty
 * database keeps every serial. A profile without a receipt format stores none and yields a notice.
 */
class POSCacheClient : public MasterDataCache
{
public:
    explicit POSCacheClient(std::shared_ptr<POSDatabaseController> dbController);

    QCoro::Task<std::optional<QString>> getNextItemPageId(QString profileId) override;
    QCoro::Task<std::optional<QString>> getNextCustomerPageId(QString profileId) override;
    QCoro::Task<std::optional<QString>> getNextItemPricePageId(QString profileId) override;
    QCoro::Task<std::optional<QString>> getNextTemplatePageId(QString profileId) override;
    QCoro::Task<> setNextItemPageId(QString profileId, std::optional<QString> page) override;
    QCoro::Task<> setNextCustomerPageId(QString profileId, std::optional<QString> page) override;
    QCoro::Task<> setNextItemPricePageId(QString profileId, std::optional<QString> page) override;
    QCoro::Task<> setNextItemTemplatesPageId(QString profileId, std::optional<QString> page) override;

    QCoro::Task<std::optional<QString>> setMasterDataToCache(QString profileId, MasterDataOut data) override;
    QCoro::Task<> setMasterItemDataToCache(QList<ItemOut> items) override;
    QCoro::Task<> setMasterItemPriceToCache(QList<ItemPriceOut> prices) override;
    QCoro::Task<> setMasterTemplatesToCache(QList<TemplateOut> templates) override;
    QCoro::Task<> setMasterCustomerDataToCache(QList<CustomerOut> customers) override;

    /// The profile settings the answer stands for; PrintFormatError for a format that is not Base64 of
    /// UTF-8 text.
    [[nodiscard]] static POSProfileData profileDataOf(const QString &profileId, const MasterDataOut &data);

private:
    using Position = std::optional<QString> PosMasterDataLoadStateEntity::*;

    [[nodiscard]] QCoro::Task<std::optional<QString>> position(QString profileId, Position column);
    [[nodiscard]] QCoro::Task<> storePosition(QString profileId, Position column, std::optional<QString> page);

    std::shared_ptr<POSDatabaseController> m_dbController;
    QList<POSSerial> m_serialsAwaitingItems;
};
