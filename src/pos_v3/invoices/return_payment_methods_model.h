#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

/**
 * @class ReturnPaymentMethodsModel
 * The refund's payment methods as the selector lists them, each with the amount entered for it and
 * whether it is the selected one. A listed method the profile does not offer cannot be chosen.
 */
class ReturnPaymentMethodsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, AmountRole, SelectedRole, SelectableRole };

    struct Row {
        QString id;
        QString title;
        double amount = 0;
        bool selected = false;
        bool selectable = true;

        bool operator==(const Row &) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    /// Replaces the rows; rows that stay the same only report their changed values.
    void setRows(const QList<Row> &rows);
    [[nodiscard]] const QList<Row> &rows() const { return m_rows; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    QList<Row> m_rows;
};
