#pragma once

#include "../sql_row.h"
#include "../sql_value.h"

#include "pos_v3/domain_models/pos_item.h"

#include <QString>

#include <array>
#include <optional>

/**
 * @class DrugInfoEntity
 * The drug data of one item. Every saved item has one: an item without drug data stores flags false,
 * temperature 0 and no texts.
 */
struct DrugInfoEntity {
    static constexpr const char *Table = "DrugInfoEntity";
    static constexpr std::array PrimaryKey{"itemCode"};

    QString itemCode;
    std::optional<QString> manufacturingType;
    std::optional<QString> manufacturingCompany;
    std::optional<QString> keywords;
    std::optional<QString> warnings;
    std::optional<QString> notes;
    bool fastMovingItem = false;
    bool refrigeratorClass = false;
    bool shortageItem = false;
    std::optional<QString> genericName;
    std::optional<QString> company1;
    std::optional<QString> country1;
    std::optional<QString> company2;
    std::optional<QString> country2;
    std::optional<QString> drugRegistrationNumber;
    double storageTemperature = 0;
    std::optional<QString> activeIngredientsCsv;
    std::optional<QString> contractingClassification;
    std::optional<QString> contractingBlockClassification;
    std::optional<QString> narcoticDrugsClassification;
    std::optional<QString> arabicName;
    std::optional<QString> drugRegistrationYear;
    std::optional<QString> shapeType;

    [[nodiscard]] SqlColumns toColumns() const;
    static DrugInfoEntity fromRow(const SqlRow &row);
    static DrugInfoEntity fromDomain(const POSItem &item);
    /// The drug data with no active ingredients (they are kept in their own table).
    [[nodiscard]] ItemDrugInfo toDomain() const;

    bool operator==(const DrugInfoEntity &) const = default;
};
