/*
 * Serves the quotation rows to a view by role and passes the view's wish for more rows on to two
 * callbacks. Fetching returns no rows itself: the next page shows once the owner hands the longer
 * list to setRows.
 */
#include "quotation_list_model.h"

#include "api/models/money.h"

// Both callbacks must be set, since calling an empty std::function throws.
QuotationListModel::QuotationListModel(Paging paging, QObject *parent)
    : RowListModel(parent)
    , m_paging(std::move(paging))
{
}

void QuotationListModel::setRows(const QList<QuotationOut> &rows)
{
    if (replaceRows(rows)) {
        Q_EMIT countChanged();
    }
}

QVariant QuotationListModel::data(const QModelIndex &index, int role) const
{
    const QuotationOut *found = rowAt(index);
    if (!found) {
        return {};
    }
    const QuotationOut &row = *found;
    switch (role) {
    case Qt::DisplayRole:
    case QuotationIdRole:
        return row.id;
    case StatusRole:
        return row.status.title;
    case TransactionDateRole:
        return row.transactionDate;
    case GrandTotalRole:
        return DoubleExtensionHelper::asFixed(row.grandTotal);
    case CustomerNameRole:
        // A missing name, mobile or end date reaches the view as an empty string, not as an
        // undefined value.
        return row.customerName.value_or(QString());
    case CustomerMobileRole:
        return row.customerMobile.value_or(QString());
    case ValidTillRole:
        return row.validTill.value_or(QString());
    default:
        return {};
    }
}

QHash<int, QByteArray> QuotationListModel::roleNames() const
{
    // The default names of the base model are not merged in, so QML delegates have no "display"
    // role.
    return {{QuotationIdRole, "quotationId"},
            {StatusRole, "status"},
            {TransactionDateRole, "transactionDate"},
            {GrandTotalRole, "grandTotal"},
            {CustomerNameRole, "customerName"},
            {CustomerMobileRole, "customerMobile"},
            {ValidTillRole, "validTill"}};
}

bool QuotationListModel::canFetchMore(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children to fetch.
    return !parent.isValid() && m_paging.canFetchMore();
}

void QuotationListModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent)) {
        m_paging.fetchMore();
    }
}
