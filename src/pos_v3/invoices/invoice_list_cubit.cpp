/*
 * Keeps the search text, sort and filters of an invoice list in one state value and loads the
 * matching pages from the server. A change goes through emitState first and then starts a reload,
 * because fetchPage builds its request from the state. The paged model calls fetchPage for each
 * page, and m_firstPage is the promise that tells a waiting reload that the first page has been
 * answered. Closing cancels the refresh subscription, releases such waiters and makes late answers
 * count for nothing.
 */
#include "invoice_list_cubit.h"

#include "api/call_api.h"
#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "app/core/date_time_helper.h"
#include "invoice_card.h"
#include "pos_v3/pos_client.h"
#include "pos_v3/managers/pos_session.h"
#include "return_invoice_events.h"

#include <QCoroFuture>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace
{
/// A date of the form: none when empty or not a date.
std::optional<QDateTime> dateFilter(const QVariant &value)
{
    const QString text = value.toString();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // The form with milliseconds is tried first, the plain ISO form second; text that fits neither
    // means no filter.
    QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!date.isValid()) {
        date = QDateTime::fromString(text, Qt::ISODate);
    }
    return date.isValid() ? std::optional(date) : std::nullopt;
}

std::optional<QString> nonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}
} // namespace

// The page loader and the refresh handler both capture this, so they rely on close() and on the
// checks in fetchPage once the cubit goes away.
InvoiceListCubit::InvoiceListCubit(std::shared_ptr<POSSession> session, const UserSessionData &user, QObject *parent)
    : QObject(parent)
    , m_session(std::move(session))
    , m_client(std::make_shared<const POSClient>(user.site, user.token))
    , m_invoices([this](int offset) { return fetchPage(offset); })
    , m_refreshes(eventBus().subscribe<RefreshSearchInvoicesRequestedEvent>(
          [this](const RefreshSearchInvoicesRequestedEvent &) { m_invoices.refresh(); }))
{
    // The first option is the default sort, and hasNonDefaultSort compares with it, so reordering
    // this list changes the default. Titles are localized once, here.
    for (const QString &id : {u"modified_desc"_s, u"modified_asc"_s, u"creation_desc"_s, u"creation_asc"_s}) {
        m_sortOptions.append({id, localized(id)});
    }
    InvoiceListState first;
    first.sort = m_sortOptions.first();
    emitState(std::move(first));
    // The promise is pending from the start, so a reload during the very first load has something
    // to wait for.
    m_firstPage = std::make_shared<QPromise<void>>();
    m_firstPage->start();
}

InvoiceListCubit::~InvoiceListCubit()
{
    // Releases a reload that still waits for its first page.
    close();
}

