#pragma once

#include "wait_for_task.h"

#include "pos_v3/database/pos_database.h"
#include "test_folder.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <stdexcept>
#include <optional>

/**
 * @class SalesStoreFixture
 * A fresh database file per test and the item rows that transactions move stock on, written with
 * plain SQL as the item download would leave them.
 */
class SalesStoreFixture
{
public:
    /// Opens a new database file (today's schema).
    std::shared_ptr<POSDatabase> openDatabase();

    void insertItem(const QString &itemCode, double quantity);
    void insertUnit(const QString &itemCode, const QString &unit, double conversionFactor);
    void insertBatch(const QString &itemCode, const QString &batchId, double quantity);
    void insertSerial(const QString &itemCode, const QString &serialNumber, const QString &status);

    [[nodiscard]] double itemQuantity(const QString &itemCode);
    [[nodiscard]] double batchQuantity(const QString &itemCode, const QString &batchId);
    [[nodiscard]] std::optional<QString> serialStatus(const QString &itemCode, const QString &serialNumber);
    /// COUNT(*) of a table.
    [[nodiscard]] int rowCount(const QString &table);

    [[nodiscard]] POSDatabase &database() { return *m_database; }
    /// The database the last openDatabase opened.
    [[nodiscard]] std::shared_ptr<POSDatabase> sharedDatabase() const { return m_database; }

private:
    TestFolder m_dir;
    int m_fileNumber = 0;
    std::shared_ptr<POSDatabase> m_database;
};

