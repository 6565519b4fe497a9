#pragma once

#include <QByteArray>
#include <QHash>
#include <QTcpServer>
#include <QUrl>

#include <chrono>

/**
 * @class LocalHttpServer
 * A small HTTP server on 127.0.0.1 for one test: each path answers a fixed status and body, in two
 * writes, with or without a Content-Length, optionally after a delay. Every request path is recorded.
 */
class LocalHttpServer : public QObject
{
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/octet-stream";
        bool withLength = true;
        std::chrono::milliseconds delay{0};
    };

    LocalHttpServer();

    void answer(const QByteArray &path, Answer answer) { m_answers.insert(path, std::move(answer)); }
    [[nodiscard]] QUrl url(const QString &path) const;
    [[nodiscard]] const QList<QByteArray> &requests() const { return m_requests; }

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QByteArray, Answer> m_answers;
    QList<QByteArray> m_requests;
};
