/*
 * Ties the press and release of a tile to a scanner and passes on the codes it reads. The scanner
 * comes from a registered factory or from the caller and may be null; a press then reports the
 * lack and a release does nothing. What the scanner throws is caught here and handed to the
 * uncaught-error handler.
 */
#include "barcode_scanner_view.h"

#include "app/core/coroutines.h"
#include "app/core/instance_locator.h"

#include <stdexcept>

namespace
{
std::unique_ptr<BarcodeScanner> registeredScanner()
{
    const auto factory = InstanceLocator::instance().find<BarcodeScannerFactory>();
    return factory ? factory->create() : nullptr;
}

void reportMissingScanner()
{
    reportUncaughtError(std::make_exception_ptr(std::runtime_error("No barcode scanner is set up")));
}
} // namespace

BarcodeScannerView::BarcodeScannerView(QObject *parent)
    : BarcodeScannerView(registeredScanner(), parent)
{
}

BarcodeScannerView::BarcodeScannerView(std::unique_ptr<BarcodeScanner> scanner, QObject *parent)
    : QObject(parent)
    , m_scanner(std::move(scanner))
{
    if (!m_scanner) {
        return;
    }
    connect(m_scanner.get(), &BarcodeScanner::scanned, this, [this](const std::optional<QString> &code) {
        if (code) {
            Q_EMIT scanned(*code);
        }
    });
}

BarcodeScannerView::~BarcodeScannerView()
{
    if (!m_scanner) {
        return;
    }
    // The scanner goes with the view: nothing it reads later reaches anyone.
    m_scanner->disconnect(this);
    if (m_scanning) {
        // An exception that leaves a destructor ends the program, so a failed stop is reported
        // here instead.
        try {
            m_scanner->stopScanning();
        } catch (...) {
            reportUncaughtError(std::current_exception());
        }
    }
}

void BarcodeScannerView::setScanning(bool scanning)
{
    if (m_scanning != scanning) {
        m_scanning = scanning;
        Q_EMIT scanningChanged();
    }
}

void BarcodeScannerView::press()
{
    if (!m_scanner) {
        reportMissingScanner();
        return;
    }
    try {
        m_scanner->startScanning();
        // Reached only when the start did not throw; a refused start leaves the flag as it was.
        setScanning(true);
    } catch (...) {
        reportUncaughtError(std::current_exception());
    }
}

void BarcodeScannerView::release()
{
    if (!m_scanner) {
        return;
    }
    try {
        m_scanner->stopScanning();
    } catch (...) {
        reportUncaughtError(std::current_exception());
    }
    // Runs after a failed stop too, so the tile does not stay shown as scanning.
    setScanning(false);
}
