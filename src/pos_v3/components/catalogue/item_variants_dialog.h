#pragma once

#include "api/models/titled_item.h"
#include "pos_v3/transactions/item_variants_cubit.h"
#include "pos_v3/transactions/row_list_model.h"

#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class POSDatabaseController;

/**
 * @class ItemVariantsDialog
 * The variants dialog: the variants of the chosen template as rows (marked ones flagged), over its
 * ItemVariantsCubit, with the suggestions of the template and attribute fields. The chosen variants go
 * to the add callback (the screen's cart) in marking order.
 */
class ItemVariantsDialog : public RowListModel<POSItem>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the item list's variants button")

    Q_PROPERTY(ItemVariantsCubit *cubit READ cubit CONSTANT)
    /// @brief The titles of the stored templates, once read (the dialog shows before they are).
    Q_PROPERTY(QStringList templates READ templates NOTIFY templatesChanged)
    /// @brief A template is chosen: its attribute filters show.
    Q_PROPERTY(bool templateChosen READ templateChosen NOTIFY stateChanged)
    /// @brief The chosen template's attribute names, in the template's order.
    Q_PROPERTY(QStringList attributeNames READ attributeNames NOTIFY stateChanged)
    /// @brief How many variants are marked for the cart ("save" shows while any are).
    Q_PROPERTY(int markedCount READ markedCount NOTIFY stateChanged)

public:
    enum Role { ItemIdRole = Qt::UserRole + 1, TitleRole, PriceRole, QuantityRole, SelectedRole };
    Q_ENUM(Role)

    ItemVariantsDialog(QString priceList, TitledItem currency, POSDatabaseController &database,
                       ItemVariantsCubit::AddItem addItem, QObject *parent = nullptr);

    [[nodiscard]] ItemVariantsCubit *cubit() { return &m_cubit; }

    /// Reads the templates (the dialog opening).
    void load();
    [[nodiscard]] QStringList templates() const { return templateSuggestions(QString()); }
    [[nodiscard]] bool templateChosen() const { return m_cubit.state().selectedTemplate.has_value(); }
    [[nodiscard]] QStringList attributeNames() const;
    [[nodiscard]] int markedCount() const;
    /// The titles of the loaded templates containing the text, ignoring case (all for the empty text).
    Q_INVOKABLE [[nodiscard]] QStringList templateSuggestions(const QString &text) const;
    /// Chooses the first loaded template of that title.
    Q_INVOKABLE void chooseTemplate(const QString &title);
    /// The allowed values of the chosen template's attribute at the index that contain the text, ignoring
    /// case, in their stored order.
    Q_INVOKABLE [[nodiscard]] QStringList attributeSuggestions(int index, const QString &text) const;
    Q_INVOKABLE void toggle(int row);
    Q_INVOKABLE void close();

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

Q_SIGNALS:
    void closeRequested();
    void templatesChanged();
    void stateChanged();

private:
    ItemVariantsCubit m_cubit;
    const PagingController<POSItem> &m_pages;
    std::optional<QList<ItemTemplate>> m_shownTemplates;
};
