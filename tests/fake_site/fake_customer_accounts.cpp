/*
 * Serves the customer listing, its filter metadata and two documents per customer, with balances
 * worked out anew from the booked documents and payment entries. Accounts::lines turns both
 * sources into debits and credits, and the listing, the statement and the card all take their
 * figures from it. addCustomerAccounts puts itself in front of the listing endpoints the site
 * already has: it answers for the business object "customer" and passes other requests on, so
 * those endpoints have to be added before it is called.
 */
#include "fake_customer_accounts.h"

#include "fake_site.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace
{
// Used both to register the endpoints and to build the links in the rows, so the two cannot drift
// apart.
const QString StatementPath = u"/files/statement-of-account.pdf"_s;
const QString CardPath = u"/files/customer-card.pdf"_s;

/// One line of a statement: a debit raises what the customer owes, a credit lowers it.
struct StatementLine {
    // Sorted as text, so the order is right only while all dates share a year-first format.
    QString date;
    QString document;
    double debit = 0;
    double credit = 0;
};

// The callbacks run again on each use, so a customer or sale added later shows up in the next
// request. Both must be set, since calling an empty std::function throws.
struct Accounts {
    std::function<QList<FakeAccountCustomer>()> customers;
    std::function<QList<FakeAccountDocument>()> books;
    FakePaymentEntries payments;

    /// The customer's lines in the order they were made.
    QList<StatementLine> lines(const QString &customerId) const
    {
        QList<StatementLine> lines;
        // A sale of 100 with 40 paid at the till gives debit 100 and credit 40, so 60 is owed. A
        // return of -100 with -30 at the till gives debit 30 and credit 100, which lowers the
        // balance by 70.
        for (const FakeAccountDocument &document : books()) {
            if (document.customer != customerId) {
                continue;
            }
            // A sale owes its total and the till took a part; a return gives its total back and the till
            // paid out a part of it.
            lines.append(document.grandTotal >= 0
                             ? StatementLine{document.posted, document.id, document.grandTotal, document.paidAtTill}
                             : StatementLine{document.posted, document.id, -document.paidAtTill, -document.grandTotal});
        }
        for (const BookedPaymentEntry &entry : payments.entries()) {
            if (entry.body.value(u"customer"_s).toString() != customerId) {
                continue;
            }
            const double amount = entry.body.value(u"total_amount"_s).toDouble();
            // "Pay" is money handed to the customer and so a debit; any other mode counts as money
            // received.
            const bool paidOut = entry.body.value(u"mode"_s).toString() == "Pay"_L1;
            lines.append({entry.booked, entry.paymentEntryId, paidOut ? amount : 0, paidOut ? 0 : amount});
        }
        // The running balance of the statement depends on this order. Being stable, the sort keeps
        // lines of the same date as they were added, documents before payments.
        std::ranges::stable_sort(lines, {}, &StatementLine::date);
        return lines;
    }

    double balance(const QString &customerId) const
    {
        double balance = 0;
        for (const StatementLine &line : lines(customerId)) {
            balance += line.debit - line.credit;
        }
        // Sums of doubles leave tiny remainders: 0.1 + 0.2 - 0.3 is not quite 0. Without the
        // rounding a settled customer could pass the has_balance filter, which compares with 0.
        return std::round(balance * 100) / 100;
    }

    // Returns a copy, because the list from the callback is gone when the function ends; an
    // unknown id gives no value.
    std::optional<FakeAccountCustomer> customer(const QString &id) const
    {
        for (const FakeAccountCustomer &customer : customers()) {
            if (customer.id == id) {
                return customer;
            }
        }
        return std::nullopt;
    }
};

QJsonObject accountField(const QString &id, const QString &title, const QString &value, const QString &displayValue)
{
    return {{u"id"_s, id}, {u"title"_s, title}, {u"value"_s, value}, {u"display_value"_s, displayValue}};
}

QJsonObject accountLookup(const QString &id, const QString &title)
{
    return {{u"id"_s, id}, {u"title"_s, title}};
}

QString documentPath(const QString &path, const QString &customerId)
{
    // An id may hold characters that mean something in a query: "A&B" becomes "A%26B", where the
    // bare form would be cut off at the ampersand. The encoded text is plain ASCII, so fromLatin1
    // loses nothing.
    return path + u"?customer="_s + QString::fromLatin1(QUrl::toPercentEncoding(customerId));
}

QJsonObject customerRow(const FakeAccountCustomer &customer, double balance)
{
    // The value carries the bare amount; only the display value has the currency in front.
    const QString amount = FakeDocument::amount(balance);
    return {{u"id"_s, customer.id},
            {u"data"_s, QJsonArray{accountField(u"full_name"_s, u"Name"_s, customer.name, customer.name),
                                   accountField(u"mobile_no"_s, u"Mobile"_s, customer.mobile, customer.mobile),
                                   accountField(u"customer_group"_s, u"Group"_s, customer.group, customer.group),
                                   accountField(u"outstanding_amount"_s, u"Balance"_s, amount, u"SAR "_s + amount)}},
            {u"actions"_s, QJsonArray()},
            {u"links"_s, QJsonArray{QJsonObject{{u"id"_s, u"STATEMENT_OF_ACCOUNT"_s}, {u"title"_s, u"Statement of account"_s},
                                                {u"url"_s, documentPath(StatementPath, customer.id)}},
                                    QJsonObject{{u"id"_s, u"PDF"_s}, {u"title"_s, u"Customer card"_s},
                                                {u"url"_s, documentPath(CardPath, customer.id)}}}}};
}

QJsonObject customerMetadata(const QList<FakeAccountCustomer> &customers)
{
    QStringList groups;
    for (const FakeAccountCustomer &customer : customers) {
        // Each group is offered once, in the order it is first met, and customers without a group
        // add no empty choice.
        if (!customer.group.isEmpty() && !groups.contains(customer.group)) {
            groups.append(customer.group);
        }
    }
    QJsonArray groupLookups;
    for (const QString &group : std::as_const(groups)) {
        groupLookups.append(accountLookup(group, group));
    }
    return {{u"filters"_s,
             QJsonArray{QJsonObject{{u"type"_s, u"Equality"_s}, {u"id"_s, u"pos_profile_id"_s}, {u"title"_s, u"POS profile"_s},
                                    {u"is_enabled"_s, false}},
                        QJsonObject{{u"type"_s, u"DropDown"_s}, {u"id"_s, u"customer_group"_s}, {u"title"_s, u"Customer group"_s},
                                    {u"is_multiple"_s, true}, {u"lookups"_s, groupLookups}},
                        QJsonObject{{u"type"_s, u"Flag"_s}, {u"id"_s, u"has_balance"_s}, {u"title"_s, u"With a balance"_s},
                                    {u"initial_flag_value"_s, false}}}},
            {u"sort"_s, QJsonObject{{u"id"_s, u"sort_by"_s}, {u"lookups"_s, QJsonArray{accountLookup(u"name_asc"_s, u"Name"_s)}}}},
            {u"search"_s, accountLookup(u"search"_s, u"Search by name or mobile number"_s)}};
}

// Sorts first, then filters, then cuts out the page, so that offset and count refer to the rows
// the client would see.
QJsonArray customerRows(const Accounts &accounts, const RecordedRequest &request)
{
    const QString search = request.queryValue(u"search"_s);
    // Either a bare group name or a list in quotes such as ["Retail","VIP"]. Searching for the
    // name with its quotes keeps "VIP" from matching "VIP Plus".
    const QString groups = request.queryValue(u"customer_group"_s);
    // Three cases: absent lists everyone, "true" keeps balances other than 0, and any other text
    // keeps only customers at exactly 0.
    const QString withBalance = request.queryValue(u"has_balance"_s);
    QList<FakeAccountCustomer> listed = accounts.customers();
    // Any other sort_by, or none, keeps the order of the callback.
    if (request.queryValue(u"sort_by"_s) == "name_asc"_L1) {
        std::ranges::stable_sort(listed, {}, &FakeAccountCustomer::name);
    }
    QJsonArray rows;
    for (const FakeAccountCustomer &customer : std::as_const(listed)) {
        const double balance = accounts.balance(customer.id);
        // Each part is a reason to leave the customer out, and an empty parameter switches its
        // part off. The search needs a hit in just one of name, mobile or id.
        if ((!search.isEmpty() && !customer.name.contains(search, Qt::CaseInsensitive) && !customer.mobile.contains(search)
             && !customer.id.contains(search, Qt::CaseInsensitive))
            || (!groups.isEmpty() && !groups.contains(u"\"%1\""_s.arg(customer.group)) && groups != customer.group)
            || (!withBalance.isEmpty() && (withBalance == "true"_L1) != (balance != 0))) {
            continue;
        }
        rows.append(customerRow(customer, balance));
    }
    const int offset = request.queryValue(u"offset"_s).toInt();
    // A missing count reads as 0 and gives an empty page; a missing offset starts at the first
    // row.
    const int count = request.queryValue(u"count"_s).toInt();
    QJsonArray page;
    // With 25 rows, offset 20 and count 10 give rows 20 to 24. A negative offset ends the loop at
    // once instead of reading before the array.
    for (int i = offset; i >= 0 && i < rows.size() && i < offset + count; ++i) {
        page.append(rows.at(i));
    }
    return page;
}

FakeDocument customerDocument(const Accounts &accounts, const QString &customerId, bool statement)
{
    // For an unknown id the document falls back on the id as the name and an empty mobile number;
    // the endpoint refuses such ids before it gets here.
    const auto customer = accounts.customer(customerId);
    FakeDocument document{.kind = statement ? u"Statement of account"_s : u"Customer card"_s,
                          .number = customerId,
                          .facts = {{u"Customer"_s, customer ? customer->name : customerId},
                                    {u"Mobile"_s, customer ? customer->mobile : QString()},
                                    {u"Date"_s, QDate::currentDate().toString(Qt::ISODate)}}};
    if (customer && !customer->group.isEmpty()) {
        document.facts.append({u"Group"_s, customer->group});
    }
    double balance = 0;
    if (statement) {
        document.columns = {u"Date"_s, u"Document"_s, u"Debit"_s, u"Credit"_s, u"Balance"_s};
    }
    // The card walks the lines as well, though it prints none of them, because it needs the final
    // balance.
    for (const StatementLine &line : accounts.lines(customerId)) {
        // Rounded at each step, so no remainder is carried down the page: debit 100 and credit 40
        // show 60, and a later payment of 60 shows 0.
        balance = std::round((balance + line.debit - line.credit) * 100) / 100;
        if (statement) {
            document.rows.append({line.date, line.document, FakeDocument::amount(line.debit),
                                  FakeDocument::amount(line.credit), FakeDocument::amount(balance)});
        }
    }
    document.figures = {{u"Balance"_s, FakeDocument::amount(balance)}};
    return document;
}
} // namespace

