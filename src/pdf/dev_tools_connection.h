#pragma once

#include "app/core/completion.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QLocalSocket>
#include <QObject>

#include <chrono>
#include <map>

class QProcess;

/**
 * @class DevToolsConnection
 * A client of the browser's DevTools protocol over a pipe ("--remote-debugging-pipe": messages ended by
 * a NUL byte): commands with their replies, and the events the browser sends. Commands to a page carry
 * the session id of that page. The pipe is the browser's own, so no other program can reach it.
 */
class DevToolsConnection : public QObject
{
    Q_OBJECT

public:
    explicit DevToolsConnection(QObject *parent = nullptr);
    ~DevToolsConnection() override;

    /// Starts the browser with this connection as its DevTools pipe: the other end of a socket pair, given
    /// to it as its descriptors 3 and 4. Throws PrintError when no socket pair can be made.
    void startBrowser(QProcess &browser);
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
    void onReadyRead();
    void onMessage(const QByteArray &message);
    void failPending(const QString &reason);

    QLocalSocket m_socket;
    /// Received bytes of a message not yet ended.
    QByteArray m_partial;
    int m_nextId = 1;
    std::map<int, Completion<QJsonObject>> m_pending;
};
