#include "fake_document.h"

#include <QBuffer>
#include <QHash>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextOption>

using namespace Qt::StringLiterals;

namespace
{
/// The Arabic of the documents' labels.
const QHash<QString, QString> &arabicLabels()
{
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
    return QString::number(value, 'f', 2);
}

QByteArray FakeDocument::pdf(const QString &language) const
{
    const bool arabic = language.startsWith("ar"_L1);
    const auto label = [arabic](const QString &english) {
        return escaped(arabic ? arabicLabels().value(english, english) : english);
    };
    const QString align = arabic ? u"right"_s : u"left"_s;
    QString html = u"<html><body dir=\"%1\"><h2 align=\"%2\">%3 %4</h2>"_s.arg(arabic ? u"rtl"_s : u"ltr"_s, align,
                                                                             label(kind), escaped(number));
    const auto pairs = [&](const QList<std::pair<QString, QString>> &entries) {
        QString table = u"<table cellpadding=\"2\" align=\"%1\">"_s.arg(align);
        for (const auto &[name, value] : entries) {
            table += u"<tr><td><b>%1</b></td><td>%2</td></tr>"_s.arg(label(name), escaped(value));
        }
        table += u"</table>"_s;
        return table;
    };
    html += pairs(facts);
    if (!columns.isEmpty()) {
        html += u"<p></p><table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr>"_s;
        for (const QString &column : columns) {
            html += u"<th>%1</th>"_s.arg(label(column));
        }
        html += u"</tr>"_s;
        for (const QStringList &row : rows) {
            html += u"<tr>"_s;
            for (const QString &cell : row) {
                html += u"<td>%1</td>"_s.arg(escaped(cell));
            }
            html += u"</tr>"_s;
        }
        html += u"</table>"_s;
    }
    html += u"<p></p>"_s;
    html += pairs(figures);
    html += u"</body></html>"_s;

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setTitle(kind + u' ' + number);
        writer.setCreator(u"vexa-demo-site"_s);
        QTextDocument text;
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
    const QString name = item ? item(itemCode) : QString();
    return name.isEmpty() || name == itemCode ? itemCode : itemCode + u' ' + name;
}

QString FakeDocumentNames::customerText(const QString &customerId) const
{
    const QString name = customer ? customer(customerId) : QString();
    return name.isEmpty() || name == customerId ? customerId : name + u" ("_s + customerId + u')';
}
