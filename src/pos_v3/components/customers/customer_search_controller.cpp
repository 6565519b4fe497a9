/*
 * Feeds a paged, selectable list with customers from the customer service and reports the one
 * picked. The selector hands each new search text and filter set to the controller, which stores
 * them and refreshes the list; the list gets its pages from fetch, and fetch reads the stored
 * values. A pick reaches the outside as the chosen signal, taken from the selector's selection.
 */
#include "customer_search_controller.h"

#include "customer_form_rules.h"

#include "app_theme/string_extensions.h"
#include "pos_v3/services/customer_service.h"

using namespace Qt::StringLiterals;

namespace
{
/// The search's filters: the customer's column and the label's translation key.
const QList<SelectorFilter> &searchFilters()
{
    static const QList<SelectorFilter> filters{
        {u"id"_s, QStringLiteral(QT_TR_NOOP("customerCode"))},
        {u"title"_s, QStringLiteral(QT_TR_NOOP("customerName"))},
        {u"primaryPhone"_s, QStringLiteral(QT_TR_NOOP("phone_number"))},
        {u"primaryEmail"_s, QStringLiteral(QT_TR_NOOP("email"))},
    };
    return filters;
}

CustomerListItem listItem(const QVariant &value)
{
    return value.value<CustomerListItem>();
}

QString filtersText(const QVariantMap &filters)
{
    // Used for the log line. QVariantMap iterates in key order, so title "Ali" and id "7" give
    // "{id: 7, title: Ali}".
    QStringList entries;
    for (auto entry = filters.cbegin(); entry != filters.cend(); ++entry) {
        entries.append(entry.key() + u": "_s + entry.value().toString());
    }
    return u"{"_s + entries.join(u", "_s) + u"}"_s;
}
} // namespace

QString CustomerListItem::initials() const
{
    return StringExtensions::getInitials(customer.title);
}

QUrl CustomerListItem::picture() const
{
    return CustomerFormRules::avatarPicture(customer.profilePicturePath);
}

bool CustomerListItem::hasDetails() const
{
    return CustomerFormRules::customerHasDetails(customer);
}

CustomerSearchController::CustomerSearchController(CustomerService &service, std::optional<POSCustomer> current,
                                                   bool landscape, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_current(std::move(current))
{
    m_list = new PagedListModel([this](int offset) { return fetch(offset); },
                                [](const PagingState<QVariant> &state) { return nextZeroBasedPage(state, PageSize); }, this);
    // Items are compared by id because each fetch makes new item objects; that way the customer
    // given at opening can be recognised in the loaded pages.
    PagedSelectorModel::Options options{
        .title = [](const QVariant &item) { return listItem(item).title(); },
        .subtitle = [](const QVariant &item) { return listItem(item).customer.phone; },
        .itemEquality = [](const QVariant &a, const QVariant &b) { return listItem(a).id() == listItem(b).id(); },
        .filterSpecifications = searchFilters(),
        .filterUpdate =
            [this](const QString &text, const QVariantMap &filters) {
                // Both values must be stored before the refresh, since fetch is given just the
                // offset and reads them from the members.
                m_searchText = text;
                m_filters = filters;
                m_list->refresh();
            },
        .landscape = landscape,
    };
    QVariantList selection;
    if (m_current) {
        selection.append(QVariant::fromValue(CustomerListItem{*m_current}));
    }
    m_selector = new PagedSelectorModel(m_list, std::move(options), selection, this);
    // Nothing is emitted when the selection is empty and the search was opened without a customer.
    connect(m_selector, &PagedSelectorModel::chosen, this, [this] {
        if (const auto customer = result()) {
            Q_EMIT chosen(*customer);
        }
    });
}

std::optional<POSCustomer> CustomerSearchController::result() const
{
    const QVariantList selection = m_selector->selection();
    if (!selection.isEmpty()) {
        return listItem(selection.constFirst()).customer;
    }
    return m_current;
}

void CustomerSearchController::showDetails(const QVariant &item)
{
    // Anything that is not a CustomerListItem is ignored; value() would turn it into a default
    // item, and details of an empty customer would be requested.
    if (item.canConvert<CustomerListItem>()) {
        Q_EMIT detailsRequested(listItem(item).customer);
    }
}

QCoro::Task<QVariantList> CustomerSearchController::fetch(int offset)
{
    m_logger.info(u"Offset = %1, search = '%2', filters = %3"_s.arg(offset).arg(m_searchText, filtersText(m_filters)));
    CustomerSearchFilters filters;
    // Walking the fixed list gives the filters the same order each time and leaves out keys it
    // does not name. With "title" set to "Ali" and the others empty, just the pair title/Ali is
    // sent.
    for (const SelectorFilter &filter : searchFilters()) {
        const QString text = m_filters.value(filter.key).toString();
        if (!text.isEmpty()) {
            filters.emplace_back(filter.key, text);
        }
    }
    auto task = m_service.loadCustomerPage(offset, m_searchText, std::move(filters));
    const QList<POSCustomer> customers = co_await std::move(task);
    QVariantList page;
    for (const POSCustomer &customer : customers) {
        page.append(QVariant::fromValue(CustomerListItem{customer}));
    }
    co_return page;
}
