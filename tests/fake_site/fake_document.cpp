/*
 * Lays a business document out as HTML and prints it to an A4 PDF in memory, in English or Arabic.
 * pdf() writes a heading, the facts as label and value pairs, then the item table with the figures
 * as its last rows, or the figures as a second list of pairs when there are no columns. Labels
 * pass through the Arabic table and texts are escaped on the way in. The name helpers at the end
 * build the texts that show a code together with its name.
 */
#include "fake_document.h"

#include <QBuffer>
#include <QHash>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{
/// The Arabic of the documents' labels.
const QHash<QString, QString> &arabicLabels()
{
    // Built once, on the first call. The keys are the exact English labels, so a label reworded
    // elsewhere needs its key changed here to stay translated.
    static const QHash<QString, QString> labels{
        {u"Sales invoice"_s, u"فاتورة مبيعات"_s},
        {u"Return invoice"_s, u"فاتورة مرتجع"_s},
        {u"Delivery note"_s, u"سند تسليم"_s},
        {u"Pick slip"_s, u"قائمة التجهيز"_s},
        {u"Sales order"_s, u"أمر بيع"_s},
        {u"Quotation"_s, u"عرض سعر"_s},
        {u"Closing report"_s, u"تقرير إغلاق الوردية"_s},
        {u"Statement of account"_s, u"كشف حساب"_s},
        {u"Customer card"_s, u"بطاقة العميل"_s},
        {u"Payment receipt"_s, u"سند قبض"_s},
        {u"Stock entry"_s, u"قيد مخزني"_s},
        {u"Number"_s, u"الرقم"_s},
        {u"Date"_s, u"التاريخ"_s},
        {u"Customer"_s, u"العميل"_s},
        {u"Mobile"_s, u"الجوال"_s},
        {u"Group"_s, u"المجموعة"_s},
        {u"VAT number"_s, u"الرقم الضريبي"_s},
        {u"Valid till"_s, u"صالح حتى"_s},
        {u"Status"_s, u"الحالة"_s},
        {u"Profile"_s, u"نقطة البيع"_s},
        {u"Opened"_s, u"فتحت"_s},
        {u"Closed"_s, u"أغلقت"_s},
        {u"Sales"_s, u"المبيعات"_s},
        {u"Payment entries"_s, u"سندات القبض"_s},
        {u"Invoice"_s, u"الفاتورة"_s},
        {u"Source warehouse"_s, u"المستودع المصدر"_s},
        {u"Target warehouse"_s, u"المستودع الهدف"_s},
        {u"Material request"_s, u"طلب المواد"_s},
        {u"Mode of payment"_s, u"طريقة الدفع"_s},
        {u"Item"_s, u"الصنف"_s},
        {u"Quantity"_s, u"الكمية"_s},
        {u"Unit"_s, u"الوحدة"_s},
        {u"Rate"_s, u"السعر"_s},
        {u"Discount"_s, u"الخصم"_s},
        {u"Amount"_s, u"المبلغ"_s},
        {u"Location"_s, u"الموقع"_s},
        {u"Method"_s, u"طريقة الدفع"_s},
        {u"Opening"_s, u"الافتتاح"_s},
        {u"Expected"_s, u"المتوقع"_s},
        {u"Counted"_s, u"المعدود"_s},
        {u"Difference"_s, u"الفرق"_s},
        {u"Document"_s, u"المستند"_s},
        {u"Due date"_s, u"تاريخ الاستحقاق"_s},
        {u"Total"_s, u"الإجمالي"_s},
        {u"Outstanding"_s, u"المتبقي"_s},
        {u"Allocated"_s, u"المخصص"_s},
        {u"Items total"_s, u"إجمالي الأصناف"_s},
        {u"Invoice discount"_s, u"خصم الفاتورة"_s},
        {u"Net"_s, u"الصافي"_s},
        {u"Grand total"_s, u"الإجمالي الكلي"_s},
        {u"Paid"_s, u"المدفوع"_s},
        {u"Change"_s, u"الباقي"_s},
        {u"Balance"_s, u"الرصيد"_s},
        {u"Credit limit"_s, u"حد الائتمان"_s},
        {u"Advance paid"_s, u"الدفعة المقدمة"_s},
        {u"Debit"_s, u"مدين"_s},
        {u"Credit"_s, u"دائن"_s},
        {u"Batch / serial"_s, u"التشغيلة / الرقم التسلسلي"_s},
    };
    return labels;
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}
} // namespace

QString FakeDocument::amount(double value)
{
    // Two decimals with a point and no grouping, whatever the locale: 1234.5 gives "1234.50".
    return QString::number(value, 'f', 2);
}

QString FakeDocument::tracking(const std::optional<QString> &batch, const std::optional<QString> &serial)
{
    // Absent and empty parts are skipped, so the comma appears only between two real ones: "B1"
    // and "S1" give "B1, S1", "S1" alone stays "S1", and neither gives an empty text.
    QStringList parts;
    for (const auto &part : {batch, serial}) {
        if (part && !part->isEmpty()) {
            parts.append(*part);
        }
    }
    return parts.join(u", "_s);
}

