#include "customer_statement_page.h"

#include "app/app_dialogs.h"
#include "app/app_localizations.h"
#include "app/coroutines.h"
#include "app/page_navigator.h"

#include <QFuture>
#include <QMetaMethod>

#include <QCoro/QCoroFuture>
#include <QPointer>

using namespace Qt::StringLiterals;

CustomerStatementPage::CustomerStatementPage(QObject *parent)
    : CustomerStatementPage(UserSessionData::signedIn(), parent)
{
}

CustomerStatementPage::CustomerStatementPage(std::shared_ptr<UserSessionData> user, QObject *parent)
    : QObject(parent)
{
    if (user) {
        m_cubit = std::make_unique<CustomerStatementCubit>(std::move(user), *this);
    }
}

// A chooser still open when the screen goes answers none.
CustomerStatementPage::~CustomerStatementPage()
{
    companyChosen(QVariant());
}

void CustomerStatementPage::start()
{
    if (m_cubit) {
        runDetached(m_cubit->loadCompanies());
    }
}

void CustomerStatementPage::openRow(const QVariantList &links)
{
    if (!m_cubit) {
        return;
    }
    QList<StatementRowLink> rowLinks;
    for (const QVariant &value : links) {
        const QVariantMap link = value.toMap();
        rowLinks.append({link.value(u"id"_s).toString(), link.value(u"title"_s).toString(),
                         link.value(u"url"_s).toString()});
    }
    runDetached(m_cubit->openStatement(std::move(rowLinks)));
}

void CustomerStatementPage::companyChosen(const QVariant &company)
{
    std::optional<QPromise<void>> open = std::exchange(m_choice, std::nullopt);
    if (!open) {
        return;
    }
    m_chosen = company.isValid() && !company.isNull() ? std::optional(company.toString()) : std::nullopt;
    open->finish();
}

QCoro::Task<> CustomerStatementPage::showErrorDialog(QString message)
{
    if (AppDialogs *dialogs = AppDialogs::instance()) {
        co_await dialogs->showErrorDialog(message);
    }
}

QCoro::Task<std::optional<QString>> CustomerStatementPage::chooseCompany(QStringList companies)
{
    companyChosen(QVariant());
    if (!isSignalConnected(QMetaMethod::fromSignal(&CustomerStatementPage::companyChoiceRequested))) {
        co_return std::nullopt;
    }
    m_chosen.reset();
    m_choice.emplace();
    m_choice->start();
    QFuture<void> answered = m_choice->future();
    const QPointer<CustomerStatementPage> self(this);
    Q_EMIT companyChoiceRequested(companies);
    co_await answered;
    if (!self) {
        co_return std::nullopt;
    }
    co_return std::exchange(m_chosen, std::nullopt);
}

QCoro::Task<bool> CustomerStatementPage::openStatement(StatementDocumentRequest request)
{
    PageNavigator *pages = PageNavigator::instance();
    if (!pages) {
        co_return false;
    }
    // The PDF client sends the token only to the signed-in site, whatever host the link names.
    const QVariantMap properties{{u"address"_s, request.address.toString()},
                                 {u"title"_s, localized(u"statement_of_account"_s)}};
    const QVariant closedWith = co_await pages->push(QUrl(QString::fromLatin1(StatementPage)), properties);
    co_return closedWith.toBool();
}

void CustomerStatementPage::reloadListing()
{
    Q_EMIT reloadRequested();
}
