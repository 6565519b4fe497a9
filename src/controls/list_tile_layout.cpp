/*
 * Works out where a list tile's leading part, title, subtitle and trailing part go, and how high
 * the tile is. `layoutListTile()` depends on its input alone; `ListTileLayout` gathers its members
 * into that input, runs the function at construction and on every `inputsChanged`, and emits
 * signals for the values that differ.
 */
#include "list_tile_layout.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr qreal MinLeadingWidth = 16;
constexpr qreal MinVerticalPadding = 5;
} // namespace

ListTileGeometry layoutListTile(const ListTileInput &input)
{
    const qreal dy = 4.0 * input.verticalDensity;
    const qreal width = input.width;
    const qreal iconMaxHeight = (input.dense ? 48 : 56) + dy;
    const auto iconSize = [&](const std::optional<QSizeF> &size) {
        // A missing part gives a default `QSizeF`, whose width and height are -1, so values taken
        // from it count only behind a check that the part exists.
        return size ? QSizeF(std::min(size->width(), std::max(width, 0.0)), std::min(size->height(), iconMaxHeight)) : QSizeF();
    };
    const QSizeF leading = iconSize(input.leading);
    const QSizeF trailing = iconSize(input.trailing);

    const qreal titleGap = 15 + 2.0 * input.horizontalDensity;
    // At density 0 the gap is 15, so a leading part 24 wide starts the text at 39 and one 10 wide
    // at 31, since at least 16 is reserved.
    const qreal titleStart = input.leading ? std::max(MinLeadingWidth, leading.width()) + titleGap : 0;
    const qreal trailingRoom = input.trailing ? std::max(trailing.width() + titleGap, 32.0) : 0;

    ListTileGeometry geometry;
    geometry.textWidth = std::max(0.0, width - titleStart - trailingRoom);
    const bool hasSubtitle = input.subtitleHeight.has_value();
    const qreal subtitleHeight = input.subtitleHeight.value_or(0);
    const qreal defaultHeight = (hasSubtitle ? (input.dense ? 64 : 72) : (input.dense ? 48 : 56)) + dy;

    qreal height = defaultHeight;
    qreal titleY = 0;
    qreal subtitleY = 0;
    if (!hasSubtitle) {
        height = std::max(defaultHeight, input.titleHeight + 2 * MinVerticalPadding);
        titleY = (height - input.titleHeight) / 2;
    } else {
        // Both texts are placed by their baselines. Not dense and at density 0, a title 24 high
        // with baseline 18 starts at 14 and a subtitle with baseline 15 at 37; they overlap by 1,
        // so each moves by half, to 13.5 and 37.5.
        titleY = (input.dense ? 28 : 32) - input.titleBaseline;
        subtitleY = (input.dense ? 48 : 52) - input.subtitleBaseline + 2.0 * input.verticalDensity;
        const qreal overlap = titleY + input.titleHeight - subtitleY;
        if (overlap > 0) {
            titleY -= overlap / 2;
            subtitleY += overlap / 2;
        }
        // Texts that do not fit with 5 above and below are stacked, and the height follows them:
        // with that title and a subtitle 40 high, 37.5 + 40 + 5 exceeds 72, so the height becomes
        // 74 and the subtitle starts at 29.
        if (titleY < MinVerticalPadding || subtitleY + subtitleHeight + MinVerticalPadding > height) {
            height = input.titleHeight + subtitleHeight + 2 * MinVerticalPadding;
            titleY = MinVerticalPadding;
            subtitleY = input.titleHeight + MinVerticalPadding;
        }
    }

    qreal leadingY = 16;
    qreal trailingY = 16;
    // Up to a height of 72 the trailing part is centred, and so is the leading one, but no lower
    // than 16; in a higher tile both start 16 from the top.
    if (height <= 72) {
        leadingY = std::min((height - leading.height()) / 2, 16.0);
        trailingY = (height - trailing.height()) / 2;
    }

    const qreal leadingX = input.rightToLeft ? width - leading.width() : 0;
    const qreal textX = input.rightToLeft ? trailingRoom : titleStart;
    const qreal trailingX = input.rightToLeft ? 0 : width - trailing.width();

    geometry.height = height;
    if (input.leading) {
        geometry.leading = QRectF(QPointF(leadingX, leadingY), leading);
    }
    if (input.trailing) {
        geometry.trailing = QRectF(QPointF(trailingX, trailingY), trailing);
    }
    geometry.title = QPointF(textX, titleY);
    geometry.subtitle = QPointF(textX, subtitleY);
    // The intrinsic width asks the parts for theirs, whatever width the tile has now.
    const qreal intrinsicTitleStart = input.leading ? std::max(MinLeadingWidth, input.leading->width()) + titleGap : 0;
    geometry.implicitWidth = intrinsicTitleStart
        + std::max(input.titleImplicitWidth, hasSubtitle ? input.subtitleImplicitWidth : 0.0)
        + (input.trailing ? input.trailing->width() : 0);
    return geometry;
}

ListTileLayout::ListTileLayout(QObject *parent)
    : QObject(parent)
{
    connect(this, &ListTileLayout::inputsChanged, this, &ListTileLayout::relayout);
    relayout();
}

ListTileInput ListTileLayout::input() const
{
    ListTileInput input;
    input.width = m_width;
    input.dense = m_dense;
    input.horizontalDensity = m_horizontalDensity;
    input.verticalDensity = m_verticalDensity;
    input.rightToLeft = m_rightToLeft;
    // An absent part is not the same as one of size 0: a leading part of width 0 still reserves 16
    // and the gap.
    if (m_hasLeading) {
        input.leading = QSizeF(m_leadingWidth, m_leadingHeight);
    }
    if (m_hasTrailing) {
        input.trailing = QSizeF(m_trailingWidth, m_trailingHeight);
    }
    input.titleHeight = m_titleHeight;
    input.titleBaseline = m_titleBaseline;
    input.titleImplicitWidth = m_titleImplicitWidth;
    if (m_hasSubtitle) {
        input.subtitleHeight = m_subtitleHeight;
    }
    input.subtitleBaseline = m_subtitleBaseline;
    input.subtitleImplicitWidth = m_subtitleImplicitWidth;
    return input;
}

void ListTileLayout::relayout()
{
    // Only a real change is announced, each size on its own, so that the parts the outputs size and place
    // (a text laid out at the text width) do not re-feed the inputs.
    const ListTileGeometry geometry = layoutListTile(input());
    if (geometry == m_geometry) {
        return;
    }
    // Stored before any signal, so handlers read the new values, and a relayout started by one of
    // them compares against these.
    const ListTileGeometry previous = std::exchange(m_geometry, geometry);
    Q_EMIT layoutChanged();
    if (geometry.height != previous.height) {
        Q_EMIT heightChanged();
    }
    if (geometry.implicitWidth != previous.implicitWidth) {
        Q_EMIT implicitWidthChanged();
    }
    if (geometry.textWidth != previous.textWidth) {
        Q_EMIT textWidthChanged();
    }
}
