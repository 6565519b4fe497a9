#pragma once

#include "barcode_scanner.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

/**
 * @class BarcodeScannerView
 * The state of the scan tile: it makes its own scanner (from the factory registered with
 * InstanceLocator, or the one it is given) and hears it for as long as it lives, so a closed scanner
 * sheet delivers nothing. Holding the tile scans: `press` starts, `release` stops; a failure of either
 * (also a machine without a scanner) reaches the uncaught-error handler. Events without a code are
 * dropped.
 */
class BarcodeScannerView : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// @brief A scan is running (the tile is held).
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)

public:
    explicit BarcodeScannerView(QObject *parent = nullptr);
    BarcodeScannerView(std::unique_ptr<BarcodeScanner> scanner, QObject *parent = nullptr);
    ~BarcodeScannerView() override;

    [[nodiscard]] bool scanning() const { return m_scanning; }

    Q_INVOKABLE void press();
    Q_INVOKABLE void release();

Q_SIGNALS:
    void scanningChanged();
    /// A code the scanner read.
    void scanned(const QString &code);

private:
    void setScanning(bool scanning);

    std::unique_ptr<BarcodeScanner> m_scanner;
    bool m_scanning = false;
};
