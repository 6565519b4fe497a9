// The demo site program as scripts/run starts it: what it books lasts in its state file across a kill (a
// material transfer validated before it too), its documents are the documents, offline sales uploaded are
// booked once, its credit figures, statements and unpaid invoices follow what it booked, its quotations carry
// the whole customer, an order keeps the sale's discounts, batches and serials through to its invoice; a
// state file it cannot read whole is refused by name and --fresh starts empty.

#include "fake_state_json.h"
#include "pdf_text.h"
#include "test_folder.h"

#include "pos_v3/models/draft_invoice_models.h"
#include "pos_v3/quotation/models/quotation_models.h"
#include "test_waits.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{
// Common start of the API method paths; post and get append the method name to it, and call
// resolves the result against the address of the running site.
const QString Pos = u"/api/method/vexa_pos.api."_s;

/// The figure after the last `label` of a document's text: the last figures are its own.
QString figure(const QString &text, const QString &label)
{
    // Takes the text after the last label up to the end of that line: from "Balance 16.90", a new
    // line and "Balance 0.00" it returns "0.00". Without the label in the text, section gives the
    // whole text, so the result is then its first line.
    return text.section(label, -1).section(u'\n', 0, 0).trimmed();
}

QString utcNow()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// Opens with 100 in cash and nothing on the card. The 100 is part of the 134.90 that the closing
// report must expect.
QJsonObject openingBody()
{
    return {{u"profile_id"_s, u"Main POS"_s},
            {u"timestamp"_s, utcNow()},
            {u"opening_amounts"_s, QJsonArray{QJsonObject{{u"payment_method"_s, u"Cash"_s}, {u"amount"_s, 100}},
                                              QJsonObject{{u"payment_method"_s, u"Card"_s}, {u"amount"_s, 0}}}}};
}

// Reports the counted amounts for the same two payment methods the shift was opened with. Just the
// cash varies; the card is counted as 0 and the transaction counts are fixed, whatever the shift
// sold.
QJsonObject closingBody(const QString &shiftId, double cash)
{
    const auto amount = [](const QString &method, double value) {
        return QJsonObject{{u"payment_method"_s, method}, {u"amount"_s, value}, {u"transactions_count"_s, 1},
                           {u"payment_entries_count"_s, 0}};
    };
    return {{u"open_shift_id"_s, shiftId}, {u"timestamp"_s, utcNow()}, {u"transactions_count"_s, 1},
            {u"payment_entries_count"_s, 0}, {u"closing_amounts"_s, QJsonArray{amount(u"Cash"_s, cash), amount(u"Card"_s, 0)}}};
}

// The phone is the part that matters for duplicates: a second customer with another name but the
// same phone is refused.
QJsonObject customerBody(const QString &name, const QString &phone)
{
    return {{u"name"_s, name}, {u"type"_s, u"Individual"_s}, {u"phone"_s, phone}, {u"phones"_s, QJsonArray()},
            {u"emails"_s, QJsonArray()}, {u"vat"_s, QString()}, {u"zatca_buyer_ids"_s, QJsonArray()}};
}

/// A submitted sale in the shift: 3 of demo item 2 (7.00) with 0.70 off a unit, and 1 of demo item 3 (8.00),
/// paid as given.
QJsonObject saleBody(const QString &shiftId, const QString &localId, const QString &customer, double cash, double change)
{
    // The total is 3 × (7.00 − 0.70) + 8.00 = 26.90. Cash and change are not worked out here, so a
    // caller must pass figures that fit: 30 with 3.10 back is paid in full, 10 with 0 leaves 16.90
    // open.
    ValidateTransactionIn sale;
    // Identifies the sale when it is sent again: the same local id must lead to the same invoice.
    sale.localId = localId;
    sale.openShift = shiftId;
    sale.deviceId = u"test"_s;
    sale.timestamp = utcNow();
    sale.currency = u"SAR"_s;
    sale.customer = customer;
    sale.changeAmount = change;
    sale.isSubmit = true;
    // The discount is per unit, not per line: 0.7 on 3 units takes 2.10 off 21.00 and leaves
    // 18.90.
    sale.items = {ValidateTransactionItemIn{.id = u"ITEM-000002"_s, .quantity = 3, .lineNumber = 1, .rate = 7,
                                            .totalAppliedDiscountValue = 0.7, .uom = u"Unit"_s},
                  ValidateTransactionItemIn{.id = u"ITEM-000003"_s, .quantity = 1, .lineNumber = 2, .rate = 8, .uom = u"Unit"_s}};
    sale.payments = {ValidateTransactionPaymentIn{u"Cash"_s, cash}};
    return FakeStateJson::object(sale);
}
} // namespace

// Runs the demo site as a separate process and talks to it over HTTP. The helpers share one
// process and one address, so start must have succeeded before anything is called. The tests share
// the folder but keep their state in different files within it, so the numbering in one does not
// depend on another.
class TestDemoSite : public QObject
{
    Q_OBJECT

