/*
 * Holds a table's column names, cell texts and a shown flag per column for item views. Names and
 * flags are replaced together in reset(), which keeps both lists the same length; rows are only
 * added at the end until the next reset. Hiding a column changes its flag and sends a signal, but
 * the column count and the cells stay, so the view has to act on it.
 */
#include "table_rows_model.h"

void TableRowsModel::reset(QStringList columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    m_shown = QList<bool>(m_columns.size(), true);
    m_rows.clear();
    endResetModel();
    Q_EMIT columnsChanged();
}

void TableRowsModel::appendRows(const QList<QStringList> &rows)
{
    // An empty insertion would announce a last row that lies before the first.
    if (rows.isEmpty()) {
        return;
    }
    // The last index is inclusive: 50 rows added to 100 are announced as 100 to 149.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows.append(rows);
    endInsertRows();
}

bool TableRowsModel::isColumnShown(int column) const
{
    return column >= 0 && column < m_shown.size() && m_shown.at(column);
}

void TableRowsModel::setColumnShown(int column, bool shown)
{
    if (column < 0 || column >= m_shown.size() || m_shown.at(column) == shown) {
        return;
    }
    m_shown[column] = shown;
    Q_EMIT columnShownChanged(column);
}

// A valid parent is a cell, and cells of a table have no children.
int TableRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TableRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TableRowsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
        || role != Qt::DisplayRole) {
        return {};
    }
    // value() gives an empty text if a row has fewer cells than there are columns.
    return m_rows.at(index.row()).value(index.column());
}

QVariant TableRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        return section >= 0 && section < m_columns.size() ? QVariant(m_columns.at(section)) : QVariant();
    }
    return section + 1;
}
