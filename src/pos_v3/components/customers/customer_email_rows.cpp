/*
 * Holds the e-mail rows and decides what may be done with each; the server calls are made
 * elsewhere. Rows given to the constructor count as stored, rows from add do not until markStored
 * is called. Each edit checks its row and signals it, and a change to the last row also signals
 * canAdd, whose answer depends on that row's stored flag.
 */
#include "customer_email_rows.h"

#include "customer_form_rules.h"

#include "app/core/app_localizations.h"

CustomerEmailRowsModel::CustomerEmailRowsModel(bool storedCustomer, const QStringList &storedEmails, QObject *parent)
    : QAbstractListModel(parent)
    , m_storedCustomer(storedCustomer)
{
    for (const QString &email : storedEmails) {
        m_rows.append({email, true, QString()});
    }
}

int CustomerEmailRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CustomerEmailRowsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case TextRole:
        return row.text;
    case StoredRole:
        return row.stored;
    case ErrorRole:
        return row.error.isEmpty() ? QString() : localized(row.error);
    case CanSendRole:
        return m_storedCustomer;
    case CanRemoveRole:
        return canRemove(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> CustomerEmailRowsModel::roleNames() const
{
    return {{TextRole, "text"}, {StoredRole, "stored"}, {ErrorRole, "error"}, {CanSendRole, "canSend"},
            {CanRemoveRole, "canRemove"}};
}

bool CustomerEmailRowsModel::canAdd() const
{
    // For a stored customer with one stored and one unsent row this is false until markStored(1);
    // a new customer may have several open rows at once.
    return !m_storedCustomer || m_rows.isEmpty() || m_rows.constLast().stored;
}

bool CustomerEmailRowsModel::hasErrors() const
{
    return std::ranges::any_of(m_rows, [](const Row &row) { return !row.error.isEmpty(); });
}

void CustomerEmailRowsModel::add()
{
    if (!canAdd()) {
        return;
    }
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
    m_rows.append(Row{});
    endInsertRows();
    Q_EMIT canAddChanged();
}

void CustomerEmailRowsModel::edit(int row, const QString &text)
{
    if (!isValidRow(row) || m_rows.at(row).text == text) {
        return;
    }
    m_rows[row].text = text;
    validate(row);
    // Needed besides the signal from validate, which is sent only when the error changes.
    changed(row);
}

bool CustomerEmailRowsModel::validate(int row)
{
    if (!isValidRow(row)) {
        return false;
    }
    Row &entry = m_rows[row];
    // No value means valid and is kept as an empty text; otherwise this is a translation key,
    // translated when ErrorRole is read.
    const QString error = CustomerFormRules::validateEmail(entry.text).value_or(QString());
    if (error != entry.error) {
        entry.error = error;
        changed(row);
    }
    return error.isEmpty();
}

bool CustomerEmailRowsModel::validateAll()
{
    bool valid = true;
    for (int row = 0; row < m_rows.size(); ++row) {
        if (!m_storedCustomer || !m_rows.at(row).stored) {
            // validate stands left of && so that this row is checked and marked even after an
            // earlier one failed.
            valid = validate(row) && valid;
        }
    }
    return valid;
}

bool CustomerEmailRowsModel::canSend(int row) const
{
    return m_storedCustomer && isValidRow(row) && !m_rows.at(row).stored;
}

bool CustomerEmailRowsModel::canRemove(int row) const
{
    // Only a stored row 0 is held back; an unsent row 0 may go.
    return isValidRow(row) && !(row == 0 && m_rows.at(row).stored);
}

bool CustomerEmailRowsModel::removalNeedsServer(int row) const
{
    return m_storedCustomer && isValidRow(row) && m_rows.at(row).stored;
}

void CustomerEmailRowsModel::markStored(int row)
{
    if (isValidRow(row)) {
        m_rows[row].stored = true;
        changed(row);
    }
}

void CustomerEmailRowsModel::remove(int row)
{
    if (!canRemove(row)) {
        return;
    }
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    // The first row's remove button depends on its stored flag, and the add button on the last row.
    if (!m_rows.isEmpty()) {
        Q_EMIT dataChanged(index(0), index(0));
    }
    Q_EMIT canAddChanged();
}

void CustomerEmailRowsModel::changed(int row)
{
    Q_EMIT dataChanged(index(row), index(row));
    if (row == m_rows.size() - 1) {
        Q_EMIT canAddChanged();
    }
}