    TestFolder m_folder;
    QNetworkAccessManager m_network;
    // Replaced by each start. It is kept after the program has ended, so that a test can still
    // read its exit code and error output.
    std::unique_ptr<QProcess> m_site;
    // Taken from the first line the program prints, and left as it was when a start prints
    // nothing.
    QUrl m_url;

    // Where the program keeps its state without a --state argument: below the XDG_DATA_HOME that
    // start points into the test's folder.
    [[nodiscard]] QString statePath() const { return m_folder.filePath(u"data/vexa-demo-site/state.json"_s); }

    /// Starts the program with scripts/run's arguments and these; its printed lines (or, when it stopped, why).
    QStringList start(const QStringList &arguments, quint16 port = 0)
    {
        // Waits for up to two printed lines and returns them. An empty list means that the program
        // did not start, or ended or stayed silent without printing a line; tests take it as a
        // refusal and then look at the exit code. Port 0 leaves the choice of the port to the
        // program.
        m_site = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_DATA_HOME"_s, m_folder.filePath(u"data"_s));
        m_site->setProcessEnvironment(environment);
        m_site->start(QString::fromUtf8(VEXA_DEMO_SITE_PROGRAM), QStringList{u"--port"_s, QString::number(port)} + arguments);
        if (!m_site->waitForStarted()) {
            return {};
        }
        QStringList lines;
        // Each wait ends with a full line or with the end of the program. The second canReadLine
        // tells the two apart, and still picks up lines printed just before an exit.
        while (lines.size() < 2 && TestWaits::waitFor([&] { return m_site->canReadLine() || m_site->state() == QProcess::NotRunning; }, TestWaits::Bound)
               && m_site->canReadLine()) {
            lines.append(QString::fromUtf8(m_site->readLine()).trimmed());
        }
        if (!lines.isEmpty()) {
            // The address is the fourth word of the first line, as section counts from 0. A change
            // to the wording of that line would break the later calls.
            m_url = QUrl(lines.first().section(u' ', 3, 3));
        }
        return lines;
    }

    /// Stops the program as a kill does: nothing is written on the way out.
    void kill()
    {
        // Waiting for the end matters: the next start uses the same port and state file, which the
        // old process must have let go.
        m_site->kill();
        m_site->waitForFinished();
    }

    // Sends one request and blocks until its answer is in, running the event loop meanwhile. It
    // does not look at the HTTP status: the body of a refusal comes back like that of a success,
    // which lets tests read the error code from it. The body is sent as JSON for GET too, there as
    // an empty object.
    QByteArray call(const QByteArray &method, const QString &path, const QJsonObject &body = {}, const QByteArray &language = {})
    {
        QNetworkRequest request(m_url.resolved(QUrl(path)));
        request.setRawHeader("Content-Type", "application/json");
        if (!language.isEmpty()) {
            request.setRawHeader("Accept-Language", language);
        }
        QNetworkReply *reply = m_network.sendCustomRequest(request, method, QJsonDocument(body).toJson());
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // After 60 seconds the wait gives up and the caller gets whatever has arrived, which may
        // be nothing.
        finished.wait(60000);
        // The deletion happens later, from the event loop, so the reply can still be read on the
        // next line.
        reply->deleteLater();
        return reply->readAll();
    }

    // Unwraps the "message" object around the API's answers, leaving "data" or "error_code" to the
    // caller. An answer that is not JSON becomes an empty object, so it shows up as an empty value
    // in the caller's comparison.
    QJsonObject post(const QString &name, const QJsonObject &body)
    {
        return QJsonDocument::fromJson(call("POST", Pos + name, body)).object().value(u"message"_s).toObject();
    }

    // The query is appended as given, so callers write a space in it as %20.
    QJsonObject get(const QString &name, const QString &query)
    {
        return QJsonDocument::fromJson(call("GET", Pos + name + u'?' + query)).object().value(u"message"_s).toObject();
    }

    /// The fields of the customer's row in the customer listing, by id: value.
    QMap<QString, QString> listedCustomer(const QString &id, const QString &search)
    {
        // The search can match more than one customer, so the row is then picked by its exact id.
        // Its fields come as a list of id and value pairs, which become a map, such as
        // "outstanding_amount" to "16.90". With no such row the map is empty and lookups give an
        // empty string.
        const QJsonArray rows = get(u"listing"_s, u"business_object=customer&offset=0&count=20&search="_s + search)
                                    .value(u"data"_s)[u"items"_s].toArray();
        QMap<QString, QString> fields;
        for (const QJsonValue &row : rows) {
            if (row[u"id"_s].toString() == id) {
                for (const QJsonValue &field : row[u"data"_s].toArray()) {
                    fields.insert(field[u"id"_s].toString(), field[u"value"_s].toString());
                }
            }
        }
        return fields;
    }

