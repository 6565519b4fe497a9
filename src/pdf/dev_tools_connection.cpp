#include "dev_tools_connection.h"

#include "print_error.h"

#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

DevToolsConnection::DevToolsConnection(QObject *parent)
    : QObject(parent)
{
    connect(&m_socket, &QWebSocket::textMessageReceived, this, &DevToolsConnection::onMessage);
    connect(&m_socket, &QWebSocket::disconnected, this,
            [this] { failPending(u"The headless browser closed the DevTools connection"_s); });
}

DevToolsConnection::~DevToolsConnection()
{
    m_socket.disconnect(this);
    failPending(u"The DevTools connection was ended"_s);
}

QCoro::Task<> DevToolsConnection::open(QUrl url, std::chrono::milliseconds timeout)
{
    const Completion<bool> connected;
    QObject context;
    connect(&m_socket, &QWebSocket::connected, &context, [connected] { connected.succeed(true); });
    connect(&m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &context, [this, connected](QAbstractSocket::SocketError) {
        connected.fail(PrintError("Cannot connect to the headless browser: "_L1 + m_socket.errorString()));
    });
    QTimer::singleShot(timeout, &context, [connected] {
        connected.fail(PrintError(u"The headless browser did not accept the DevTools connection in time"_s));
    });
    m_socket.open(url);
    co_await connected.future();
}

bool DevToolsConnection::isOpen() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

int DevToolsConnection::write(const QString &method, const QJsonObject &params, const QString &sessionId)
{
    const int id = m_nextId++;
    QJsonObject message{{u"id"_s, id}, {u"method"_s, method}, {u"params"_s, params}};
    if (!sessionId.isEmpty()) {
        message.insert(u"sessionId"_s, sessionId);
    }
    m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    return id;
}

void DevToolsConnection::send(const QString &method, const QJsonObject &params, const QString &sessionId)
{
    write(method, params, sessionId);
}

QCoro::Task<QJsonObject> DevToolsConnection::call(QString method, QJsonObject params, QString sessionId,
                                                  std::chrono::milliseconds timeout)
{
    if (!isOpen()) {
        throw PrintError(u"The headless browser is not connected"_s);
    }
    const int id = write(method, params, sessionId);
    const Completion<QJsonObject> reply;
    m_pending.emplace(id, reply);
    QObject context;
    QTimer::singleShot(timeout, &context, [reply, method] {
        reply.fail(PrintError("The headless browser did not answer "_L1 + method + " in time"_L1));
    });
    // The connection may be gone when the reply settles: it fails every reply it still holds.
    const QPointer<DevToolsConnection> self(this);
    std::exception_ptr error;
    QJsonObject result;
    try {
        result = co_await reply.future();
    } catch (...) {
        error = std::current_exception();
    }
    if (self) {
        m_pending.erase(id);
    }
    if (error) {
        std::rethrow_exception(error);
    }
    co_return result;
}

void DevToolsConnection::onMessage(const QString &message)
{
    const QJsonObject object = QJsonDocument::fromJson(message.toUtf8()).object();
    const QString sessionId = object.value("sessionId"_L1).toString();
    if (!object.contains("id"_L1)) {
        Q_EMIT eventReceived(object.value("method"_L1).toString(), object.value("params"_L1).toObject(), sessionId);
        return;
    }
    const auto pending = m_pending.find(object.value("id"_L1).toInt());
    if (pending == m_pending.end()) {
        return; // the reply of a command sent without waiting, or one that timed out
    }
    if (object.contains("error"_L1)) {
        const QJsonObject error = object.value("error"_L1).toObject();
        pending->second.fail(PrintError("The headless browser refused a command: "_L1
                                        + error.value("message"_L1).toString()));
    } else {
        pending->second.succeed(object.value("result"_L1).toObject());
    }
}

void DevToolsConnection::failPending(const QString &reason)
{
    for (auto &[id, reply] : m_pending) {
        reply.fail(PrintError(reason));
    }
}
