#include "drug_info_entity.h"

using namespace Qt::StringLiterals;

// The column names must match those that fromRow asks for, since the two functions share them only
// as repeated literals.
SqlColumns DrugInfoEntity::toColumns() const
{
    return {
        {u"itemCode"_s, itemCode},
        {u"manufacturingType"_s, manufacturingType},
        {u"manufacturingCompany"_s, manufacturingCompany},
        {u"keywords"_s, keywords},
        {u"warnings"_s, warnings},
        {u"notes"_s, notes},
        {u"fastMovingItem"_s, fastMovingItem},
        {u"refrigeratorClass"_s, refrigeratorClass},
        {u"shortageItem"_s, shortageItem},
        {u"genericName"_s, genericName},
        {u"company1"_s, company1},
        {u"country1"_s, country1},
        {u"company2"_s, company2},
        {u"country2"_s, country2},
        {u"drugRegistrationNumber"_s, drugRegistrationNumber},
        {u"storageTemperature"_s, storageTemperature},
        {u"activeIngredientsCsv"_s, activeIngredientsCsv},
        {u"contractingClassification"_s, contractingClassification},
        {u"contractingBlockClassification"_s, contractingBlockClassification},
        {u"narcoticDrugsClassification"_s, narcoticDrugsClassification},
        {u"arabicName"_s, arabicName},
        {u"drugRegistrationYear"_s, drugRegistrationYear},
        {u"shapeType"_s, shapeType},
    };
}

// itemCode is read as required text and the other texts as optional, so a missing detail stays
// distinct from an empty one. The three flags and the storage temperature are read as plain
// values, without an optional form.
DrugInfoEntity DrugInfoEntity::fromRow(const SqlRow &row)
{
    // Designated initializers have to follow the declaration order of the struct, so a field moved
    // there must be moved here and in fromDomain as well.
    return {
        .itemCode = row.text(u"itemCode"_s),
        .manufacturingType = row.optionalText(u"manufacturingType"_s),
        .manufacturingCompany = row.optionalText(u"manufacturingCompany"_s),
        .keywords = row.optionalText(u"keywords"_s),
        .warnings = row.optionalText(u"warnings"_s),
        .notes = row.optionalText(u"notes"_s),
        .fastMovingItem = row.boolean(u"fastMovingItem"_s),
        .refrigeratorClass = row.boolean(u"refrigeratorClass"_s),
        .shortageItem = row.boolean(u"shortageItem"_s),
        .genericName = row.optionalText(u"genericName"_s),
        .company1 = row.optionalText(u"company1"_s),
        .country1 = row.optionalText(u"country1"_s),
        .company2 = row.optionalText(u"company2"_s),
        .country2 = row.optionalText(u"country2"_s),
        .drugRegistrationNumber = row.optionalText(u"drugRegistrationNumber"_s),
        .storageTemperature = row.real(u"storageTemperature"_s),
        .activeIngredientsCsv = row.optionalText(u"activeIngredientsCsv"_s),
        .contractingClassification = row.optionalText(u"contractingClassification"_s),
        .contractingBlockClassification = row.optionalText(u"contractingBlockClassification"_s),
        .narcoticDrugsClassification = row.optionalText(u"narcoticDrugsClassification"_s),
        .arabicName = row.optionalText(u"arabicName"_s),
        .drugRegistrationYear = row.optionalText(u"drugRegistrationYear"_s),
        .shapeType = row.optionalText(u"shapeType"_s),
    };
}

// Takes the whole item and not just its drug details, because the row's itemCode comes from the
// item's id.
DrugInfoEntity DrugInfoEntity::fromDomain(const POSItem &item)
{
    // An item without drug details still yields a row: its code is set and the rest takes the
    // defaults of ItemDrugInfo. For example, an item with id A1 and no drugInfo gives a row with
    // itemCode A1 and default details. value_or returns a copy, so the item itself is left
    // unchanged.
    const ItemDrugInfo drug = item.drugInfo.value_or(ItemDrugInfo{});
    return {
        .itemCode = item.id,
        .manufacturingType = drug.manufacturingType,
        .manufacturingCompany = drug.manufacturingCompany,
        .keywords = drug.keywords,
        .warnings = drug.warnings,
        .notes = drug.notes,
        .fastMovingItem = drug.fastMovingItem,
        .refrigeratorClass = drug.refrigeratorClass,
        .shortageItem = drug.shortageItem,
        .genericName = drug.genericName,
        .company1 = drug.company1,
        .country1 = drug.country1,
        .company2 = drug.company2,
        .country2 = drug.country2,
        .drugRegistrationNumber = drug.drugRegistrationNumber,
        .storageTemperature = drug.storageTemperature,
        .activeIngredientsCsv = drug.activeIngredientsCsv,
        .contractingClassification = drug.contractingClassification,
        .contractingBlockClassification = drug.contractingBlockClassification,
        .narcoticDrugsClassification = drug.narcoticDrugsClassification,
        .arabicName = drug.arabicName,
        .drugRegistrationYear = drug.drugRegistrationYear,
        .shapeType = drug.shapeType,
    };
}

// Drops itemCode, which the domain details do not hold, so the caller has to know which item they
// belong to. It returns a plain ItemDrugInfo, never an empty optional: an item saved without
// details gets default ones back from here, not an absent drugInfo.
ItemDrugInfo DrugInfoEntity::toDomain() const
{
    // activeIngredients is left empty because the row has no such list; only activeIngredientsCsv
    // is stored and returned, as unsplit text. A caller that needs the list has to fill it
    // separately.
    return {
        .manufacturingType = manufacturingType,
        .manufacturingCompany = manufacturingCompany,
        .keywords = keywords,
        .warnings = warnings,
        .notes = notes,
        .fastMovingItem = fastMovingItem,
        .refrigeratorClass = refrigeratorClass,
        .shortageItem = shortageItem,
        .genericName = genericName,
        .company1 = company1,
        .country1 = country1,
        .company2 = company2,
        .country2 = country2,
        .drugRegistrationNumber = drugRegistrationNumber,
        .storageTemperature = storageTemperature,
        .activeIngredientsCsv = activeIngredientsCsv,
        .contractingClassification = contractingClassification,
        .contractingBlockClassification = contractingBlockClassification,
        .narcoticDrugsClassification = narcoticDrugsClassification,
        .activeIngredients = {},
        .arabicName = arabicName,
        .drugRegistrationYear = drugRegistrationYear,
        .shapeType = shapeType,
    };
}
