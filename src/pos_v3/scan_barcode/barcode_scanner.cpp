/*
 * Reads a character device and turns each line of bytes into one event. Starting opens the device
 * without blocking and hangs a notifier on the descriptor; the event loop then drives the reads,
 * which collect bytes until a line end completes a code. The descriptor is also the running flag:
 * -1 means stopped, and stopping drops notifier, descriptor and any half-read line together.
 */
#include "barcode_scanner.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
/// The first CR or LF; -1 while the line goes on.
qsizetype endOfLine(const QByteArray &bytes)
{
    for (qsizetype index = 0; index < bytes.size(); ++index) {
        if (bytes.at(index) == '\n' || bytes.at(index) == '\r') {
            return index;
        }
    }
    return -1;
}
} // namespace

SerialBarcodeScanner::SerialBarcodeScanner(QString devicePath, QObject *parent)
    : BarcodeScanner(parent)
    , m_devicePath(std::move(devicePath))
{
}

SerialBarcodeScanner::~SerialBarcodeScanner()
{
    stopScanning();
}

void SerialBarcodeScanner::startScanning()
{
    if (m_descriptor >= 0) {
        return;
    }
    m_descriptor = ::open(QFile::encodeName(m_devicePath).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_descriptor < 0) {
        throw std::runtime_error(("Cannot open the barcode scanner at " + m_devicePath.toStdString() + ": "
                                  + std::strerror(errno)));
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_descriptor, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SerialBarcodeScanner::readAvailable);
}

void SerialBarcodeScanner::stopScanning()
{
    if (m_descriptor < 0) {
        return;
    }
    // The notifier goes before the descriptor is closed, so it never watches a number the system
    // may give to another file.
    m_notifier.reset();
    ::close(m_descriptor);
    m_descriptor = -1;
    m_pending.clear();
}

void SerialBarcodeScanner::readAvailable()
{
    char buffer[512];
    const ssize_t count = ::read(m_descriptor, buffer, sizeof buffer);
    if (count <= 0) {
        // The writer went (a closed pipe reads as its end): nothing more until it comes back.
        if (count == 0 || (errno != EAGAIN && errno != EINTR)) {
            // The end of a pipe stays readable, so an enabled notifier would fire again and again.
            // Stopping and starting makes a new one.
            m_notifier->setEnabled(false);
        }
        return;
    }
    m_pending.append(buffer, count);
    // One read may hold several codes or a part of one: "12\r\n34" yields 12 at the CR, an empty
    // line at the LF, and leaves 34 pending.
    for (qsizetype end = endOfLine(m_pending); end >= 0; end = endOfLine(m_pending)) {
        const QByteArray line = m_pending.left(end).trimmed();
        m_pending.remove(0, end + 1);
        if (line.isEmpty()) {
            continue;
        }
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString code = decoder.decode(line);
        Q_EMIT scanned(decoder.hasError() ? std::nullopt : std::optional(code));
    }
}

SerialBarcodeScannerFactory::SerialBarcodeScannerFactory(QString devicePath)
    : m_devicePath(std::move(devicePath))
{
}

QString SerialBarcodeScannerFactory::defaultDevicePath()
{
    const QString configured = qEnvironmentVariable("VEXA_BARCODE_SCANNER_DEVICE");
    return configured.isEmpty() ? u"/dev/ttyACM0"_s : configured;
}

std::unique_ptr<BarcodeScanner> SerialBarcodeScannerFactory::create() const
{
    return std::make_unique<SerialBarcodeScanner>(m_devicePath);
}
