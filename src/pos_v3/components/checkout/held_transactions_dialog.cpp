/*
 * Mirrors the held sales of a HeldTransactionCubit as list rows. Each state change of the holder
 * runs takeState, which refreshes the copied rows and then emits changed, while the load status,
 * error text, expired count and selection are read from the holder on demand. A tap and the
 * closing of the dialog are passed back to the holder.
 */
#include "held_transactions_dialog.h"

#include "app/core/coroutines.h"
#include "pos_v3/transactions/held_transaction_cubit.h"

using namespace Qt::StringLiterals;
using PosEnums::RequestStatus;

HeldTransactionsDialog::HeldTransactionsDialog(HeldTransactionCubit &cubit, QObject *parent)
    : QAbstractListModel(parent)
    , m_cubit(cubit)
{
    // Connected before the load starts, so that no state change made by the load is missed; the
    // direct takeState call shows the rows the holder already has.
    connect(&cubit, &HeldTransactionCubit::stateChanged, this, &HeldTransactionsDialog::takeState);
    takeState();
    runDetached(cubit.loadHeldTransactions());
}

QString HeldTransactionsDialog::rowText(const POSTransaction &transaction)
{
    // Id 12, customer "Ali" and server id "S7" give "12 - Ali - S7"; without a local id the text
    // starts with the first separator.
    const QString number = transaction.dbTransactionId ? QString::number(*transaction.dbTransactionId) : QString();
    return number + u" - "_s + transaction.customer.title + u" - "_s
        + transaction.serverId.value_or(transaction.shiftId);
}

HeldTransactionsDialog::Content HeldTransactionsDialog::content() const
{
    switch (m_cubit.state().getHeldTransactionsStatus) {
    case RequestStatus::success:
        return m_rows.isEmpty() ? Empty : Loaded;
    case RequestStatus::error:
        return Error;
    default:
        return Loading;
    }
}

QString HeldTransactionsDialog::errorMessage() const
{
    return m_cubit.state().errorText();
}

int HeldTransactionsDialog::expiredCount() const
{
    return m_cubit.state().expiredHeldTransactions;
}

void HeldTransactionsDialog::tap(int row)
{
    if (row < 0 || row >= m_rows.size()) {
        return;
    }
    m_cubit.selectTransaction(m_rows.at(row));
    Q_EMIT closeRequested();
}

void HeldTransactionsDialog::close()
{
    if (expiredCount() > 0) {
        m_cubit.acknowledgeExpired();
    }
}

void HeldTransactionsDialog::takeState()
{
    const auto &held = m_cubit.state().heldTransactions;
    // The rows are shared pointers, so this compares identity: a reload that brings new objects
    // resets the model even if their contents are equal. With the same objects only the selection
    // mark is refreshed, which leaves the view's rows in place.
    if (held != m_rows) {
        beginResetModel();
        m_rows = held;
        endResetModel();
    } else if (!m_rows.isEmpty()) {
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {SelectedRole});
    }
    Q_EMIT changed();
}

int HeldTransactionsDialog::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant HeldTransactionsDialog::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const auto &transaction = m_rows.at(index.row());
    switch (role) {
    case TextRole:
        return rowText(*transaction);
    case SelectedRole:
        return m_cubit.isSelected(transaction);
    default:
        return {};
    }
}

QHash<int, QByteArray> HeldTransactionsDialog::roleNames() const
{
    return {{TextRole, "text"}, {SelectedRole, "selected"}};
}
