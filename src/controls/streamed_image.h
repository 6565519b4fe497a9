#pragma once

#include "file/download/stream_file_controller.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

/**
 * @class StreamedImage
 * A server picture for a view (the item pictures): `load(address, defaultName)` streams it through a
 * StreamFileController with the signed-in user's client into the user's private picture folder; a
 * relative address is read against the signed-in site. The view shows `status` and `file`:
 *
 *     StreamedImage { id: picture; Component.onCompleted: load(item.image, item.id) }
 *     Image { source: picture.status === StreamedImage.Success ? picture.file : "" }
 */
class StreamedImage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Status status READ status NOTIFY changed)
    /// @brief The written file while the status is Success.
    Q_PROPERTY(QUrl file READ file NOTIFY changed)

public:
    /// The controller's states, in its order.
    enum Status { Initial, Loading, Success, Error };
    Q_ENUM(Status)

    /// With the signed-in user's token and site (none while nobody is signed in).
    explicit StreamedImage(QObject *parent = nullptr);
    StreamedImage(std::shared_ptr<const StreamFileClient> client, QUrl site, QObject *parent = nullptr);

    [[nodiscard]] Status status() const { return static_cast<Status>(m_controller->status()); }
    [[nodiscard]] QUrl file() const { return m_controller->fileUrl(); }
    [[nodiscard]] StreamFileController &controller() { return *m_controller; }

    Q_INVOKABLE void load(const QString &address, const QString &defaultName);

    /// The folder of downloaded pictures, the user's alone.
    [[nodiscard]] static QString pictureFolder();
    /// An address a picture can come from: split on "/" after percent-decoding, it has at least two parts.
    Q_INVOKABLE [[nodiscard]] static bool isPictureAddress(const QString &address);

Q_SIGNALS:
    void changed();

private:
    QUrl m_site;
    StreamFileController *m_controller;
};
