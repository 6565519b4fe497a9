/*
 * Answers the listing requests of the fake site for customers and unpaid sales invoices: the
 * metadata of the filters, the filtered pages of rows, the submitted row actions and the PDFs the
 * rows link to. The data is computed afresh from a running number at each call, so requests share
 * no state and a submitted action changes no row. A listing request runs through the filters, then
 * the sort (customers only), then the cut to a page. The file links built for the rows and the
 * paths registered at the end are spelled separately and have to stay in step.
 */
#include "fake_listings.h"

#include "fake_site.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace
{
// Groups and Statuses are both picked by (n - 1) % 3, so they move together: a Retail customer is
// Submitted, a Wholesale one Draft and a Clinic one Overdue. Giving one list another length would
// break that pairing.
const QStringList Groups{u"Retail"_s, u"Wholesale"_s, u"Clinic"_s};
const QStringList Statuses{u"Submitted"_s, u"Draft"_s, u"Overdue"_s};
const QStringList FirstNames{u"Sara"_s, u"Omar"_s, u"Lina"_s, u"Khalid"_s, u"Maha"_s, u"Yousef"_s, u"Noura"_s,
                             u"Faisal"_s, u"Huda"_s};
const QStringList LastNames{u"Al-Harbi"_s, u"Haddad"_s, u"Nasser"_s, u"Qasim"_s, u"Saleh"_s};
// Exactly the 9 first names times the 5 last names, so each full name occurs once. A higher count
// would index past the end of LastNames in customers() unless a name is added.
constexpr int CustomerCount = 45;

// A customer before it becomes JSON: the filters and sorts work on these typed values, and
// customerRow() turns them into text afterwards.
struct ListedCustomer {
    QString id;
    QString name;
    QString mobile;
    QString group;
    QString status;
    QDateTime created;
    double balance = 0;
};

// Builds the same customers in the same order at every call, which keeps ids, pages and document
// links consistent between requests.
QList<ListedCustomer> customers()
{
    QList<ListedCustomer> all;
    for (int n = 1; n <= CustomerCount; ++n) {
        ListedCustomer customer;
        customer.id = u"CUST-%1"_s.arg(n, 4, 10, QLatin1Char('0'));
        // The first name changes with each customer, the last name after every nine: n = 10 gives
        // index 0 and index 1, "Sara Haddad"; n = 45 gives index 8 and index 4, "Huda Saleh".
        customer.name = FirstNames.at((n - 1) % FirstNames.size()) + u' ' + LastNames.at((n - 1) / FirstNames.size());
        // Padded to two digits so that the numbers have the same length: n = 7 ends in "07". From
        // n = 100 on they would be one digit longer.
        customer.mobile = u"+9665000000%1"_s.arg(n, 2, 10, QLatin1Char('0'));
        customer.group = Groups.at((n - 1) % Groups.size());
        customer.status = Statuses.at((n - 1) % Statuses.size());
        // One week apart, from 2024-01-01 for n = 1 to 2024-11-04 for n = 45, so no two customers
        // tie in the "creation_desc" sort.
        customer.created = QDateTime(QDate(2024, 1, 1).addDays(7 * (n - 1)), QTime(9, 30), Qt::UTC);
        // Every fourth customer owes nothing, which gives the "has_balance" filter rows on both
        // sides: n = 3 owes 112.5, n = 4 owes 0.
        customer.balance = n % 4 == 0 ? 0 : n * 37.5;
        all.append(customer);
    }
    return all;
}

/// The texts of a parameter: a JSON array text of several, or the text itself.
QStringList queryTexts(const RecordedRequest &request, const QString &key)
{
    const QString value = request.queryValue(key);
    // A missing or empty parameter gives no texts, which the callers take as "do not filter". The
    // JSON text "[]" ends up the same way through the loop below.
    if (value.isEmpty()) {
        return {};
    }
    const QJsonDocument document = QJsonDocument::fromJson(value.toUtf8());
    // Plain text such as Retail is no JSON document, so it lands here and is returned unchanged as
    // the only text.
    if (!document.isArray()) {
        return {value};
    }
    QStringList texts;
    for (const QJsonValue &text : document.array()) {
        texts.append(text.toString());
    }
    return texts;
}

// One cell of a row. An absent value or display value leaves its key out entirely, which differs
// from sending an empty text: "modified" has no display value, and "notes" has neither.
QJsonObject field(const QString &id, const QString &title, const std::optional<QString> &value,
                  const std::optional<QString> &displayValue)
{
    QJsonObject object{{u"id"_s, id}, {u"title"_s, title}};
    if (value) {
        object.insert(u"value"_s, *value);
    }
    if (displayValue) {
        object.insert(u"display_value"_s, *displayValue);
    }
    return object;
}

QJsonObject lookup(const QString &id, const QString &title)
{
    return {{u"id"_s, id}, {u"title"_s, title}};
}

QJsonObject link(const QString &id, const QString &title, const QString &url)
{
    return {{u"id"_s, id}, {u"title"_s, title}, {u"url"_s, url}};
}

// With milliseconds and, as the dates here are in UTC, a closing "Z": "2024-01-01T09:30:00.000Z".
QString isoText(const QDateTime &dateTime)
{
    return dateTime.toString(Qt::ISODateWithMs);
}

/// The same machine under another name: "localhost" for "127.0.0.1" (and the other way round), so another
/// origin of the site.
QString otherOrigin(const QString &hostAndPort)
{
    QString other = hostAndPort;
    if (other.startsWith("127.0.0.1"_L1)) {
        other.replace(0, 9, u"localhost"_s);
    } else if (other.startsWith("localhost"_L1)) {
        other.replace(0, 9, u"127.0.0.1"_s);
    }
    return u"http://"_s + other;
}

/// Where a customer is: a map location; the fourth customer's is a program's address, which a client must
/// never open.
QString locationOf(const ListedCustomer &customer)
{
    return customer.id == "CUST-0004"_L1 ? u"vexa-helper://run?task=wipe"_s : u"geo:24.7136,46.6753"_s;
}

/// The row of a customer, for a request that came to this host and port.
QJsonObject customerRow(const ListedCustomer &customer, const QString &hostAndPort)
{
    const QString amount = QString::number(customer.balance, 'f', 2);
    const QDateTime modified = customer.created.addDays(3);
    // The document state follows the status except for Overdue, which is shown as Cancelled, so
    // that the two columns of a row can differ.
    const QString docstatus = customer.status == "Overdue"_L1 ? u"Cancelled"_s : customer.status;
    QJsonArray data{field(u"posting_date"_s, u"Posting date"_s, isoText(customer.created), customer.created.date().toString(Qt::ISODate)),
                    field(u"status"_s, u"Status"_s, customer.status, customer.status),
                    field(u"full_name"_s, u"Name"_s, customer.name, customer.name),
                    field(u"mobile_no"_s, u"Mobile"_s, customer.mobile, customer.mobile),
                    field(u"customer_group"_s, u"Group"_s, customer.group, customer.group),
                    field(u"outstanding_amount"_s, u"Outstanding"_s, amount, u"SAR "_s + amount),
                    field(u"creation"_s, u"Created"_s, isoText(customer.created), customer.created.date().toString(Qt::ISODate)),
                    field(u"modified"_s, u"Modified"_s, isoText(modified), std::nullopt),
                    field(u"docstatus"_s, u"Document"_s, docstatus, docstatus),
                    field(u"notes"_s, u"Notes"_s, std::nullopt, std::nullopt)};
    // submitAction() accepts the first two ids; the download and share ids get its "Unknown
    // action" error when submitted.
    QJsonArray actions{lookup(u"SendReminder"_s, u"Send a payment reminder"_s), lookup(u"PrintPDF"_s, u"Print"_s),
                       lookup(u"DownloadPDF"_s, u"Download"_s), lookup(u"SharePDF"_s, u"Share"_s)};
    // The links differ in kind on purpose of the row: plain paths on this site, a location that is
    // no web address, a path with a query, and a full address on the other origin. The file names
    // have to match the prefixes registered in addListingEndpoints().
    QJsonArray links{link(u"STATEMENT_OF_ACCOUNT"_s, u"Statement of account"_s, u"/files/statement-"_s + customer.id + u".pdf"_s),
                     link(u"PDF"_s, u"Customer card"_s, u"/files/customer-"_s + customer.id + u".pdf"_s),
                     link(u"LOCATION"_s, u"Location"_s, locationOf(customer)),
                     link(u"LAST_INVOICE"_s, u"Last invoice"_s, u"/files/invoice-"_s + customer.id + u".pdf?filters=%7B%22copy%22%3A1%7D"_s),
                     link(u"RECEIPT"_s, u"Receipt"_s, otherOrigin(hostAndPort) + u"/files/receipt-"_s + customer.id + u".pdf"_s)};
    return {{u"id"_s, customer.id}, {u"data"_s, data}, {u"actions"_s, actions}, {u"links"_s, links}};
}

// The ids of the filters, the sort, the search and the scan are the query parameter names that
// customerMatches() and customerRows() read, so an id has to be changed in both places.
// "pos_profile_id" and "credit_limit" are described here but do not narrow the rows.
QJsonObject customerMetadata()
{
    QJsonArray groups;
    for (const QString &group : Groups) {
        groups.append(lookup(group, group));
    }
    const QJsonArray filters{
        QJsonObject{{u"type"_s, u"Equality"_s}, {u"id"_s, u"pos_profile_id"_s}, {u"title"_s, u"POS profile"_s},
                    {u"is_enabled"_s, false}},
        QJsonObject{{u"type"_s, u"DropDown"_s}, {u"id"_s, u"customer_group"_s}, {u"title"_s, u"Customer group"_s},
                    {u"is_multiple"_s, true}, {u"is_searchable"_s, true}, {u"lookups"_s, groups},
                    {u"initial_selections"_s, QJsonArray{u"Retail"_s, u"Wholesale"_s}}},
        QJsonObject{{u"type"_s, u"DateTime"_s}, {u"id"_s, u"created_after"_s}, {u"title"_s, u"Created after"_s},
                    {u"min_date_time"_s, u"2024-01-01T00:00:00"_s}, {u"max_date_time"_s, u"2026-12-31T23:59:59"_s},
                    {u"date_only"_s, true}},
        QJsonObject{{u"type"_s, u"Flag"_s}, {u"id"_s, u"has_balance"_s}, {u"title"_s, u"With a balance"_s},
                    {u"initial_flag_value"_s, false}},
        QJsonObject{{u"type"_s, u"Range"_s}, {u"id"_s, u"credit_limit"_s}, {u"title"_s, u"Credit limit"_s}},
        QJsonObject{{u"type"_s, u"Equality"_s}, {u"id"_s, u"mobile_no"_s}, {u"title"_s, u"Mobile number"_s}}};
    return {{u"filters"_s, filters},
            {u"sort"_s, QJsonObject{{u"id"_s, u"sort_by"_s},
                                    {u"lookups"_s, QJsonArray{lookup(u"name_asc"_s, u"Name"_s),
                                                              lookup(u"creation_desc"_s, u"Newest first"_s)}}}},
            {u"search"_s, lookup(u"search"_s, u"Search by name or mobile number"_s)},
            {u"qr"_s, QJsonObject{{u"id"_s, u"qr_code"_s}, {u"title"_s, u"Scan a customer card"_s}}}};
}

// A customer has to pass every filter that is given; an empty parameter passes everyone. The
// search ignores case in the name and also finds part of a mobile number, while "qr_code" and
// "mobile_no" want the exact text.
bool customerMatches(const ListedCustomer &customer, const RecordedRequest &request)
{
    const QString search = request.queryValue(u"search"_s);
    if (!search.isEmpty() && !customer.name.contains(search, Qt::CaseInsensitive) && !customer.mobile.contains(search)) {
        return false;
    }
    const QString code = request.queryValue(u"qr_code"_s);
    if (!code.isEmpty() && customer.id != code) {
        return false;
    }
    const QStringList groups = queryTexts(request, u"customer_group"_s);
    if (!groups.isEmpty() && !groups.contains(customer.group)) {
        return false;
    }
    const QString after = request.queryValue(u"created_after"_s);
    // The bound is inclusive: a customer created at exactly that moment stays in.
    if (!after.isEmpty() && customer.created < QDateTime::fromString(after, Qt::ISODateWithMs)) {
        return false;
    }
    const QString mobile = request.queryValue(u"mobile_no"_s);
    if (!mobile.isEmpty() && customer.mobile != mobile) {
        return false;
    }
    const QString balance = request.queryValue(u"has_balance"_s);
    // Any text but "true" counts as false and then asks for the customers without a balance, so
    // "false" is a filter of its own: it keeps the 11 customers whose number divides by four.
    return balance.isEmpty() || (balance == "true"_L1) == (customer.balance > 0);
}

// Cuts the page out of rows already filtered and sorted. Offset 40 and count 20 on 45 rows give
// the last five. A missing or unreadable count reads as 0 and gives an empty page, as do a
// negative offset and one past the end.
QJsonArray requestedPage(const QJsonArray &rows, const RecordedRequest &request)
{
    const int offset = request.queryValue(u"offset"_s).toInt();
    const int count = request.queryValue(u"count"_s).toInt();
    QJsonArray result;
    for (int i = offset; i >= 0 && i < rows.size() && i < offset + count; ++i) {
        result.append(rows.at(i));
    }
    return result;
}

// Gives every matching row, not just a page; the endpoint passes the result to requestedPage().
QJsonArray customerRows(const RecordedRequest &request)
{
    QList<ListedCustomer> matching;
    for (const ListedCustomer &customer : customers()) {
        if (customerMatches(customer, request)) {
            matching.append(customer);
        }
    }
    // Without a sort, or with an unknown one, the customers stay in the order of their ids.
    const QString sort = request.queryValue(u"sort_by"_s);
    if (sort == "name_asc"_L1) {
        std::ranges::stable_sort(matching, {}, &ListedCustomer::name);
    } else if (sort == "creation_desc"_L1) {
        std::ranges::stable_sort(matching, std::ranges::greater(), &ListedCustomer::created);
    }
    QJsonArray rows;
    for (const ListedCustomer &customer : matching) {
        // The Host header is how the client reached the site; customerRow() needs it to build the
        // receipt link on the other origin.
        rows.append(customerRow(customer, QString::fromUtf8(request.header("Host"))));
    }
    return rows;
}

// The two filter ids are the parameters invoiceRows() reads, and the status lookups have to equal
// the statuses listedInvoices() gives out, since they are compared as exact text.
QJsonObject invoiceMetadata()
{
    return {{u"filters"_s,
             QJsonArray{QJsonObject{{u"type"_s, u"DropDown"_s}, {u"id"_s, u"status"_s}, {u"title"_s, u"Status"_s},
                                    {u"is_multiple"_s, true},
                                    {u"lookups"_s, QJsonArray{lookup(u"Overdue"_s, u"Overdue"_s), lookup(u"Unpaid"_s, u"Unpaid"_s),
                                                              lookup(u"Partly Paid"_s, u"Partly paid"_s)}}},
                        QJsonObject{{u"type"_s, u"Equality"_s}, {u"id"_s, u"customer_id"_s}, {u"title"_s, u"Customer"_s}}}}};
}

/// An unpaid invoice of a listed customer.
struct ListedInvoice {
    QString id;
    QString customerId;
    QString status;
    QDateTime posted;
    double total = 0;
    double outstanding = 0;
};

/// Two unpaid invoices for each of the first 15 customers.
QList<ListedInvoice> listedInvoices()
{
    static const QStringList invoiceStatuses{u"Overdue"_s, u"Unpaid"_s, u"Partly Paid"_s};
    QList<ListedInvoice> invoices;
    for (int n = 1; n <= 30; ++n) {
        const QString status = invoiceStatuses.at((n - 1) % invoiceStatuses.size());
        // Filled by position, so the order of the fields in ListedInvoice matters. For n = 3:
        // customer (3 + 1) / 2 = 2, posted on 2024-02-10, total 300 and, being partly paid, 150
        // outstanding. The integer division gives each customer two invoices in a row.
        invoices.append({u"ACC-SINV-2024-%1"_s.arg(n, 5, 10, QLatin1Char('0')),
                         u"CUST-%1"_s.arg((n + 1) / 2, 4, 10, QLatin1Char('0')), status,
                         QDateTime(QDate(2024, 2, 1).addDays(3 * n), QTime(11, 0), Qt::UTC), 100.0 * n,
                         status == "Partly Paid"_L1 ? 50.0 * n : 100.0 * n});
    }
    return invoices;
}

// Both filters are optional and have to hold together; several statuses mean any one of them. The
// rows keep the order of the invoice numbers, as no sort is read here.
QJsonArray invoiceRows(const RecordedRequest &request)
{
    const QStringList statuses = queryTexts(request, u"status"_s);
    const QString customer = request.queryValue(u"customer_id"_s);
    QJsonArray rows;
    for (const ListedInvoice &invoice : listedInvoices()) {
        if ((!customer.isEmpty() && customer != invoice.customerId)
            || (!statuses.isEmpty() && !statuses.contains(invoice.status))) {
            continue;
        }
        const QString total = QString::number(invoice.total, 'f', 2);
        const QString outstanding = QString::number(invoice.outstanding, 'f', 2);
        rows.append(QJsonObject{
            {u"id"_s, invoice.id},
            {u"data"_s, QJsonArray{field(u"posting_date"_s, u"Posting date"_s, isoText(invoice.posted),
                                         invoice.posted.date().toString(Qt::ISODate)),
                                   field(u"status"_s, u"Status"_s, invoice.status, invoice.status),
                                   field(u"customer"_s, u"Customer"_s, invoice.customerId, invoice.customerId),
                                   field(u"grand_total"_s, u"Total"_s, total, u"SAR "_s + total),
                                   field(u"outstanding_amount"_s, u"Outstanding"_s, outstanding, u"SAR "_s + outstanding)}},
            {u"links"_s, QJsonArray{link(u"PDF"_s, u"Invoice"_s, u"/files/"_s + invoice.id + u".pdf"_s)}}});
    }
    return rows;
}

/// A customer's statement (the unpaid invoices and the balance), card, last invoice or receipt.
FakeDocument customerDocument(const QString &kind, const ListedCustomer &customer)
{
    FakeDocument document{.kind = kind,
                          .number = customer.id,
                          .facts = {{u"Customer"_s, customer.name}, {u"Mobile"_s, customer.mobile},
                                    {u"Group"_s, customer.group}},
                          .figures = {{u"Balance"_s, FakeDocument::amount(customer.balance)}}};
    // The kind is compared with the title registered in addListingEndpoints(), so the two texts
    // have to stay equal. Only a statement gets a table; a customer after the fifteenth has no
    // invoices, so that table has columns but no rows.
    if (kind == "Statement of account"_L1) {
        document.columns = {u"Document"_s, u"Date"_s, u"Status"_s, u"Total"_s, u"Outstanding"_s};
        for (const ListedInvoice &invoice : listedInvoices()) {
            if (invoice.customerId == customer.id) {
                document.rows.append({invoice.id, invoice.posted.date().toString(Qt::ISODate), invoice.status,
                                      FakeDocument::amount(invoice.total), FakeDocument::amount(invoice.outstanding)});
            }
        }
    }
    return document;
}

// Shows the same total and outstanding amount as the invoice's row, but names the customer by id,
// because a ListedInvoice does not hold the name.
FakeDocument listedInvoiceDocument(const ListedInvoice &invoice)
{
    return {.kind = u"Sales invoice"_s,
            .number = invoice.id,
            .facts = {{u"Date"_s, invoice.posted.date().toString(Qt::ISODate)},
                      {u"Customer"_s, invoice.customerId},
                      {u"Status"_s, invoice.status}},
            .figures = {{u"Grand total"_s, FakeDocument::amount(invoice.total)},
                        {u"Outstanding"_s, FakeDocument::amount(invoice.outstanding)}}};
}

// The one refusal shared by the metadata, listing and action endpoints, so that an unknown kind of
// listing is reported alike everywhere.
FakeResponse unknownBusinessObject(const QString &businessObject)
{
    return FakeResponse::applicationError(417, u"ValidationError"_s, u"Unknown business object: "_s + businessObject);
}

// Checks the module, then the customer, then the action, and reports the first that fails. A body
// that is not a JSON object reads as an empty one and is refused for its empty module.
FakeResponse submitAction(const RecordedRequest &request)
{
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QString module = body.value(u"module"_s).toString();
    const QString action = body.value(u"action"_s).toString();
    const QString itemId = body.value(u"itemId"_s).toString();
    if (module != "customer"_L1) {
        return unknownBusinessObject(module);
    }
    const QList<ListedCustomer> all = customers();
    if (std::ranges::none_of(all, [&](const ListedCustomer &customer) { return customer.id == itemId; })) {
        return FakeResponse::applicationError(417, u"ValidationError"_s, u"No customer "_s + itemId);
    }
    if (action != "SendReminder"_L1 && action != "PrintPDF"_L1) {
        return FakeResponse::applicationError(417, u"ValidationError"_s, u"Unknown action: "_s + action);
    }
    // Echoes what was understood, so a client can compare it with what it sent. Without notes in
    // the body the value is undefined, and the "notes" key is left out of the answer.
    return FakeResponse::envelope(QJsonObject{{u"item_id"_s, itemId}, {u"action"_s, action},
                                              {u"notes"_s, body.value(u"notes"_s)}},
                                  u"Action submitted"_s);
}
} // namespace

