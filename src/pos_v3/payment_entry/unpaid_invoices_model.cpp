/*
 * Presents the cubit's unpaid invoices as a table and passes ticks back to the cubit. A state
 * change reaches onStateChanged(), which rebuilds the rows when the invoice list was replaced and
 * otherwise refreshes the tick roles. Changed allocations take another path, through one listener
 * per shown invoice. m_loaded keeps the whole list for comparing and counting, while m_shown holds
 * the rows left after search and limit, so row numbers index m_shown. toggle() and toggleAll()
 * change no row themselves: new ticks are read from the cubit's state when it signals a change.
 */
#include "unpaid_invoices_model.h"

#include "api/models/money.h"
#include "app/core/app_localizations.h"
#include "app/core/date_time_helper.h"
#include "payment_entry_cubit.h"

using namespace Qt::StringLiterals;

UnpaidInvoicesModel::UnpaidInvoicesModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    if (AppLocalizations *localizations = AppLocalizations::instance()) {
        m_languageConnection = connect(localizations, &AppLocalizations::languageChanged, this, [this] {
            Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
            // With no rows the last index would be built from row -1, which is invalid, so nothing
            // is announced for the cells.
            if (!m_shown.isEmpty()) {
                Q_EMIT dataChanged(index(0, 0), index(int(m_shown.size()) - 1, ColumnCount - 1));
            }
        });
    }
}

UnpaidInvoicesModel::~UnpaidInvoicesModel() = default;

void UnpaidInvoicesModel::setCubit(PaymentEntryCubit *cubit)
{
    if (cubit == m_cubit) {
        return;
    }
    // The old cubit is let go first, or its later changes would still drive this table. Before the
    // first cubit the handle is empty and disconnecting it does nothing.
    disconnect(m_stateConnection);
    m_cubit = cubit;
    if (m_cubit) {
        m_stateConnection = connect(m_cubit, &PaymentEntryCubit::stateChanged, this, &UnpaidInvoicesModel::onStateChanged);
    }
    Q_EMIT cubitChanged();
    // Runs for a null cubit too: loaded() is then empty, so the old rows disappear.
    rebuild();
}

void UnpaidInvoicesModel::setRowLimit(int limit)
{
    if (limit == m_rowLimit) {
        return;
    }
    m_rowLimit = limit;
    Q_EMIT rowLimitChanged();
    rebuild();
}

void UnpaidInvoicesModel::setSearchText(const QString &text)
{
    if (text == m_searchText) {
        return;
    }
    m_searchText = text;
    Q_EMIT searchTextChanged();
    rebuild();
}

QList<POSUnpaidInvoice> UnpaidInvoicesModel::loaded() const
{
    return m_cubit ? m_cubit->state().invoices.value_or(QList<POSUnpaidInvoice>()) : QList<POSUnpaidInvoice>();
}

bool UnpaidInvoicesModel::allSelected() const
{
    return m_cubit && m_cubit->state().selectedInvoices.size() == m_loaded.size();
}

bool UnpaidInvoicesModel::hasMore() const
{
    // Compares the loaded invoices, not the matches: with a limit of 3 and 5 loaded it stays true
    // even while a search shows one row.
    return m_rowLimit > 0 && m_loaded.size() > m_rowLimit;
}

void UnpaidInvoicesModel::onStateChanged()
{
    // Invoices compare by the identity of their shared allocated amount. A list with new amount
    // objects therefore differs even when the ids are the same, while an allocation written in
    // place causes no reset.
    if (loaded() != m_loaded) {
        if (!m_searchText.isEmpty()) {
            // Cleared directly, since setSearchText() would rebuild once here and the call below
            // would do it again.
            m_searchText.clear();
            Q_EMIT searchTextChanged();
        }
        rebuild();
        return;
    }
    if (!m_shown.isEmpty()) {
        Q_EMIT dataChanged(index(0, TickColumn), index(int(m_shown.size()) - 1, ColumnCount - 1), {SelectedRole, Qt::CheckStateRole});
    }
    Q_EMIT contentChanged();
}

