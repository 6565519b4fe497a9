#include "app/core/client_plugin.h"
#include "app/core/client_window_dialogs.h"
#include "pdf_printing/pdf_printing.h"
#include "print_dialog.h"
#include "print_error.h"

#include <QDialog>

using namespace Qt::StringLiterals;

namespace
{
const PdfPrinting &pdfPrinting()
{
    const std::expected<PdfPrinting *, QString> printing = clientPlugin<PdfPrinting>(u"vexa_pdf_printing"_s);
    if (!printing) {
        throw PrintError(printing.error());
    }
    return **printing;
}
} // namespace

bool isReadablePdf(const QString &path)
{
    return pdfPrinting().isReadablePdf(path);
}

QCoro::Task<bool> SystemPrintDialog::print(QString pdfPath, QString jobName)
{
    const std::unique_ptr<PdfPrintJob> job = pdfPrinting().printJob(jobName);
    const int result = co_await openOverClientWindow(job->dialog());
    if (result != QDialog::Accepted) {
        co_return false;
    }
    if (const QString error = job->printPages(pdfPath); !error.isEmpty()) {
        throw PrintError(error);
    }
    co_return true;
}
