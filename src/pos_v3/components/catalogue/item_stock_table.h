#pragma once

#include "identity/user_session_data.h"
#include "pos_v3/available_qty/item_stock_cubit.h"

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

/**
 * @class ItemStockTable
 * The stock of one item in the company's other warehouses, asked of the server when the view opens:
 * one row per warehouse and a total row. Numbers are written in plain form (12.0), a negative one is
 * marked; the totals are the plain sums of the rows, as the server's numbers add up (0.1 and 0.2 give
 * 0.30000000000000004).
 */
class ItemStockTable : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view that shows an item's stock")

    /// @brief The dialog's title: the item's id.
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    /// @brief Loaded without any warehouse: "item_has_no_stock_in_all_branches".
    Q_PROPERTY(bool noStock READ noStock NOTIFY stateChanged)
    /// @brief The total row's four sums: quantity, reserved, in transit, on order.
    Q_PROPERTY(QStringList totals READ totals NOTIFY stateChanged)

public:
    enum Role { WarehouseRole = Qt::UserRole + 1, QuantitiesRole, NegativesRole };
    Q_ENUM(Role)

    ItemStockTable(TitledItem item, const UserSessionData &user, QString posProfileId, QObject *parent = nullptr);

    [[nodiscard]] ItemStockCubit &cubit() { return m_cubit; }
    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] bool loading() const;
    [[nodiscard]] bool failed() const;
    [[nodiscard]] QString errorMessage() const;
    [[nodiscard]] bool noStock() const;
    [[nodiscard]] QStringList totals() const;

    /// Asks the server (once per opening).
    void load();
    /// The dialog closed: an answer still on its way changes nothing.
    Q_INVOKABLE void close();

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void stateChanged();

private:
    [[nodiscard]] const QList<WarehouseStock> &stocks() const { return m_cubit.state().warehouseStocks; }

    QString m_title;
    QString m_posProfileId;
    ItemStockCubit m_cubit;
};

/// The four numbers of a warehouse row in order: quantity, reserved, in transit, on order.
[[nodiscard]] QList<double> warehouseQuantities(const WarehouseStock &stock);
