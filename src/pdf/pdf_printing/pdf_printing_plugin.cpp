// The plugin library "vexa_pdf_printing": PDF files read and printed through Qt PDF and Qt PrintSupport.

#include "pdf_printing.h"

#include <QBoxLayout>
#include <QObject>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>

using namespace Qt::StringLiterals;

namespace
{
class SystemPdfPrintJob : public PdfPrintJob
{
public:
    explicit SystemPdfPrintJob(const QString &jobName)
        : m_printer(QPrinter::HighResolution)
    {
        m_printer.setDocName(jobName);
        m_printer.setPageSize(QPageSize(QPageSize::A4));
        // Side by side, the page range and the copies make the dialog's options wider than a 400-pixel
        // screen in Arabic; one above the other they fit it, and the height of a 768-pixel one.
        if (auto *copies = m_dialog.findChild<QWidget *>(u"copiesTab"_s)) {
            if (auto *groups = qobject_cast<QBoxLayout *>(copies->layout())) {
                groups->setDirection(QBoxLayout::TopToBottom);
            }
        }
    }

    QDialog &dialog() override { return m_dialog; }

    QString printPages(const QString &pdfPath) override
    {
        QPdfDocument document;
        if (document.load(pdfPath) != QPdfDocument::Error::None) {
            return "Cannot read the PDF file \""_L1 + pdfPath + u'"';
        }
        QPainter painter;
        if (!painter.begin(&m_printer)) {
            return u"Cannot start printing on the chosen printer"_s;
        }
        const int first = m_printer.fromPage() > 0 ? m_printer.fromPage() - 1 : 0;
        const int last = m_printer.toPage() > 0 ? std::min(m_printer.toPage(), document.pageCount()) - 1
                                                : document.pageCount() - 1;
        for (int page = first; page <= last; ++page) {
            if (page > first) {
                m_printer.newPage();
            }
            const QRect area = painter.viewport();
            QSize size = document.pagePointSize(page).toSize();
            size.scale(area.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRect(area.topLeft(), size), document.render(page, size));
        }
        painter.end();
        return {};
    }

private:
    QPrinter m_printer;
    QPrintDialog m_dialog{&m_printer};
};
} // namespace

class SystemPdfPrinting : public QObject, public PdfPrinting
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VexaPdfPrinting_iid)
    Q_INTERFACES(PdfPrinting)

public:
    bool isReadablePdf(const QString &path) const override
    {
        QPdfDocument document;
        return document.load(path) == QPdfDocument::Error::None && document.pageCount() > 0;
    }

    std::unique_ptr<PdfPrintJob> printJob(const QString &jobName) const override
    {
        return std::make_unique<SystemPdfPrintJob>(jobName);
    }
};

#include "pdf_printing_plugin.moc"
