#pragma once

#include <QCoro/QCoroTask>
#include <QString>

/// A file that opens as a PDF document with at least one page (not an error page, an empty or a cut-off
/// download); throws PrintError when the PDF library cannot be loaded.
[[nodiscard]] bool isReadablePdf(const QString &path);

/// The title of the print dialog of a document ("Receipt SINV-26-000001"): "Print — " and the document,
/// in the user's language, so that two prints in a row say which is which.
[[nodiscard]] QString printDialogTitle(const QString &document);

/**
 * @class PrintDialog
 * The system print dialog for a PDF file. The file is read only when the dialog has been accepted.
 */
class PrintDialog
{
public:
    virtual ~PrintDialog() = default;

    /// Shows the dialog (default page format A4), titled by `printDialogTitle` of the document's name and
    /// number, and yields true when the document was sent to a printer, false when the user cancelled;
    /// throws PrintError for a file that cannot be read.
    virtual QCoro::Task<bool> print(QString pdfPath, QString document) = 0;
};

/**
 * @class SystemPrintDialog
 * The print dialog of Qt PrintSupport; the pages are drawn from the PDF at the printer's resolution. Both
 * come from the plugin library "vexa_pdf_printing", loaded with the first print. In Arabic its buttons
 * carry the client's own words and no text of it marks a shortcut letter: Qt's Arabic texts mark one in
 * the middle of a word, which breaks the joined letters apart and cuts "Cancel" short.
 */
class SystemPrintDialog : public PrintDialog
{
public:
    QCoro::Task<bool> print(QString pdfPath, QString document) override;
};
