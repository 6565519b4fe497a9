/*
 * Shows the stock lines held in a cubit's state as table rows and sums them into a total row. The
 * table keeps no copy of the lines: load() starts the request, and each state change resets the
 * model and refreshes the properties, which then read the new state. Rows and totals take their
 * numbers from one helper, so their columns stay in the same order.
 */
#include "item_stock_table.h"

#include "pos_shared/template_value.h"

using namespace Qt::StringLiterals;

QList<double> warehouseQuantities(const WarehouseStock &stock)
{
    // Callers match these numbers by position, and totals() sizes its sums for exactly four, so a
    // new column must be added there too.
    return {stock.qty, stock.reservedQty, stock.qtyInTransit, stock.orderedQty};
}

// The title is copied from the item before the item is moved into the cubit; this relies on
// m_title being declared ahead of m_cubit.
ItemStockTable::ItemStockTable(TitledItem item, const UserSessionData &user, QString posProfileId, QObject *parent)
    : QAbstractListModel(parent)
    , m_title(item.id)
    , m_posProfileId(std::move(posProfileId))
    , m_cubit(std::move(item), user)
{
    connect(&m_cubit, &ItemStockCubit::stateChanged, this, [this] {
        beginResetModel();
        endResetModel();
        Q_EMIT stateChanged();
    });
}

bool ItemStockTable::loading() const
{
    return m_cubit.state().isLoading;
}

bool ItemStockTable::failed() const
{
    return m_cubit.state().kind == ItemStockState::Kind::Error;
}

QString ItemStockTable::errorMessage() const
{
    return m_cubit.state().message;
}

bool ItemStockTable::noStock() const
{
    // The kind is checked as well, so that an empty list while loading or after an error does not
    // read as "no stock".
    return m_cubit.state().kind == ItemStockState::Kind::QuantitiesLoaded && stocks().isEmpty();
}

QStringList ItemStockTable::totals() const
{
    // Starting from four zeros gives four texts even without rows. Rows of 5, 1, 0, 2 and -2, 0,
    // 3, 0 sum to 3, 1, 3, 2.
    QList<double> sums(4, 0.0);
    for (const WarehouseStock &stock : stocks()) {
        const QList<double> quantities = warehouseQuantities(stock);
        for (qsizetype column = 0; column < sums.size(); ++column) {
            sums[column] += quantities.at(column);
        }
    }
    QStringList texts;
    for (const double sum : sums) {
        texts.append(numberText(sum));
    }
    return texts;
}

void ItemStockTable::load()
{
    m_cubit.load(m_posProfileId);
}

void ItemStockTable::close()
{
    // Deletion waits for the event loop, so the object outlives the call from QML that asked for
    // it.
    deleteLater();
}

int ItemStockTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(stocks().size());
}

QVariant ItemStockTable::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const WarehouseStock &stock = stocks().at(index.row());
    const QList<double> quantities = warehouseQuantities(stock);
    switch (role) {
    case Qt::DisplayRole:
    case WarehouseRole:
        return stock.warehouse;
    case QuantitiesRole: {
        QStringList texts;
        for (const double quantity : quantities) {
            texts.append(numberText(quantity));
        }
        return texts;
    }
    // One flag per number, in the order of QuantitiesRole, so a view can pair them by position.
    case NegativesRole: {
        QVariantList negatives;
        for (const double quantity : quantities) {
            negatives.append(quantity < 0);
        }
        return negatives;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> ItemStockTable::roleNames() const
{
    return {{WarehouseRole, "warehouse"}, {QuantitiesRole, "quantities"}, {NegativesRole, "negatives"}};
}
