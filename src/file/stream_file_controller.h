#pragma once

#include "app/state_controller.h"
#include "file/stream_file_client.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <variant>

struct StreamFileInitialState {
    bool operator==(const StreamFileInitialState &) const = default;
};
struct StreamFileLoadingState {
    bool operator==(const StreamFileLoadingState &) const = default;
};
struct StreamFileSuccessState {
    QString file;

    [[nodiscard]] QString toString() const { return QStringLiteral("StreamFileSuccessState(") + file + QStringLiteral(")"); }
    bool operator==(const StreamFileSuccessState &) const = default;
};
struct StreamFileErrorState {
    bool operator==(const StreamFileErrorState &) const = default;
};
using StreamFileState = std::variant<StreamFileInitialState, StreamFileLoadingState, StreamFileSuccessState, StreamFileErrorState>;

/**
 * @class StreamFileController
 * One server file (an item picture) downloaded for a view, in observable states: initial, loading, then
 * the written file or an error; each transition is logged on "StreamFileController". A view makes one and
 * calls `load(address, defaultName)`; the picture is fetched with the signed-in user's token into the
 * user's private picture folder, and a relative address is read against the signed-in site:
 *
 *     StreamFileController { id: picture; Component.onCompleted: load(item.image, item.id) }
 *     Image { source: picture.status === StreamFileController.Success ? picture.file : "" }
 */
class StreamFileController : public StateController<StreamFileState>
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    /// @brief The written file while the status is Success.
    Q_PROPERTY(QUrl file READ file NOTIFY stateChanged)

public:
    enum Status { Initial, Loading, Success, Error };
    Q_ENUM(Status)

    /// For views: the signed-in user's token and site (none while nobody is signed in).
    explicit StreamFileController(QObject *parent = nullptr);
    StreamFileController(StreamFileClient client, QUrl site, QObject *parent = nullptr);

    [[nodiscard]] Status status() const;
    [[nodiscard]] QUrl file() const;

    /// Downloads the address into the folder, naming the file `defaultName` when the server names none.
    QCoro::Task<> streamImage(QString address, QString folder, QString defaultName);
    /// Starts streamImage into the private picture folder.
    Q_INVOKABLE void load(const QString &address, const QString &defaultName);

    /// The folder of downloaded pictures, the user's alone.
    [[nodiscard]] static QString pictureFolder();
    /// An address a picture can come from: split on "/" after percent-decoding, it has at least two parts.
    Q_INVOKABLE [[nodiscard]] static bool isPictureAddress(const QString &address);

private:
    StreamFileClient m_client;
    QUrl m_site;
};
