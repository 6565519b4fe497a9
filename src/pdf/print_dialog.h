#pragma once

#include <QCoro/QCoroTask>
#include <QString>

/// A file that opens as a PDF document with at least one page (not an error page, an empty or a cut-off
/// download); throws PrintError when the PDF library cannot be loaded.
[[nodiscard]] bool isReadablePdf(const QString &path);

/**
 * @class PrintDialog
 * The system print dialog for a PDF file. The file is read only when the dialog has been accepted.
 */
class PrintDialog
{
public:
    virtual ~PrintDialog() = default;

    /// Shows the dialog for the job (default page format A4) and yields true when the document was sent
    /// to a printer, false when the user cancelled; throws PrintError for a file that cannot be read.
    virtual QCoro::Task<bool> print(QString pdfPath, QString jobName) = 0;
};

/**
 * @class SystemPrintDialog
 * The print dialog of Qt PrintSupport; the pages are drawn from the PDF at the printer's resolution. Both
 * come from the plugin library "vexa_pdf_printing", loaded with the first print.
 */
class SystemPrintDialog : public PrintDialog
{
public:
    QCoro::Task<bool> print(QString pdfPath, QString jobName) override;
};
