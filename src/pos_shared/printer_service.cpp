/*
 * Prints POS documents: a template is filled with data, a headless browser turns the result into a
 * PDF, and the print dialog takes that file. Receipts and pick slips prepare their own data and
 * titles and meet in printRendered, while printPdf sends an existing file straight to the dialog.
 * Rendering needs a browser path in the session, which setupRequirements stores and isReady
 * checks. A print yields the dialog's answer; a faulty template or a missing browser path is
 * thrown as an exception.
 */
#include "printer_service.h"

#include "printer_session.h"
#include "receipt_data.h"
#include "receipt_page.h"
#include "template_engine.h"

#include "app/core/app_localizations.h"
#include "file/download/file_download.h"
#include "pdf/html_to_pdf_renderer.h"
#include "pdf/print_dialog.h"
#include "pdf/print_error.h"
#include "pos_v3/domain_models/pos_transaction.h"
#include "pos_v3/models/draft_invoice_models.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace
{
QString documentKey(PrintedDocument::Kind kind)
{
    // There is no default, so the compiler can warn about a Kind without a case. Running past the
    // switch is undefined behaviour, hence `kind` must hold one of the enumerators.
    switch (kind) {
    case PrintedDocument::Receipt:
        return u"receipt_document_format"_s;
    case PrintedDocument::ReturnReceipt:
        return u"return_receipt_document_format"_s;
    case PrintedDocument::DeliveryNote:
        return u"delivery_note_document_format"_s;
    case PrintedDocument::PickSlip:
        return u"pick_slip_document_format"_s;
    case PrintedDocument::SalesOrder:
        return u"sales_order_document_format"_s;
    case PrintedDocument::Invoice:
        return u"invoice_document_format"_s;
    case PrintedDocument::ShiftReport:
        return u"shift_report_document_format"_s;
    case PrintedDocument::PaymentReceipt:
        return u"payment_receipt_document_format"_s;
    case PrintedDocument::TransferDocument:
        return u"transfer_document_format"_s;
    }
    Q_UNREACHABLE();
}
} // namespace

PrintedDocument PrintedDocument::receiptOf(const POSTransaction &transaction)
{
    // The server's id comes first, and the transaction's own id stands in when that is absent or
    // empty. With neither, the number stays empty, which title() and the page title allow for.
    QString number = transaction.serverId.value_or(QString());
    if (number.isEmpty()) {
        number = transaction.posTransactionId.value_or(QString());
    }
    return {transaction.transactionType == TransactionType::Returns ? ReturnReceipt : Receipt, number};
}

QString PrintedDocument::title() const
{
    // Trimming removes the blank an empty number would leave at either end of the format.
    return localizedFormat(documentKey(kind), {number}).trimmed();
}

PrinterService::PrinterService(Services services, BrowserDownloadSettings download)
    : m_logger(makeLogger(u"Printer Service"_s))
    , m_services(services)
    , m_download(std::move(download))
{
}

QCoro::Task<bool> PrinterService::printTransactionReceipt(const POSCart &cart, const POSCustomer &customer,
                                                          bool isDuplicate, bool isOffline,
                                                          const QString &templateText,
                                                          const POSTransaction &transaction)
{
    const AppLocalizations &localizations = m_services.localizations;
    const ReceiptContext context{m_services.session.userFullName(),
                                 localizations.valueOfLang(enumName(transaction.transactionType).toLower()), isOffline,
                                 isDuplicate};
    // This function is no coroutine: the template is rendered during the call, so a TemplateError
    // is thrown at once and not when the task is awaited. It also means the reference parameters
    // are no longer needed once the task is returned.
    const QString text = renderTemplate(templateText, receiptData(transaction, cart, customer, context));
    PrintedDocument document = PrintedDocument::receiptOf(transaction);
    // Has to copy the number before `document` is moved into the call below.
    const QString pageTitle = document.number.isEmpty() ? localizations.translate(u"invoice"_s) : document.number;
    return printRendered(text, std::move(document), pageTitle);
}

QCoro::Task<bool> PrinterService::printPickingSlipReceipt(const POSCart &cart, const QString &customerName,
                                                          const DraftInvoiceOut &draftInvoice,
                                                          const QString &posProfileName, const QString &templateText)
{
    const TemplateMap data = pickSlipData(cart, customerName, draftInvoice, posProfileName, QDateTime::currentDateTime());
    return printRendered(renderTemplate(templateText, data), {PrintedDocument::PickSlip, draftInvoice.invoiceId},
                         draftInvoice.invoiceId);
}

