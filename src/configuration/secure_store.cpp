/*
 * Runs keyring operations as coroutines. Each one builds a job for its key, awaits its finished
 * signal through a future, then turns the job's error code into a result or a SecureStoreError.
 * Callers get their store from current, which prefers an installed one.
 */
#include "secure_store.h"

#include <qt6keychain/keychain.h>

#include <QCoroFuture>
#include <QPromise>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{
SecureStore *s_installed = nullptr;

/// Runs a keychain job and waits for its one finished signal.
QCoro::Task<> runJob(QKeychain::Job &job)
{
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> finished = promise->future();
    promise->start();
    // Connected before start, so the signal cannot be missed.
    QObject::connect(&job, &QKeychain::Job::finished, &job, [promise] { promise->finish(); },
                     Qt::SingleShotConnection);
    // The caller still reads the error and text after the job has finished, so the job must not
    // delete itself; makeJob's pointer owns it.
    job.setAutoDelete(false);
    job.start();
    co_await finished;
}

template<typename Job>
std::unique_ptr<Job, void (*)(Job *)> makeJob(const QString &key)
{
    // Deletion is left to the event loop, so the job is not destroyed while its own signal is
    // being delivered.
    std::unique_ptr<Job, void (*)(Job *)> job(new Job(QString::fromLatin1(KeychainSecureStore::ServiceName)),
                                              [](Job *j) { j->deleteLater(); });
    job->setKey(key);
    job->setInsecureFallback(false);
    return job;
}

[[noreturn]] void raise(const QKeychain::Job &job, const QString &action, const QString &key)
{
    throw SecureStoreError(u"Secure store: cannot "_s + action + u" \""_s + key + u"\": "_s + job.errorString());
}
} // namespace

SecureStore &SecureStore::current()
{
    static KeychainSecureStore keychain;
    return s_installed ? *s_installed : keychain;
}

void SecureStore::install(SecureStore *store)
{
    s_installed = store;
}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(key);
    co_await runJob(*job);
    // A missing key gives nullopt, which stays distinct from a stored empty text.
    if (job->error() == QKeychain::EntryNotFound) {
        co_return std::nullopt;
    }
    if (job->error() != QKeychain::NoError) {
        raise(*job, u"read"_s, key);
    }
    co_return job->textData();
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString value)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(key);
    job->setTextData(value);
    co_await runJob(*job);
    if (job->error() != QKeychain::NoError) {
        raise(*job, u"write"_s, key);
    }
}

QCoro::Task<> KeychainSecureStore::remove(QString key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(key);
    co_await runJob(*job);
    // A key already absent counts as removed, so removing twice succeeds.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
        raise(*job, u"remove"_s, key);
    }
}