void InvoiceListCubit::emitState(InvoiceListState state)
{
    // An equal state raises no signal, so callers may emit without comparing first.
    if (state == m_state) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

QStringList InvoiceListCubit::sortTitles() const
{
    QStringList titles;
    for (const TitledItem &option : sortOptions()) {
        titles.append(option.title);
    }
    return titles;
}

int InvoiceListCubit::sortIndex() const
{
    // Gives -1 without a sort, and also when the sort is not among the options.
    return m_state.sort ? int(sortOptions().indexOf(*m_state.sort)) : -1;
}

void InvoiceListCubit::settleFirstPage()
{
    // A promise may be settled from several places (an answered page, close()); only the first
    // call finishes it.
    if (m_firstPage && !m_firstPage->future().isFinished()) {
        m_firstPage->finish();
    }
}

// Failures do not leave this method: they are put into the state's error, and the model gets an
// empty page.
QCoro::Task<QVariantList> InvoiceListCubit::fetchPage(int offset)
{
    m_logger.info(u"Fetching page at offset "_s + QString::number(offset));
    if (offset == 0 && !m_state.error.isEmpty()) {
        // A first page starts the list afresh: an old page's error no longer stands.
        InvoiceListState cleared = m_state;
        cleared.error.clear();
        emitState(std::move(cleared));
    }
    InvoiceSearchFilters filters;
    filters.customerName = nonEmpty(m_state.customerName);
    filters.customerMobile = nonEmpty(m_state.customerMobile);
    filters.invoiceNumber = nonEmpty(m_state.invoiceNumber);
    filters.sort = m_state.sort ? std::optional(m_state.sort->id) : std::nullopt;
    filters.postingDateFrom = m_state.postingDateFrom;
    filters.postingDateTo = m_state.postingDateTo;
    // The call works on copies of the client, profile, search text and filters, so it needs
    // nothing of the cubit while the request runs, and later edits of the state do not alter it.
    const auto client = m_client;
    const QString profile = m_session->profileData().posProfileId;
    const std::optional<QString> search = nonEmpty(m_state.searchText);
    const auto call = [client, offset, profile, search, filters] {
        return client->searchInvoices(offset, profile, search, filters);
    };
    // The cubit may be destroyed during the await; the pointer then turns null.
    const QPointer<InvoiceListCubit> self(this);
    std::optional<ApiResult<SearchInvoicesOut>> answer;
    std::exception_ptr error;
    try {
        answer = co_await callApi(call);
    } catch (...) {
        // Only noted here, because the state may not be touched before the check below has shown
        // that the cubit still exists.
        error = std::current_exception();
    }
    // self has to be tested first, since m_closed is itself a member of the cubit.
    if (!self || m_closed) {
        co_return {};
    }
    // Done before the outcome is looked at, so a failed first page also ends the wait in reload().
    if (offset == 0) {
        settleFirstPage();
    }
    QVariantList page;
    if (error) {
        InvoiceListState failed = m_state;
        failed.error = localized(u"error"_s);
        emitState(std::move(failed));
    } else if (!*answer) {
        InvoiceListState failed = m_state;
        failed.error = answer->error().message;
        emitState(std::move(failed));
    } else {
        for (const InvoiceOut &invoice : (*answer)->data.invoices) {
            page.append(QVariant::fromValue(InvoiceCardData::of(invoice)));
        }
    }
    co_return page;
}

void InvoiceListCubit::search(const QString &text)
{
    // Unchanged text costs no request.
    if (text == m_state.searchText) {
        return;
    }
    InvoiceListState next = m_state;
    next.searchText = text;
    emitState(std::move(next));
    startReload();
}

void InvoiceListCubit::updateSort(int index)
{
    // Choosing the current option again is ignored, like an index out of range.
    if (index < 0 || index >= sortOptions().size() || index == sortIndex()) {
        return;
    }
    InvoiceListState next = m_state;
    next.sort = sortOptions().at(index);
    emitState(std::move(next));
    startReload();
}

ValidationResult InvoiceListCubit::validateFilters(const QVariantMap &values) const
{
    const QString from = values.value(QString::fromLatin1(PostingDateFrom)).toString();
    const QString to = values.value(QString::fromLatin1(PostingDateTo)).toString();
    // True when exactly one end is filled in; two empty ends are equal and pass as no date filter.
    if ((from.isEmpty() || to.isEmpty()) && from != to) {
        return {false, localized(u"posting_date_range_required"_s)};
    }
    const auto first = dateFilter(from);
    const auto last = dateFilter(to);
    // Equal ends are allowed.
    if (first && last && *first > *last) {
        return {false, localized(u"posting_date_range_invalid"_s)};
    }
    return {};
}

// Takes the complete form: a key absent from the map reads as empty text and clears that filter.
// The range is not checked here; validateFilters is a separate call.
void InvoiceListCubit::updateFilters(const QVariantMap &values)
{
    InvoiceListState next = m_state;
    next.postingDateFrom = dateFilter(values.value(QString::fromLatin1(PostingDateFrom)));
    next.postingDateTo = dateFilter(values.value(QString::fromLatin1(PostingDateTo)));
    next.customerName = values.value(QString::fromLatin1(CustomerName)).toString();
    next.customerMobile = values.value(QString::fromLatin1(CustomerMobile)).toString();
    next.invoiceNumber = values.value(QString::fromLatin1(InvoiceNumber)).toString();
    // Compared after parsing, so the same form submitted twice does not load again.
    if (next == m_state) {
        m_logger.info(u"Filters did not change."_s);
        return;
    }
    emitState(std::move(next));
    startReload();
}

// Completes once a first page has been answered, successfully or not, or the cubit was closed.
QCoro::Task<> InvoiceListCubit::reload()
{
    InvoiceListState cleared = m_state;
    cleared.error.clear();
    // The old error goes at once, even if the load itself still has to wait its turn.
    emitState(std::move(cleared));
    const QPointer<InvoiceListCubit> self(this);
    // Both tests are needed. The constructor's promise is unfinished before any page was
    // requested, and waiting for it then would mean waiting for a load that may never start.
    if (m_firstPage && !m_firstPage->future().isFinished() && m_invoices.status() == PagedListModel::LoadingFirstPage) {
        // A first load or another reload runs: its first page comes before this one is asked for.
        const QFuture<void> running = m_firstPage->future();
        // The local future stays valid even if m_firstPage is replaced during the wait.
        co_await running;
        if (!self || m_closed) {
            co_return;
        }
    }
    // The new promise must be in place before refresh(), because fetchPage settles whichever one
    // m_firstPage holds when the answer arrives.
    m_firstPage = std::make_shared<QPromise<void>>();
    m_firstPage->start();
    const QFuture<void> first = m_firstPage->future();
    m_invoices.refresh();
    // No member is used after this wait, so no further check of self is needed.
    co_await first;
}

void InvoiceListCubit::startReload()
{
    // Nobody awaits this reload; its outcome shows through the model and the state.
    runDetached(reload());
}

bool InvoiceListCubit::hasFilters() const
{
    // One date alone already counts as a filter here.
    return m_state.postingDateFrom || m_state.postingDateTo || !m_state.customerName.isEmpty()
        || !m_state.customerMobile.isEmpty() || !m_state.invoiceNumber.isEmpty();
}

bool InvoiceListCubit::hasNonDefaultSort() const
{
    // A state without any sort differs from the first option too and so counts as non-default.
    return m_state.sort != sortOptions().first();
}

QList<Criterion> InvoiceListCubit::appliedCriteria() const
{
    using Type = InvoiceListEnums::CriterionType;
    QList<Criterion> criteria;
    if (hasNonDefaultSort()) {
        criteria.append({Type::Sort, localizedFormat(u"sort_by_format"_s, {m_state.sortTitle()})});
    }
    // The text names both ends of the range, so it is built only when both are set.
    if (m_state.postingDateFrom && m_state.postingDateTo) {
        criteria.append({Type::Filter, localizedFormat(u"applied_posting_date_filter_format"_s,
                                                 {DateTimeHelper::asDate(*m_state.postingDateFrom),
                                                  DateTimeHelper::asDate(*m_state.postingDateTo)})});
    }
    // Pairs each text filter with its format key. The pointers refer into m_state, which must not
    // change during the loop.
    const std::pair<const QString *, const char16_t *> texts[] = {
        {&m_state.customerName, u"applied_customer_name_filter_format"},
        {&m_state.customerMobile, u"applied_mobile_filter_format"},
        {&m_state.invoiceNumber, u"applied_invoice_number_filter_format"},
    };
    for (const auto &[text, key] : texts) {
        if (!text->isEmpty()) {
            criteria.append({Type::Filter, localizedFormat(QString::fromUtf16(key), {*text})});
        }
    }
    return criteria;
}

QVariantList InvoiceListCubit::appliedCriteriaValues() const
{
    QVariantList values;
    for (const Criterion &criterion : appliedCriteria()) {
        values.append(QVariant::fromValue(criterion));
    }
    return values;
}

QList<FilterSpecification> InvoiceListCubit::filterFields() const
{
    // The standard text form of a date-time.
    const auto dateText = [](const std::optional<QDateTime> &date) {
        // No date becomes empty text, which dateFilter turns back into no filter.
        return date ? date->toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s) : QString();
    };
    // The key serves twice: as the field name that updateFilters looks up and as the translation
    // key of the label.
    const auto field = [](const char *key, QString value, FilterSpecification::Type type) {
        const QString name = QString::fromLatin1(key);
        return FilterSpecification{name, localized(name), std::move(value), type};
    };
    using Type = FilterSpecification::Type;
    return {field(PostingDateFrom, dateText(m_state.postingDateFrom), Type::Date),
            field(PostingDateTo, dateText(m_state.postingDateTo), Type::Date),
            field(CustomerName, m_state.customerName, Type::Text),
            field(CustomerMobile, m_state.customerMobile, Type::Text),
            field(InvoiceNumber, m_state.invoiceNumber, Type::Text)};
}

QVariantList InvoiceListCubit::filterSpecifications() const
{
    QVariantList list;
    for (const FilterSpecification &specification : filterFields()) {
        list.append(specification.toVariant());
    }
    return list;
}

void InvoiceListCubit::close()
{
    // Makes a second call harmless: the destructor calls close() even when the owner already has.
    if (m_closed) {
        return;
    }
    // Set before the waiters are released, so a reload that resumes sees it and stops instead of
    // refreshing the model.
    m_closed = true;
    m_refreshes.cancel();
    settleFirstPage();
}
