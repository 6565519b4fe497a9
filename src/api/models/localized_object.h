#pragma once

#include "api/json/json_writer.h"
#include "titled_item.h"

#include <QJsonObject>
#include <QString>

#include <optional>

/**
 * @class LocalizedObject
 * Optional id and title with an amount that screens keep (for example what was entered for a payment
 * method); the amount is neither read from nor written to JSON.
 */
struct LocalizedObject {
    std::optional<QString> id;
    std::optional<QString> title;
    double amount = 0;

    /// "id" and "title" are optional texts; the amount starts at 0.
    [[nodiscard]] static LocalizedObject fromJson(const QJsonObject &json);
    /// "id" and "title", null when absent.
    [[nodiscard]] JsonObjectWriter toJson() const;

    /// The title; throws std::logic_error when there is none.
    [[nodiscard]] QString toString() const;
    /// Throws std::logic_error unless both id and title are present.
    [[nodiscard]] TitledItem toTitledItem() const;

    bool operator==(const LocalizedObject &) const = default;
};
