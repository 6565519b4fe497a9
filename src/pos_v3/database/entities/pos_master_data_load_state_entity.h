/*
 * Keeps the resume points of four paged downloads in one row per profile, so each can go on
 * independently of the others. toColumns and fromRow convert the whole row at once; a caller that
 * advances one download must carry the other three ids along.
 */
#pragma once

#include "../sql_row.h"
#include "../sql_value.h"

#include <QString>

#include <array>
#include <optional>

/// Where each paged master-data download of a profile goes on: the id of its next page, none to start over.
struct PosMasterDataLoadStateEntity {
    static constexpr const char *Table = "PosMasterDataLoadStateEntity";
    static constexpr std::array PrimaryKey{"posProfileId"};

    QString posProfileId;
    std::optional<QString> nextItemPageId;
    std::optional<QString> nextCustomerPageId;
    std::optional<QString> nextItemPriceId;
    std::optional<QString> nextTemplatePageId;

    [[nodiscard]] SqlColumns toColumns() const
    {
        return {{QStringLiteral("posProfileId"), posProfileId},
                {QStringLiteral("nextItemPageId"), nextItemPageId},
                {QStringLiteral("nextCustomerPageId"), nextCustomerPageId},
                {QStringLiteral("nextItemPriceId"), nextItemPriceId},
                {QStringLiteral("nextTemplatePageId"), nextTemplatePageId}};
    }

    [[nodiscard]] static PosMasterDataLoadStateEntity fromRow(const SqlRow &row)
    {
        // Filled by position in the order of the fields. The four page ids have the same type, so
        // a swap would compile and make one download resume at another's page.
        return {row.text(QStringLiteral("posProfileId")), row.optionalText(QStringLiteral("nextItemPageId")),
                row.optionalText(QStringLiteral("nextCustomerPageId")), row.optionalText(QStringLiteral("nextItemPriceId")),
                row.optionalText(QStringLiteral("nextTemplatePageId"))};
    }

    bool operator==(const PosMasterDataLoadStateEntity &) const = default;
};
