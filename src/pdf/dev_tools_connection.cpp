/*
 * Talks to a headless browser over a socket pair, in JSON messages that each end with a zero byte.
 * startBrowser sets up the pair and must come before call, which throws without a connection.
 * write numbers each command, call parks a completion under that number in m_pending, and
 * onReadyRead cuts the incoming bytes into messages for onMessage, which settles the matching
 * completion or emits an event. A timeout or a closed connection settles a waiting call with a
 * PrintError.
 */
#include "dev_tools_connection.h"

#include "print_error.h"

#include <QJsonDocument>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

DevToolsConnection::DevToolsConnection(QObject *parent)
    : QObject(parent)
{
    connect(&m_socket, &QLocalSocket::readyRead, this, &DevToolsConnection::onReadyRead);
    connect(&m_socket, &QLocalSocket::disconnected, this,
            [this] { failPending(u"The headless browser closed the DevTools connection"_s); });
}

DevToolsConnection::~DevToolsConnection()
{
    // The socket member is destroyed after this body; a disconnected signal from its closing would
    // otherwise run the constructor's lambda on a half-destroyed object.
    m_socket.disconnect(this);
    failPending(u"The DevTools connection was ended"_s);
}

void DevToolsConnection::startBrowser(QProcess &browser)
{
    int ends[2];
    // Close-on-exec keeps both ends out of other programs started meanwhile, where a stray copy of
    // the browser's end would hide its exit. The duplicates dup2 makes as 3 and 4 do not carry the
    // flag, so they survive into the browser.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        throw PrintError("Cannot make the DevTools pipe: "_L1 + QString::fromLocal8Bit(std::strerror(errno)));
    }
    const int browserEnd = ends[1];
    // Once this succeeds the socket owns its end; on failure both ends are still ours to close.
    if (!m_socket.setSocketDescriptor(ends[0])) {
        ::close(ends[0]);
        ::close(browserEnd);
        throw PrintError("Cannot open the DevTools pipe: "_L1 + m_socket.errorString());
    }
    // Runs in the child before the browser starts: its end becomes descriptors 3 (commands) and 4 (replies),
    // taken from a copy above them so that an end that is itself 3 or 4 does not close on the way.
    browser.setChildProcessModifier([browserEnd] {
        const int copy = ::fcntl(browserEnd, F_DUPFD_CLOEXEC, 5);
        ::dup2(copy, 3);
        ::dup2(copy, 4);
    });
    browser.start();
    // The browser holds its end now: with this copy closed, its exit ends the connection.
    ::close(browserEnd);
}

bool DevToolsConnection::isOpen() const
{
    return m_socket.state() == QLocalSocket::ConnectedState;
}

int DevToolsConnection::write(const QString &method, const QJsonObject &params, const QString &sessionId)
{
    const int id = m_nextId++;
    QJsonObject message{{u"id"_s, id}, {u"method"_s, method}, {u"params"_s, params}};
    if (!sessionId.isEmpty()) {
        message.insert(u"sessionId"_s, sessionId);
    }
    // JSON text escapes control characters, so the closing zero byte cannot occur inside a
    // message.
    m_socket.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\0');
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
    // The timer is bound to this local object, so it is dropped when the coroutine ends and an
    // answered call leaves no timer behind.
    QObject context;
    QTimer::singleShot(timeout, &context, [reply, method] {
        reply.fail(PrintError("The headless browser did not answer "_L1 + method + " in time"_L1));
    });
    // The connection may be gone when the reply settles: it fails every reply it still holds.
    const QPointer<DevToolsConnection> self(this);
    // The error is held back so that the entry leaves m_pending on success and failure alike; a
    // reply that comes after the timeout then finds no entry and is ignored.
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

void DevToolsConnection::onReadyRead()
{
    m_partial += m_socket.readAll();
    // A handler of an event may end the connection.
    const QPointer<DevToolsConnection> self(this);
    qsizetype start = 0;
    for (qsizetype end = m_partial.indexOf('\0'); end >= 0; end = m_partial.indexOf('\0', start)) {
        onMessage(m_partial.sliced(start, end - start));
        if (!self) {
            return;
        }
        start = end + 1;
    }
    // An unfinished message waits for the next read. With the bytes a, b, zero, c, the message
    // "ab" goes out, start becomes 3, and only "c" is kept.
    m_partial.remove(0, start);
}

void DevToolsConnection::onMessage(const QByteArray &message)
{
    const QJsonObject object = QJsonDocument::fromJson(message).object();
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
