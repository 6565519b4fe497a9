#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

/**
 * @class TableRowsModel
 * The rows of one table as the database viewer shows them: one column per column name, one line per
 * row, each cell the value's text on one line. The column chooser hides and shows columns.
 */
class TableRowsModel : public QAbstractTableModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by the database viewer")

    /// @brief The column names in the table's order.
    Q_PROPERTY(QStringList columnNames READ columnNames NOTIFY columnsChanged)

public:
    using QAbstractTableModel::QAbstractTableModel;

    [[nodiscard]] QStringList columnNames() const { return m_columns; }
    /// Starts over with these columns and no rows; every column shown.
    void reset(QStringList columns);
    void appendRows(const QList<QStringList> &rows);

    Q_INVOKABLE [[nodiscard]] bool isColumnShown(int column) const;
    /// The column chooser's switch.
    Q_INVOKABLE void setColumnShown(int column, bool shown);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    void columnsChanged();
    void columnShownChanged(int column);

private:
    QStringList m_columns;
    QList<bool> m_shown;
    QList<QStringList> m_rows;
};
