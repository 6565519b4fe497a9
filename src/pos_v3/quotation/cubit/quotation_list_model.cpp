#include "quotation_list_model.h"

#include <algorithm>

QuotationListModel::QuotationListModel(Paging paging, QObject *parent)
    : QAbstractListModel(parent)
    , m_paging(std::move(paging))
{
}

void QuotationListModel::setRows(const QList<QuotationOut> &rows)
{
    if (rows == m_rows) {
        return;
    }
    const qsizetype before = m_rows.size();
    const bool appended = rows.size() > m_rows.size() && std::equal(m_rows.cbegin(), m_rows.cend(), rows.cbegin());
    if (appended) {
        beginInsertRows({}, int(m_rows.size()), int(rows.size()) - 1);
        m_rows = rows;
        endInsertRows();
    } else {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    if (m_rows.size() != before) {
        Q_EMIT countChanged();
    }
}

int QuotationListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant QuotationListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const QuotationOut &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case QuotationIdRole:
        return row.id;
    case StatusRole:
        return row.status.title;
    case TransactionDateRole:
        return row.transactionDate;
    case GrandTotalRole:
        return row.grandTotal;
    case CustomerNameRole:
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
    return !parent.isValid() && m_paging.canFetchMore();
}

void QuotationListModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent)) {
        m_paging.fetchMore();
    }
}
