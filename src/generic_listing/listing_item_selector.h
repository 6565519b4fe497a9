#pragma once

#include "listing_models.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/**
 * @class ListingItemSelector
 * The rules of the listing chooser of customers (a dialog in landscape, a bottom sheet in portrait) and
 * of its person rows; QML calls them on the singleton.
 */
class ListingItemSelector : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    /// @brief Rows per request of the chooser's listing.
    Q_PROPERTY(int pageSize READ pageSize CONSTANT)

public:
    using QObject::QObject;

    static constexpr int PageSize = 30;
    [[nodiscard]] static int pageSize() { return PageSize; }

    /// The listing's height at most: 65 % of the screen in landscape, 80 % in portrait.
    Q_INVOKABLE static qreal listMaxHeight(bool landscape, qreal screenHeight);
    /// A person row's name: the display value of its "full_name" field ("" without one).
    Q_INVOKABLE static QString personName(const ListingItemOut &row);
    /// A person row is selected when its id is the id chosen before.
    Q_INVOKABLE static bool isSelected(const ListingItemOut &row, const QString &selectedId);
    /// The customer chooser's initial filters: the POS profile.
    Q_INVOKABLE static QVariantMap customerFilters(const QString &posProfileId);
};
