#pragma once

#include "../sql_row.h"
#include "../sql_value.h"

#include <QString>

#include <optional>

/**
 * @class POSDbEntity
 * The columns that end most stored rows: the local row number (absent until SQLite assigns it on
 * insert) and two update stamps that nothing sets, so they are written and read as NULL.
 */
struct POSDbEntity {
    std::optional<qint64> dbId;
    std::optional<QString> lastUpdateLocal;
    std::optional<QString> lastUpdateServer;

    /// Appends dbId, lastUpdateLocal and lastUpdateServer to a row's columns.
    void appendStoredRowColumns(SqlColumns &columns) const
    {
        columns.emplace_back(QStringLiteral("dbId"), dbId);
        columns.emplace_back(QStringLiteral("lastUpdateLocal"), lastUpdateLocal);
        columns.emplace_back(QStringLiteral("lastUpdateServer"), lastUpdateServer);
    }

    void readStoredRowColumns(const SqlRow &row)
    {
        dbId = row.optionalInteger(QStringLiteral("dbId"));
        lastUpdateLocal = row.optionalText(QStringLiteral("lastUpdateLocal"));
        lastUpdateServer = row.optionalText(QStringLiteral("lastUpdateServer"));
    }

    bool operator==(const POSDbEntity &) const = default;
};

/**
 * @class POSEntity
 * A stored row with the server's identifier, by which saves find the stored row.
 */
struct POSEntity : POSDbEntity {
    QString id;

    bool operator==(const POSEntity &) const = default;
};

/**
 * @class POSLocalizedEntity
 * A stored row with the server's identifier and a display title; the base of the lookup rows.
 */
struct POSLocalizedEntity : POSDbEntity {
    QString id;
    QString title;

    /// id, title, then the stored-row columns: the layout of the lookup tables.
    void appendLocalizedColumns(SqlColumns &columns) const
    {
        columns.emplace_back(QStringLiteral("id"), id);
        columns.emplace_back(QStringLiteral("title"), title);
        appendStoredRowColumns(columns);
    }

    void readLocalizedColumns(const SqlRow &row)
    {
        id = row.text(QStringLiteral("id"));
        title = row.text(QStringLiteral("title"));
        readStoredRowColumns(row);
    }

    bool operator==(const POSLocalizedEntity &) const = default;
};
