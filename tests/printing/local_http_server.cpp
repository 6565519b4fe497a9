#include "local_http_server.h"

#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

LocalHttpServer::LocalHttpServer()
{
    if (!m_server.listen(QHostAddress::LocalHost)) {
        qFatal("LocalHttpServer: %s", qPrintable(m_server.errorString()));
    }
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            auto request = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                *request += socket->readAll();
                if (!request->contains("\r\n\r\n")) {
                    return;
                }
                const QByteArray path = request->split(' ').value(1);
                request->clear();
                m_requests << path;
                socket->setProperty("path", path);
                serve(socket);
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QUrl LocalHttpServer::url(const QString &path) const
{
    return QUrl(u"http://127.0.0.1:%1%2"_s.arg(m_server.serverPort()).arg(path));
}

void LocalHttpServer::serve(QTcpSocket *socket)
{
    const QByteArray path = socket->property("path").toByteArray();
    const Answer answer = m_answers.value(path, Answer{404, "not found", "text/plain", true, {}});
    QTimer::singleShot(answer.delay, socket, [socket, answer] {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\nContent-Type: " + answer.contentType
                          + "\r\nConnection: close\r\n";
        if (answer.withLength) {
            head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        }
        socket->write(head + "\r\n");
        const qsizetype half = answer.body.size() / 2;
        socket->write(answer.body.left(half));
        socket->flush();
        QTimer::singleShot(5, socket, [socket, rest = answer.body.mid(half)] {
            socket->write(rest);
            socket->disconnectFromHost();
        });
    });
}