    /// The customer's rows of the payment entry's unpaid-invoice listing.
    QJsonArray unpaidInvoices(const QString &customer)
    {
        // The count of 9999 is far above what the tests book, so the answer is not cut into pages
        // and the size of the array can be compared directly.
        return get(u"listing"_s, u"business_object=sales-invoice&offset=0&count=9999&sort=due_date_asc&mode=Receive&customer_id="_s
                                     + customer)
            .value(u"data"_s)[u"items"_s]
            .toArray();
    }

    /// The path of the customer's statement as its listing row links it.
    QString statementLink(const QString &id)
    {
        // Searches by id and takes the first row, so the id must be specific enough to bring its
        // customer to the top. Without a row or a statement link the result is empty.
        const QJsonArray rows = get(u"listing"_s, u"business_object=customer&offset=0&count=100&search="_s + id)
                                    .value(u"data"_s)[u"items"_s].toArray();
        for (const QJsonValue &link : rows.at(0)[u"links"_s].toArray()) {
            if (link[u"id"_s].toString() == "STATEMENT_OF_ACCOUNT"_L1) {
                return link[u"url"_s].toString();
            }
        }
        return {};
    }

    // Reads the request's lines as the site holds them now; the test compares them before and
    // after the transfer.
    QJsonArray materialRequestLines(const QString &id)
    {
        return get(u"get_material_request_details"_s, u"id="_s + id).value(u"data"_s)[u"items"_s].toArray();
    }

private Q_SLOTS:
    // Runs after each test, also after a failed one, so no site process is left behind. A test
    // that never started one, or whose program has already ended, needs nothing here.
    void cleanup()
    {
        if (m_site && m_site->state() != QProcess::NotRunning) {
            m_site->terminate();
            m_site->waitForFinished();
        }
    }

