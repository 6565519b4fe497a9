/*
 * Keeps the editable phone rows of a form and answers which actions each row allows. An edit reads
 * the text as a number, marks the row pending and checks it; the owner asks canSend or
 * removalNeedsServer before acting and calls markStored or remove afterwards. Changes to the rows
 * are announced through the model signals, and canAddChanged goes along with those that can affect
 * the last row, on which adding depends.
 */
#include "customer_phone_rows.h"

#include "app/core/app_localizations.h"

CustomerPhoneRowsModel::CustomerPhoneRowsModel(QString defaultRegion, bool storedCustomer,
                                               QList<CustomerPhoneEntry> entries, QObject *parent)
    : QAbstractListModel(parent)
    , m_defaultRegion(std::move(defaultRegion))
    , m_storedCustomer(storedCustomer)
{
    // `entries` is not used for a new customer. The region comes from the member because the
    // parameter has already been moved from.
    if (!storedCustomer) {
        m_rows.append({QString(), m_defaultRegion, std::nullopt, false, QString()});
        return;
    }
    for (const CustomerPhoneEntry &entry : entries) {
        m_rows.append({entry.text, entry.regionCode, entry.number, false, QString()});
    }
}

int CustomerPhoneRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CustomerPhoneRowsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case TextRole:
        return row.text;
    case RegionCodeRole:
        return row.regionCode;
    case DialCodeRole:
        return PhoneNumbers::dialCode(row.regionCode);
    case PendingRole:
        return row.pending;
    case ErrorRole:
        return row.error.isEmpty() ? QString() : localized(row.error);
    case CanSendRole:
        return canSend(index.row());
    case CanRemoveRole:
        return index.row() > 0;
    default:
        return {};
    }
}

QHash<int, QByteArray> CustomerPhoneRowsModel::roleNames() const
{
    return {{TextRole, "text"},     {RegionCodeRole, "regionCode"}, {DialCodeRole, "dialCode"}, {PendingRole, "pending"},
            {ErrorRole, "error"}, {CanSendRole, "canSend"},       {CanRemoveRole, "canRemove"}};
}

bool CustomerPhoneRowsModel::canAdd() const
{
    // A stored customer whose last row was just added gets false until markStored clears its
    // pending flag; a new customer can always add.
    return !m_storedCustomer || m_rows.isEmpty() || !m_rows.constLast().pending;
}

bool CustomerPhoneRowsModel::hasErrors() const
{
    return std::ranges::any_of(m_rows, [](const Row &row) { return !row.error.isEmpty(); });
}

void CustomerPhoneRowsModel::add()
{
    if (!canAdd()) {
        return;
    }
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
    m_rows.append({QString(), m_defaultRegion, std::nullopt, true, QString()});
    endInsertRows();
    Q_EMIT canAddChanged();
}

void CustomerPhoneRowsModel::edit(int row, const QString &text, const QString &regionCode)
{
    if (!isValidRow(row)) {
        return;
    }
    Row &entry = m_rows[row];
    // Writing back the same values must not turn a stored number into a pending one.
    if (entry.text == text && entry.regionCode == regionCode) {
        return;
    }
    entry.text = text;
    entry.regionCode = regionCode;
    const auto parsed = CustomerFormRules::readPhone(text, regionCode);
    entry.number = parsed ? std::optional(parsed->phoneNumber) : std::nullopt;
    entry.pending = true;
    validate(row);
    // validate signals only when the error changed, but the text or the region has changed in any
    // case, so the row is announced here too.
    changed(row);
}

bool CustomerPhoneRowsModel::validate(int row)
{
    if (!isValidRow(row)) {
        return false;
    }
    Row &entry = m_rows[row];
    const QString error = CustomerFormRules::validateMobileNumber(entry.text, entry.regionCode).value_or(QString());
    if (error != entry.error) {
        entry.error = error;
        changed(row);
    }
    return error.isEmpty();
}

bool CustomerPhoneRowsModel::validateAll()
{
    bool valid = true;
    for (int row = 0; row < m_rows.size(); ++row) {
        if (!m_storedCustomer || m_rows.at(row).pending) {
            // validate stands first so that it runs for each selected row even after a failure;
            // with the operands swapped, && would skip it and later rows would show no error.
            valid = validate(row) && valid;
        }
    }
    return valid;
}

bool CustomerPhoneRowsModel::canSend(int row) const
{
    return m_storedCustomer && isValidRow(row) && m_rows.at(row).pending;
}

bool CustomerPhoneRowsModel::removalNeedsServer(int row) const
{
    return m_storedCustomer && isValidRow(row) && m_rows.at(row).number && !m_rows.at(row).pending;
}

void CustomerPhoneRowsModel::markStored(int row)
{
    if (isValidRow(row)) {
        m_rows[row].pending = false;
        changed(row);
    }
}

void CustomerPhoneRowsModel::remove(int row)
{
    // Row 0 is refused here as well, matching CanRemoveRole, so this method cannot empty the list.
    if (row <= 0 || !isValidRow(row)) {
        return;
    }
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    // The removed row may have been the pending last one that kept a stored customer from adding
    // another.
    Q_EMIT canAddChanged();
}

void CustomerPhoneRowsModel::changed(int row)
{
    Q_EMIT dataChanged(index(row), index(row));
    if (row == m_rows.size() - 1) {
        Q_EMIT canAddChanged();
    }
}
