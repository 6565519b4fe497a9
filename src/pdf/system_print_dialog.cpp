/*
 * Prints a PDF through the system print dialog, with a plugin library doing the dialog and the
 * drawing. SystemPrintDialog::print creates a job for the document, prepares its dialog, waits for
 * the user's answer and only then hands the file to the job.
 */
#include "app/core/app_localizations.h"
#include "app/core/client_plugin.h"
#include "app/core/client_window_dialogs.h"
#include "pdf_printing/pdf_printing.h"
#include "print_dialog.h"
#include "print_error.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace
{
const PdfPrinting &pdfPrinting()
{
    // A failed load arrives as text and leaves as a PrintError, so callers handle it like an
    // unreadable PDF.
    const std::expected<PdfPrinting *, QString> printing = clientPlugin<PdfPrinting>(u"vexa_pdf_printing"_s);
    if (!printing) {
        throw PrintError(printing.error());
    }
    return **printing;
}

/// Qt's Arabic "Cancel" is a clipped imperative: the buttons get the client's words.
void useClientWords(QDialog &dialog)
{
    // A dialog without a button box, or a box without one of the buttons, keeps its own texts.
    if (auto *buttons = dialog.findChild<QDialogButtonBox *>()) {
        if (QAbstractButton *print = buttons->button(QDialogButtonBox::Ok)) {
            print->setText(localized(u"print"_s));
        }
        if (QAbstractButton *cancel = buttons->button(QDialogButtonBox::Cancel)) {
            cancel->setText(localized(u"cancel"_s));
        }
    }
}
} // namespace

QString printDialogTitle(const QString &document)
{
    return localizedFormat(u"print_dialog_title_format"_s, {document});
}

bool isReadablePdf(const QString &path)
{
    return pdfPrinting().isReadablePdf(path);
}

QCoro::Task<bool> SystemPrintDialog::print(QString pdfPath, QString document)
{
    // Held across the wait, since both the dialog reference and printPages come from this job.
    const std::unique_ptr<PdfPrintJob> job = pdfPrinting().printJob(document);
    QDialog &dialog = job->dialog();
    dialog.setWindowTitle(printDialogTitle(document));
    if (const AppLocalizations *localizations = AppLocalizations::instance();
        localizations && localizations->isSelectedLanguageRTL()) {
        useClientWords(dialog);
    }
    const int result = co_await openOverClientWindow(dialog);
    if (result != QDialog::Accepted) {
        co_return false;
    }
    // An empty text means that the pages were printed.
    if (const QString error = job->printPages(pdfPath); !error.isEmpty()) {
        throw PrintError(error);
    }
    co_return true;
}
