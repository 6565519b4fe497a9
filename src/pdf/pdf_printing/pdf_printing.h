#pragma once

#include <QString>
#include <QtPlugin>

#include <memory>

class QDialog;

/**
 * @interface PdfPrintJob
 * One print of a PDF file: the system print dialog, then the pages it chose drawn at the printer's
 * resolution.
 */
class PdfPrintJob
{
public:
    virtual ~PdfPrintJob() = default;

    /// The system print dialog of the job (page format A4), for the caller to show.
    [[nodiscard]] virtual QDialog &dialog() = 0;
    /// Sends the pages chosen in the accepted dialog to its printer; why it could not, empty when it did.
    [[nodiscard]] virtual QString printPages(const QString &pdfPath) = 0;
};

/**
 * @interface PdfPrinting
 * Reading and printing PDF files. It lives in the plugin library "vexa_pdf_printing", which (with the
 * PDF and print libraries behind it) loads with the first print, not with the program.
 */
class PdfPrinting
{
public:
    virtual ~PdfPrinting() = default;

    /// A file that opens as a PDF document with at least one page.
    [[nodiscard]] virtual bool isReadablePdf(const QString &path) const = 0;
    [[nodiscard]] virtual std::unique_ptr<PdfPrintJob> printJob(const QString &jobName) const = 0;
};

#define VexaPdfPrinting_iid "app.vexasell.PdfPrinting/1"
Q_DECLARE_INTERFACE(PdfPrinting, VexaPdfPrinting_iid)
