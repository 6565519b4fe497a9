#pragma once

#include "configuration/secure_store.h"

#include <QMap>

/**
 * @class MemorySecureStore
 * A secure store in memory for tests; installs itself for the process while it lives.
 */
class MemorySecureStore : public SecureStore
{
public:
    MemorySecureStore() { SecureStore::install(this); }
    ~MemorySecureStore() override { SecureStore::install(nullptr); }

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        const auto found = values.constFind(key);
        co_return found == values.cend() ? std::nullopt : std::optional<QString>(*found);
    }
    QCoro::Task<> write(QString key, QString value) override
    {
        values.insert(key, value);
        co_return;
    }
    QCoro::Task<> remove(QString key) override
    {
        values.remove(key);
        co_return;
    }

    QMap<QString, QString> values;
};