    // Books a shift, a customer, a sale and a validated transfer, kills the site and starts it
    // again on the same state file. What follows can succeed just if the file held it: submitting
    // the transfer, the reduced stock, the closing report, the running numbers and the recognition
    // of a sale sent again.
    void aKilledSiteContinuesWhereItStopped()
    {
        // Removes a state left at the default path, so that numbering starts at 0001 as the checks
        // below expect.
        QFile::remove(statePath());
        QStringList printed = start({});
        QCOMPARE(printed.size(), 2);
        QVERIFY2(printed.at(1).contains(QDir::toNativeSeparators(statePath())), qPrintable(printed.at(1)));
        // Kept so that the restarted site can be asked to listen on the same port.
        const quint16 port = m_url.port();

        const QString shift = post(u"open_shift"_s, openingBody()).value(u"data"_s)[u"open_shift_id"_s].toString();
        QCOMPARE(shift, u"SHIFT-0001"_s);
        QCOMPARE(post(u"create_customer"_s, customerBody(u"Amal"_s, u"+966511111111"_s)).value(u"data"_s)[u"id"_s].toString(),
                 u"CUST-NEW-0001"_s);
        // 3 × 6.30 + 8.00 = 26.90, paid with 30 in cash: 3.10 back.
        const QJsonObject sale = post(u"create_update_validate_draft_invoice"_s,
                                      saleBody(shift, u"L-1"_s, u"CUST-00002"_s, 30, 3.10)).value(u"data"_s).toObject();
        QCOMPARE(sale.value(u"invoice_id"_s).toString(), u"SINV-0001"_s);
        QCOMPARE(sale.value(u"grand_total"_s).toDouble(), 26.90);

        // The invoice's PDF carries its lines, the tax and the totals, payment and change; in Arabic for Arabic.
        const QString invoice = readPdf(call("GET", u"/files/SINV-0001.pdf"_s)).text;
        // The figures follow from the sale: 3 × 0.70 = 2.10 off, 21.00 − 2.10 = 18.90 for the
        // line, 26.90 in total. Prices include the tax, so it is 26.90 × 15 / 115 = 3.51 and the
        // net is 23.39.
        for (const QString &expected : {u"Sales invoice SINV-0001"_s, u"Demo customer 2 (CUST-00002)"_s,
                                        u"ITEM-000002 Demo item 2"_s, u"7.00"_s, u"2.10"_s, u"18.90"_s,
                                        u"ITEM-000003 Demo item 3"_s, u"8.00"_s, u"VAT 15%"_s, u"3.51"_s, u"23.39"_s,
                                        u"26.90"_s, u"30.00"_s, u"3.10"_s}) {
            QVERIFY2(invoice.contains(expected), qPrintable(expected + u" is missing from:\n"_s + invoice));
        }
        QVERIFY(readPdf(call("GET", u"/files/SINV-0001.pdf"_s, {}, "ar")).text.contains(u"الإجمالي الكلي"_s));

        // An outward request's transfer validated with a line the user added (4 of demo item 2).
        const QJsonArray requested = materialRequestLines(u"MR-0025"_s);
        // An empty request would make the later comparison of line counts say little, so it is
        // ruled out first.
        QVERIFY(!requested.isEmpty());
        QJsonArray transferred;
        for (const QJsonValue &line : requested) {
            transferred.append(QJsonObject{{u"item_code"_s, line[u"item_code"_s]}, {u"qty"_s, line[u"qty"_s]}});
        }
        transferred.append(QJsonObject{{u"item_code"_s, u"ITEM-000002"_s}, {u"qty"_s, 4}});
        QJsonObject transfer{{u"material_request"_s, u"MR-0025"_s}, {u"pos_profile"_s, u"Main POS"_s},
                             {u"transfer_type"_s, u"Outward"_s}, {u"items"_s, transferred}};
        // Validation answers with a stock entry id, which is put into the same body. The
        // submission after the restart sends that id, so the site must still know the entry.
        transfer.insert(u"stock_entry"_s,
                        post(u"validate_material_transfer"_s, transfer).value(u"data"_s)[u"stock_entry_id"_s].toString());
        QVERIFY(!transfer.value(u"stock_entry"_s).toString().isEmpty());

        // Killed: it has written what it answered.
        kill();
        // Started without --fresh, on the default state file and the old port. The second printed
        // line now says that the site continues, where a fresh state is announced differently.
        printed = start({}, port);
        QCOMPARE(printed.size(), 2);
        QVERIFY2(printed.at(1).startsWith(u"It continues from "_s), qPrintable(printed.at(1)));

        // The transfer validated before the kill is submitted: the request now holds the added line too.
        QCOMPARE(post(u"submit_material_transfer"_s, transfer).value(u"data"_s)[u"transfer_status"_s].toString(),
                 u"In Transit"_s);
        const QJsonArray moved = materialRequestLines(u"MR-0025"_s);
        // The request gains one line, placed last, even though its item was not on the original
        // request.
        QCOMPARE(moved.size(), requested.size() + 1);
        QCOMPARE(moved.last()[u"item_code"_s].toString(), u"ITEM-000002"_s);
        QCOMPARE(moved.last()[u"qty"_s].toDouble(), 4.0);

        // The stock is less what the sale took: 3 of the 137.5 of demo item 2.
        const QJsonArray stock = post(u"get_item_stock"_s, {{u"items"_s, QJsonArray{u"ITEM-000002"_s}}})
                                     .value(u"data"_s)[u"items"_s].toArray();
        // Just the 3 units sold are taken off. The 4 units of the same item in the submitted
        // transfer do not lower this figure.
        QCOMPARE(stock.at(0)[u"qty"_s].toDouble(), 134.5);

        // An offline sale of 8.00 paid in cash, uploaded twice (its answer lost the first time), is booked once.
        const QJsonObject offline{{u"local_id"_s, u"L-OFF"_s}, {u"open_shift"_s, shift}, {u"user"_s, u"demo"_s},
                                  {u"device_id"_s, u"test"_s}, {u"timestamp"_s, utcNow()}, {u"change_amount"_s, 0},
                                  {u"currency"_s, u"SAR"_s}, {u"customer"_s, u"CUST-00003"_s}, {u"is_return"_s, false},
                                  {u"payments"_s, QJsonArray{QJsonObject{{u"payment_method"_s, u"Cash"_s}, {u"paid_amount"_s, 8}}}},
                                  {u"items"_s, QJsonArray{QJsonObject{{u"id"_s, u"ITEM-000003"_s}, {u"line_number"_s, 1},
                                                                      {u"quantity"_s, 1}, {u"rate"_s, 8},
                                                                      {u"total_applied_discount_value"_s, 0}, {u"uom"_s, u"Unit"_s}}}},
                                  {u"grand_total_discount_percentage"_s, 0}, {u"grand_total_discount_value"_s, 0},
                                  {u"sales_persons"_s, QJsonArray()}};
        // Both rounds send the identical body with the same local id, and the repeat must not be
        // an error either. That it was booked once shows further down: a second booking would
        // raise the expected cash from 134.90 to 142.90 and push the next invoice past SINV-0003.
        for (int upload = 0; upload < 2; ++upload) {
            const QJsonObject answer = QJsonDocument::fromJson(call("POST", Pos + u"sync_transactions?api_version=2"_s,
                                                                    {{u"await_validation"_s, false},
                                                                     {u"transactions"_s, QJsonArray{offline}}}))
                                           .object();
            QCOMPARE(answer.value(u"message"_s)[u"error_code"_s].toString(), QString());
        }
        QVERIFY(readPdf(call("GET", u"/files/SINV-0002.pdf"_s)).text.contains(u"Demo customer 3 (CUST-00003)"_s));

        // The same shift closes, and its report counts both sales: 100 opening + 30 − 3.10 change + 8 expected;
        // 14.90 is missing, which the report shows as the closing screen does, above zero.
        const QJsonObject closed = post(u"close_shift"_s, closingBody(shift, 120));
        QCOMPARE(closed.value(u"data"_s)[u"close_shift_id"_s].toString(), u"CLOSE-SHIFT-0001"_s);
        const QString report = readPdf(call("GET", closed.value(u"data"_s)[u"pdf"_s].toString())).text;
        for (const QString &expected : {u"Closing report SHIFT-0001"_s, u"134.90"_s, u"120.00"_s, u"14.90"_s}) {
            QVERIFY2(report.contains(expected), qPrintable(expected + u" is missing from:\n"_s + report));
        }
        // The search for "14.90" above would also match "-14.90", so the sign needs a check of its
        // own.
        QVERIFY2(!report.contains(u"-14.90"_s), qPrintable(report));
        // The numbers go on, and the customer made before is still known.
        QCOMPARE(post(u"create_customer"_s, customerBody(u"Badr"_s, u"+966522222222"_s)).value(u"data"_s)[u"id"_s].toString(),
                 u"CUST-NEW-0002"_s);
        // This is the phone of the customer created before the kill, so the refusal shows that the
        // customer was read back from the state file.
        QVERIFY(post(u"create_customer"_s, customerBody(u"Other"_s, u"+966511111111"_s)).value(u"error_code"_s).toString()
                == u"ValidationError"_s);
        const QString next = post(u"open_shift"_s, openingBody()).value(u"data"_s)[u"open_shift_id"_s].toString();
        QCOMPARE(next, u"SHIFT-0002"_s);
        // Third invoice: the sale before the kill took 0001 and the offline sale 0002.
        QCOMPARE(post(u"create_update_validate_draft_invoice"_s, saleBody(next, u"L-2"_s, u"CUST-00002"_s, 30, 3.10))
                     .value(u"data"_s)[u"invoice_id"_s].toString(),
                 u"SINV-0003"_s);
        // The sale answered before the kill is the same sale when it comes again.
        QCOMPARE(post(u"create_update_validate_draft_invoice"_s, saleBody(shift, u"L-1"_s, u"CUST-00002"_s, 30, 3.10))
                     .value(u"data"_s)[u"invoice_id"_s].toString(),
                 u"SINV-0001"_s);
    }

