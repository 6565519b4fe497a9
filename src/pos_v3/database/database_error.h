#pragma once

#include <QString>

#include <stdexcept>

/**
 * @class DatabaseError
 * Every failure of the local POS database: SQLite's own errors (with SQLite's message), values that
 * cannot be mapped to a row, and files that cannot be opened or upgraded.
 */
class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    [[nodiscard]] const QString &message() const { return m_message; }

private:
    QString m_message;
};

/// The file could be opened only for reading (its permissions, a read-only medium): nothing could be stored.
class DatabaseReadOnlyError : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};

/// SQLite could not write for lack of space ("database or disk is full"): nothing of the write was kept.
class DatabaseFullError : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};

/// SQLite's check found damaged pages, or the file is no database at all.
class DatabaseDamagedError : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};