// The document handlers keep a reference to the site, so it must outlive them.
void addCustomerAccounts(FakeSite &site, std::function<QList<FakeAccountCustomer>()> customers,
                         std::function<QList<FakeAccountDocument>()> books, const FakePaymentEntries &payments)
{
    // One read-only object shared by all the handlers, which keep it alive after this function
    // returns.
    const auto accounts = std::make_shared<const Accounts>(Accounts{std::move(customers), std::move(books), payments});
    // When the site had no handler for the path, the request ends in a 417 that names the business
    // object.
    const auto forward = [](const FakeSite::Handler &other, const RecordedRequest &request) {
        return other ? other(request)
                     : FakeResponse::applicationError(417, u"ValidationError"_s,
                                                      u"Unknown business object: "_s + request.queryValue(u"business_object"_s));
    };
    // Fetched before the path is registered again, since afterwards the lookup could not be relied
    // on to find the earlier handler. The listing below follows the same order.
    const FakeSite::Handler metadata = site.endpoint("GET", posEndpointPath(u"listing_metadata"_s));
    site.addEndpoint("GET", posEndpointPath(u"listing_metadata"_s), [accounts, metadata, forward](const RecordedRequest &request) {
        if (request.queryValue(u"business_object"_s) == "customer"_L1) {
            return FakeResponse::envelope(customerMetadata(accounts->customers()));
        }
        return forward(metadata, request);
    });
    const FakeSite::Handler listing = site.endpoint("GET", posEndpointPath(u"listing"_s));
    site.addEndpoint("GET", posEndpointPath(u"listing"_s), [accounts, listing, forward](const RecordedRequest &request) {
        if (request.queryValue(u"business_object"_s) == "customer"_L1) {
            return FakeResponse::envelope(QJsonObject{{u"items"_s, customerRows(*accounts, request)}});
        }
        return forward(listing, request);
    });
    // One handler body serves both documents; the flag is captured by value, as each pass of the
    // loop has its own.
    for (const bool statement : {true, false}) {
        site.addEndpoint("GET", statement ? StatementPath : CardPath, [&site, accounts, statement](const RecordedRequest &request) {
            const QString id = request.queryValue(u"customer"_s);
            if (!accounts->customer(id)) {
                return FakeResponse::applicationError(404, u"DoesNotExistError"_s, u"Customer "_s + id + u" not found"_s);
            }
            return site.document((statement ? u"Statement of account "_s : u"Customer card "_s) + id,
                                 [&] { return customerDocument(*accounts, id, statement); }, request);
        });
    }
}