    // Follows one debt through the places that show it: the balance, the customer listing, the
    // unpaid invoices and the statement. All four are read after a partly paid sale and again
    // after the payment that settles it.
    void creditStatementsAndQuotationsFollowTheBooks()
    {
        // Uses a state file of its own and starts it empty, so the sale below is SINV-0001
        // whichever tests ran before.
        QVERIFY(!start({u"--state"_s, m_folder.filePath(u"credit.json"_s), u"--fresh"_s}).isEmpty());
        // The company limit the sale is checked against is the customer's own, which the card shows.
        QJsonObject balance = get(u"get_customer_balance"_s, u"customer=CUST-00002"_s).value(u"data"_s).toObject();
        QCOMPARE(balance.value(u"credit_limit"_s).toDouble(), 1000.0);
        QCOMPARE(balance.value(u"company_credit_limit"_s).toDouble(), 1000.0);
        QCOMPARE(balance.value(u"total_unpaid"_s).toDouble(), 0.0);
        // A sale paid 10 of 26.90 leaves 16.90 to pay; a customer made here has no credit limit.
        const QString shift = post(u"open_shift"_s, openingBody()).value(u"data"_s)[u"open_shift_id"_s].toString();
        post(u"create_update_validate_draft_invoice"_s, saleBody(shift, u"L-1"_s, u"CUST-00002"_s, 10, 0));
        balance = get(u"get_customer_balance"_s, u"customer=CUST-00002"_s).value(u"data"_s).toObject();
        // The cash of 10 is less than the total, so the rest, 26.90 − 10.00 = 16.90, becomes the
        // customer's debt.
        QCOMPARE(balance.value(u"total_unpaid"_s).toDouble(), 16.90);
        const QString made = post(u"create_customer"_s, customerBody(u"Amal"_s, u"+966511111111"_s)).value(u"data"_s)[u"id"_s].toString();
        QCOMPARE(get(u"get_customer_balance"_s, u"customer="_s + made).value(u"data"_s)[u"company_credit_limit"_s].toDouble(), 0.0);

        // The payment entry's customer search knows the customer the till sold to, with what the sale left; its
        // unpaid invoice is the sale, and the statement shows the sale, what the till took and the balance.
        QCOMPARE(listedCustomer(u"CUST-00002"_s, u"Demo%20customer%202"_s)[u"outstanding_amount"_s], u"16.90"_s);
        QCOMPARE(listedCustomer(made, u"Amal"_s)[u"full_name"_s], u"Amal"_s);
        QJsonArray unpaid = unpaidInvoices(u"CUST-00002"_s);
        QCOMPARE(unpaid.size(), 1);
        QCOMPARE(unpaid.at(0)[u"id"_s].toString(), u"SINV-0001"_s);
        QString statement = readPdf(call("GET", statementLink(u"CUST-00002"_s))).text;
        for (const QString &expected : {u"Statement of account CUST-00002"_s, u"Demo customer 2"_s, u"SINV-0001"_s,
                                        u"26.90"_s, u"10.00"_s, u"16.90"_s}) {
            QVERIFY2(statement.contains(expected), qPrintable(expected + u" is missing from:\n"_s + statement));
        }
        // Paid off by a payment entry: nothing is left unpaid, the credit is free again, the balance is 0.00.
        const QJsonObject entry{{u"pos_profile"_s, u"Main POS"_s}, {u"mode_of_payment"_s, u"Cash"_s},
                                {u"customer"_s, u"CUST-00002"_s}, {u"mode"_s, u"Receive"_s},
                                {u"print_format_type"_s, u"desktop"_s}, {u"total_amount"_s, 16.90},
                                {u"reference_number"_s, QString()}, {u"reference_date"_s, u"2024-05-01"_s},
                                {u"project"_s, QJsonValue()}, {u"cost_center"_s, QJsonValue()}, {u"open_shift"_s, shift},
                                {u"sales_invoices"_s, QJsonArray{QJsonObject{{u"id"_s, u"SINV-0001"_s},
                                                                             {u"allocated_amount"_s, 16.90}}}}};
        // Pays exactly the open 16.90 and allocates all of it to the one invoice, so neither a
        // debt nor an unallocated rest remains.
        QVERIFY(!post(u"create_payment_entry"_s, entry).value(u"data"_s)[u"payment_entry_id"_s].toString().isEmpty());
        QVERIFY(unpaidInvoices(u"CUST-00002"_s).isEmpty());
        QCOMPARE(get(u"get_customer_balance"_s, u"customer=CUST-00002"_s).value(u"data"_s)[u"total_unpaid"_s].toDouble(), 0.0);
        QCOMPARE(listedCustomer(u"CUST-00002"_s, u"Demo%20customer%202"_s)[u"outstanding_amount"_s], u"0.00"_s);
        statement = readPdf(call("GET", statementLink(u"CUST-00002"_s))).text;
        QVERIFY2(statement.contains(u"ACC-PAY-2024-00001"_s), qPrintable(statement));
        // A plain search for "0.00" would also match the "10.00" the till took, so the last
        // Balance figure is read out on its own.
        QCOMPARE(figure(statement, u"Balance"_s), u"0.00"_s);

        // A quotation of the cash customer lists and loads the whole customer.
        QuotationTransactionIn quotation{.shift = shift, .customer = u"CUST-00000"_s, .timestamp = utcNow(), .currency = u"SAR"_s};
        quotation.items = {QuotationTransactionItemIn{.idx = 1, .itemCode = u"ITEM-000002"_s, .quantity = 1, .rate = 7, .uom = u"Unit"_s}};
        // A quotation takes two steps: validation stores it and answers with its id, then the
        // submission refers to it by that id alone.
        const QString id = post(u"validate_quotation"_s, FakeStateJson::object(quotation)).value(u"data"_s)[u"quotation_id"_s].toString();
        QVERIFY(!id.isEmpty());
        post(u"submit_quotation"_s, FakeStateJson::object(SubmitQuotationIn{id}));
        // Searching by the new id must give exactly one row, which already carries the customer's
        // name and mobile number.
        const QJsonArray rows = get(u"search_quotations"_s, u"pos_profile=Main%20POS&offset=0&count=20&search="_s + id)
                                    .value(u"data"_s)[u"quotations"_s].toArray();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0)[u"customer_name"_s].toString(), u"Demo customer 0"_s);
        QCOMPARE(rows.at(0)[u"customer_mobile"_s].toString(), u"+966500000000"_s);
        const QJsonObject customer = get(u"get_quotation_details"_s, u"quotation_id="_s + id).value(u"data"_s)[u"customer"_s].toObject();
        // The details hold the customer as a nested object, including its group and tax data, and
        // not just an id.
        QCOMPARE(customer.value(u"customer_group"_s)[u"id"_s].toString(), u"Individual"_s);
        QCOMPARE(customer.value(u"zatca_config"_s)[u"vat"_s].toString(), u"300000000000003"_s);
        // Its document names the item and shows the VAT included in 7.00: 0.91, net 6.09.
        const QString document = readPdf(call("GET", u"/files/"_s + id + u".pdf"_s)).text;
        for (const QString &expected : {u"ITEM-000002 Demo item 2"_s, u"Net"_s, u"6.09"_s, u"VAT 15%"_s, u"0.91"_s, u"7.00"_s}) {
            QVERIFY2(document.contains(expected), qPrintable(expected + u" is missing from:\n"_s + document));
        }
        const QString arabic = readPdf(call("GET", u"/files/"_s + id + u".pdf"_s, {}, "ar")).text;
        QVERIFY2(arabic.contains(u"الصافي"_s), qPrintable(arabic));
    }

    // Creates an order without payment, then pays it with the same method. The second request
    // leaves out the batch and states the discount in another form, so the checks show what the
    // site takes over from the order.
    void anOrderKeepsTheSaleToItsInvoice()
    {
        QVERIFY(!start({u"--state"_s, m_folder.filePath(u"order.json"_s), u"--fresh"_s}).isEmpty());
        const QString shift = post(u"open_shift"_s, openingBody()).value(u"data"_s)[u"open_shift_id"_s].toString();
        // Handed to the cashier ("Create order"): 1 of demo item 10 (15.00, batch B-10-1) and 3 of demo item 2
        // (7.00) at 0.70 off a unit, 33.90, less 2.00 on the whole: 31.90.
        ValidateTransactionIn sale;
        sale.openShift = shift;
        sale.deviceId = u"test"_s;
        sale.timestamp = utcNow();
        sale.currency = u"SAR"_s;
        sale.customer = u"CUST-00002"_s;
        sale.grandTotalDiscountValue = 2;
        sale.isSubmit = true;
        // The sale carries this flag, no payment and no order to settle. The site answers with an
        // order, whose id starts with "SO-", and not with an invoice.
        sale.isReadyToPay = true;
        sale.items = {ValidateTransactionItemIn{.id = u"ITEM-000010"_s, .quantity = 1, .lineNumber = 1, .rate = 15,
                                                .batchNumber = u"B-10-1"_s, .uom = u"Unit"_s},
                      ValidateTransactionItemIn{.id = u"ITEM-000002"_s, .quantity = 3, .lineNumber = 2, .rate = 7,
                                                .totalAppliedDiscountValue = 0.7, .uom = u"Unit"_s}};
        const QString order = post(u"create_update_validate_draft_invoice"_s, FakeStateJson::object(sale))
                                  .value(u"data"_s)[u"invoice_id"_s].toString();
        QVERIFY2(order.startsWith(u"SO-"_s), qPrintable(order));
        const QJsonObject details = get(u"get_order_details"_s, u"order="_s + order).value(u"data"_s).toObject();
        // 15.00 + 3 × 6.30 = 33.90, less 2.00 = 31.90. Nothing has been paid yet, so the
        // outstanding amount is the same.
        QCOMPARE(details.value(u"grand_total"_s).toDouble(), 31.90);
        QCOMPARE(details.value(u"discount_amount"_s).toDouble(), 2.0);
        QCOMPARE(details.value(u"outstanding_amount"_s).toDouble(), 31.90);
        // Lines keep the order in which they were sent, so index 1 is the discounted item. Its
        // rate is the price after the discount, 7.00 − 0.70 = 6.30, while price_list_rate keeps
        // the 7.00.
        const QJsonObject discounted = details.value(u"items"_s)[1].toObject();
        QCOMPARE(discounted.value(u"rate"_s).toDouble(), 6.30);
        QCOMPARE(discounted.value(u"price_list_rate"_s).toDouble(), 7.0);
        QCOMPARE(discounted.value(u"discount_amount"_s).toDouble(), 0.70);

        // The cashier pays it as loaded: its lines carry no batch, its discount the order's percentage.
        sale.localId = u"L-ORDER"_s;
        // Both fields name the order, which tells the site that this request settles it and is not
        // a new sale.
        sale.invoice = order;
        sale.salesOrder = order;
        sale.isReadyToPay = true;
        // The amount is cleared because the percentage below expresses the same discount, and the
        // request should carry it once. It is about 5.9 percent, as 2.00 / 33.90, and must bring
        // the total back to 31.90.
        sale.grandTotalDiscountValue = 0;
        sale.grandTotalDiscountPercentage = details.value(u"additional_discount_percentage"_s).toDouble();
        // Removes the batch from the request, so the B-10-1 found on the invoice below can have
        // come just from the order.
        sale.items[0].batchNumber.reset();
        sale.payments = {ValidateTransactionPaymentIn{u"Cash"_s, 31.90}};
        const QJsonObject invoice = post(u"create_update_validate_draft_invoice"_s, FakeStateJson::object(sale))
                                        .value(u"data"_s).toObject();
        QCOMPARE(invoice.value(u"grand_total"_s).toDouble(), 31.90);
        QCOMPARE(invoice.value(u"items"_s)[0][u"batch_number"_s].toString(), u"B-10-1"_s);
        const QString billed = readPdf(call("GET", u"/files/"_s + invoice.value(u"invoice_id"_s).toString() + u".pdf"_s)).text;
        // The last entry is the order's id: the invoice has to name the order it was made from, as
        // the order's document below names the invoice.
        for (const QString &expected : {u"B-10-1"_s, u"2.00"_s, u"31.90"_s, order}) {
            QVERIFY2(billed.contains(expected), qPrintable(expected + u" is missing from:\n"_s + billed));
        }
        // The order's own document names its customer and items, and nothing is outstanding once paid.
        const QString paper = readPdf(call("GET", u"/files/"_s + order + u".pdf"_s)).text;
        for (const QString &expected : {u"Demo customer 2 (CUST-00002)"_s, u"ITEM-000010 Demo item 10"_s, u"B-10-1"_s,
                                        u"31.90"_s, invoice.value(u"invoice_id"_s).toString()}) {
            QVERIFY2(paper.contains(expected), qPrintable(expected + u" is missing from:\n"_s + paper));
        }
        // The label's last figure is read, because "0.00" could also occur as the end of a larger
        // amount.
        QCOMPARE(figure(paper, u"Outstanding"_s), u"0.00"_s);
    }

    // The sections column is the raw rest of a state file, which the test appends to a common
    // header. Complete rows therefore end with one more closing brace than they open, for the
    // header's object. The named column is the part of the error message that must point to the
    // fault.
    void aStateItCannotReadWholeIsRefusedByNameAndFreshStartsEmpty_data()
    {
        QTest::addColumn<QByteArray>("sections");
        QTest::addColumn<QString>("named");
        // Ends in the middle of a string entry, so the JSON itself cannot be parsed and the
        // message gives a byte position instead of a section.
        QTest::newRow("cut short") << QByteArray("{\"shifts\": [{\"id\"") << u"at byte"_s;
        QTest::newRow("a count as a text")
            << QByteArray(R"({"customers": {"customers": [], "next_customer": "three", "next_address": 1}}})")
            << u"its customers do not read (\"next_customer\" holds \"three\" where a number belongs)"_s;
        QTest::newRow("a list as a text") << QByteArray(R"({"customers": {"customers": "CUST-NEW-0001", "next_customer": 2}}})")
                                          << u"\"customers\" holds \"CUST-NEW-0001\" where a list belongs"_s;
        QTest::newRow("a list as an object") << QByteArray(R"({"shifts": {"id": "SHIFT-0001"}}})")
                                             << u"its shifts do not read (the section holds an object where a list belongs)"_s;
        // The damaged entry is the first and sole one in its list, so the message counts entries
        // from 1.
        QTest::newRow("an object as a number")
            << QByteArray(R"({"payment_entries": {"entries": [{"id": "ACC-PAY-2024-00001", "body": 5}]}}})")
            << u"\"entries\"[1].\"body\" holds 5 where an object belongs"_s;
    }

    // Writes a damaged state and checks both ways on: without --fresh the program ends and leaves
    // the file, with --fresh it runs and replaces it.
    void aStateItCannotReadWholeIsRefusedByNameAndFreshStartsEmpty()
    {
        QFETCH(QByteArray, sections);
        QFETCH(QString, named);
        const QString path = m_folder.filePath(u"damaged.json"_s);
        QFile file(path);
        // The rows share one path, so truncating is needed to clear what the previous row's site
        // wrote there.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray content = "{\"format\": \"vexa-demo-site state\", \"version\": 1, \"sections\": " + sections;
        file.write(content);
        file.close();
        // No line is printed on a refusal. By then start has seen the process end, so its exit
        // code and error output can be read next.
        QVERIFY(start({u"--state"_s, path}).isEmpty());
        QCOMPARE(m_site->exitCode(), 3);
        const QString why = QString::fromUtf8(m_site->readAllStandardError());
        // The message must name the file, the exact fault and the option that gets the user going
        // again.
        QVERIFY2(why.contains(path) && why.contains(named) && why.contains(u"--fresh"_s), qPrintable(why));
        // The refused file keeps its size: the program must not write over a state it could not
        // read.
        QCOMPARE(QFileInfo(path).size(), content.size());

        const QStringList printed = start({u"--state"_s, path, u"--fresh"_s});
        QCOMPARE(printed.size(), 2);
        QVERIFY2(printed.at(1).startsWith(u"It starts empty"_s), qPrintable(printed.at(1)));
        // Numbering begins again, and this first booking makes the site write its state.
        QCOMPARE(post(u"open_shift"_s, openingBody()).value(u"data"_s)[u"open_shift_id"_s].toString(), u"SHIFT-0001"_s);
        // Reads the file while the site is still running, right after its answer, so the state
        // must be on disk in full by then. A file that cannot be opened gives empty bytes, which
        // do not parse to an object and fail the check.
        QVERIFY(QJsonDocument::fromJson([&] {
                    QFile written(path);
                    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
                }()).isObject());
    }
};

QTEST_MAIN(TestDemoSite)
#include "tst_demo_site.moc"
