/*
 * Reads and replaces drug data in bulk, splitting long code lists and row lists over several
 * statements so that none exceeds the parameter limit.
 */
#pragma once

#include "../entities/drug_info_entity.h"
#include "multi_row_statement.h"
#include "../pos_dao.h"

/// The drug data of items, one row per item code.
class DrugInfoDAO : public POSDao
{
public:
    using POSDao::POSDao;

    std::vector<DrugInfoEntity> getByItemCodes(const QStringList &itemCodes)
    {
        std::vector<DrugInfoEntity> rows;
        // Codes without a stored row are simply absent from the result, and the rows follow no set
        // order, so callers match them by item code.
        MultiRowStatement::forEachChunk(itemCodes, [&](const SqlParams &codes) {
            auto chunk = connection().queryList<DrugInfoEntity>(
                QStringLiteral("SELECT * FROM DrugInfoEntity WHERE itemCode IN (?*)"), {}, codes);
            std::move(chunk.begin(), chunk.end(), std::back_inserter(rows));
        });
        return rows;
    }

    /// Replaces the stored drug data of each item (nothing hangs off these rows).
    void saveData(const std::vector<DrugInfoEntity> &rows)
    {
        if (rows.empty()) {
            return;
        }
        std::vector<SqlColumns> values;
        values.reserve(rows.size());
        for (const DrugInfoEntity &row : rows) {
            values.push_back(row.toColumns());
        }
        // The rows may take several statements; the transaction makes them count together. The
        // column names come from the first row, so toColumns must give the same columns in the
        // same order for each row.
        connection().inTransaction([&] {
            MultiRowStatement::insert(connection(),
                                      QStringLiteral("INSERT OR REPLACE INTO DrugInfoEntity (")
                                          + MultiRowStatement::columnNames(values.front()) + QStringLiteral(") VALUES "),
                                      {}, values);
        });
    }
};
