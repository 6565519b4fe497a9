#pragma once

#include <QMetaEnum>
#include <QObject>
#include <QSizeF>
#include <QString>

#include <optional>

/**
 * The enumerations that the sales core, the local database and the screens share. Each prints as its
 * type name, a point and the value name ("TransactionType.Sales").
 */
namespace PosEnums
{
Q_NAMESPACE

/// The kind of a transaction; stored by its name, in this order.
enum class TransactionType { Sales, Returns, Quotation, MaterialRequest };
Q_ENUM_NS(TransactionType)

/// How the sales screen works, from the profile and the user's cashier and sales roles.
enum class SalesOperationMode { SimplePOS, Sales, Cashier, CashierAndSales };
Q_ENUM_NS(SalesOperationMode)

/// Progress of a request; `initial` and `loading` count as still running.
enum class RequestStatus { initial, loading, success, error };
Q_ENUM_NS(RequestStatus)

/// How an item relates to another one.
enum class RelatedItemType { Alternative, Equivalent };
Q_ENUM_NS(RelatedItemType)

/// The item list shows full cards in landscape and limited ones in portrait.
enum class ItemListMode { full, limited };
Q_ENUM_NS(ItemListMode)

/// The input of a filter field: a text field or a date picker.
enum class FilterType { Text, Date };
Q_ENUM_NS(FilterType)

/// The value's name ("Sales").
template<typename E>
[[nodiscard]] QString enumName(E value)
{
    return QString::fromLatin1(QMetaEnum::fromType<E>().valueToKey(static_cast<int>(value)));
}

/// The type name, a point and the value name ("TransactionType.Sales").
template<typename E>
[[nodiscard]] QString enumText(E value)
{
    return QString::fromLatin1(QMetaEnum::fromType<E>().enumName()) + QLatin1Char('.') + enumName(value);
}

/// The value with exactly this name, or none.
template<typename E>
[[nodiscard]] std::optional<E> enumFromName(const QString &name)
{
    bool ok = false;
    const int value = QMetaEnum::fromType<E>().keyToValue(name.toLatin1().constData(), &ok);
    return ok ? std::optional(static_cast<E>(value)) : std::nullopt;
}

/// `limited` for a portrait (or square) screen, else `full`.
[[nodiscard]] inline ItemListMode itemListModeOf(const QSizeF &screenSize)
{
    return screenSize.height() >= screenSize.width() ? ItemListMode::limited : ItemListMode::full;
}
} // namespace PosEnums

using PosEnums::FilterType;
using PosEnums::ItemListMode;
using PosEnums::RelatedItemType;
using PosEnums::RequestStatus;
using PosEnums::SalesOperationMode;
using PosEnums::TransactionType;
