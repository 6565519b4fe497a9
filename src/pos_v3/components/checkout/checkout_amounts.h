#pragma once

#include "api/models/money.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace Cents
{
/// A typed amount: digits with at most one point ("12", "12.5", ".5", "5."), blanks around it allowed;
/// none for anything else (the empty text, a lone point, two points, a sign, letters).
[[nodiscard]] std::optional<double> read(const QString &text);
} // namespace Cents

/**
 * @class CurrencyAmount
 * An amount with its currency, as every money figure of the POS shows it: the amount with two decimals
 * (the receipt's text, so a shown figure is the printed one), then the currency's symbol picture where
 * there is one ("SAR"), else a blank and the currency's title. The amount and its currency keep this
 * order in both text directions.
 */
class CurrencyAmount : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// The side of a symbol picture.
    static constexpr int SymbolSize = 16;

    /// The amount with two decimals; empty for no amount (an undefined or null value).
    Q_INVOKABLE [[nodiscard]] static QString amountText(const QVariant &amount);
    /// The symbol picture of the currency code, or an empty address when it has none.
    Q_INVOKABLE [[nodiscard]] static QUrl symbol(const QString &currencyCode);
    /// The whole text of a currency without a symbol: "5.00 USD", or the title alone without an amount.
    Q_INVOKABLE [[nodiscard]] static QString text(const QVariant &amount, const QString &currencyTitle);
};
