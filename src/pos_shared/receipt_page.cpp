#include "receipt_page.h"

#include "template_engine.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace
{
const QString &stylesheet()
{
    static const QString css = [] {
        QFile file(u":/assets/receipt/bootstrap.min.css"_s);
        if (!file.open(QIODevice::ReadOnly)) {
            throw std::runtime_error("The receipt stylesheet is missing from the resources");
        }
        return QString::fromUtf8(file.readAll());
    }();
    return css;
}
} // namespace

QString printFormatTypeText(PrintFormatType type)
{
    return type == PrintFormatType::Xml ? u"PrintFormatType.Xml"_s : u"PrintFormatType.Html"_s;
}

PrintFormatType inferPrintFormatType(const QString &text)
{
    return QStringView(text).trimmed().startsWith("<document>"_L1) ? PrintFormatType::Xml : PrintFormatType::Html;
}

QString getFullHtml(const QString &title, const QString &html, const QString &languageCode)
{
    const QString direction = languageCode == "ar"_L1 ? u"rtl"_s : u"ltr"_s;
    return "<html lang=\""_L1 + escapeHtml(languageCode) + "\" dir=\""_L1 + direction + "\">\n"_L1
           + "  <head>\n"_L1
           + "    <meta charset=\"utf-8\">\n"_L1
           + "    <title>"_L1 + escapeHtml(title) + "</title>\n"_L1
           + "    <style>"_L1 + stylesheet() + "</style>\n"_L1
           + "  </head>\n"_L1
           + "  <body>\n"_L1
           + "  <div class=\"container\">\n"_L1
           + html + u'\n'
           + "  </div>\n"_L1
           + "  </body>\n"_L1
           + "  </html>\n  "_L1;
}
