// What an answer refused as too large costs in memory: a loopback server sends 200 MB as fast as it can,
// announced and chunked, while the client's main thread is busy just as the headers arrive, and the rise of
// the process's peak resident size is measured around the call.

#include "api/http_errors.h"
#include "api/http_transport.h"

#include "wait_for_task.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <future>
#include <thread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

#if defined(__SANITIZE_ADDRESS__)
// Freed blocks wait in AddressSanitizer's quarantine (256 MB by default) before they are reused, which
// would be counted here as the call's own memory.
extern "C" const char *__asan_default_options() // NOLINT(readability-identifier-naming)
{
    return "quarantine_size_mb=0";
}
#endif

namespace
{
/**
 * A loopback server in a thread of its own that answers one request with FloodBytes of body, announced
 * or chunked, as fast as the connection takes them; it holds 64 KiB at a time and stops when the client
 * hangs up.
 */
class FloodServer
{
public:
    static constexpr qint64 FloodBytes = qint64(200) << 20;

    explicit FloodServer(bool chunked)
    {
        std::promise<quint16> listening;
        std::future<quint16> port = listening.get_future();
        m_thread = std::thread([chunked, listening = std::move(listening)]() mutable {
            QTcpServer server;
            server.listen(QHostAddress::LocalHost);
            listening.set_value(server.serverPort());
            if (server.waitForNewConnection(10'000)) {
                flood(*server.nextPendingConnection(), chunked);
            }
        });
        m_port = port.get();
    }
    ~FloodServer() { m_thread.join(); }
    FloodServer(const FloodServer &) = delete;
    FloodServer &operator=(const FloodServer &) = delete;

    [[nodiscard]] QUrl url() const { return QUrl(u"http://127.0.0.1:"_s + QString::number(m_port) + u"/big"_s); }

private:
    static void flood(QTcpSocket &socket, bool chunked)
    {
        QByteArray request;
        while (!request.contains("\r\n\r\n") && socket.waitForReadyRead(10'000)) {
            request += socket.readAll();
        }
        const QByteArray length = chunked ? QByteArray("Transfer-Encoding: chunked")
                                          : "Content-Length: " + QByteArray::number(FloodBytes);
        socket.write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n" + length
                     + "\r\n\r\n");
        const QByteArray block(64 * 1024, 'x');
        const QByteArray frame = chunked ? QByteArray::number(block.size(), 16) + "\r\n" + block + "\r\n" : block;
        for (qint64 sent = 0; sent < FloodBytes; sent += block.size()) {
            socket.write(frame);
            while (socket.bytesToWrite() > 0) {
                if (!socket.waitForBytesWritten(10'000)) {
                    return; // the client hung up
                }
            }
        }
        if (chunked) {
            socket.write("0\r\n\r\n");
        }
        socket.disconnectFromHost();
        if (socket.state() != QAbstractSocket::UnconnectedState) {
            socket.waitForDisconnected(10'000);
        }
    }

    std::thread m_thread;
    quint16 m_port = 0;
};

/// A figure of /proc/self/status in bytes ("VmHWM" is the peak resident size, "VmRSS" the current one).
qint64 memoryFigure(const QByteArray &key)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(key + ':'))) {
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
    }
    return -1;
}

/// Starts the peak resident size afresh from the current one, so that no earlier peak masks a rise.
bool resetPeakMemory()
{
    QFile clearRefs(u"/proc/self/clear_refs"_s);
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}
} // namespace

class TestAnswerMemory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aRefusedAnswerCostsNoMoreThanItsBound_data()
    {
        // Beyond what is kept of the body: Qt's buffers, the piece being read and the sanitizer's shadow memory.
        constexpr qint64 Margin = qint64(16) << 20;
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<qint64>("allowedRise");
        // An announced length is refused before any of the body is kept.
        QTest::newRow("announced") << false << Margin;
        QTest::newRow("chunked") << true << DefaultMaxAnswerBytes + Margin;
    }

    void aRefusedAnswerCostsNoMoreThanItsBound()
    {
        QFETCH(bool, chunked);
        QFETCH(qint64, allowedRise);
        FloodServer server(chunked);
        const std::unique_ptr<QNetworkAccessManager> network = HttpTransport::makeNetworkAccess();
        const HttpRequest request{"GET", server.url(), {}, std::nullopt, {}};
        QVERIFY(resetPeakMemory());
        const qint64 before = memoryFigure("VmRSS");
        auto call = HttpTransport::sendOnce(*network, request, 10s);
        // The main thread is busy just when the headers arrive (a long layout, say), while the body keeps
        // coming in.
        auto *reply = network->findChild<QNetworkReply *>();
        QVERIFY(reply);
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [] { std::this_thread::sleep_for(1s); });
        QVERIFY_THROWS_EXCEPTION(AnswerTooLargeError, waitForTask(std::move(call)));
        const qint64 rise = memoryFigure("VmHWM") - before;
        QVERIFY2(rise <= allowedRise, qPrintable(u"the peak memory rose by %1 MiB"_s.arg(rise >> 20)));
    }
};

QTEST_GUILESS_MAIN(TestAnswerMemory)
#include "tst_answer_memory.moc"
