#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// What the list tile's geometry is computed from. Sizes are the children's own (implicit) sizes; text
/// heights and baselines are those of the texts laid out at `textWidth` of the result.
struct ListTileInput {
    qreal width = 0; ///< the tile's width inside its content inset
    bool dense = false;
    int horizontalDensity = 0; ///< visual density steps, each worth 4 logical pixels
    int verticalDensity = 0;
    bool rightToLeft = false;
    std::optional<QSizeF> leading;
    std::optional<QSizeF> trailing;
    qreal titleHeight = 0;
    qreal titleBaseline = 0; ///< distance from the title's top to its first baseline
    std::optional<qreal> subtitleHeight; ///< none without a subtitle
    qreal subtitleBaseline = 0;
    qreal titleImplicitWidth = 0;
    qreal subtitleImplicitWidth = 0;
};

/// Where the tile puts its four parts, relative to its top-left corner.
struct ListTileGeometry {
    qreal height = 0;
    qreal textWidth = 0;
    QRectF leading;
    QRectF trailing;
    QPointF title;
    QPointF subtitle;
    qreal implicitWidth = 0;

    bool operator==(const ListTileGeometry &) const = default;
};

/// The list tile's layout: minimum leading width 16, a gap of 15 (+2 per horizontal density step) between
/// the side parts and the texts, at least 5 above and below the texts, mirrored right to left.
[[nodiscard]] ListTileGeometry layoutListTile(const ListTileInput &input);

/**
 * @class ListTileLayout
 * The list tile's geometry for its QML item. The item feeds the inputs (its width less the content inset,
 * the side parts' implicit sizes, the texts' heights and baselines at `textWidth`) and places the parts at
 * the outputs; `textWidth` depends only on the side parts, so the texts can be laid out at it first.
 *
 *     ListTileLayout { id: geometry; width: root.width - 40; hasLeading: !!leadingItem; leadingWidth: … }
 *     Text { id: title; width: geometry.textWidth; x: geometry.titleX; y: geometry.titleY }
 */
class ListTileLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal width MEMBER m_width NOTIFY inputsChanged)
    Q_PROPERTY(bool dense MEMBER m_dense NOTIFY inputsChanged)
    Q_PROPERTY(int horizontalDensity MEMBER m_horizontalDensity NOTIFY inputsChanged)
    Q_PROPERTY(int verticalDensity MEMBER m_verticalDensity NOTIFY inputsChanged)
    Q_PROPERTY(bool rightToLeft MEMBER m_rightToLeft NOTIFY inputsChanged)
    Q_PROPERTY(bool hasLeading MEMBER m_hasLeading NOTIFY inputsChanged)
    Q_PROPERTY(qreal leadingWidth MEMBER m_leadingWidth NOTIFY inputsChanged)
    Q_PROPERTY(qreal leadingHeight MEMBER m_leadingHeight NOTIFY inputsChanged)
    Q_PROPERTY(bool hasTrailing MEMBER m_hasTrailing NOTIFY inputsChanged)
    Q_PROPERTY(qreal trailingWidth MEMBER m_trailingWidth NOTIFY inputsChanged)
    Q_PROPERTY(qreal trailingHeight MEMBER m_trailingHeight NOTIFY inputsChanged)
    Q_PROPERTY(qreal titleHeight MEMBER m_titleHeight NOTIFY inputsChanged)
    Q_PROPERTY(qreal titleBaseline MEMBER m_titleBaseline NOTIFY inputsChanged)
    Q_PROPERTY(qreal titleImplicitWidth MEMBER m_titleImplicitWidth NOTIFY inputsChanged)
    Q_PROPERTY(bool hasSubtitle MEMBER m_hasSubtitle NOTIFY inputsChanged)
    Q_PROPERTY(qreal subtitleHeight MEMBER m_subtitleHeight NOTIFY inputsChanged)
    Q_PROPERTY(qreal subtitleBaseline MEMBER m_subtitleBaseline NOTIFY inputsChanged)
    Q_PROPERTY(qreal subtitleImplicitWidth MEMBER m_subtitleImplicitWidth NOTIFY inputsChanged)

    Q_PROPERTY(qreal height READ height NOTIFY heightChanged)
    Q_PROPERTY(qreal implicitWidth READ implicitWidth NOTIFY implicitWidthChanged)
    Q_PROPERTY(qreal textWidth READ textWidth NOTIFY textWidthChanged)
    Q_PROPERTY(QRectF leading READ leading NOTIFY layoutChanged)
    Q_PROPERTY(QRectF trailing READ trailing NOTIFY layoutChanged)
    Q_PROPERTY(qreal titleX READ titleX NOTIFY layoutChanged)
    Q_PROPERTY(qreal titleY READ titleY NOTIFY layoutChanged)
    Q_PROPERTY(qreal subtitleX READ subtitleX NOTIFY layoutChanged)
    Q_PROPERTY(qreal subtitleY READ subtitleY NOTIFY layoutChanged)
    /// @brief 13 for a dense tile's title, else 16.
    Q_PROPERTY(int titleFontSize READ titleFontSize NOTIFY layoutChanged)
    /// @brief 12 for a dense tile's subtitle, else 14.
    Q_PROPERTY(int subtitleFontSize READ subtitleFontSize NOTIFY layoutChanged)

public:
    explicit ListTileLayout(QObject *parent = nullptr);

    [[nodiscard]] ListTileInput input() const;
    [[nodiscard]] qreal height() const { return m_geometry.height; }
    [[nodiscard]] qreal implicitWidth() const { return m_geometry.implicitWidth; }
    [[nodiscard]] qreal textWidth() const { return m_geometry.textWidth; }
    [[nodiscard]] QRectF leading() const { return m_geometry.leading; }
    [[nodiscard]] QRectF trailing() const { return m_geometry.trailing; }
    [[nodiscard]] qreal titleX() const { return m_geometry.title.x(); }
    [[nodiscard]] qreal titleY() const { return m_geometry.title.y(); }
    [[nodiscard]] qreal subtitleX() const { return m_geometry.subtitle.x(); }
    [[nodiscard]] qreal subtitleY() const { return m_geometry.subtitle.y(); }
    [[nodiscard]] int titleFontSize() const { return m_dense ? 13 : 16; }
    [[nodiscard]] int subtitleFontSize() const { return m_dense ? 12 : 14; }

Q_SIGNALS:
    void inputsChanged();
    void layoutChanged();
    void heightChanged();
    void implicitWidthChanged();
    void textWidthChanged();

private:
    void relayout();

    qreal m_width = 0;
    bool m_dense = false;
    int m_horizontalDensity = 0;
    int m_verticalDensity = 0;
    bool m_rightToLeft = false;
    bool m_hasLeading = false;
    qreal m_leadingWidth = 0;
    qreal m_leadingHeight = 0;
    bool m_hasTrailing = false;
    qreal m_trailingWidth = 0;
    qreal m_trailingHeight = 0;
    qreal m_titleHeight = 0;
    qreal m_titleBaseline = 0;
    qreal m_titleImplicitWidth = 0;
    bool m_hasSubtitle = false;
    qreal m_subtitleHeight = 0;
    qreal m_subtitleBaseline = 0;
    qreal m_subtitleImplicitWidth = 0;
    ListTileGeometry m_geometry;
};
