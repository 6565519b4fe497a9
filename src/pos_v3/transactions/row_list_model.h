#pragma once

#include <QAbstractListModel>
#include <QList>

#include <algorithm>

/**
 * @class RowListModel
 * A flat list model over values that its owner replaces as a whole (the rows a paging controller has
 * read so far): rows appended to the old ones are inserted, emptied ones removed, any other change resets
 * the model.
 */
template<typename T>
class RowListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] const QList<T> &rows() const { return m_rows; }
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

protected:
    /// Takes the rows; true when their number changed.
    bool replaceRows(const QList<T> &rows)
    {
        if (rows == m_rows) {
            return false;
        }
        const qsizetype before = m_rows.size();
        const bool appended = rows.size() > before && std::equal(m_rows.cbegin(), m_rows.cend(), rows.cbegin());
        if (appended) {
            beginInsertRows({}, int(before), int(rows.size()) - 1);
            m_rows = rows;
            endInsertRows();
        } else if (rows.isEmpty()) {
            // Removed, not reset: a reset to nothing makes a view cancel the delegate it was still creating
            // by a row the model no longer has.
            beginRemoveRows({}, 0, int(before) - 1);
            m_rows.clear();
            endRemoveRows();
        } else {
            beginResetModel();
            m_rows = rows;
            endResetModel();
        }
        return m_rows.size() != before;
    }

    /// The row of a valid index of this model, else none.
    [[nodiscard]] const T *rowAt(const QModelIndex &index) const
    {
        return checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
            ? &m_rows.at(index.row())
            : nullptr;
    }

private:
    QList<T> m_rows;
};
