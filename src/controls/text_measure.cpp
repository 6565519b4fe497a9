/*
 * Counts the lines a text takes at a given width by laying it out with QTextLayout, without
 * drawing anything. No state is kept between calls.
 */
#include "text_measure.h"

#include <QTextLayout>
#include <QTextOption>

bool TextMeasure::exceedsLines(const QString &text, const QFont &font, qreal width, int maxLines, bool rightToLeft)
{
    return lineCount(text, font, width, rightToLeft) > maxLines;
}

int TextMeasure::lineCount(const QString &text, const QFont &font, qreal width, bool rightToLeft)
{
    // Splitting an empty text still gives one empty paragraph, which would count as a line.
    if (text.isEmpty()) {
        return 0;
    }
    int lines = 0;
    // Line feeds start paragraphs; QTextLayout lays out one paragraph at a time.
    for (const QString &paragraph : text.split(QChar::LineFeed)) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides how much text this line takes, so it must be set before the next
            // createLine().
            line.setLineWidth(width);
            ++lines;
        }
        layout.endLayout();
    }
    return lines;
}
