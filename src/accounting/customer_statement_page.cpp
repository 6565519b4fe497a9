/*
 * Connects the statement screen with the cubit: taps come in through openRow and linkAddress, and
 * the cubit calls back through the CustomerStatementViews methods. A company question is a promise
 * kept in m_choices under a number; the signal carries the number out, and companyChosen brings
 * the answer back and resumes the waiting coroutine. close() answers the questions still open with
 * none and stops new ones.
 */
#include "customer_statement_page.h"

#include "app/core/app_dialogs.h"
#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "app/core/page_navigator.h"
#include "generic_listing/listing_details.h"

#include <QCoro/QCoroFuture>

using namespace Qt::StringLiterals;

CustomerStatementPage::CustomerStatementPage(std::shared_ptr<UserSessionData> user, PageNavigator &pages)
    : m_pages(pages)
    , m_cubit(std::make_unique<CustomerStatementCubit>(std::move(user), *this))
{
    // The unique pointer owns the cubit, so the QML engine must not delete it.
    QJSEngine::setObjectOwnership(m_cubit.get(), QJSEngine::CppOwnership);
}

CustomerStatementPage::~CustomerStatementPage()
{
    close();
}

void CustomerStatementPage::start()
{
    // No shared pointer is needed here, as loadCompanies itself checks that the cubit still exists
    // after its wait.
    runDetached(m_cubit->loadCompanies());
}

void CustomerStatementPage::openRow(const ListingItemOut &row)
{
    runDetached(openRowOf(shared_from_this(), row));
}

// Static, with the page and the row taken by value: both then live in the coroutine's frame,
// however soon the caller lets go of them.
QCoro::Task<> CustomerStatementPage::openRowOf(std::shared_ptr<CustomerStatementPage> page, ListingItemOut row)
{
    QList<StatementRowLink> links;
    for (const ListingItemLinkOut &link : row.linkList()) {
        links.append({link.id, link.title, link.url});
    }
    // The row is stored before the cubit runs, because openStatement below reads m_row when the
    // cubit calls back. The links are copied out first, since the move empties the row.
    page->m_row = std::move(row);
    co_await page->m_cubit->openStatement(links);
}

void CustomerStatementPage::companyChosen(int id, const QString &company)
{
    const auto open = m_choices.find(id);
    // An unknown number is ignored, so a second answer to the same question does nothing.
    if (open == m_choices.end()) {
        return;
    }
    QPromise<QString> promise = std::move(open->second);
    // The entry goes before the promise finishes, so the question is no longer open when its
    // waiter resumes; the loop in close() also ends through this erase.
    m_choices.erase(open);
    promise.addResult(company);
    promise.finish();
}

void CustomerStatementPage::close()
{
    // Set before the loop, so that chooseCompany adds no new question while the open ones are
    // answered.
    m_closed = true;
    while (!m_choices.empty()) {
        companyChosen(m_choices.begin()->first, QString());
    }
}

QCoro::Task<std::optional<QString>> CustomerStatementPage::linkAddress(ListingItemLinkOut link)
{
    // Keeps the page alive through the wait for the company.
    const std::shared_ptr<CustomerStatementPage> self = shared_from_this();
    const std::optional<StatementDocumentRequest> request = co_await self->m_cubit->documentRequest(link.url);
    if (!request) {
        co_return std::nullopt;
    }
    co_return request->address.toString();
}

QCoro::Task<> CustomerStatementPage::showErrorDialog(QString message)
{
    // Without a dialogs instance the message is dropped and the task still completes.
    if (AppDialogs *dialogs = AppDialogs::instance()) {
        co_await dialogs->showErrorDialog(std::move(message));
    }
}

QCoro::Task<std::optional<QString>> CustomerStatementPage::chooseCompany(QStringList companies)
{
    // With no screen connected to the signal nobody would answer, and the wait would not end.
    if (m_closed || !isSignalConnected(QMetaMethod::fromSignal(&CustomerStatementPage::companyChoiceRequested))) {
        co_return std::nullopt;
    }
    const int id = m_nextChoice++;
    // The promise is stored and started before the signal goes out, so a screen that answers at
    // once, inside the emit, already finds it.
    QFuture<QString> chosen = m_choices[id].future();
    m_choices[id].start();
    Q_EMIT companyChoiceRequested(id, companies);
    const QString company = co_await chosen;
    if (company.isEmpty()) {
        co_return std::nullopt;
    }
    co_return company;
}

QCoro::Task<bool> CustomerStatementPage::openStatement(StatementDocumentRequest request)
{
    // The screen may have closed while the company was being chosen.
    if (m_closed) {
        co_return false;
    }
    // The row's own actions, then sharing the statement unless the row offers it already.
    QVariantList actions;
    bool sharing = false;
    for (const TitledItem &action : m_row.actionList()) {
        actions.append(QVariantMap{{u"id"_s, action.id}, {u"title"_s, action.title}});
        sharing = sharing || action.id == ListingActionIds::SharePdf;
    }
    if (!sharing) {
        actions.append(QVariantMap{{u"id"_s, ListingActionIds::SharePdf}, {u"title"_s, localized(u"share"_s)}});
    }
    const QVariantMap properties{{u"businessObject"_s, u"customer"_s},
                                 {u"title"_s, localized(u"statement_of_account"_s)},
                                 {u"row"_s, QVariant::fromValue(m_row)},
                                 {u"pdfAddress"_s, request.address.toString()},
                                 {u"actions"_s, actions}};
    const QVariant answer = co_await m_pages.push(QUrl(QString::fromLatin1(DetailsUrl)), properties);
    // An answer that holds no value converts to false, so the listing is not reloaded.
    co_return answer.toBool();
}

void CustomerStatementPage::reloadListing()
{
    Q_EMIT reloadRequested();
}
