/*
 * Keeps the addresses in a plain list and tells the view of each insertion and removal, one row at
 * a time. A saved edit is a removal followed by an append, so the view sees two changes and no row
 * altered in place.
 */
#include "customer_address_list.h"

CustomerAddressListModel::CustomerAddressListModel(bool canAdd, QList<CustomerAddress> addresses, QObject *parent)
    : QAbstractListModel(parent)
    , m_canAdd(canAdd)
    , m_addresses(std::move(addresses))
{
}

int CustomerAddressListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_addresses.size());
}

QVariant CustomerAddressListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != TitleRole) {
        return {};
    }
    return m_addresses.at(index.row()).addressTitle;
}

QHash<int, QByteArray> CustomerAddressListModel::roleNames() const
{
    return {{TitleRole, "title"}};
}

void CustomerAddressListModel::append(const CustomerAddress &address)
{
    beginInsertRows({}, int(m_addresses.size()), int(m_addresses.size()));
    m_addresses.append(address);
    endInsertRows();
}

void CustomerAddressListModel::replace(const CustomerAddress &edited, const CustomerAddress &address)
{
    // Looked up by equality with the address as it was before the edit. When none matches, nothing
    // is removed and the new address is still appended.
    const qsizetype row = m_addresses.indexOf(edited);
    if (row >= 0) {
        remove(int(row));
    }
    append(address);
}

void CustomerAddressListModel::remove(int row)
{
    if (!isValidRow(row)) {
        return;
    }
    beginRemoveRows({}, row, row);
    m_addresses.removeAt(row);
    endRemoveRows();
}
