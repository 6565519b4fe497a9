/*
 * Loads a picture through a StreamFileController into a private cache folder and passes on the
 * controller's state changes as its own. The public constructor takes client and site from the
 * signed-in session; the other accepts them ready-made.
 */
#include "streamed_image.h"

#include "configuration/private_files.h"
#include "identity/user_session_data.h"

#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace
{
std::shared_ptr<const StreamFileClient> signedInClient(const std::shared_ptr<UserSessionData> &session)
{
    // Without a session the client is still made, with an empty site and token, so the controller
    // gets a non-null one.
    return std::make_shared<const StreamFileClient>(session ? session->site : QUrl(), session ? session->token : QString());
}
} // namespace

StreamedImage::StreamedImage(QObject *parent)
    : StreamedImage(signedInClient(UserSessionData::signedIn()),
                    UserSessionData::signedIn() ? UserSessionData::signedIn()->site : QUrl(), parent)
{
}

StreamedImage::StreamedImage(std::shared_ptr<const StreamFileClient> client, QUrl site, QObject *parent)
    : QObject(parent)
    , m_site(std::move(site))
    , m_controller(new StreamFileController(std::move(client), this))
{
    connect(m_controller, &StreamFileController::stateChanged, this, &StreamedImage::changed);
}

void StreamedImage::load(const QString &address, const QString &defaultName)
{
    const QString folder = pictureFolder();
    if (!makePrivateFolder(folder)) {
        // When the folder cannot be prepared, the error state is set directly and no download
        // starts.
        m_controller->setState(StreamFileErrorState{});
        return;
    }
    m_controller->start(m_site.resolved(QUrl(address, QUrl::TolerantMode)).toString(), folder, defaultName);
}

QString StreamedImage::pictureFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/pictures"_s;
}

bool StreamedImage::isPictureAddress(const QString &address)
{
    // Decoding comes first, so an escaped slash counts: "a%2Fb.png" splits into two parts and
    // passes, "b.png" gives one and fails.
    return QUrl::fromPercentEncoding(address.toUtf8()).split(u'/').size() >= 2;
}