void UnpaidInvoicesModel::rebuild()
{
    beginResetModel();
    m_loaded = loaded();
    m_shown.clear();
    const QString search = m_searchText.trimmed();
    for (const POSUnpaidInvoice &invoice : std::as_const(m_loaded)) {
        // The limit counts matches, not list positions: with a limit of 3, a search still finds
        // invoices beyond the third. An empty search text matches every id.
        if (m_rowLimit > 0 && m_shown.size() == m_rowLimit) {
            break;
        }
        if (invoice.id.value_or(QString()).contains(search, Qt::CaseInsensitive)) {
            m_shown.append(invoice);
        }
    }
    // Replacing this object destroys the previous one and with it the connections made for the
    // earlier rows. Otherwise an invoice shown again after a rebuild would report each allocation
    // twice.
    m_invoiceListeners = std::make_unique<QObject>();
    for (const POSUnpaidInvoice &invoice : std::as_const(m_shown)) {
        // The captured copy shares its amount object with the row, which is what lets
        // onAllocationChanged() find the row by equality.
        connect(invoice.allocatedAmount.get(), &ObservableDouble::valueChanged, m_invoiceListeners.get(),
                [this, invoice] { onAllocationChanged(invoice); });
    }
    endResetModel();
    Q_EMIT contentChanged();
}

void UnpaidInvoicesModel::onAllocationChanged(const POSUnpaidInvoice &invoice)
{
    const qsizetype row = m_shown.indexOf(invoice);
    if (row >= 0) {
        Q_EMIT dataChanged(index(int(row), 0), index(int(row), ColumnCount - 1), {AllocatedRole, Qt::DisplayRole});
    }
}

int UnpaidInvoicesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

int UnpaidInvoicesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant UnpaidInvoicesModel::data(const QModelIndex &index, int role) const
{
    // Keeps the row within m_shown, so the at() below cannot run out of range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const POSUnpaidInvoice &invoice = m_shown.at(index.row());
    const QString id = invoice.id.value_or(QString());
    const QString outstanding = DoubleExtensionHelper::asFixed(m(invoice.outstandingAmount).value());
    const QString allocated = DoubleExtensionHelper::asFixed(m(invoice.allocatedAmount->value()).value());
    const QString dueDate = DateTimeHelper::asFullDate(invoice.dueDate);
    const bool selected = m_cubit && m_cubit->state().isInvoiceSelected(id);
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case IdColumn:
            return invoice.title.value_or(id);
        case OutstandingColumn:
            return outstanding;
        case AllocatedColumn:
            return allocated;
        case DueDateColumn:
            return dueDate;
        default:
            return QString();
        }
    case Qt::CheckStateRole:
        // Other columns return an empty value, because a check state there would make a standard
        // view draw a box in those cells as well.
        return index.column() == TickColumn ? QVariant(selected ? Qt::Checked : Qt::Unchecked) : QVariant();
    case InvoiceIdRole:
        return id;
    case OutstandingRole:
        return outstanding;
    case AllocatedRole:
        return allocated;
    case DueDateRole:
        return dueDate;
    case SelectedRole:
        return selected;
    case PdfLinkRole:
        return invoice.link;
    default:
        return {};
    }
}

QVariant UnpaidInvoicesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount) {
        return {};
    }
    const AppLocalizations *localizations = AppLocalizations::instance();
    const auto text = [localizations](const QString &key) { return localizations ? localizations->translate(key) : key; };
    const QString currency = m_cubit ? m_cubit->state().currencyTitle() : QString();
    switch (section) {
    case IdColumn:
        return text(u"invoice_id"_s);
    case OutstandingColumn:
        return QString(text(u"outstanding"_s) + u" ("_s + currency + u")"_s);
    case AllocatedColumn:
        return QString(text(u"allocated"_s) + u" ("_s + currency + u")"_s);
    case DueDateColumn:
        return text(u"due_date"_s);
    default:
        return QString();
    }
}

QHash<int, QByteArray> UnpaidInvoicesModel::roleNames() const
{
    // Starting from the base names keeps the standard ones, such as "display", usable from QML
    // beside the roles added here.
    QHash<int, QByteArray> names = QAbstractTableModel::roleNames();
    names.insert({{InvoiceIdRole, "invoiceId"},
                  {OutstandingRole, "outstanding"},
                  {AllocatedRole, "allocated"},
                  {DueDateRole, "dueDate"},
                  {SelectedRole, "selected"},
                  {PdfLinkRole, "pdfLink"}});
    return names;
}

void UnpaidInvoicesModel::toggle(int row)
{
    // The row is translated into an id before it reaches the cubit, because search and limit make
    // row numbers differ from positions in the cubit's list.
    if (m_cubit && row >= 0 && row < m_shown.size()) {
        m_cubit->tickInvoice(m_shown.at(row).id.value_or(QString()));
    }
}

void UnpaidInvoicesModel::toggleAll()
{
    if (m_cubit) {
        m_cubit->tickAllInvoices();
    }
}
