#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/**
 * @class TextMeasure
 * Text measurement for views that change with the length of a text. The expandable description asks
 * whether its text needs more lines than it shows collapsed, laid out plainly (the default font) at the
 * screen width in the page's direction, and offers "see_more" only then:
 *
 *     readonly property bool exceeds: TextMeasure.exceedsLines(description, Qt.application.font,
 *                                                              ContextExtensions.width, 3, root.mirrored)
 */
class TextMeasure : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// True when the text, wrapped at word boundaries (anywhere inside a word longer than the width), needs
    /// more than `maxLines` lines of this width.
    Q_INVOKABLE static bool exceedsLines(const QString &text, const QFont &font, qreal width, int maxLines,
                                         bool rightToLeft = false);
    /// How many lines the text needs at this width.
    [[nodiscard]] static int lineCount(const QString &text, const QFont &font, qreal width, bool rightToLeft = false);
};
