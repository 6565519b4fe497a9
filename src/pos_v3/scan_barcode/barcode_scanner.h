#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <memory>
#include <optional>

/**
 * @class BarcodeScanner
 * The handheld barcode scanner: scanning is started and stopped by the caller, and every read arrives
 * as an event holding a code, or none when the device read nothing it could decode. Start and stop
 * throw std::runtime_error when the device refuses.
 */
class BarcodeScanner : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void startScanning() = 0;
    virtual void stopScanning() = 0;

Q_SIGNALS:
    void scanned(const std::optional<QString> &code);
};

/// Makes one scanner per scanner view; main registers the machine's with InstanceLocator.
class BarcodeScannerFactory
{
public:
    virtual ~BarcodeScannerFactory() = default;
    [[nodiscard]] virtual std::unique_ptr<BarcodeScanner> create() const = 0;
};

/**
 * @class SerialBarcodeScanner
 * A scanner in serial mode (a USB scanner seen as a character device such as /dev/ttyACM0): each code
 * is one line ended by CR or LF (blank lines are skipped); a line that is not UTF-8 is an event without
 * a code. The device is open only while scanning, so codes read outside a scan never arrive.
 */
class SerialBarcodeScanner : public BarcodeScanner
{
    Q_OBJECT

public:
    explicit SerialBarcodeScanner(QString devicePath, QObject *parent = nullptr);
    ~SerialBarcodeScanner() override;

    void startScanning() override;
    void stopScanning() override;

private:
    void readAvailable();

    QString m_devicePath;
    int m_descriptor = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_pending;
};

/// Serial scanners at the device path of the machine ("VEXA_BARCODE_SCANNER_DEVICE", else /dev/ttyACM0).
class SerialBarcodeScannerFactory : public BarcodeScannerFactory
{
public:
    explicit SerialBarcodeScannerFactory(QString devicePath);
    /// "VEXA_BARCODE_SCANNER_DEVICE" of the environment, else /dev/ttyACM0.
    [[nodiscard]] static QString defaultDevicePath();
    [[nodiscard]] std::unique_ptr<BarcodeScanner> create() const override;

private:
    QString m_devicePath;
};
