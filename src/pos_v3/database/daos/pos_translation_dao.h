#pragma once

#include "../entities/pos_translation_entity.h"
#include "../pos_dao.h"

/**
 * @class POSTranslationDAO
 * Display titles of the ids that transaction and shift rows keep alone, per interface language.
 */
class POSTranslationDAO : public POSDao
{
public:
    using POSDao::POSDao;

    [[nodiscard]] std::optional<POSTranslationEntity> get(const QString &languageKey, const QString &translationKey)
    {
        return connection().querySingle<POSTranslationEntity>(
            QStringLiteral("SELECT * FROM POSTranslationEntity WHERE languageKey = ?1 AND translationKey = ?2 LIMIT 1"),
            {languageKey, translationKey});
    }

    void save(const POSTranslationEntity &row) { insert(row, ConflictStrategy::Replace); }

    /// The title of the id in the language; the id itself when none is stored.
    [[nodiscard]] QString titleOf(const QString &languageKey, const QString &id)
    {
        const auto row = get(languageKey, id);
        return row ? row->translationValue : id;
    }
};
