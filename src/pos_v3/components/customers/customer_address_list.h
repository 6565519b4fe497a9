#pragma once

#include "pos_v3/domain_models/pos_customer.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

/**
 * @class CustomerAddressListModel
 * The address rows of the customer form: one per address of a stored customer, titled by the address's
 * title. Addresses are added only to a customer the server knows (`canAdd`); a saved edit moves the
 * address to the end of the list.
 */
class CustomerAddressListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The address rows of a customer form")
    /// @brief The add button acts: false while the form makes a new customer.
    Q_PROPERTY(bool canAdd READ canAdd CONSTANT)

public:
    enum Role { TitleRole = Qt::UserRole + 1 };

    CustomerAddressListModel(bool canAdd, QList<CustomerAddress> addresses, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] bool canAdd() const { return m_canAdd; }
    [[nodiscard]] const QList<CustomerAddress> &addresses() const { return m_addresses; }
    [[nodiscard]] bool isValidRow(int row) const { return row >= 0 && row < m_addresses.size(); }

    void append(const CustomerAddress &address);
    /// The edited address leaves its place; the new one goes to the end.
    void replace(const CustomerAddress &edited, const CustomerAddress &address);
    void remove(int row);

private:
    bool m_canAdd;
    QList<CustomerAddress> m_addresses;
};
