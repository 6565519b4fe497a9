/*
 * Edits a private copy of the shared filter map and writes it back only in apply(). The position
 * in keys() ties everything together: texts, labels and the two display orders use it as their
 * index, so a key that is added or moved has to change in each of these lists at once. Edits go
 * through setText() or clearAll(), which signal the view. Brand options are loaded apart from
 * that, by a detached coroutine that may finish after the form is gone.
 */
#include "item_advanced_search_form.h"

#include "app/core/coroutines.h"
#include "pos_v3/services/item_service.h"

#include <QPointer>

using namespace Qt::StringLiterals;

ItemAdvancedSearchForm::ItemAdvancedSearchForm(Observable<QMap<QString, QString>> &filterFields, QStringList itemGroups,
                                               ItemService &itemService, Apply apply, QObject *parent)
    : QObject(parent)
    , m_filterFields(filterFields)
    , m_itemGroups(std::move(itemGroups))
    , m_itemService(itemService)
    , m_apply(std::move(apply))
{
    // Appended in keys() order, so the text at index 4 is the brand's; a key the map lacks gives
    // an empty text.
    for (const QString &key : keys()) {
        m_texts.append(m_filterFields.value().value(key));
    }
}

QStringList ItemAdvancedSearchForm::keys()
{
    return {u"id"_s,
            u"title"_s,
            u"itemGroupId"_s,
            u"description"_s,
            u"brand"_s,
            u"drugActiveIngredient"_s,
            u"companyPartsMovementCode"_s,
            u"companyGrossProfitCode"_s,
            u"companyCostMarkupPercentage"_s,
            u"warehousePartsMovementCode"_s,
            u"warehouseGrossProfitCode"_s,
            u"warehouseCostMarkupPercentage"_s};
}

QStringList ItemAdvancedSearchForm::labels()
{
    return {QStringLiteral(QT_TR_NOOP("item_code")),
            QStringLiteral(QT_TR_NOOP("item_name")),
            QStringLiteral(QT_TR_NOOP("item_group")),
            QStringLiteral(QT_TR_NOOP("item_description")),
            QStringLiteral(QT_TR_NOOP("brand")),
            QString(),
            QStringLiteral(QT_TR_NOOP("company_parts_movement_code")),
            QStringLiteral(QT_TR_NOOP("company_gross_profit_code")),
            QStringLiteral(QT_TR_NOOP("company_cost_markup_percentage")),
            QStringLiteral(QT_TR_NOOP("branch_parts_movement_code")),
            QStringLiteral(QT_TR_NOOP("branch_gross_profit_code")),
            QStringLiteral(QT_TR_NOOP("branch_cost_markup_percentage"))};
}

// Index 5 is left out because no field shows it. 8 stands before 7, so the company mark-up comes
// ahead of the gross profit code, unlike the branch's 9, 10, 11.
QList<int> ItemAdvancedSearchForm::landscapeOrder()
{
    // Name; code (with clear-all); group; description; brand; then the company and branch codings.
    return {1, 0, 2, 3, 4, 6, 8, 7, 9, 10, 11};
}

QList<int> ItemAdvancedSearchForm::portraitOrder()
{
    // Name (with clear-all); code; group; brand; description; then the codings as in landscape.
    return {1, 0, 2, 4, 3, 6, 8, 7, 9, 10, 11};
}

void ItemAdvancedSearchForm::load()
{
    runDetached(loadBrands(QString()));
}

QCoro::Task<> ItemAdvancedSearchForm::loadBrands(QString text)
{
    // The form can be deleted while the store answers, so no member is touched before this pointer
    // is checked.
    const QPointer<ItemAdvancedSearchForm> self(this);
    QStringList brands = co_await m_itemService.getItemBrands(text);
    // Loads overlap freely: the last to finish sets the options.
    if (self && brands != m_brandOptions) {
        m_brandOptions = std::move(brands);
        Q_EMIT brandOptionsChanged();
    }
}

void ItemAdvancedSearchForm::setText(int index, const QString &text)
{
    if (index >= 0 && index < m_texts.size() && m_texts.at(index) != text) {
        m_texts[index] = text;
        Q_EMIT textsChanged();
    }
}

void ItemAdvancedSearchForm::clearField(int index)
{
    setText(index, QString());
}

void ItemAdvancedSearchForm::clearAll()
{
    // Sized from keys() so that each index setText() and apply() use stays valid.
    m_texts = QStringList(keys().size(), QString());
    Q_EMIT textsChanged();
}

void ItemAdvancedSearchForm::brandChosen(const QString &brand)
{
    setText(int(keys().indexOf(u"brand"_s)), brand);
    if (!brand.isEmpty()) {
        runDetached(loadBrands(brand));
    }
}

void ItemAdvancedSearchForm::apply()
{
    // Starts from the current map, so entries under keys other than the twelve survive.
    QMap<QString, QString> map = m_filterFields.value();
    const QStringList allKeys = keys();
    for (qsizetype index = 0; index < allKeys.size(); ++index) {
        map.insert(allKeys.at(index), m_texts.at(index));
    }
    m_filterFields.setValue(map);
    m_apply(map);
    Q_EMIT closeRequested();
}

void ItemAdvancedSearchForm::close()
{
    // Deferred deletion lets a view handler that called this finish first.
    deleteLater();
}
