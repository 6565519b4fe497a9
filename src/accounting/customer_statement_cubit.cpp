/*
 * Turns a tap on a customer row, or on one of its document links, into an address for one company,
 * with the session token added when that address lies on the user's site. loadCompanies fills
 * m_companies, from which chosenCompany takes its answer, so it has to finish first. After that
 * openStatement and documentRequest share one path: the link is resolved against the site,
 * replaceCompanyInLink writes the company into it, and requestFor decides on the token. Dialogs,
 * the company question and the statement page go through m_views.
 */
#include "customer_statement_cubit.h"

#include "api/call_api.h"
#include "app/core/app_localizations.h"
#include "app/core/logging.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace
{
QString formEncoded(const QString &text)
{
    // A plus sign in the text is already "%2B" when the spaces are turned into "+", so the two
    // stay distinct: "A & B+C" gives "A+%26+B%2BC".
    return QString::fromLatin1(QUrl::toPercentEncoding(text).replace("%20", "+"));
}

// Makes a default port and the same port written out compare equal: under https both no port and
// 443 give 443. Another scheme without a port gives -1.
int effectivePort(const QUrl &address)
{
    const QString scheme = address.scheme().toLower();
    return address.port(scheme == "https"_L1 ? 443 : scheme == "http"_L1 ? 80 : -1);
}
} // namespace

CustomerStatementCubit::CustomerStatementCubit(std::shared_ptr<UserSessionData> user, CustomerStatementViews &views,
                                               QObject *parent)
    : QObject(parent)
    , m_user(std::move(user))
    , m_views(views)
{
}

QCoro::Task<> CustomerStatementCubit::loadCompanies()
{
    // The call works on its own copies of the client, site and token, so it does not depend on the
    // cubit while it runs.
    auto fetch = [client = m_identityClient, site = m_user->site, token = m_user->token]() mutable {
        return client.getCompanies(site, token);
    };
    const QPointer<CustomerStatementCubit> self(this);
    const auto result = co_await callApi(std::move(fetch));
    // The cubit may be destroyed during the wait; its members may be touched only after this
    // check.
    if (!self) {
        co_return;
    }
    if (result) {
        m_companies = result->data;
        m_kind = Kind::Loaded;
    } else {
        m_errorMessage = result.error().message;
        m_kind = Kind::Error;
    }
    Q_EMIT stateChanged();
}

QCoro::Task<std::optional<QString>> CustomerStatementCubit::chosenCompany()
{
    // A single company is taken without asking.
    if (m_companies.size() == 1) {
        co_return m_companies.constFirst();
    }
    const std::optional<QString> chosen = co_await m_views.chooseCompany(m_companies);
    co_return chosen;
}

QCoro::Task<> CustomerStatementCubit::openStatement(QList<StatementRowLink> links)
{
    const std::optional<StatementRowLink> link = statementLink(links);
    if (!link) {
        co_await m_views.showErrorDialog(localized(u"no_statement_of_account_link_error"_s));
        co_return;
    }
    if (m_companies.isEmpty()) {
        co_await m_views.showErrorDialog(localized(u"no_companies_found"_s));
        co_return;
    }
    // Members are used again after this wait, so the cubit must outlive it;
    // CustomerStatementPage::openRowOf holds the page, which owns the cubit, until the task ends.
    const std::optional<QString> company = co_await chosenCompany();
    if (!company) {
        co_return;
    }
    // A relative link takes the site's scheme and host, while an absolute one keeps its own.
    // requestFor must therefore see the resolved address to judge whether the token may go along.
    const StatementDocumentRequest request
        = requestFor(replaceCompanyInLink(m_user->site.resolved(QUrl(link->url)), *company), *m_user);
    const bool changed = co_await m_views.openStatement(request);
    if (changed) {
        m_views.reloadListing();
    }
}

QCoro::Task<std::optional<StatementDocumentRequest>> CustomerStatementCubit::documentRequest(QString url)
{
    const std::optional<QString> company = co_await chosenCompany();
    if (!company) {
        co_return std::nullopt;
    }
    co_return requestFor(replaceCompanyInLink(m_user->site.resolved(QUrl(url)), *company), *m_user);
}

