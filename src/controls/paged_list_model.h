#pragma once

#include "paging_state.h"

#include <QAbstractListModel>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>

/**
 * @class PagedListModel
 * A list read page by page (the paging controller of a paged list view). The owner gives the page fetcher
 * and the next-key rule (`nextZeroBasedPage` of 20 rows unless told otherwise) and calls `refresh()` when
 * its query changes; a page that arrives after a refresh is dropped. The view calls `loadFirstPage()` when
 * it is first shown and `rowShown(index)` for each row it shows: within three rows of the end the next
 * page is asked for. `status` drives the standard indicators (first load, error, nothing found, more
 * loading, error of a later page with `retry()`). Rows carry the item in the role `item`.
 */
class PagedListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the owner of the list, which knows how to fetch a page")
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    /// @brief The message of the last failed page, empty otherwise.
    Q_PROPERTY(QString error READ error NOTIFY statusChanged)
    Q_PROPERTY(int count READ count NOTIFY statusChanged)

public:
    enum Status { Idle, LoadingFirstPage, FirstPageError, NoItemsFound, Ongoing, LoadingNextPage, NextPageError, Completed };
    Q_ENUM(Status)
    enum Role { ItemRole = Qt::UserRole + 1 };

    /// Fetches the page of a key; a thrown exception fails the page.
    using Fetcher = std::function<QCoro::Task<QVariantList>(int pageKey)>;
    using NextKey = std::function<std::optional<int>(const PagingState<QVariant> &)>;

    explicit PagedListModel(Fetcher fetcher, NextKey nextKey = {}, QObject *parent = nullptr);

    [[nodiscard]] Status status() const { return m_status; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] int count() const { return int(m_rows.size()); }
    [[nodiscard]] const PagingState<QVariant> &state() const { return m_state; }
    [[nodiscard]] QVariant itemAt(int row) const;

    /// Starts the first page unless the list has been loaded or is loading.
    Q_INVOKABLE void loadFirstPage();
    /// Drops every row and reads the first page again.
    Q_INVOKABLE void refresh();
    /// The view shows this row; near the end the next page is fetched.
    Q_INVOKABLE void rowShown(int row);
    /// Fetches the page that failed again.
    Q_INVOKABLE void retry();

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void statusChanged();

private:
    QCoro::Task<> fetch(int key);
    void setStatus(Status status, const QString &error = {});

    Fetcher m_fetcher;
    NextKey m_nextKey;
    PagingState<QVariant> m_state;
    QVariantList m_rows;
    Status m_status = Idle;
    QString m_error;
    int m_generation = 0;
};
