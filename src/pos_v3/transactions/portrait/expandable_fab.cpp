/*
 * Works out the fan's button sizes and its offsets from the right and bottom edges, so a larger y
 * places a button higher.
 */
#include "expandable_fab.h"

#include <algorithm>

namespace ExpandableFabEnums
{
int buttonWidth(ExpandableFabSize size)
{
    switch (size) {
    case ExpandableFabSize::small:
        return 40;
    case ExpandableFabSize::regular:
        return 56;
    case ExpandableFabSize::large:
        break;
    }
    // Large leaves the switch and gets 96 here, as would a value outside the enumeration.
    return 96;
}
} // namespace ExpandableFabEnums

int ExpandableFabGeometry::openSize()
{
    return ExpandableFabEnums::buttonWidth(ExpandableFabEnums::ExpandableFabSize::regular);
}

int ExpandableFabGeometry::closeSize()
{
    return ExpandableFabEnums::buttonWidth(ExpandableFabEnums::ExpandableFabSize::small);
}

QPointF ExpandableFabGeometry::anchor(double rightInset, double bottomPadding, double frameHeight, double contentBottom)
{
    return {16 + rightInset, 16 + std::max(bottomPadding, frameHeight - contentBottom)};
}

QPointF ExpandableFabGeometry::childPosition(int index, double progress, QPointF anchor)
{
    // The children stand over the middle of the larger open button.
    const double centring = std::max(0, openSize() - closeSize()) / 2.0;
    // Centring is (56 - 40) / 2 = 8: for an anchor of (16, 16), child 0 goes from (24, 24) closed
    // to (24, 99) open.
    return {anchor.x() + centring, anchor.y() + centring + (index + 1) * distance() * progress};
}

bool ExpandableFabGeometry::canToggle(double progress)
{
    return progress <= 0 || progress >= 1;
}
