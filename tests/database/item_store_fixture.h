#pragma once

#include "wait_for_task.h"

#include "pos_v3/database/pos_database.h"
#include "pos_v3/database/pos_migrations.h"
#include "pos_v3/database/repositories/pos_item_repository.h"
#include "test_folder.h"

#include <QCoro/QCoroTask>

#include <QUuid>

#include <memory>

/// A fresh item store in a temporary file; version pins the SQLite version the upsert check sees.
struct ItemStoreFixture {
    explicit ItemStoreFixture(std::optional<QString> version = std::nullopt)
        : database(POSDatabase::open(dir.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + u".db"),
                                     posMigrations()))
        , repository(database)
    {
        database->connection().overrideSqliteVersion(std::move(version));
    }

    TestFolder dir;
    std::shared_ptr<POSDatabase> database;
    POSItemRepository repository;
};

/// An item of group "G" with one unit, one tax and one barcode named after its code.
inline POSItem sampleItem(const QString &code)
{
    POSItem item;
    item.id = code;
    item.title = QStringLiteral("Item ") + code;
    item.itemGroup = {QStringLiteral("G"), QStringLiteral("G")};
    item.defaultUOM = QStringLiteral("Unit");
    item.quantity = 5;
    item.uoms = {{code, QStringLiteral("Unit"), 1}};
    item.taxes = {{QStringLiteral("VAT"), 15, code}};
    item.barcodes = {QStringLiteral("B-") + code};
    return item;
}

