#pragma once

#include "app/core/logging.h"
#include "controls/paged_selector_model.h"
#include "pos_v3/domain_models/pos_customer.h"

#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class CustomerService;

/// One row of the customer search: what the row shows, and the customer it stands for.
struct CustomerListItem {
    Q_GADGET
    QML_VALUE_TYPE(customerListItem)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    /// @brief The primary phone, empty without one.
    Q_PROPERTY(QString phone READ phone CONSTANT)
    /// @brief The avatar's initials.
    Q_PROPERTY(QString initials READ initials CONSTANT)
    /// @brief The avatar's local picture; empty shows the initials.
    Q_PROPERTY(QUrl picture READ picture CONSTANT)
    /// @brief The row offers the details button.
    Q_PROPERTY(bool hasDetails READ hasDetails CONSTANT)

public:
    POSCustomer customer;

    [[nodiscard]] QString id() const { return customer.id; }
    [[nodiscard]] QString title() const { return customer.title; }
    [[nodiscard]] QString phone() const { return customer.phone.value_or(QString()); }
    [[nodiscard]] QString initials() const;
    [[nodiscard]] QUrl picture() const;
    [[nodiscard]] bool hasDetails() const;
};

/**
 * @class CustomerSearchController
 * The customer search of a transaction: the stored customers, 20 a page, ordered by title, narrowed by a
 * search text (800 ms after the last change) and the four field filters of the filter screen (code,
 * name, phone, e-mail). The current customer starts selected. A tap chooses a customer (`chosen`); a
 * row's details button asks for its form (`detailsRequested`). Closing the search without a choice keeps
 * the customer the transaction had.
 */
class CustomerSearchController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the customer selector")
    Q_PROPERTY(PagedSelectorModel *selector READ selector CONSTANT)

public:
    static constexpr int PageSize = 20;

    /// The service must outlive the search.
    CustomerSearchController(CustomerService &service, std::optional<POSCustomer> current, bool landscape,
                             QObject *parent = nullptr);

    [[nodiscard]] PagedSelectorModel *selector() const { return m_selector; }
    [[nodiscard]] const QString &searchText() const { return m_searchText; }
    /// The chosen customer, else the one the search was opened with.
    [[nodiscard]] std::optional<POSCustomer> result() const;

    /// The details button of a row, given the row's item.
    Q_INVOKABLE void showDetails(const QVariant &item);

Q_SIGNALS:
    void chosen(const POSCustomer &customer);
    void detailsRequested(const POSCustomer &customer);

private:
    QCoro::Task<QVariantList> fetch(int offset);

    CustomerService &m_service;
    std::optional<POSCustomer> m_current;
    PagedListModel *m_list;
    PagedSelectorModel *m_selector;
    QString m_searchText;
    QVariantMap m_filters;
    Logger m_logger = makeLogger(QStringLiteral("Customer Search Dialog"));
};
