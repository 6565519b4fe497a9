#pragma once

#include "pos_v3/models/order_models.h"
#include "pos_v3/transactions/cashier/cashier_state.h"

#include <QAbstractListModel>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>

class CashierCubit;

/// The rows of one of the cashier's lists, each a card value in the role `item`.
class CashierRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the cashier side")

public:
    enum Role { ItemRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    /// Replaces the rows when they differ.
    void setRows(const QVariantList &rows);
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    QVariantList m_rows;
};

/**
 * @class LandscapeCashierSide
 * The cashier side of the landscape sales screen over the screen's CashierCubit: the tabs of the
 * operation mode, the orders ready to pay and the invoices of the "returns" tab (rows of OrderCardData
 * and InvoiceCardData), their searches and reload, the busy layer while an order is loaded into the
 * cart, one error dialog per change of the lists' or the order's status, and the return of an approved
 * invoice, after which the sale is cleared and the lists read again.
 */
class LandscapeCashierSide : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sales screen over its cashier state holder")
    /// @brief The tabs' title keys: "item_list_title" (cashier and sales only), "ready_to_pay", "returns".
    Q_PROPERTY(QStringList tabTitles READ tabTitles CONSTANT)
    /// @brief The title key of the cashier's selected tab, whose page shows.
    Q_PROPERTY(QString selectedTab READ selectedTab NOTIFY selectedTabChanged)
    /// @brief An order is loaded into the cart: the whole pane is covered.
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY changed)
    Q_PROPERTY(QString searchOrder READ searchOrder NOTIFY changed)
    Q_PROPERTY(QString searchInvoice READ searchInvoice NOTIFY changed)
    Q_PROPERTY(CashierRowsModel *readyToPayOrders READ readyToPayOrders CONSTANT)
    Q_PROPERTY(CashierRowsModel *paidInvoices READ paidInvoices CONSTANT)

public:
    /// What the sales screen lends the side.
    struct Services {
        CashierCubit &cashier;
        /// The offers side list closes when a tab settles.
        std::function<void()> closeOffersList;
        /// Pushes the return screen for the invoice (opened validated); completes when it closes.
        std::function<QCoro::Task<>(InvoiceOut)> openReturn;
        /// Clears the sale without asking, keeping the held ones.
        std::function<QCoro::Task<>()> clearTransaction;
        /// Reads the sales item list again.
        std::function<void()> refreshItems;
        std::function<QCoro::Task<>(QString)> showError;
    };

    explicit LandscapeCashierSide(Services services, QObject *parent = nullptr);

    [[nodiscard]] QStringList tabTitles() const;
    [[nodiscard]] QString selectedTab() const;
    [[nodiscard]] bool isBusy() const;
    [[nodiscard]] QString searchOrder() const;
    [[nodiscard]] QString searchInvoice() const;
    [[nodiscard]] CashierRowsModel *readyToPayOrders() { return &m_orders; }
    [[nodiscard]] CashierRowsModel *paidInvoices() { return &m_invoices; }

    /// A tab settled: the cashier's selected tab follows, the offers list closes.
    Q_INVOKABLE void tabSettled(int index);
    /// The list of the selected tab is read again.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void search(const QString &text);
    Q_INVOKABLE void searchInvoices(const QString &text);
    /// The order at that row goes into the cart, read-only.
    Q_INVOKABLE void loadOrder(int row);
    Q_INVOKABLE void stopOrder(int row);
    /// The rows near the end of a list were shown: its next page is read.
    Q_INVOKABLE void ordersShown(int row);
    Q_INVOKABLE void invoicesShown(int row);
    /// The approval line of the invoice at that row, and whether it may be returned.
    Q_INVOKABLE bool showsApproval(int row) const;
    Q_INVOKABLE bool allowsReturn(int row) const;
    /// Returns the approved invoice at that row; completes once the sale is cleared and the lists read again.
    QCoro::Task<> returnInvoice(int row);
    Q_INVOKABLE void startReturn(int row);

Q_SIGNALS:
    void changed();
    void selectedTabChanged();

private:
    void onCashierChanged();
    void updateRows();
    [[nodiscard]] const OrderOut *orderAt(int row) const;
    [[nodiscard]] const InvoiceOut *invoiceAt(int row) const;

    Services m_services;
    CashierRowsModel m_orders;
    CashierRowsModel m_invoices;
    CashierState m_last;
};
