#include "app/core/client_window_dialogs.h"
#include "print_dialog.h"
#include "print_error.h"

#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>

using namespace Qt::StringLiterals;

bool isReadablePdf(const QString &path)
{
    QPdfDocument document;
    return document.load(path) == QPdfDocument::Error::None && document.pageCount() > 0;
}

QCoro::Task<bool> SystemPrintDialog::print(QString pdfPath, QString jobName)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobName);
    printer.setPageSize(QPageSize(QPageSize::A4));

    QPrintDialog dialog(&printer);
    const int result = co_await openOverClientWindow(dialog);
    if (result != QDialog::Accepted) {
        co_return false;
    }

    QPdfDocument document;
    if (document.load(pdfPath) != QPdfDocument::Error::None) {
        throw PrintError("Cannot read the PDF file \""_L1 + pdfPath + u'"');
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw PrintError(u"Cannot start printing on the chosen printer"_s);
    }
    const int first = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int last = printer.toPage() > 0 ? std::min(printer.toPage(), document.pageCount()) - 1 : document.pageCount() - 1;
    for (int page = first; page <= last; ++page) {
        if (page > first) {
            printer.newPage();
        }
        const QRect area = painter.viewport();
        QSize size = document.pagePointSize(page).toSize();
        size.scale(area.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(area.topLeft(), size), document.render(page, size));
    }
    painter.end();
    co_return true;
}
