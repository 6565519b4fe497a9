/*
 * Maps one translated title to a row and back. The row has no number of its own: language and
 * translated id together identify it.
 */
#pragma once

#include "../sql_row.h"
#include "../sql_value.h"

#include <QString>

#include <array>

/// The display title of an id (customer, currency, profile, payment method) in one interface language.
struct POSTranslationEntity {
    static constexpr const char *Table = "POSTranslationEntity";
    // One title per language and id: the same id in two languages makes two rows, while a second
    // title in the same language meets the first one's key.
    static constexpr std::array PrimaryKey{"languageKey", "translationKey"};

    QString languageKey;
    QString translationKey;
    QString translationValue;

    [[nodiscard]] SqlColumns toColumns() const
    {
        return {{QStringLiteral("languageKey"), languageKey},
                {QStringLiteral("translationKey"), translationKey},
                {QStringLiteral("translationValue"), translationValue}};
    }

    [[nodiscard]] static POSTranslationEntity fromRow(const SqlRow &row)
    {
        return {row.text(QStringLiteral("languageKey")), row.text(QStringLiteral("translationKey")),
                row.text(QStringLiteral("translationValue"))};
    }

    bool operator==(const POSTranslationEntity &) const = default;
};
