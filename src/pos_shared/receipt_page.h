#pragma once

#include <QString>

/// The kind of a rendered template.
enum class PrintFormatType { Html, Xml };

/// "PrintFormatType." followed by the value's name.
[[nodiscard]] QString printFormatTypeText(PrintFormatType type);

/// Xml when the text, after its leading white space, begins with "<document>"; Html otherwise.
[[nodiscard]] PrintFormatType inferPrintFormatType(const QString &text);

/// The receipt page around a rendered template: lang and dir of the language, the escaped title, the
/// stylesheet that ships with the client inlined (so that an offline receipt is styled), and the
/// content unchanged inside a "container" div.
[[nodiscard]] QString getFullHtml(const QString &title, const QString &html, const QString &languageCode);