// The first match wins when a row carries several.
std::optional<StatementRowLink> CustomerStatementCubit::statementLink(const QList<StatementRowLink> &links)
{
    const auto found = std::ranges::find_if(links, [](const StatementRowLink &link) {
        return link.id.toUpper() == "STATEMENT_OF_ACCOUNT"_L1;
    });
    return found == links.end() ? std::nullopt : std::optional(*found);
}

QList<StatementRowLink> CustomerStatementCubit::otherLinks(const QList<StatementRowLink> &links)
{
    QList<StatementRowLink> others;
    for (const StatementRowLink &link : links) {
        const QString id = link.id.toUpper();
        if (id != "STATEMENT_OF_ACCOUNT"_L1 && id != "PDF"_L1) {
            others.append(link);
        }
    }
    return others;
}

QString CustomerStatementCubit::fieldStyle(const QString &fieldId)
{
    return fieldId == "creation"_L1 || fieldId == "modified"_L1 ? u"InfoDate"_s : u"Info"_s;
}

QUrl CustomerStatementCubit::replaceCompanyInLink(const QUrl &address, const QString &company)
{
    // In the order of first appearance; a name given twice keeps its last value.
    QList<std::pair<QString, QString>> parameters;
    // The values are fully decoded because formEncoded encodes them again below; a "%7B" left as
    // it is would come out as "%257B".
    for (const auto &[name, value] : QUrlQuery(address).queryItems(QUrl::FullyDecoded)) {
        const auto held = std::ranges::find(parameters, name, &std::pair<QString, QString>::first);
        if (held == parameters.end()) {
            parameters.append({name, value});
        } else {
            held->second = value;
        }
    }
    const auto filters = std::ranges::find(parameters, u"filters"_s, &std::pair<QString, QString>::first);
    // A link without "filters" counts as "{}" and gives no warning. Text that is no JSON object,
    // such as "[]", leaves the object empty, so the company becomes its only key.
    const QString filtersText = filters == parameters.end() ? u"{}"_s : filters->second;
    const QJsonDocument document = QJsonDocument::fromJson(filtersText.toUtf8());
    QJsonObject object;
    if (document.isObject()) {
        object = document.object();
    } else {
        makeLogger(u"CustomerSOAListScreen"_s).warning(u"The link's filters are not a JSON object; replaced: "_s + filtersText);
    }
    // Replaces a company the link already names: {"a":1,"company":"X"} with company "Y" becomes
    // {"a":1,"company":"Y"}.
    object.insert(u"company"_s, company);
    const QString encodedFilters = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    // The iterator found above is still valid here, as the list has not changed since; the append
    // would invalidate it, but that branch does not use it again.
    if (filters == parameters.end()) {
        parameters.append({u"filters"_s, encodedFilters});
    } else {
        filters->second = encodedFilters;
    }

    QStringList pairs;
    for (const auto &[name, value] : std::as_const(parameters)) {
        pairs.append(formEncoded(name) + u'=' + formEncoded(value));
    }
    QUrl rebuilt;
    rebuilt.setScheme(address.scheme());
    rebuilt.setHost(address.host());
    rebuilt.setPort(address.port());
    rebuilt.setPath(address.path());
    // The pairs are percent-encoded already, so strict mode takes them without trying to repair
    // them.
    rebuilt.setQuery(pairs.join(u'&'), QUrl::StrictMode);
    return rebuilt;
}

StatementDocumentRequest CustomerStatementCubit::requestFor(const QUrl &address, const UserSessionData &user)
{
    const QUrl site = user.site;
    // Scheme and port count as well as the host: the same host over http instead of https gets no
    // token.
    const bool sameSite = address.scheme().compare(site.scheme(), Qt::CaseInsensitive) == 0
        && address.host().compare(site.host(), Qt::CaseInsensitive) == 0 && effectivePort(address) == effectivePort(site);
    return {address, sameSite ? std::optional(user.token) : std::nullopt};
}
