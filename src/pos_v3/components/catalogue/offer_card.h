#pragma once

#include "pos_v3/domain_models/pos_transaction.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

/**
 * @namespace OfferCard
 * The lines of an offer's card, in order, each only when it applies (an offer with a name alone shows
 * the heading alone). The price after the discount needs the item's unit price, so the transaction's
 * offers never show it.
 */
namespace OfferCard
{
struct Field {
    /// The translation key of the label.
    QString label;
    QString value;
    int maxLines = 1;

    bool operator==(const Field &) const = default;
};

[[nodiscard]] QList<Field> fields(const Offer &offer, std::optional<double> unitPrice);
/// The fields as rows for a view: "label" (translated), "value", "maxLines".
[[nodiscard]] QVariantList fieldRows(const Offer &offer, std::optional<double> unitPrice);
} // namespace OfferCard
