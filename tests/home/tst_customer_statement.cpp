// The customer statement: its link rules, the company placed into the link's filters, the company
// choice, and the token kept to the signed-in site.
#include "accounting/customer_statement_cubit.h"
#include "accounting/customer_statement_page.h"
#include "app/core/page_navigator.h"
#include "generic_listing/listing_details.h"

#include "fake_site.h"
#include "home_fakes.h"
#include "memory_secure_store.h"
#include "test_environment.h"
#include "test_waits.h"
#include "wait_for_task.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace
{
const QString Token = u"token soa-key:soa-secret"_s;

/// A parameter of a form query as the server reads it ("+" is a blank).
QString formValue(const QUrl &address, const QString &name)
{
    // The value is taken still encoded because decoding first would make a "+" that stands for a
    // blank the same as a real plus sent as "%2B". "Demo+%26+Co" becomes "Demo%20%26%20Co" and
    // then "Demo & Co". The inner QString is a copy, as replace() changes the string it is called
    // on.
    const QString encoded = QUrlQuery(address).queryItemValue(name, QUrl::FullyEncoded);
    return QUrl::fromPercentEncoding(QString(encoded).replace(u'+', u"%20"_s).toUtf8());
}

// Missing filters, broken JSON and JSON that is not an object all give an empty object, so a lost
// filter shows up as a plain mismatch in the comparison.
QJsonObject filtersOf(const QUrl &address)
{
    return QJsonDocument::fromJson(formValue(address, u"filters"_s).toUtf8()).object();
}
} // namespace