QString PrinterService::renderTemplate(const QString &templateText, const TemplateMap &data) const
{
    try {
        return TextTemplate(templateText).render(data);
    } catch (const TemplateError &error) {
        // The type stays TemplateError, so a handler for it still matches; the technical text
        // follows the translated line as a second line.
        throw TemplateError(m_services.localizations.translate(u"print_template_error"_s) + u'\n'
                            + QString::fromUtf8(error.what()));
    }
}

// Takes its arguments by value because the callers return the task without awaiting it: references
// to their locals would dangle once the coroutine is resumed.
QCoro::Task<bool> PrinterService::printRendered(QString text, PrintedDocument document, QString pageTitle)
{
    // Judged from the rendered text, not the template. Only HTML is wrapped into a full page; any
    // other type goes to the browser as it is.
    const PrintFormatType type = inferPrintFormatType(text);
    m_logger.info("Printing "_L1 + document.number + " as "_L1 + printFormatTypeText(type));
    if (type == PrintFormatType::Html) {
        text = getFullHtml(pageTitle, text, m_services.localizations.selectedLanguageCode());
    }
    co_return co_await printInHeadlessBrowser(text, std::move(document));
}

QCoro::Task<bool> PrinterService::printInHeadlessBrowser(QString html, PrintedDocument document)
{
    const QString browser = m_services.session.browserExecPath();
    if (browser.isEmpty()) {
        throw PrintError(u"The headless browser has not been set up"_s);
    }
    // A private file of its own per print (created exclusively, readable by this user only), so that
    // a second print cannot replace the document the dialog is about to read.
    QTemporaryFile pdf(QDir::tempPath() + "/VexaPOS-Receipt-XXXXXX.pdf"_L1);
    if (!pdf.open()) {
        throw PrintError("Cannot make the receipt's PDF file: "_L1 + pdf.errorString());
    }
    // open() has created the file and settled its unique name; closing lets the browser write to
    // it by that name. The object still owns the file and removes it when this coroutine ends, so
    // it must live until the dialog has finished.
    pdf.close();
    co_await m_services.renderer.printToPdf(browser, html, pdf.fileName());
    co_return co_await m_services.dialog.print(pdf.fileName(), document.title());
}

QCoro::Task<bool> PrinterService::printPdf(QString path, PrintedDocument document)
{
    // The file belongs to the caller and is not removed here.
    co_return co_await m_services.dialog.print(path, document.title());
}

bool PrinterService::isReady() const
{
    const QString path = m_services.session.browserExecPath();
    // A stored path can outlive its browser, for instance after an uninstall, so the file itself
    // is looked for too.
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString PrinterService::findSystemBrowser()
{
    // Searched in PATH in this order; the first hit wins.
    for (const QString &name : {u"chromium"_s, u"chromium-browser"_s}) {
        if (QString path = QStandardPaths::findExecutable(name); !path.isEmpty()) {
            return path;
        }
    }
    return {};
}

QCoro::Task<> PrinterService::setupRequirements(std::function<void(double)> onProgress)
{
    QString executable = findSystemBrowser();
    if (executable.isEmpty()) {
        // Without a checksum nothing is downloaded, since the file could not be verified before it
        // is made executable.
        if (!m_download.address.isValid() || m_download.sha256.isEmpty()) {
            throw PrintError(u"No headless browser is installed, and no download address with its checksum is set"_s);
        }
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        m_logger.info("Downloading Chrome binaries in directory: "_L1 + folder);
        if (!QDir().mkpath(folder)) {
            throw PrintError("Cannot make the folder \""_L1 + folder + u'"');
        }
        const QString target = folder + "/headless-browser"_L1;
        co_await downloadFile(m_services.network, m_download.address, target, onProgress, m_download.timeout);
        QFile file(target);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
            throw PrintError("Cannot read the downloaded browser: "_L1 + file.errorString());
        }
        file.close();
        // toHex() writes lower case, so the expected sum is lowered to match whichever case it was
        // set in. On a mismatch the file is deleted and its path never reaches the session.
        if (hash.result().toHex() != m_download.sha256.toLower()) {
            file.remove();
            throw PrintError(u"The downloaded browser does not have the expected SHA-256 and was removed"_s);
        }
        // The right to execute is given only after the sum has matched, and only to the owner.
        if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
            throw PrintError("Cannot make the downloaded browser executable: "_L1 + file.errorString());
        }
        executable = target;
    } else {
        // Nothing is downloaded here, so progress jumps to its end. An empty std::function would
        // throw at this call, so `onProgress` must be callable.
        onProgress(1.0);
    }
    m_logger.info(executable);
    // Comes last, so a throw in an earlier step leaves the session's path as it was.
    co_await m_services.session.updateBrowserExecPath(executable);
}
