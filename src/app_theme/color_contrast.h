#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

/**
 * @class ColorContrast
 * Contrast between a text (or a control) and what it is drawn on, as a ratio of relative luminance
 * (sRGB; a translucent colour is first laid over its background): texts need `TextMinimum`, large texts
 * and the bold labels of controls `LargeMinimum`. `labelColorOn` picks the label of a filled button:
 *
 *     Label { color: ColorContrast.labelColorOn(root.color) }
 */
class ColorContrast : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr qreal TextMinimum = 4.5;
    static constexpr qreal LargeMinimum = 3.0;
    /// The dark text of the theme, for labels on light fills.
    static constexpr QRgb DarkLabel = 0xFF22242A;

    using QObject::QObject;

    /// From 1 (no contrast) to 21 (black on white), whichever colour is lighter.
    Q_INVOKABLE [[nodiscard]] static qreal ratio(const QColor &foreground, const QColor &background);
    /// White while it keeps `LargeMinimum` on the fill, else the dark text (a light fill).
    Q_INVOKABLE [[nodiscard]] static QColor labelColorOn(const QColor &fill);
    /// The colour, darkened (same hue) just enough to keep `TextMinimum` against the light one: the fill of
    /// a notice under white text, or a coloured text on a white card, keeps its colour and reads.
    Q_INVOKABLE [[nodiscard]] static QColor readableAgainst(const QColor &color, const QColor &light);
};
