#pragma once

#include "configuration/secure_store.h"

#include <QMap>

/**
 * @class MemorySecureStore
 * A secure store in memory for tests; installs itself for the process while it lives, then gives the
 * place back to the store it replaced.
 */
class MemorySecureStore : public SecureStore
{
public:
    MemorySecureStore()
        : m_outer(s_current)
    {
        s_current = this;
        SecureStore::install(this);
    }
    ~MemorySecureStore() override
    {
        s_current = m_outer;
        SecureStore::install(m_outer);
    }
    MemorySecureStore(const MemorySecureStore &) = delete;
    MemorySecureStore &operator=(const MemorySecureStore &) = delete;

    /// The innermost store a test installed, if any.
    [[nodiscard]] static MemorySecureStore *current() { return s_current; }

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        ++reads;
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
    /// How many times the store was read.
    int reads = 0;

private:
    static inline MemorySecureStore *s_current = nullptr;
    MemorySecureStore *m_outer;
};
