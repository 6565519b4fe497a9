#pragma once

#include "app/core/completion.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QUrl>
#include <QWebSocket>

#include <chrono>
#include <map>

/**
 * @class DevToolsConnection
 * A client of the browser's DevTools protocol over one WebSocket: commands with their replies, and the
 * events the browser sends. Commands to a page carry the session id of that page.
 */
class DevToolsConnection : public QObject
{
    Q_OBJECT

public:
    explicit DevToolsConnection(QObject *parent = nullptr);
    ~DevToolsConnection() override;

    /// Connects; throws PrintError when the socket fails or the time-out passes first.
    QCoro::Task<> open(QUrl url, std::chrono::milliseconds timeout);
    [[nodiscard]] bool isOpen() const;

    /// Sends a command and yields its result; throws PrintError for an error reply, a closed connection
    /// or a reply that does not come within the time-out.
    QCoro::Task<QJsonObject> call(QString method, QJsonObject params, QString sessionId,
                                  std::chrono::milliseconds timeout);
    /// Sends a command whose reply nobody waits for.
    void send(const QString &method, const QJsonObject &params, const QString &sessionId);

Q_SIGNALS:
    void eventReceived(const QString &method, const QJsonObject &params, const QString &sessionId);

private:
    int write(const QString &method, const QJsonObject &params, const QString &sessionId);
    void onMessage(const QString &message);
    void failPending(const QString &reason);

    QWebSocket m_socket;
    int m_nextId = 1;
    std::map<int, Completion<QJsonObject>> m_pending;
};
