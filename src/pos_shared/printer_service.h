#pragma once

#include "app/core/logging.h"
#include "template_value.h"

#include <QCoro/QCoroTask>
#include <QUrl>

#include <chrono>
#include <functional>

class AppLocalizations;
class POSCart;
struct DraftInvoiceOut;
struct POSCustomer;
struct POSTransaction;
class HtmlToPdfRenderer;
class PrintDialog;
class PrinterSession;
class QNetworkAccessManager;

/// Where the headless browser comes from when the system has none.
struct BrowserDownloadSettings {
    /// The address of the browser's executable; none means the system's browser is the only one.
    QUrl address;
    /// The SHA-256 (hex) the downloaded executable must have: nothing unchecked is ever run.
    QByteArray sha256;
    std::chrono::milliseconds timeout{60000};
};

/// What a print is of: the document's kind and number, which the print dialog's title names.
struct PrintedDocument {
    enum Kind { Receipt, ReturnReceipt, DeliveryNote, PickSlip, SalesOrder, Invoice, ShiftReport, PaymentReceipt,
                TransferDocument };
    Kind kind = Receipt;
    QString number;

    /// The receipt of a sale or a return, numbered by the server's invoice, else the local one.
    [[nodiscard]] static PrintedDocument receiptOf(const POSTransaction &transaction);
    /// The document in the user's language: "Receipt SINV-26-000001".
    [[nodiscard]] QString title() const;
    bool operator==(const PrintedDocument &) const = default;
};

/**
 * @class PrinterService
 * Prints receipts and pick slips from the POS profile's templates, and PDF files: a rendered HTML
 * template is wrapped in the receipt page, printed to a PDF by the headless browser and handed to the
 * print dialog. Every print writes its own private temporary PDF, so two prints never share a file.
 * Failures are raised to the caller; a cancelled dialog is no failure (the result is false).
 */
class PrinterService
{
public:
    struct Services {
        PrinterSession &session;
        HtmlToPdfRenderer &renderer;
        PrintDialog &dialog;
        const AppLocalizations &localizations;
        QNetworkAccessManager &network;
    };

    PrinterService(Services services, BrowserDownloadSettings download);

    /// Prints the receipt of a submitted sale or return from the profile's receipt template; true when
    /// the dialog sent it to a printer. The page is made before this returns (a template error is
    /// thrown here), so the arguments need not outlive the call.
    QCoro::Task<bool> printTransactionReceipt(const POSCart &cart, const POSCustomer &customer, bool isDuplicate,
                                              bool isOffline, const QString &templateText,
                                              const POSTransaction &transaction);
    /// Prints an order's pick slip from the profile's pick-slip template; true when the dialog sent it.
    QCoro::Task<bool> printPickingSlipReceipt(const POSCart &cart, const QString &customerName,
                                              const DraftInvoiceOut &draftInvoice, const QString &posProfileName,
                                              const QString &templateText);

    /// Prints a page through the headless browser into a PDF and then through the print dialog.
    QCoro::Task<bool> printInHeadlessBrowser(QString html, PrintedDocument document);
    /// The dialog's result for a PDF file, so that the caller can count a print of a server-made PDF.
    QCoro::Task<bool> printPdf(QString path, PrintedDocument document);

    /// Server-made PDFs are printed when there are any.
    [[nodiscard]] static constexpr bool preferPdfPrinting() { return true; }

    /// The stored browser path is set and a file exists there.
    [[nodiscard]] bool isReady() const;
    /// Finds the system's headless browser, else downloads it (checked against its SHA-256) into the
    /// application-support folder; stores its path. `onProgress` gets fractions from 0 to 1.
    QCoro::Task<> setupRequirements(std::function<void(double)> onProgress);

    /// The system's browser executable, or empty.
    [[nodiscard]] static QString findSystemBrowser();

private:
    /// The template rendered over the data; a TemplateError says in the user's language that the
    /// template cannot be used, followed by what is wrong with it.
    [[nodiscard]] QString renderTemplate(const QString &templateText, const TemplateMap &data) const;
    /// A rendered template: an HTML text goes into the receipt page titled `pageTitle`, an Xml text as it is.
    QCoro::Task<bool> printRendered(QString text, PrintedDocument document, QString pageTitle);

    Logger m_logger;
    Services m_services;
    BrowserDownloadSettings m_download;
};