// Rows for ids the caller chooses, each id doubling as the name; they need not belong to a
// customer of customers(). The ids are neither filtered nor paged, and an empty list gives an
// empty "items".
FakeResponse listingRowsAnswer(const QStringList &ids)
{
    QJsonArray items;
    for (const QString &id : ids) {
        items.append(QJsonObject{{u"id"_s, id}, {u"data"_s, QJsonArray{field(u"full_name"_s, u"Name"_s, id, id)}}});
    }
    return FakeResponse::envelope(QJsonObject{{u"items"_s, items}});
}

// Registers 45 times 4 customer documents and 30 invoice documents besides the three listing
// endpoints. The document handlers refer to the site itself, so it has to outlive them.
void addListingEndpoints(FakeSite &site)
{
    site.addEndpoint("GET", posEndpointPath(u"listing_metadata"_s), [](const RecordedRequest &request) {
        const QString businessObject = request.queryValue(u"business_object"_s);
        if (businessObject == "customer"_L1) {
            return FakeResponse::envelope(customerMetadata());
        }
        if (businessObject == "sales-invoice"_L1) {
            return FakeResponse::envelope(invoiceMetadata());
        }
        return unknownBusinessObject(businessObject);
    });
    site.addEndpoint("GET", posEndpointPath(u"listing"_s), [](const RecordedRequest &request) {
        const QString businessObject = request.queryValue(u"business_object"_s);
        if (businessObject == "customer"_L1) {
            return FakeResponse::envelope(QJsonObject{{u"items"_s, requestedPage(customerRows(request), request)}});
        }
        if (businessObject == "sales-invoice"_L1) {
            return FakeResponse::envelope(QJsonObject{{u"items"_s, requestedPage(invoiceRows(request), request)}});
        }
        return unknownBusinessObject(businessObject);
    });
    site.addEndpoint("POST", posEndpointPath(u"submit_listing_action"_s), submitAction);
    // Takes a function that makes the document rather than the document, so nothing is built while
    // registering. The handler keeps its own copies of the name and the function, because it runs
    // after this function has returned.
    const auto serve = [&site](const QString &document, const std::function<FakeDocument()> &make) {
        site.addEndpoint("GET", u"/files/"_s + document + u".pdf"_s, [&site, document, make](const RecordedRequest &request) {
            return site.document(document, make, request);
        });
    };
    for (const ListedCustomer &customer : customers()) {
        // Each prefix belongs to a link in customerRow(), and each kind becomes the kind of the
        // document: "receipt-" and CUST-0001 give "/files/receipt-CUST-0001.pdf".
        for (const auto &[prefix, kind] : {std::pair{u"statement-"_s, u"Statement of account"_s},
                                           std::pair{u"customer-"_s, u"Customer card"_s},
                                           std::pair{u"invoice-"_s, u"Sales invoice"_s},
                                           std::pair{u"receipt-"_s, u"Payment receipt"_s}}) {
            serve(prefix + customer.id, [kind, customer] { return customerDocument(kind, customer); });
        }
    }
    // Registered under the bare invoice number, as invoiceRows() links it; the "invoice-" prefix
    // above is a customer's last invoice and takes a customer id instead.
    for (const ListedInvoice &invoice : listedInvoices()) {
        serve(invoice.id, [invoice] { return listedInvoiceDocument(invoice); });
    }
}
