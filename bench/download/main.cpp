// Streams a 400 MB file from a loopback server (in a thread of its own, which makes the bytes as it sends
// them and holds 64 KiB) to disk, and prints how far the process's peak resident memory rose above its
// resident memory just before: once through the file client (the server files), once through the plain
// download of the printer set-up. The file then sits in the page cache, which is no part of the process.

#include "file/download/file_download.h"
#include "file/download/stream_file_client.h"
#include "smoke.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <thread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Freed blocks wait in AddressSanitizer's quarantine (256 MB by default) before they are reused, which
// would be counted here as the download's own memory.
extern "C" const char *__asan_default_options() // NOLINT(readability-identifier-naming)
{
    return "quarantine_size_mb=0:detect_leaks=0";
}

namespace
{
constexpr qint64 FileBytes = qint64(400) << 20;
constexpr qint64 SmokeFileBytes = qint64(4) << 20;
constexpr int Downloads = 2;

/// A server on 127.0.0.1 answering `Downloads` requests, each with the file's bytes.
class StreamingServer
{
public:
    explicit StreamingServer(qint64 fileBytes)
        : m_fileBytes(fileBytes)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(m_listener, 4) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
            std::perror("listen");
            std::exit(1);
        }
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~StreamingServer()
    {
        m_thread.join();
        ::close(m_listener);
    }
    StreamingServer(const StreamingServer &) = delete;
    StreamingServer &operator=(const StreamingServer &) = delete;

    [[nodiscard]] QUrl url(const QString &path) const
    {
        return QUrl(u"http://127.0.0.1:%1%2"_s.arg(m_port).arg(path));
    }

private:
    void serve() const
    {
        std::array<char, 64 * 1024> block{};
        block.fill('x');
        for (int served = 0; served < Downloads; ++served) {
            const int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection < 0) {
                return;
            }
            // The request (a GET, no body) is read up to the end of its headers.
            QByteArray request;
            while (!request.contains("\r\n\r\n")) {
                const ssize_t count = ::recv(connection, block.data(), block.size(), 0);
                if (count <= 0) {
                    break;
                }
                request.append(block.data(), count);
            }
            block.fill('x');
            const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                                    + QByteArray::number(m_fileBytes) + "\r\nConnection: close\r\n\r\n";
            bool open = ::send(connection, head.constData(), size_t(head.size()), MSG_NOSIGNAL) == head.size();
            for (qint64 sent = 0; open && sent < m_fileBytes;) {
                const auto count = std::min<qint64>(qint64(block.size()), m_fileBytes - sent);
                const ssize_t written = ::send(connection, block.data(), size_t(count), MSG_NOSIGNAL);
                open = written > 0;
                sent += written;
            }
            ::close(connection);
        }
    }

    qint64 m_fileBytes;
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

/// A line of /proc/self/status in MiB ("VmHWM" is the peak resident size, "VmRSS" the current one).
double statusMiB(const QByteArray &key)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(key + ':'))) {
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024;
        }
    }
    return 0;
}

/// Starts the peak afresh from the current resident size.
void resetPeak()
{
    QFile clearRefs(u"/proc/self/clear_refs"_s);
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1) {
        std::fprintf(stderr, "cannot reset the peak memory figure\n");
        std::exit(1);
    }
}

/// Runs `download` and prints the rise of the peak above the resident size before it; whether it was done.
template<typename Download>
bool measure(const char *name, const QString &path, Download download)
{
    resetPeak();
    const double idleMiB = statusMiB("VmRSS");
    const bool done = download();
    const double peakMiB = statusMiB("VmHWM");
    const qint64 bytes = QFileInfo(path).size();
    std::printf("%-34s %s, %lld MiB written: peak %.1f MiB, %.1f MiB before (+%.1f MiB)\n", name,
                done ? "done" : "FAILED", static_cast<long long>(bytes >> 20), peakMiB, idleMiB, peakMiB - idleMiB);
    std::fflush(stdout);
    QFile::remove(path);
    return done;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    StreamingServer server(smokeRun(argc, argv) ? SmokeFileBytes : FileBytes);

    const QString clientPath = QDir(folder.path()).filePath(u"archive.bin"_s);
    const bool streamed = measure("file client (server files)", clientPath, [&] {
        const StreamFileClient client(server.url(u"/"_s), u"token"_s);
        const ApiResult<QString> result =
            QCoro::waitFor(client.streamFile(server.url(u"/api/files/archive.bin"_s), folder.path(), u"x"_s));
        if (!result) {
            std::fprintf(stderr, "%s %s\n", qPrintable(result.error().code), qPrintable(result.error().message));
        }
        return result.has_value() && result->data == clientPath;
    });

    const QString plainPath = QDir(folder.path()).filePath(u"driver.bin"_s);
    const bool downloaded = measure("plain download (printer set-up)", plainPath, [&] {
        QNetworkAccessManager network;
        try {
            QCoro::waitFor(downloadFile(network, server.url(u"/driver.bin"_s), plainPath, [](double) {}, 60s));
            return true;
        } catch (const FileDownloadError &error) {
            std::fprintf(stderr, "%s\n", error.what());
            return false;
        }
    });
    return streamed && downloaded ? 0 : 1;
}
