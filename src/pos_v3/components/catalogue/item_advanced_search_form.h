#pragma once

#include "pos_v3/domain_models/observable.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>

class ItemService;

/**
 * @class ItemAdvancedSearchForm
 * The advanced item search: twelve texts, one per filter key, filled from the item list's filter map
 * when it opens. The filter button writes all twelve into the map (the active ingredient too, which no
 * field shows), hands it to the item list and closes the form; closing it any other way changes nothing.
 * Brand options come from the item store and narrow to the brands containing a settled choice.
 */
class ItemAdvancedSearchForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the item list's filter button")

    /// @brief The map keys, in the order the filter button writes them.
    Q_PROPERTY(QStringList keys READ keys CONSTANT)
    /// @brief The label key of each field ("" for the active ingredient, which no field shows).
    Q_PROPERTY(QStringList labels READ labels CONSTANT)
    /// @brief The text of each key.
    Q_PROPERTY(QStringList texts READ texts NOTIFY textsChanged)
    /// @brief The cells' key indexes in landscape (a two-column grid) and in portrait (a list).
    Q_PROPERTY(QList<int> landscapeOrder READ landscapeOrder CONSTANT)
    Q_PROPERTY(QList<int> portraitOrder READ portraitOrder CONSTANT)
    Q_PROPERTY(QStringList itemGroups READ itemGroups CONSTANT)
    Q_PROPERTY(QStringList brandOptions READ brandOptions NOTIFY brandOptionsChanged)

public:
    using Apply = std::function<void(const QMap<QString, QString> &filterFields)>;

    ItemAdvancedSearchForm(Observable<QMap<QString, QString>> &filterFields, QStringList itemGroups,
                           ItemService &itemService, Apply apply, QObject *parent = nullptr);

    [[nodiscard]] static QStringList keys();
    [[nodiscard]] static QStringList labels();
    [[nodiscard]] static QList<int> landscapeOrder();
    [[nodiscard]] static QList<int> portraitOrder();
    [[nodiscard]] const QStringList &texts() const { return m_texts; }
    [[nodiscard]] const QStringList &itemGroups() const { return m_itemGroups; }
    [[nodiscard]] const QStringList &brandOptions() const { return m_brandOptions; }

    /// Loads every brand (after the form is shown).
    void load();
    /// The brands containing the text; a failure leaves the options and reaches the uncaught-error handler.
    QCoro::Task<> loadBrands(QString text);
    Q_INVOKABLE void setText(int index, const QString &text);
    Q_INVOKABLE void clearField(int index);
    /// Empties every text, the hidden one too; nothing is applied.
    Q_INVOKABLE void clearAll();
    /// The brand field settled on a choice: the options narrow to the brands containing it.
    Q_INVOKABLE void brandChosen(const QString &brand);
    /// The filter button.
    Q_INVOKABLE void apply();
    Q_INVOKABLE void close();

Q_SIGNALS:
    void textsChanged();
    void brandOptionsChanged();
    void closeRequested();

private:
    Observable<QMap<QString, QString>> &m_filterFields;
    QStringList m_itemGroups;
    ItemService &m_itemService;
    Apply m_apply;
    QStringList m_texts;
    QStringList m_brandOptions;
};
