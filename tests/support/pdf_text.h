#pragma once

// A PDF read back as a reader sees it, for tests of the documents a site serves (link Qt6::Pdf).

#include <QBuffer>
#include <QByteArray>
#include <QPdfDocument>
#include <QString>

/// The title and the text of a PDF, its pages one after the other. Right-to-left lines come out in display
/// order, so only whole words of them compare.
struct PdfText {
    QString title;
    QString text;
};

inline PdfText readPdf(const QByteArray &pdf)
{
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    PdfText read{.title = document.metaData(QPdfDocument::MetaDataField::Title).toString(), .text = {}};
    for (int page = 0; page < document.pageCount(); ++page) {
        read.text += document.getAllText(page).text() + u'\n';
    }
    return read;
}