QByteArray FakeDocument::pdf(const QString &language) const
{
    // The prefix is enough, so "ar" and "ar-SA" both count as Arabic; other languages get the
    // English labels.
    const bool arabic = language.startsWith("ar"_L1);
    const auto label = [arabic](const QString &english) {
        // A label without a translation is shown in English.
        return escaped(arabic ? arabicLabels().value(english, english) : english);
    };
    // Arabic reads from the right: the text engine lays a table's cells out from the left whatever the
    // direction, so their order is turned round (the first column at the right edge) and the short tables span
    // the width to keep to the right margin; every text keeps to the right, and a figure, code or phone number
    // is one left-to-right run.
    const QString align = arabic ? u"right"_s : u"left"_s;
    static const QRegularExpression arabicLetter(u"\\p{Arabic}"_s);
    // A left-to-right embedding (LRE … PDF) around such a run: a leading sign or "+" stays with its digits.
    const auto value = [arabic, &align](const QString &text, const QString &attributes = QString()) {
        // A text with even one Arabic letter is left to the normal direction; only texts without
        // any are embedded. English documents need no embedding.
        const bool run = arabic && !text.isEmpty() && !text.contains(arabicLetter);
        // arg() with several strings fills all places in one pass, so a "%1" inside a text is
        // printed as it is.
        return u"<td align=\"%1\"%2>%3</td>"_s.arg(align, attributes,
                                                    run ? QChar(0x202A) + escaped(text) + QChar(0x202C) : escaped(text));
    };
    const auto labelCell = [&](const QString &name, const QString &attributes = QString()) {
        return u"<td align=\"%1\"%2><b>%3</b></td>"_s.arg(align, attributes, label(name));
    };
    // Callers pass the cells in reading order, first column first, and leave the turning to this
    // one place.
    const auto row = [arabic](QStringList cells) -> QString {
        if (arabic) {
            std::ranges::reverse(cells);
        }
        return u"<tr>"_s + cells.join(QString()) + u"</tr>"_s;
    };
    QString html = u"<html><body dir=\"%1\"><h2 align=\"%2\">%3 %4</h2>"_s.arg(arabic ? u"rtl"_s : u"ltr"_s, align,
                                                                             label(kind), escaped(number));
    const auto pairs = [&](const QList<std::pair<QString, QString>> &entries) -> QString {
        QString table = arabic ? u"<table width=\"100%\" cellpadding=\"2\">"_s : u"<table cellpadding=\"2\">"_s;
        for (const auto &[name, text] : entries) {
            table += row({labelCell(name, arabic ? u" width=\"25%\""_s : QString()), value(text)});
        }
        return table + u"</table>"_s;
    };
    html += pairs(facts);
    if (columns.isEmpty()) {
        // Without columns there is no table for the figures to close, so they are listed like the
        // facts.
        html += u"<p></p>"_s + pairs(figures);
    } else {
        html += u"<p></p><table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"_s;
        QStringList headers;
        for (const QString &column : columns) {
            headers.append(u"<th align=\"%1\">%2</th>"_s.arg(align, label(column)));
        }
        html += row(headers);
        for (const QStringList &cells : rows) {
            QStringList shown;
            for (const QString &cell : cells) {
                shown.append(value(cell));
            }
            html += row(shown);
        }
        // The figures close the table, each under its last column.
        const QString span = columns.size() > 1 ? u" colspan=\"%1\""_s.arg(columns.size() - 1) : QString();
        // The label spans all columns but the last: with five columns it takes four and the value
        // stands under the fifth. A single column gets no span.
        for (const auto &[name, text] : figures) {
            html += row({labelCell(name, span), value(text)});
        }
        html += u"</table>"_s;
    }
    html += u"</body></html>"_s;

    // Declared outside the block below so that it outlives the writer, which is destroyed, and so
    // done with the buffer, before the bytes are read.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setTitle(kind + u' ' + number);
        writer.setCreator(u"vexa-demo-site"_s);
        QTextDocument text;
        // The direction is set before the HTML is loaded, so the text is laid out with it from the
        // start.
        QTextOption option = text.defaultTextOption();
        option.setTextDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        text.setDefaultTextOption(option);
        text.setHtml(html);
        text.print(&writer);
    }
    return buffer.data();
}

QString FakeDocumentNames::itemText(const QString &itemCode) const
{
    // The lookup may be unset, and calling an empty std::function would throw; without one the
    // code stands alone. "ITM-1" named "Milk" gives "ITM-1 Milk", while a name equal to the code
    // is not repeated.
    const QString name = item ? item(itemCode) : QString();
    return name.isEmpty() || name == itemCode ? itemCode : itemCode + u' ' + name;
}

QString FakeDocumentNames::customerText(const QString &customerId) const
{
    // As for items, but with the name first: "Noura Saleh (CUST-0001)". Without a name the id
    // stands alone.
    const QString name = customer ? customer(customerId) : QString();
    return name.isEmpty() || name == customerId ? customerId : name + u" ("_s + customerId + u')';
}
