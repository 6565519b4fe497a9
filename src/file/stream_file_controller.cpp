/*
 * Turns one download into a state that views can watch. load makes the picture folder and starts
 * streamImage, which goes to Loading, awaits the client and ends in Success with the written path
 * or in Error. Token and site are taken from the session when the controller is made, so a later
 * sign-in does not reach an existing one.
 */
#include "stream_file_controller.h"

#include "app/coroutines.h"
#include "configuration/private_files.h"
#include "identity/user_session_data.h"

#include <QPointer>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace
{
std::shared_ptr<UserSessionData> session()
{
    return UserSessionData::signedIn();
}
} // namespace

StreamFileController::StreamFileController(QObject *parent)
    : StreamFileController(StreamFileClient(session() ? session()->token : QString()),
                           session() ? session()->site : QUrl(), parent)
{
}

StreamFileController::StreamFileController(StreamFileClient client, QUrl site, QObject *parent)
    : StateController(StreamFileInitialState{}, makeLogger(u"StreamFileController"_s), parent)
    , m_client(std::move(client))
    , m_site(std::move(site))
{
}

StreamFileController::Status StreamFileController::status() const
{
    // The enum values are the variant's indexes, so Status and StreamFileState must keep the same
    // order: Success is 2 and StreamFileSuccessState is the third alternative.
    return static_cast<Status>(state().index());
}

QUrl StreamFileController::file() const
{
    const auto *success = std::get_if<StreamFileSuccessState>(&state());
    return success ? QUrl::fromLocalFile(success->file) : QUrl();
}

QCoro::Task<> StreamFileController::streamImage(QString address, QString folder, QString defaultName)
{
    const QPointer<StreamFileController> alive(this);
    setState(StreamFileLoadingState{});
    // An absolute address stays as it is. On a site whose path is "/app/", "files/a.png" becomes
    // "/app/files/a.png", while "/files/a.png" starts from the root.
    const QUrl url = m_site.resolved(QUrl(address));
    // streamFile still uses its client's logger after the request. The copy lives in this
    // coroutine's frame, so it remains valid if the controller is destroyed during the download.
    const StreamFileClient client = m_client;
    auto task = client.streamFile(url, folder, defaultName);
    const ApiResult<QString> result = co_await std::move(task);
    // The view may have deleted the controller while the download ran; no member may be touched
    // before this test.
    if (!alive) {
        co_return;
    }
    if (result) {
        setState(StreamFileSuccessState{result->data});
    } else {
        setState(StreamFileErrorState{});
    }
}

void StreamFileController::load(const QString &address, const QString &defaultName)
{
    const QString folder = pictureFolder();
    // The folder has to exist first, since the client only writes into it; without it the state
    // goes straight to Error.
    if (!makePrivateFolder(folder)) {
        setState(StreamFileErrorState{});
        return;
    }
    runDetached(streamImage(address, folder, defaultName));
}

QString StreamFileController::pictureFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/pictures"_s;
}

bool StreamFileController::isPictureAddress(const QString &address)
{
    // Empty parts count: "/a.png" and "pictures%2Fa.png" both have two parts and pass, "a.png" has
    // one and does not.
    return QUrl::fromPercentEncoding(address.toUtf8()).split(u'/').size() >= 2;
}
