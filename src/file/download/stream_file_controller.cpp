/*
 * Runs downloads for a view and publishes their course as states. streamImage moves to loading,
 * awaits the client and ends in success or error. Each call raises m_generation and keeps its own
 * copy, by which progress and results of an earlier run are recognized and ignored.
 */
#include "stream_file_controller.h"

#include "app/core/coroutines.h"

#include <QPointer>

using namespace Qt::StringLiterals;

StreamFileController::StreamFileController(std::shared_ptr<const StreamFileClient> client, QObject *parent)
    : StateController(StreamFileInitialState{}, makeLogger(u"StreamFileController"_s), parent)
    , m_client(std::move(client))
{
}

StreamFileController::Status StreamFileController::status() const
{
    // The variant's index serves as the enum value, so Status and the alternatives of
    // StreamFileState must keep the same order; index 2 is Success in both.
    return static_cast<Status>(state().index());
}

QUrl StreamFileController::fileUrl() const
{
    const auto *success = std::get_if<StreamFileSuccessState>(&state());
    return success ? QUrl::fromLocalFile(success->file) : QUrl();
}

void StreamFileController::setProgress(double progress)
{
    if (progress != m_progress) {
        m_progress = progress;
        Q_EMIT progressChanged();
    }
}

QCoro::Task<> StreamFileController::streamImage(QString address, QString folder, QString defaultName)
{
    const int generation = ++m_generation;
    // Clears the fraction left by an earlier run before the view sees the loading state.
    setProgress(-1);
    setState(StreamFileLoadingState{});
    const QPointer<StreamFileController> self(this);
    StreamFileClient::Options options;
    options.onProgress = [self, generation](double fraction) {
        if (self && self->m_generation == generation) {
            self->setProgress(fraction);
        }
    };
    // The client goes with the call, which may outlive this controller.
    const std::shared_ptr<const StreamFileClient> client = m_client;
    QUrl url(address, QUrl::TolerantMode);
    const ApiResult<QString> file = co_await client->streamFile(std::move(url), folder, defaultName, std::move(options));
    // The controller may be gone after the wait, so self is tested before the member is read. If a
    // second call came meanwhile, the first holds 1 while m_generation is 2, and its result is
    // dropped.
    if (!self || m_generation != generation) {
        co_return;
    }
    if (file) {
        setState(StreamFileSuccessState{file->data});
    } else {
        setState(StreamFileErrorState{});
    }
}

void StreamFileController::start(const QString &address, const QString &folder, const QString &defaultName)
{
    runDetached(streamImage(address, folder, defaultName));
}
