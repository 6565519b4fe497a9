#pragma once

#include "pos_v3/quotation/models/quotation_models.h"
#include "pos_v3/transactions/row_list_model.h"

#include <QList>

#include <functional>

/**
 * @class QuotationListModel
 * The rows of the quotation list as its state holder's paging controller has read them. A view asks for
 * the next page by scrolling to the end (canFetchMore/fetchMore); the holder says whether one may be
 * asked for and reads it.
 */
class QuotationListModel : public RowListModel<QuotationOut>
{
    Q_OBJECT
    /// @brief Rows read so far.
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        QuotationIdRole = Qt::UserRole + 1,
        StatusRole,
        TransactionDateRole,
        GrandTotalRole,
        CustomerNameRole,
        CustomerMobileRole,
        ValidTillRole,
    };
    Q_ENUM(Role)

    struct Paging {
        /// Another page may be read now.
        std::function<bool()> canFetchMore;
        /// Starts reading the next page.
        std::function<void()> fetchMore;
    };

    explicit QuotationListModel(Paging paging, QObject *parent = nullptr);

    [[nodiscard]] int count() const { return int(rows().size()); }
    /// Takes the controller's rows: appended rows are inserted, anything else resets the list.
    void setRows(const QList<QuotationOut> &rows);

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

Q_SIGNALS:
    void countChanged();

private:
    Paging m_paging;
};
