#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <map>
#include <optional>
#include <stdexcept>

/// The secure store could not be read or written.
class SecureStoreError : public std::runtime_error
{
public:
    explicit SecureStoreError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

/**
 * @class SecureStore
 * The operating system's per-user secret store: texts under keys, encrypted by the system. Failures other
 * than a missing key raise SecureStoreError.
 */
class SecureStore
{
public:
    virtual ~SecureStore() = default;

    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    [[nodiscard]] virtual QCoro::Task<> write(QString key, QString value) = 0;
    /// Removing a key that is not stored is not an error.
    [[nodiscard]] virtual QCoro::Task<> remove(QString key) = 0;

    /// The store that AppStorage opens: the keyring unless one was installed (tests).
    [[nodiscard]] static SecureStore &current();
    /// Installs a store for the process (nullptr goes back to the keyring); the caller keeps ownership.
    static void install(SecureStore *store);
};

/**
 * @class KeychainSecureStore
 * The system keyring through QtKeychain (the Secret Service on Linux, the Credential Manager on Windows),
 * under the service name "VexaSell". Never falls back to storing secrets in the clear.
 */
class KeychainSecureStore : public SecureStore
{
public:
    static constexpr auto ServiceName = "VexaSell";

    [[nodiscard]] QCoro::Task<std::optional<QString>> read(QString key) override;
    [[nodiscard]] QCoro::Task<> write(QString key, QString value) override;
    [[nodiscard]] QCoro::Task<> remove(QString key) override;
};
