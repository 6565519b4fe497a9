#pragma once

#include <QCoro/QCoroTask>
#include <QString>

/**
 * @class HtmlToPdfRenderer
 * Turns a page into a PDF file: the page is loaded until load, DOMContentLoaded, network almost idle
 * and network idle, then printed on A4 portrait with margins of 35 px, backgrounds, scale 1 and no
 * header or footer.
 */
class HtmlToPdfRenderer
{
public:
    virtual ~HtmlToPdfRenderer() = default;

    /// Writes the PDF of `html` into `pdfPath` with the browser at `executablePath`; throws PrintError.
    virtual QCoro::Task<> printToPdf(QString executablePath, QString html, QString pdfPath) = 0;
};