// The link rules are static functions and are tested on plain values. The flow around them runs in
// a cubit that loads companies from the fake site and talks to m_views, which records what was
// shown, opened and reloaded and supplies the answers a user would give.
class TestCustomerStatement : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    FakeSite m_site;
    FakeStatementViews m_views;

    // The session is built by hand from the token and the running site's address, so no log-in is
    // needed. The site must have been started before its address is of use.
    std::shared_ptr<UserSessionData> user() const
    {
        return std::make_shared<UserSessionData>(UserSessionData{.token = Token, .site = m_site.url()});
    }

    // Serves a user with the given companies, then waits for the cubit to read them, so the caller
    // gets a cubit that is past its Loading state. The token ties the request to the served user.
    // m_views is handed over here, so a test sets its answers there before it opens a statement.
    std::unique_ptr<CustomerStatementCubit> loadedCubit(const QStringList &companies)
    {
        FakeUser served = FakeUser::demo(u"soa"_s, u"pw"_s);
        served.token = Token;
        served.companies = companies;
        m_site.addUser(served);
        auto cubit = std::make_unique<CustomerStatementCubit>(user(), m_views);
        waitForTask(cubit->loadCompanies());
        return cubit;
    }

    // A row as the server gives it: a PDF link beside the statement link. The addresses are
    // relative and have to be completed with the site. The encoded filters read
    // {"from":"2026-01-01"}, a key that must survive when the company is added.
    QList<StatementRowLink> rowLinks() const
    {
        return {{u"pdf"_s, u"Invoice"_s, u"/files/invoice.pdf"_s},
                {u"Statement_Of_Account"_s, u"Statement"_s,
                 u"/api/method/vexa_pos.api.soa?customer=C%20001&filters=%7B%22from%22%3A%222026-01-01%22%7D"_s}};
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_environment.closeErrorDialogsWhenShown();
        QVERIFY(m_site.start());
    }

    // Runs before each test and each data row. The recorder is assigned in place and not replaced
    // by another object, so the counts and answers start from their defaults.
    void init() { m_views = FakeStatementViews(); }

    void linksAndFieldsAreSortedByTheirIds()
    {
        // The ids are matched without regard to case: "statement_of_account" is found as the
        // statement, and "PDF" and "Pdf" are both left out of the other links, which leaves
        // "Ledger" at index 2.
        const QList<StatementRowLink> links{{u"PDF"_s, u"a"_s, u"u1"_s},
                                            {u"statement_of_account"_s, u"b"_s, u"u2"_s},
                                            {u"Ledger"_s, u"c"_s, u"u3"_s},
                                            {u"Pdf"_s, u"d"_s, u"u4"_s}};
        QCOMPARE(CustomerStatementCubit::statementLink(links)->url, u"u2"_s);
        QCOMPARE(CustomerStatementCubit::otherLinks(links), (QList<StatementRowLink>{links.at(2)}));
        // Having no statement link is a normal result, an empty optional, which openStatement
        // later turns into an error for the user.
        QCOMPARE(CustomerStatementCubit::statementLink({links.at(0)}), std::nullopt);
        QCOMPARE(CustomerStatementCubit::fieldStyle(u"creation"_s), u"InfoDate"_s);
        QCOMPARE(CustomerStatementCubit::fieldStyle(u"modified"_s), u"InfoDate"_s);
        QCOMPARE(CustomerStatementCubit::fieldStyle(u"customer_name"_s), u"Info"_s);
    }

    void theCompanyGoesIntoTheFilters_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QJsonObject>("filters");
        QTest::addColumn<QString>("otherParameter");
        // The expected filters are given as decoded JSON, so the order of keys and the way they
        // are encoded play no part in the comparison.
        QTest::newRow("no filters") << u"https://shop.example/soa?customer=C%20001"_s
                                    << QJsonObject{{u"company"_s, u"Demo & Co"_s}} << u"C 001"_s;
        QTest::newRow("filters with other keys")
            << u"https://shop.example/soa?customer=C1&filters=%7B%22from%22%3A%222026-01-01%22%7D"_s
            << QJsonObject{{u"from"_s, u"2026-01-01"_s}, {u"company"_s, u"Demo & Co"_s}} << u"C1"_s;
        // The old company is overwritten and not kept beside the new one. The customer given twice
        // is reduced to its last value, C2, so three parameters go in and two come out.
        QTest::newRow("a company replaced")
            << u"https://shop.example/soa?filters=%7B%22company%22%3A%22Old%22%7D&customer=C1&customer=C2"_s
            << QJsonObject{{u"company"_s, u"Demo & Co"_s}} << u"C2"_s;
        // The encoded value is the array [1,2]. It has no keys a company could join, so it is
        // dropped and a new object takes its place.
        QTest::newRow("filters that are no object")
            << u"https://shop.example/soa?customer=C1&filters=%5B1%2C2%5D"_s << QJsonObject{{u"company"_s, u"Demo & Co"_s}}
            << u"C1"_s;
    }

    void theCompanyGoesIntoTheFilters()
    {
        QFETCH(QString, link);
        QFETCH(QJsonObject, filters);
        QFETCH(QString, otherParameter);
        // The company name has blanks and an ampersand, the characters that would break a query if
        // they were put in unescaped.
        const QUrl address = CustomerStatementCubit::replaceCompanyInLink(QUrl(link), u"Demo & Co"_s);
        QCOMPARE(filtersOf(address), filters);
        QCOMPARE(formValue(address, u"customer"_s), otherParameter);
        QCOMPARE(address.host(), u"shop.example"_s);
        QCOMPARE(address.path(), u"/soa"_s);
        // A form query: blanks as "+", and "&" inside a value cannot start a parameter.
        QVERIFY(address.toString(QUrl::FullyEncoded).contains(u"Demo+%26+Co"_s));
        // The two are customer and filters. An ampersand let through from the company name would
        // split the filters and raise the count.
        QCOMPARE(QUrlQuery(address).queryItems().size(), 2);
    }

    void fragmentAndUserInformationAreDropped()
    {
        // The explicit port 8443 stays while "user:pw@" and "#top" go. With no filters in the link
        // the parameter is added at the end; decoded it reads {"company":"A"}.
        const QUrl address = CustomerStatementCubit::replaceCompanyInLink(
            QUrl(u"https://user:pw@shop.example:8443/soa?x=1#top"_s), u"A"_s);
        QCOMPARE(address.toString(QUrl::FullyEncoded),
                 u"https://shop.example:8443/soa?x=1&filters=%7B%22company%22%3A%22A%22%7D"_s);
    }

    void theTokenGoesOnlyToTheSignedInSite_data()
    {
        // Site and address match when scheme, host and port all agree. Host names ignore case, and
        // 443 is what https uses when no port is written, so the first two rows still count as the
        // same site.
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("withToken");
        QTest::newRow("same site") << u"https://shop.example"_s << u"https://SHOP.example/files/a.pdf"_s << true;
        QTest::newRow("default port spelled out") << u"https://shop.example"_s << u"https://shop.example:443/a.pdf"_s << true;
        QTest::newRow("another host") << u"https://shop.example"_s << u"https://files.other.example/a.pdf"_s << false;
        // The host must be equal as a whole: "evilshop.example" ends with "shop.example", so a
        // comparison of endings would send the token to another site.
        QTest::newRow("a host ending like the site") << u"https://shop.example"_s << u"https://evilshop.example/a.pdf"_s
                                                     << false;
        // The host is the same, but over plain http the token would travel unencrypted.
        QTest::newRow("plain http") << u"https://shop.example"_s << u"http://shop.example/a.pdf"_s << false;
        QTest::newRow("another port") << u"https://shop.example"_s << u"https://shop.example:8443/a.pdf"_s << false;
    }

    void theTokenGoesOnlyToTheSignedInSite()
    {
        QFETCH(QString, site);
        QFETCH(QString, address);
        QFETCH(bool, withToken);
        const UserSessionData user{.token = Token, .site = QUrl(site)};
        const StatementDocumentRequest request = CustomerStatementCubit::requestFor(QUrl(address), user);
        // Without a match the authorization is an absent value, not an empty string, so no header
        // value is there to be sent.
        QCOMPARE(request.authorization, withToken ? std::optional(Token) : std::nullopt);
    }

    void oneCompanyOpensTheStatementAtOnce()
    {
        auto cubit = loadedCubit({u"Demo Pharmacy"_s});
        QCOMPARE(cubit->kind(), CustomerStatementCubit::Kind::Loaded);
        // The answer given when the statement view closes decides about the reload: true leads to
        // the one reload counted below, while the test with several companies leaves the default
        // and expects none.
        m_views.statementAnswer = true;
        waitForTask(cubit->openStatement(rowLinks()));
        QCOMPARE(m_views.shown, QStringList());
        QCOMPARE(m_views.opened.size(), qsizetype(1));
        const StatementDocumentRequest request = m_views.opened.constFirst();
        QCOMPARE(request.address.host(), m_site.url().host());
        // The company joins the "from" date already in the link; replacing the whole filters would
        // lose the date and widen the statement.
        QCOMPARE(filtersOf(request.address),
                 (QJsonObject{{u"from"_s, u"2026-01-01"_s}, {u"company"_s, u"Demo Pharmacy"_s}}));
        QCOMPARE(request.authorization, std::optional(Token));
        QCOMPARE(m_views.reloads, 1);
    }

    void theStatementOffersSharingOnce_data()
    {
        QTest::addColumn<QStringList>("rowActions");
        QTest::addColumn<QStringList>("offered");
        // Sharing is added behind the row's own actions when it is missing. A row that already has
        // it keeps it in its place, here the first, and gets no second one.
        const QString share = ListingActionIds::SharePdf;
        QTest::newRow("row without sharing") << QStringList{u"SendReminder"_s} << QStringList{u"SendReminder"_s, share};
        QTest::newRow("row with sharing") << QStringList{share, u"SendReminder"_s} << QStringList{share, u"SendReminder"_s};
        QTest::newRow("row without actions") << QStringList() << QStringList{share};
    }

    void theStatementOffersSharingOnce()
    {
        QFETCH(QStringList, rowActions);
        QFETCH(QStringList, offered);
        FakeUser served = FakeUser::demo(u"soa-page"_s, u"pw"_s);
        served.token = Token;
        served.companies = {u"Demo Pharmacy"_s};
        m_site.addUser(served);
        PageNavigator pages(nullptr);
        QStringList shown;
        // The navigator is real but no page is loaded: the handler reads the action ids from the
        // properties the page would get, then reports it closed at once with false, so the code
        // that opened it is not left waiting.
        connect(&pages, &PageNavigator::pageRequested, this, [&](int id, const QUrl &, const QVariantMap &properties) {
            for (const QVariant &action : properties.value(u"actions"_s).toList()) {
                shown.append(action.toMap().value(u"id"_s).toString());
            }
            pages.pageClosed(id, false);
        });
        const auto page = std::make_shared<CustomerStatementPage>(user(), pages);
        page->start();
        // start() gives back nothing to wait on, so the test polls the state. Opening the row
        // before the companies are in would leave the statement without its company.
        QTRY_COMPARE(page->cubit()->kind(), CustomerStatementCubit::Kind::Loaded);
        // The actions start as a present but empty list, because the loop below appends through
        // the optional and needs a value in it.
        ListingItemOut row{.id = u"C 001"_s, .actions = QList<TitledItem>()};
        for (const QString &id : rowActions) {
            row.actions->append(TitledItem{.id = id, .title = id});
        }
        row.links = QList<ListingItemLinkOut>{{.id = u"Statement_Of_Account"_s, .title = u"Statement"_s,
                                               .url = u"/api/method/vexa_pos.api.soa?customer=C%20001"_s}};
        page->openRow(row);
        QTRY_COMPARE(shown, offered);
    }

    void severalCompaniesAreChosenFrom()
    {
        auto cubit = loadedCubit({u"A"_s, u"B"_s, u"C"_s});
        // No company is chosen in this first run, as a user who closes the chooser would leave it,
        // so nothing may open. The second run differs just in the answer.
        waitForTask(cubit->openStatement(rowLinks()));
        QCOMPARE(m_views.shown, QStringList{u"choose: A, B, C"_s});
        QVERIFY(m_views.opened.isEmpty());

        m_views.chosenCompany = u"B"_s;
        waitForTask(cubit->openStatement(rowLinks()));
        QCOMPARE(filtersOf(m_views.opened.constFirst().address).value(u"company"_s).toString(), u"B"_s);
        QCOMPARE(m_views.reloads, 0);

        // A complete address of another host is requested as it stands, but without the token,
        // although the session has one.
        const auto document = waitForTask(cubit->documentRequest(u"https://other.example/x.pdf"_s));
        QVERIFY(document);
        QCOMPARE(document->authorization, std::nullopt);
    }

    void missingLinkOrCompanyStopsWithItsError()
    {
        // The first call lacks both the link and the companies, and it reports the link, so the
        // link is looked at first. The second call has the link and gets as far as the companies.
        // Each call adds one error and opens nothing.
        auto none = loadedCubit({});
        waitForTask(none->openStatement({rowLinks().constFirst()}));
        waitForTask(none->openStatement(rowLinks()));
        QCOMPARE(m_views.shown, (QStringList{u"error: This customer has no statement of account"_s,
                                             u"error: No companies were found"_s}));
        QVERIFY(m_views.opened.isEmpty());
    }

    void aFailedCompanyListIsThePagesError()
    {
        // The cubit is made here and not by loadedCubit, because the reply is scripted and the
        // Loading state before the request is checked as well.
        m_site.script("GET", u"/api/method/vexa_pos.api.get_companies"_s,
                      {FakeResponse::applicationError(417, u"ValidationError"_s, u"No access"_s)});
        auto cubit = std::make_unique<CustomerStatementCubit>(user(), m_views);
        QCOMPARE(cubit->kind(), CustomerStatementCubit::Kind::Loading);
        waitForTask(cubit->loadCompanies());
        // loadCompanies completes normally on a refused request. The failure is kept in the state
        // with the server's own message, so a caller has to look at kind() to learn of it.
        QCOMPARE(cubit->kind(), CustomerStatementCubit::Kind::Error);
        QCOMPARE(cubit->errorMessage(), u"No access"_s);
    }
};

QTEST_MAIN(TestCustomerStatement)
#include "tst_customer_statement.moc"
