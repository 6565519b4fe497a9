#pragma once

#include "api/models/titled_item.h"
#include "app/core/event_bus.h"
#include "app/core/logging.h"
#include "controls/paged_list_model.h"
#include "generic_filter_screen.h"
#include "identity/user_session_data.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class POSClient;
class POSSession;

/// Whether a badge is the sort or a filter.
namespace InvoiceListEnums
{
Q_NAMESPACE
enum class CriterionType { Sort, Filter };
Q_ENUM_NS(CriterionType)
} // namespace InvoiceListEnums

/// One applied criterion of the search, shown as a badge.
struct Criterion {
    Q_GADGET
    Q_PROPERTY(InvoiceListEnums::CriterionType type MEMBER type)
    /// @brief The translated, filled-in text of the badge.
    Q_PROPERTY(QString text MEMBER text)
    /// @brief The badge opens the sort chooser (else the filter form).
    Q_PROPERTY(bool isSort READ isSort)

public:
    InvoiceListEnums::CriterionType type = InvoiceListEnums::CriterionType::Filter;
    QString text;

    [[nodiscard]] bool isSort() const { return type == InvoiceListEnums::CriterionType::Sort; }

    bool operator==(const Criterion &) const = default;
};

/// The criteria of the invoice search and the message of its last failed page.
struct InvoiceListState {
    Q_GADGET
    Q_PROPERTY(QString searchText MEMBER searchText)
    /// @brief The title of the chosen sort.
    Q_PROPERTY(QString sortTitle READ sortTitle)
    /// @brief Empty when the list is fine; else shown in place of the cards.
    Q_PROPERTY(QString error MEMBER error)

public:
    QString searchText;
    std::optional<TitledItem> sort;
    std::optional<QDateTime> postingDateFrom;
    std::optional<QDateTime> postingDateTo;
    QString customerName;
    QString customerMobile;
    QString invoiceNumber;
    QString error;

    [[nodiscard]] QString sortTitle() const { return sort ? sort->title : QString(); }
    bool operator==(const InvoiceListState &) const = default;
};

/**
 * @class InvoiceListCubit
 * The invoice search of the POS profile: the search text, one of four sorts and five filters, the
 * server's invoices paged 20 at a time (`invoices`, rows of InvoiceCardData), the badges of the applied
 * criteria, the filter form's check and a reload when a return asks for it. A reload waits for the first
 * page of one that runs; every first page clears the last page error.
 */
class InvoiceListCubit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the opener of the invoice search, which knows the session")
    Q_PROPERTY(InvoiceListState state READ state NOTIFY stateChanged)
    /// @brief The invoices read so far (role `item`: an InvoiceCardData).
    Q_PROPERTY(PagedListModel *invoices READ invoices CONSTANT)
    /// @brief The sorts' titles, in order.
    Q_PROPERTY(QStringList sortTitles READ sortTitles CONSTANT)
    /// @brief The index of the chosen sort.
    Q_PROPERTY(int sortIndex READ sortIndex NOTIFY stateChanged)
    /// @brief The badges (Criterion values).
    Q_PROPERTY(QVariantList appliedCriteria READ appliedCriteriaValues NOTIFY stateChanged)
    Q_PROPERTY(bool hasFilters READ hasFilters NOTIFY stateChanged)
    Q_PROPERTY(bool hasNonDefaultSort READ hasNonDefaultSort NOTIFY stateChanged)
    /// @brief The filter form's fields with the applied values: the two posting dates, customer name and
    /// mobile, invoice number.
    Q_PROPERTY(QVariantList filterSpecifications READ filterSpecifications NOTIFY stateChanged)

public:
    /// The keys of the filter form.
    static constexpr auto PostingDateFrom = "posting_date_from";
    static constexpr auto PostingDateTo = "posting_date_to";
    static constexpr auto CustomerName = "customer_name";
    static constexpr auto CustomerMobile = "customer_mobile";
    static constexpr auto InvoiceNumber = "invoice_number";

    InvoiceListCubit(std::shared_ptr<POSSession> session, const UserSessionData &user, QObject *parent = nullptr);
    ~InvoiceListCubit() override;

    [[nodiscard]] const InvoiceListState &state() const { return m_state; }
    [[nodiscard]] PagedListModel *invoices() { return &m_invoices; }
    [[nodiscard]] const QList<TitledItem> &sortOptions() const { return m_sortOptions; }
    [[nodiscard]] QStringList sortTitles() const;
    [[nodiscard]] int sortIndex() const;
    [[nodiscard]] QList<Criterion> appliedCriteria() const;
    [[nodiscard]] QVariantList appliedCriteriaValues() const;
    [[nodiscard]] bool hasFilters() const;
    [[nodiscard]] bool hasNonDefaultSort() const;
    [[nodiscard]] QList<FilterSpecification> filterFields() const;
    [[nodiscard]] QVariantList filterSpecifications() const;

    /// Another text reads the list again from its first page; the same text does nothing.
    Q_INVOKABLE void search(const QString &text);
    /// Another sort (by its index) reads the list again; the chosen one does nothing.
    Q_INVOKABLE void updateSort(int index);
    Q_INVOKABLE ValidationResult validateFilters(const QVariantMap &values) const;
    /// Applies the form's values; unchanged ones do nothing ("Filters did not change.").
    Q_INVOKABLE void updateFilters(const QVariantMap &values);
    /// Completes when the first page of the new search has been read.
    QCoro::Task<> reload();
    Q_INVOKABLE void startReload();
    /// Stops following the returns; pages that arrive later are dropped.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void stateChanged();

private:
    void emitState(InvoiceListState state);
    QCoro::Task<QVariantList> fetchPage(int offset);
    void settleFirstPage();

    Logger m_logger = makeLogger(QStringLiteral("POSInvoiceListScreen"));
    std::shared_ptr<POSSession> m_session;
    std::shared_ptr<const POSClient> m_client;
    QList<TitledItem> m_sortOptions;
    InvoiceListState m_state;
    PagedListModel m_invoices;
    std::shared_ptr<QPromise<void>> m_firstPage;
    EventSubscription m_refreshes;
    bool m_closed = false;
};
