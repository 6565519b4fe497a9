#pragma once

#include <QObject>
#include <QPointF>
#include <QString>
#include <QtQml/qqmlregistration.h>

/**
 * The enumerations of the fanning floating button. They print as "ExpandableFabSize.small".
 */
namespace ExpandableFabEnums
{
Q_NAMESPACE

enum class ExpandableFabSize { small, regular, large };
Q_ENUM_NS(ExpandableFabSize)
enum class ExpandableFabType { fan, up, side };
Q_ENUM_NS(ExpandableFabType)
enum class ExpandableFabPos { right, left, center };
Q_ENUM_NS(ExpandableFabPos)
enum class ExpandableFabAnimation { none, rotate };
Q_ENUM_NS(ExpandableFabAnimation)

/// The width of a floating button of that size: 40, 56, 96.
[[nodiscard]] int buttonWidth(ExpandableFabSize size);
} // namespace ExpandableFabEnums

/**
 * @class ExpandableFabGeometry
 * Where the fanning floating button of the portrait sales screen puts its buttons: the anchor above the
 * bottom-right corner, each child straight up from the base point by (index + 1) × the distance × the
 * opening progress, and when a tap may toggle it (only at rest, fully open or fully closed).
 */
class ExpandableFabGeometry : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// @brief Between two fanned children.
    Q_PROPERTY(double distance READ distance CONSTANT)
    /// @brief Milliseconds of opening or closing.
    Q_PROPERTY(int duration READ duration CONSTANT)
    Q_PROPERTY(int openSize READ openSize CONSTANT)
    Q_PROPERTY(int closeSize READ closeSize CONSTANT)

public:
    using QObject::QObject;

    [[nodiscard]] static double distance() { return 75; }
    [[nodiscard]] static int duration() { return 250; }
    [[nodiscard]] static int openSize();
    [[nodiscard]] static int closeSize();

    /// The anchor's distance from the right and bottom edges: 16 plus the frame's right inset, and 16
    /// plus the larger of the bottom padding and what lies below the content.
    Q_INVOKABLE [[nodiscard]] static QPointF anchor(double rightInset, double bottomPadding, double frameHeight,
                                                    double contentBottom);
    /// The child's distance from the right and bottom edges at that opening progress (0 to 1).
    Q_INVOKABLE [[nodiscard]] static QPointF childPosition(int index, double progress, QPointF anchor);
    /// A tap toggles only a fan at rest.
    Q_INVOKABLE [[nodiscard]] static bool canToggle(double progress);
    /// Children take taps only once fully open; the open button only up to half way.
    Q_INVOKABLE [[nodiscard]] static bool childrenTakeTaps(double progress) { return progress >= 1; }
    Q_INVOKABLE [[nodiscard]] static bool openButtonTakesTaps(double progress) { return progress <= 0.5; }
};
