#pragma once

#include "pos_v3/models/payment_entry_models.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class PaymentEntryCubit;

/**
 * @class UnpaidInvoicesModel
 * The unpaid-invoice table of a payment entry over its cubit's state: a tick box, the id, the outstanding
 * and allocated amounts (two decimals, in the currency of the column headers), the due date and the
 * information button, one row per loaded invoice in list order. A row limit shows the first rows only
 * (hasMore then offers the whole list); a search text keeps the invoices whose id contains it. Every
 * column answers every role, so a list view can bind a row through any index of it.
 *
 * Ticking goes through the cubit, which allocates; allocated amounts follow the invoices' shared
 * observables. A new invoice list drops the search text.
 */
class UnpaidInvoicesModel : public QAbstractTableModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(PaymentEntryCubit *cubit READ cubit WRITE setCubit NOTIFY cubitChanged)
    /// @brief Rows shown at most; 0 shows all.
    Q_PROPERTY(int rowLimit READ rowLimit WRITE setRowLimit NOTIFY rowLimitChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    /// @brief The header box: every loaded invoice is ticked.
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY contentChanged)
    /// @brief More invoices are loaded than the row limit shows ("see_all").
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY contentChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY contentChanged)

public:
    enum Column { TickColumn, IdColumn, OutstandingColumn, AllocatedColumn, DueDateColumn, InfoColumn, ColumnCount };
    Q_ENUM(Column)
    enum Role { InvoiceIdRole = Qt::UserRole + 1, OutstandingRole, AllocatedRole, DueDateRole, SelectedRole, PdfLinkRole };
    Q_ENUM(Role)

    explicit UnpaidInvoicesModel(QObject *parent = nullptr);
    ~UnpaidInvoicesModel() override;

    [[nodiscard]] PaymentEntryCubit *cubit() const { return m_cubit; }
    void setCubit(PaymentEntryCubit *cubit);
    [[nodiscard]] int rowLimit() const { return m_rowLimit; }
    void setRowLimit(int limit);
    [[nodiscard]] const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    [[nodiscard]] bool allSelected() const;
    [[nodiscard]] bool hasMore() const;
    [[nodiscard]] bool isEmpty() const { return m_shown.isEmpty(); }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    /// The translated header texts; the amount columns carry the currency: "Outstanding (SAR)".
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// Ticks or unticks the row's invoice, then allocates.
    Q_INVOKABLE void toggle(int row);
    /// The header box: ticks every loaded invoice (also those the search hides), or unticks all.
    Q_INVOKABLE void toggleAll();

Q_SIGNALS:
    void cubitChanged();
    void rowLimitChanged();
    void searchTextChanged();
    void contentChanged();

private:
    void onStateChanged();
    void rebuild();
    void onAllocationChanged(const POSUnpaidInvoice &invoice);
    [[nodiscard]] QList<POSUnpaidInvoice> loaded() const;

    QPointer<PaymentEntryCubit> m_cubit;
    int m_rowLimit = 0;
    QString m_searchText;
    QList<POSUnpaidInvoice> m_loaded;
    QList<POSUnpaidInvoice> m_shown;
    /// Owns the connections to the shown invoices' allocated amounts and to the cubit.
    std::unique_ptr<QObject> m_invoiceListeners;
    QMetaObject::Connection m_stateConnection;
    QMetaObject::Connection m_languageConnection;
};
