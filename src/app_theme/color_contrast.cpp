/*
 * Computes contrast from the luminance of two colours and builds on it to pick a label colour or
 * darken a colour until it reads.
 */
#include "color_contrast.h"

#include <cmath>

namespace
{
qreal channel(qreal value)
{
    // Undoes the sRGB curve, because the weighted sum in luminance holds only for linear light.
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

qreal luminance(qreal red, qreal green, qreal blue)
{
    return 0.2126 * channel(red) + 0.7152 * channel(green) + 0.0722 * channel(blue);
}
} // namespace

qreal ColorContrast::ratio(const QColor &foreground, const QColor &background)
{
    const QColor under = background.toRgb();
    const QColor over = foreground.toRgb();
    const qreal alpha = over.alphaF();
    const auto laid = [alpha](qreal top, qreal bottom) { return alpha * top + (1 - alpha) * bottom; };
    const qreal front = luminance(laid(over.redF(), under.redF()), laid(over.greenF(), under.greenF()),
                                  laid(over.blueF(), under.blueF()));
    const qreal back = luminance(under.redF(), under.greenF(), under.blueF());
    // The 0.05 keeps the divisor above zero on black: white on black gives 1.05 / 0.05 = 21.
    return (std::max(front, back) + 0.05) / (std::min(front, back) + 0.05);
}

QColor ColorContrast::labelColorOn(const QColor &fill)
{
    const QColor white(Qt::white);
    return ratio(white, fill) >= LargeMinimum ? white : QColor::fromRgba(DarkLabel);
}

QColor ColorContrast::readableAgainst(const QColor &color, const QColor &light)
{
    const QColor rgb = color.toRgb();
    QColor darker = rgb;
    // Two-percent steps towards black, which keeps at least 4.58:1 against any light colour that needs it.
    for (int step = 1; ratio(darker, light) < TextMinimum && step <= 50; ++step) {
        // Scales the original colour, not the previous step: step 10 keeps 80% and step 50 is
        // black, where the loop stops whatever the ratio.
        const qreal keep = 1.0 - 0.02 * step;
        darker = QColor::fromRgbF(rgb.redF() * keep, rgb.greenF() * keep, rgb.blueF() * keep, rgb.alphaF());
    }
    return darker;
}
