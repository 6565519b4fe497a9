/*
 * Serves rows to a list view and keeps notifications small: setRows compares the new ids with the
 * held ones and either resets the model or reports single changed rows, which the view then reads
 * back through data.
 */
#include "return_payment_methods_model.h"

void ReturnPaymentMethodsModel::setRows(const QList<Row> &rows)
{
    // Order counts too: ids A, B against B, A differ and cause a reset.
    const bool sameIds = rows.size() == m_rows.size()
        && std::equal(rows.begin(), rows.end(), m_rows.begin(), [](const Row &a, const Row &b) { return a.id == b.id; });
    if (!sameIds) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i) != m_rows.at(i)) {
            // The row is stored before the signal, because a connected view may call data from
            // within it.
            m_rows[i] = rows.at(i);
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
        }
    }
}

int ReturnPaymentMethodsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ReturnPaymentMethodsModel::data(const QModelIndex &index, int role) const
{
    // The check also rejects a row past the end, so the at call below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return row.id;
    case Qt::DisplayRole:
    case TitleRole:
        return row.title;
    case AmountRole:
        return row.amount;
    case SelectedRole:
        return row.selected;
    case SelectableRole:
        return row.selectable;
    default:
        return {};
    }
}

QHash<int, QByteArray> ReturnPaymentMethodsModel::roleNames() const
{
    return {{IdRole, "methodId"}, {TitleRole, "title"}, {AmountRole, "amount"}, {SelectedRole, "selected"},
            {SelectableRole, "selectable"}};
}
