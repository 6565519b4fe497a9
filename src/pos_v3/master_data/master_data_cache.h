#pragma once

#include "pos_v3/models/customer_models.h"
#include "pos_v3/models/item_models.h"
#include "pos_v3/models/master_data_models.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>
#include <stdexcept>

/**
 * @class PrintFormatError
 * A print format of the POS profile that is not Base64 of UTF-8 text: the profile cannot be stored.
 */
class PrintFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/**
 * @class MasterDataCache
 * Where the master-data loader stores what it downloads and where each kind's next page starts, per
 * POS profile. POSCacheClient writes into the site's database; tests use an in-memory one.
 */
class MasterDataCache
{
public:
    virtual ~MasterDataCache() = default;

    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> getNextItemPageId(QString profileId) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> getNextCustomerPageId(QString profileId) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> getNextItemPricePageId(QString profileId) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> getNextTemplatePageId(QString profileId) = 0;
    [[nodiscard]] virtual QCoro::Task<> setNextItemPageId(QString profileId, std::optional<QString> page) = 0;
    [[nodiscard]] virtual QCoro::Task<> setNextCustomerPageId(QString profileId, std::optional<QString> page) = 0;
    [[nodiscard]] virtual QCoro::Task<> setNextItemPricePageId(QString profileId, std::optional<QString> page) = 0;
    [[nodiscard]] virtual QCoro::Task<> setNextItemTemplatesPageId(QString profileId, std::optional<QString> page) = 0;

    /// Stores the profile's lookups, settings and sales persons. Yields a notice for the user when the
    /// profile lacks a print format (nothing is stored in the format's place then). Throws
    /// PrintFormatError, having stored nothing, when a print format cannot be read.
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> setMasterDataToCache(QString profileId,
                                                                                  MasterDataOut data) = 0;
    /// Stores the items; serials of the profile whose items arrive here are stored with them.
    [[nodiscard]] virtual QCoro::Task<> setMasterItemDataToCache(QList<ItemOut> items) = 0;
    [[nodiscard]] virtual QCoro::Task<> setMasterItemPriceToCache(QList<ItemPriceOut> prices) = 0;
    [[nodiscard]] virtual QCoro::Task<> setMasterTemplatesToCache(QList<TemplateOut> templates) = 0;
    [[nodiscard]] virtual QCoro::Task<> setMasterCustomerDataToCache(QList<CustomerOut> customers) = 0;
};
