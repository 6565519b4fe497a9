/*
 * Serves a fixed set of sales invoices to a fake site: it searches them, gives their details and
 * draws their PDFs, and keeps count of what was returned of each line. The invoices and the order
 * callbacks live in one State that the endpoints and the save callbacks share by pointer, so they
 * all see the same changes under one mutex. A line is known outside by its position in its
 * invoice, which is why lines are not removed once returned; only their returned quantity grows. A
 * return is checked first and then recorded, and recording checks it again. Order work is passed
 * on to callbacks that are set from outside and run without the lock.
 */
#include "fake_invoice_desk.h"

#include "fake_site.h"
#include "fake_site_query.h"
#include "fake_site_state.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace
{

// Rounds to two decimals, halves away from zero: 8.104 gives 8.1, and 22 stays 22.
double money(double amount)
{
    return std::round(amount * 100) / 100;
}

// Counts from 1, so the first line is "row-1". The return methods of the desk undo this by cutting
// the four characters of "row-" and subtracting 1, so the prefix and the offset must change in all
// of them together.
QString lineId(qsizetype index)
{
    return u"row-"_s + QString::number(index + 1);
}

// The status alone marks a return, compared with its exact case; returnAgainst is not looked at.
bool isReturnInvoice(const FakeInvoice &invoice)
{
    return invoice.status == "Return"_L1;
}

// One entry of the search answer. The invoice has a single time, so posting, creation and
// modification all show it, and a customer without a phone gets null instead of an empty text. The
// grand total of a return is negative here.
QJsonObject row(const FakeInvoice &invoice)
{
    return {{u"id"_s, invoice.id},
            {u"local_id"_s, QJsonValue()},
            {u"status"_s, FakeCustomers::titled(invoice.status)},
            {u"posting_date"_s, invoice.posted},
            {u"grand_total"_s, invoice.grandTotal()},
            {u"currency"_s, FakeCustomers::titled(u"SAR"_s)},
            {u"customer"_s, invoice.customer.id},
            {u"customer_name"_s, invoice.customer.title},
            {u"customer_mobile"_s, invoice.customer.phone.isEmpty() ? QJsonValue() : QJsonValue(invoice.customer.phone)},
            {u"modified"_s, invoice.posted},
            {u"creation"_s, invoice.posted},
            {u"pdf"_s, FakeInvoiceDesk::pdfPath(invoice.id)},
            {u"payment_status"_s, invoice.status},
            {u"is_return"_s, isReturnInvoice(invoice)},
            {u"approval_status"_s, FakeQuery::optionalText(invoice.approvalStatus)}};
}

// The quantity is what can still be returned, not what was sold: 2 sold with 1 returned shows 1.
// The rate already has the discount taken off, so the list price is found by adding the discount
// per unit back.
QJsonObject detailsLineJson(const FakeInvoiceLine &line, qsizetype index, bool allowPartialReturn)
{
    return {{u"id"_s, line.itemCode},
            {u"title"_s, line.title},
            {u"line_id"_s, lineId(index)},
            {u"quantity"_s, line.quantity - line.returned},
            {u"rate"_s, line.rate},
            {u"price_list_rate"_s, line.rate + line.discount},
            {u"discount_amount"_s, line.discount},
            {u"taxes"_s, QJsonArray{}},
            {u"uom"_s, line.unit},
            {u"batch_number"_s, FakeQuery::optionalText(line.batchNumber)},
            {u"serial_number"_s, FakeQuery::optionalText(line.serialNumber)},
            {u"invoice_offer_id"_s, QJsonArray{}},
            {u"is_given_item"_s, false},
            {u"item_id"_s, lineId(index)},
            {u"discounted_quantity_from"_s, QJsonValue()},
            {u"returned_line_id"_s, QJsonValue()},
            {u"picking_location"_s, QJsonValue()},
            {u"allow_partial_return"_s, allowPartialReturn}};
}

// The answer a return is built from. The lines show what is left, while the grand total still
// counts everything sold, because returned quantities do not enter it.
QJsonObject details(const FakeInvoice &invoice)
{
    QJsonArray lines;
    for (qsizetype i = 0; i < invoice.lines.size(); ++i) {
        // A line returned in full is left out, but the others keep the index they have in the
        // invoice. If "row-1" is used up, the second line is still sent as "row-2", which is what
        // the return check expects; numbering the sent lines anew would book returns on the wrong
        // line.
        if (invoice.lines.at(i).quantity - invoice.lines.at(i).returned > 0) {
            lines.append(detailsLineJson(invoice.lines.at(i), i, invoice.allowPartialReturn));
        }
    }
    QJsonArray payments;
    for (const auto &[method, amount] : invoice.payments) {
        payments.append(QJsonObject{{u"payment_method"_s, method}, {u"paid_amount"_s, amount}});
    }
    const double grandTotal = invoice.grandTotal();
    // An invoice is outstanding either in full or not at all: any status other than "Paid" owes
    // the whole grand total, whatever payments are listed. For a return that figure is negative.
    return {{u"id"_s, invoice.id},
            {u"has_offer"_s, false},
            {u"allow_partial_return"_s, invoice.allowPartialReturn},
            {u"grand_total"_s, grandTotal},
            {u"additional_discount_percentage"_s, invoice.discountPercent},
            {u"outstanding_amount"_s, invoice.status == "Paid"_L1 ? 0.0 : grandTotal},
            {u"currency"_s, FakeCustomers::titled(u"SAR"_s)},
            {u"customer"_s, FakeCustomers::json(invoice.customer)},
            {u"items"_s, lines},
            {u"sales_persons"_s, QJsonArray{}},
            {u"return_against"_s, FakeQuery::optionalText(invoice.returnAgainst)},
            {u"applied_offers_count"_s, 0},
            {u"approval_status"_s, FakeQuery::optionalText(invoice.approvalStatus)},
            {u"payments"_s, payments},
            {u"return_reason"_s, QJsonValue()}};
}

/// The posting date of the invoice within the query's "date_from" and "date_to" (each inclusive).
bool withinDates(const RecordedRequest &request, const FakeInvoice &invoice)
{
    // The first ten characters of the posting time are its date, as in "2024-04-30 17:00:00", so
    // the time of day plays no part and an invoice posted late on the last day is still included.
    const QDate posted = QDate::fromString(invoice.posted.left(10), Qt::ISODate);
    const QDate from = QDate::fromString(request.queryValue(u"date_from"_s), Qt::ISODate);
    const QDate to = QDate::fromString(request.queryValue(u"date_to"_s), Qt::ISODate);
    // A bound that is absent or does not parse as an ISO date is invalid and leaves its side open.
    return (!from.isValid() || posted >= from) && (!to.isValid() || posted <= to);
}

// Ignores case, and an empty filter lets everything through, so a search that leaves a field blank
// is not narrowed by it.
bool contains(const QString &text, const QString &part)
{
    return part.isEmpty() || text.contains(part, Qt::CaseInsensitive);
}

// An invoice has to pass all the filters at once.
bool matches(const RecordedRequest &request, const FakeInvoice &invoice)
{
    // The cashier's "Ready To Pay" list; "Draft" asks for the invoices that are not paid yet.
    const QString paymentStatus = request.queryValue(u"payment_status"_s);
    // Only two payment statuses filter here. "Ready To Pay" goes by the invoice's flag, not its
    // status, and "Draft" lets through whatever is not "Paid", so "Unpaid" and "Overdue" invoices
    // are found too. Another value narrows nothing.
    return FakeQuery::matchesSearch(request.queryValue(u"search"_s), invoice.id, invoice.customer)
        && FakeQuery::matchesApproval(request, invoice) && contains(invoice.customer.title, request.queryValue(u"customer_name"_s))
        && contains(invoice.customer.phone, request.queryValue(u"customer_mobile"_s))
        && contains(invoice.id, request.queryValue(u"invoice_number"_s)) && withinDates(request, invoice)
        && (paymentStatus != "Ready To Pay"_L1 || invoice.readyToPay)
        && (paymentStatus != "Draft"_L1 || invoice.status != "Paid"_L1);
}

/// The rows in the order of the query's "sort"; the stored order without one.
void sortRows(const QString &sort, QList<const FakeInvoice *> &rows)
{
    // Without a sort the rows stay as the desk holds them: the demo invoices in their listed
    // order, then the recorded sales as they came.
    if (sort.isEmpty()) {
        return;
    }
    // The fake keeps one time per invoice, so modification and creation sort alike.
    const bool descending = sort.endsWith("_desc"_L1);
    // Times are compared as text, which gives the order in time only because they are all written
    // as year, month, day and time with leading zeros. The id settles equal times, so that pages
    // do not shift between requests, and descending turns both keys around.
    std::ranges::stable_sort(rows, [descending](const FakeInvoice *a, const FakeInvoice *b) {
        return descending ? std::tie(b->posted, b->id) < std::tie(a->posted, a->id)
                          : std::tie(a->posted, a->id) < std::tie(b->posted, b->id);
    });
}

// What the invoice's PDF shows. The item lines carry the quantities sold, positive for a return as
// well; only the grand total has the sign.
FakeDocument invoiceDocument(const FakeInvoice &invoice)
{
    FakeDocument document{.kind = isReturnInvoice(invoice) ? u"Return invoice"_s : u"Sales invoice"_s,
                          .number = invoice.id,
                          .facts = {{u"Date"_s, invoice.posted},
                                    {u"Customer"_s, invoice.customer.title + u" ("_s + invoice.customer.id + u')'},
                                    {u"Status"_s, invoice.status}},
                          .columns = {u"Item"_s, u"Quantity"_s, u"Unit"_s, u"Rate"_s, u"Amount"_s}};
    double itemsTotal = 0;
    for (const FakeInvoiceLine &line : invoice.lines) {
        // Each amount is rounded before it is added, so the items total is the sum of the amounts
        // printed above it.
        const double amount = money(line.quantity * line.rate);
        itemsTotal += amount;
        document.rows.append({line.itemCode + u' ' + line.title, QString::number(line.quantity), line.unit,
                              FakeDocument::amount(line.rate), FakeDocument::amount(amount)});
    }
    document.figures = {{u"Items total"_s, FakeDocument::amount(itemsTotal)}};
    if (invoice.discountPercent > 0) {
        // The discount is derived as the gap between the items total and the grand total.
        // ACC-SINV-0010 has one item at 9 with 10% off: the grand total is 8.10, so 0.90 is shown.
        // The absolute value is needed because a return's grand total is negative while its items
        // total is not.
        document.figures.append({u"Invoice discount"_s, FakeDocument::amount(itemsTotal - std::abs(invoice.grandTotal()))});
    }
    document.figures.append({u"Grand total"_s, FakeDocument::amount(invoice.grandTotal())});
    for (const auto &[method, amount] : invoice.payments) {
        document.figures.append({method, FakeDocument::amount(amount)});
    }
    return document;
}

// The form kept in the state file, with keys of its own that differ from those of the endpoints.
// It holds the raw fields, returned quantities included, and leaves out the totals, which are
// computed again. A field added here has to be read in invoiceFrom too, or it is lost on a
// restart.
QJsonObject invoiceJson(const FakeInvoice &invoice)
{
    QJsonArray lines;
    for (const FakeInvoiceLine &line : invoice.lines) {
        lines.append(FakeInvoiceDesk::lineJson(line));
    }
    QJsonArray payments;
    for (const auto &[method, amount] : invoice.payments) {
        payments.append(QJsonObject{{u"method"_s, method}, {u"amount"_s, amount}});
    }
    return {{u"id"_s, invoice.id},
            {u"customer"_s, FakeCustomers::json(invoice.customer)},
            {u"lines"_s, lines},
            {u"status"_s, invoice.status},
            {u"ready_to_pay"_s, invoice.readyToPay},
            {u"block_reason"_s, FakeQuery::optionalText(invoice.blockReason)},
            {u"approval_status"_s, FakeQuery::optionalText(invoice.approvalStatus)},
            {u"discount_percent"_s, invoice.discountPercent},
            {u"posted"_s, invoice.posted},
            {u"payments"_s, payments},
            {u"allow_partial_return"_s, invoice.allowPartialReturn},
            {u"return_against"_s, FakeQuery::optionalText(invoice.returnAgainst)}};
}

// Reads back what invoiceJson wrote. Only a missing id or customer is an error; other missing
// fields become empty text, 0 or false, since each is set here explicitly and so does not fall
// back to the default of the struct.
FakeInvoice invoiceFrom(const QJsonObject &json)
{
    if (!json.value(u"id"_s).isString() || !json.value(u"customer"_s).isObject()) {
        throw std::invalid_argument("an invoice without its id or customer");
    }
    FakeInvoice invoice{.id = json.value(u"id"_s).toString(),
                        .customer = FakeCustomers::fromJson(json.value(u"customer"_s).toObject()),
                        .status = json.value(u"status"_s).toString(),
                        .readyToPay = json.value(u"ready_to_pay"_s).toBool(),
                        .blockReason = FakeQuery::textOf(json.value(u"block_reason"_s)),
                        .approvalStatus = FakeQuery::textOf(json.value(u"approval_status"_s)),
                        .discountPercent = json.value(u"discount_percent"_s).toDouble(),
                        .posted = json.value(u"posted"_s).toString(),
                        .allowPartialReturn = json.value(u"allow_partial_return"_s).toBool(),
                        .returnAgainst = FakeQuery::textOf(json.value(u"return_against"_s))};
    for (const QJsonValue &line : json.value(u"lines"_s).toArray()) {
        invoice.lines.append(FakeInvoiceDesk::lineFrom(line.toObject()));
    }
    for (const QJsonValue &value : json.value(u"payments"_s).toArray()) {
        invoice.payments.append({value.toObject().value(u"method"_s).toString(), value.toObject().value(u"amount"_s).toDouble()});
    }
    return invoice;
}

// Builds a line from the item's number alone: 3 gives "ITEM-000003" at a rate of 8 (5 plus 3). The
// rates run from 5 to 44 and start over at every fortieth item.
FakeInvoiceLine demoLine(int index, double quantity, double returned = 0)
{
    const QString code = u"ITEM-%1"_s.arg(index, 6, 10, QChar(u'0'));
    return {code, u"Demo item "_s + QString::number(index), quantity, 5.0 + index % 40, returned};
}
} // namespace

// Sums what was sold, without regard to returned quantities, then applies the invoice discount and
// rounds once at the end. ACC-SINV-0005 has 45 + 2 × 12.5 = 70, less 15%, which is 59.5. Lines
// hold positive quantities in a return as well, so its sign is set here from the status.
double FakeInvoice::grandTotal() const
{
    double sum = 0;
    for (const FakeInvoiceLine &line : lines) {
        sum += line.quantity * line.rate;
    }
    const double total = money(sum * (100 - discountPercent) / 100);
    return status == "Return"_L1 ? -total : total;
}

// What all copies of the desk and the installed endpoints share. The methods of this struct do not
// lock: the caller holds the mutex, which is not recursive, so locking in them as well would hang.
struct FakeInvoiceDesk::State {
    std::mutex mutex;
    QList<FakeInvoice> invoices;
    // The three callbacks may be empty, which means that nobody handles orders. They are guarded
    // by the mutex like the invoices, but are copied out and called after it is released.
    std::function<void(const QString &, const FakeInvoice &)> billOrder;
    std::function<QString(const FakeInvoice &)> takeOrder;
    std::function<QList<FakeInvoiceLine>(const QString &)> orderLines;

    // Null for an unknown id. The pointer leads into the list, so it is good only while the lock
    // is held and nothing is appended to the list or put in its place.
    FakeInvoice *invoice(const QString &id)
    {
        const auto found = std::ranges::find(invoices, id, &FakeInvoice::id);
        return found == invoices.end() ? nullptr : &*found;
    }

    /// Why the return of these lines is refused; none when it may go ahead or the invoice is not the desk's.
    std::optional<QString> refusal(const QString &invoiceId, const QList<FakeReturnedLine> &lines)
    {
        const FakeInvoice *found = invoice(invoiceId);
        // An unknown invoice is not refused, so a caller that has to tell the two cases apart
        // cannot do it by this answer.
        if (!found) {
            return std::nullopt;
        }
        // Neither a return nor a draft can be returned, whatever lines are asked for.
        if (isReturnInvoice(*found) || found->status == "Draft"_L1) {
            return u"Sales Invoice "_s + invoiceId + u" cannot be returned"_s;
        }
        // Quantities are added up per line before they are compared, because a request may name
        // the same line twice: 2 and 2 of a line with 3 left would each pass alone, but together
        // they are refused.
        QList<double> asked(found->lines.size(), 0);
        for (const FakeReturnedLine &line : lines) {
            // Text that is not a number converts to 0 and so becomes index -1, the same as an id
            // without the prefix; both are refused below as not being a line of the invoice.
            const qsizetype index = line.lineId.startsWith("row-"_L1) ? line.lineId.mid(4).toLongLong() - 1 : -1;
            if (index < 0 || index >= found->lines.size()) {
                return u"Row "_s + line.lineId + u" is not a line of "_s + invoiceId;
            }
            asked[index] += line.quantity;
        }
        for (qsizetype i = 0; i < asked.size(); ++i) {
            const FakeInvoiceLine &sold = found->lines.at(i);
            // The small margin absorbs the rounding of binary fractions: 0.1 and 0.2 add up to
            // slightly more than 0.3, and returning them from a line with 0.3 left must still
            // pass.
            if (asked.at(i) > sold.quantity - sold.returned + 1e-9) {
                return u"Cannot return more than %1 of %2 (row %3)"_s.arg(sold.quantity - sold.returned).arg(sold.title).arg(i + 1);
            }
        }
        return std::nullopt;
    }
};

FakeInvoiceDesk::FakeInvoiceDesk()
    : FakeInvoiceDesk(demoInvoices())
{
}

// Takes the list as it is. Ids should be unique, since lookups stop at the first match.
FakeInvoiceDesk::FakeInvoiceDesk(QList<FakeInvoice> invoices)
    : m_state(std::make_shared<State>())
{
    m_state->invoices = std::move(invoices);
}

// The paid amounts are written out by hand and agree with the computed totals: ACC-SINV-0006 has 4
// × 6 + 3 × 7 = 45. Whoever changes a quantity or the rates of demoLine has to adjust these
// payments as well.
QList<FakeInvoice> FakeInvoiceDesk::demoInvoices()
{
    using namespace FakeCustomers;
    // Items of the demo catalogue, sold at prices of their own.
    const auto soldAt = [](FakeInvoiceLine line, double rate) {
        // Works on its own copy of the line, so only the rate differs from the one demoLine
        // derives: item 3 would cost 8 and is sold here at 12.5.
        line.rate = rate;
        return line;
    };
    const FakeInvoiceLine paracetamol = soldAt(demoLine(3, 2), 12.5);
    const FakeInvoiceLine vitamins = soldAt(demoLine(4, 1), 45);
    const FakeInvoiceLine bandage = soldAt(demoLine(7, 3), 8);
    QList<FakeInvoice> invoices{
        {.id = u"ACC-SINV-0001"_s, .customer = Noura, .lines = {paracetamol}, .readyToPay = true,
         .approvalStatus = u"Approved"_s, .posted = u"2024-04-30 17:00:00"_s},
        {.id = u"ACC-SINV-0002"_s, .customer = Faisal, .lines = {vitamins, bandage}, .readyToPay = true,
         .posted = u"2024-04-30 18:00:00"_s},
        {.id = u"ACC-SINV-0003"_s, .customer = Faisal, .lines = {paracetamol, vitamins}, .status = u"Draft"_s,
         .blockReason = u"Customer Overdue Exceeded"_s, .approvalStatus = u"Waiting for Approval"_s,
         .posted = u"2024-05-01 11:00:00"_s},
        {.id = u"ACC-SINV-0004"_s, .customer = Hala, .lines = {bandage}, .status = u"Draft"_s,
         .blockReason = u"POSProfile Credit Limit Exceeded"_s, .approvalStatus = u"Waiting for Approval"_s,
         .posted = u"2024-05-01 11:10:00"_s},
        {.id = u"ACC-SINV-0005"_s, .customer = Noura, .lines = {vitamins, paracetamol}, .status = u"Draft"_s,
         .blockReason = u"Item Maximum Discount Exceeded"_s, .approvalStatus = u"Approved"_s, .discountPercent = 15,
         .posted = u"2024-05-01 11:20:00"_s},
        // A credit invoice of the demo catalogue whose credit limit was approved, to load read-only; its
        // customer is a demo customer, whom a till has, so that the invoice held comes back.
        {.id = u"ACC-SINV-0026"_s, .customer = {u"CUST-00002"_s, u"Demo customer 2"_s, u"+966500000002"_s, 1000}, .lines = {demoLine(2, 1)}, .status = u"Draft"_s,
         .blockReason = u"POSProfile Credit Limit Exceeded"_s, .approvalStatus = u"Approved"_s,
         .posted = u"2024-05-01 11:30:00"_s},
        // Invoices of the demo catalogue, to search and to return.
        {.id = u"ACC-SINV-0006"_s, .customer = Hala, .lines = {demoLine(1, 4), demoLine(2, 3)},
         .posted = u"2024-05-02 10:00:00"_s, .payments = {{u"Cash"_s, 45}}, .allowPartialReturn = true},
        {.id = u"ACC-SINV-0007"_s, .customer = Noura, .lines = {demoLine(3, 2, 1), demoLine(4, 2)},
         .posted = u"2024-05-03 12:30:00"_s, .payments = {{u"Cash"_s, 10}, {u"Card"_s, 24}},
         .allowPartialReturn = true},
        {.id = u"ACC-SINV-0008"_s, .customer = Faisal, .lines = {demoLine(2, 5)}, .status = u"Unpaid"_s,
         .posted = u"2024-05-04 09:15:00"_s, .allowPartialReturn = true},
        {.id = u"ACC-SINV-0009"_s, .customer = Noura, .lines = {demoLine(3, 1)}, .status = u"Return"_s,
         .posted = u"2024-05-04 16:40:00"_s, .payments = {{u"Cash"_s, -8}}, .returnAgainst = u"ACC-SINV-0007"_s},
        // Sold with a discount on the whole invoice, which its return shows.
        {.id = u"ACC-SINV-0010"_s, .customer = Hala, .lines = {demoLine(4, 1)}, .status = u"Overdue"_s,
         .approvalStatus = u"Approved"_s, .discountPercent = 10, .posted = u"2024-05-05 08:05:00"_s,
         .allowPartialReturn = true},
        {.id = u"ACC-SINV-0011"_s, .customer = Faisal, .lines = {demoLine(1, 2), demoLine(1, 1)},
         .posted = u"2024-05-05 19:45:00"_s, .payments = {{u"Cash"_s, 18}}, .allowPartialReturn = true},
    };
    // A month of small paid sales, so that the list has more than one page.
    const QList<FakeCustomer> customers{Noura, Faisal, Hala};
    // Fills the ids ACC-SINV-0012 to ACC-SINV-0025, between the ones written out above and
    // ACC-SINV-0026, so a further invoice by hand needs a number outside that range.
    for (int day = 1; day <= 14; ++day) {
        // Runs through the items 5 to 14: day 1 sells item 6, day 10 item 5.
        const int index = 5 + day % 10;
        FakeInvoice invoice{.id = u"ACC-SINV-%1"_s.arg(11 + day, 4, 10, QChar(u'0')),
                            .customer = customers.at(day % customers.size()),
                            .lines = {demoLine(index, 1 + day % 3)},
                            .posted = QDate(2024, 6, day).toString(Qt::ISODate) + u" 11:00:00"_s,
                            .allowPartialReturn = true};
        // Set after the invoice is built, because the total needs its lines. Day 1 sells 2 of item
        // 6 at 11, so 22 is paid in cash.
        invoice.payments = {{u"Cash"_s, invoice.grandTotal()}};
        invoices.append(invoice);
    }
    return invoices;
}

// Used for the link in the search rows and for the endpoint itself, so the two cannot drift apart.
QString FakeInvoiceDesk::pdfPath(const QString &invoiceId)
{
    return u"/files/"_s + invoiceId + u".pdf"_s;
}

// The handlers hold the shared state, not the desk, so the desk object may go away after this
// call. The site is held by its address and has to stay in place as long as it serves the PDFs.
void FakeInvoiceDesk::install(FakeSite &site) const
{
    site.addEndpoint("GET", posEndpointPath(u"search_invoices"_s), [state = m_state](const RecordedRequest &request) {
        if (request.queryValue(u"pos_profile"_s).isEmpty()) {
            return FakeResponse::applicationError(417, u"ValidationError"_s, u"POS Profile is required"_s);
        }
        // Held until the answer is built, because the rows found are pointers into the list and a
        // sale recorded meanwhile could move it.
        const std::lock_guard lock(state->mutex);
        QList<const FakeInvoice *> found;
        for (const FakeInvoice &invoice : std::as_const(state->invoices)) {
            if (matches(request, invoice)) {
                found.append(&invoice);
            }
        }
        // Sorting comes before paging, so that a page is cut from the whole result in its final
        // order.
        sortRows(request.queryValue(u"sort"_s), found);
        QList<QJsonObject> rows;
        for (const FakeInvoice *invoice : std::as_const(found)) {
            rows.append(row(*invoice));
        }
        return FakeResponse::envelope(QJsonObject{{u"invoices"_s, FakeQuery::page(request, rows)}});
    });
    site.addEndpoint("GET", posEndpointPath(u"get_invoice_details"_s), [state = m_state](const RecordedRequest &request) {
        const QString id = request.queryValue(u"invoice"_s);
        const std::lock_guard lock(state->mutex);
        const FakeInvoice *invoice = state->invoice(id);
        return invoice ? FakeResponse::envelope(details(*invoice))
                       : FakeResponse::applicationError(404, u"DoesNotExistError"_s, u"Sales Invoice "_s + id + u" not found"_s);
    });
    // One PDF endpoint is made for each invoice held at this moment; a sale recorded later gets
    // none here.
    const std::lock_guard lock(m_state->mutex);
    for (const FakeInvoice &invoice : std::as_const(m_state->invoices)) {
        site.addEndpoint("GET", pdfPath(invoice.id), [state = m_state, site = &site, id = invoice.id](const RecordedRequest &request) {
            return site->document(id, [&] {
                const std::lock_guard lock(state->mutex);
                // Looked up by id when the document is drawn, so it shows the invoice as it is
                // then and not a copy from the time of install. The result is used without a null
                // check, which requires that the id is still in the list.
                return invoiceDocument(*state->invoice(id));
            }, request);
        });
    }
}

// Saves and restores the invoices only; the order callbacks are not part of the state and have to
// be set again by whoever owns them. Both functions share ownership of the state, so they work
// after the desk object is gone.
void FakeInvoiceDesk::keepIn(FakeSiteState &state) const
{
    const std::shared_ptr<State> desk = m_state;
    state.keep(
        u"invoice_desk"_s,
        [desk] {
            const std::lock_guard lock(desk->mutex);
            QJsonArray invoices;
            for (const FakeInvoice &invoice : std::as_const(desk->invoices)) {
                invoices.append(invoiceJson(invoice));
            }
            return QJsonValue(invoices);
        },
        [desk](const QJsonValue &saved) {
            // The new list is read in full before the lock is taken and the old one replaced. An
            // entry that makes invoiceFrom throw therefore leaves the desk's invoices as they
            // were.
            QList<FakeInvoice> invoices;
            for (const QJsonValue &invoice : saved.toArray()) {
                invoices.append(invoiceFrom(invoice.toObject()));
            }
            const std::lock_guard lock(desk->mutex);
            desk->invoices = invoices;
        });
}

// Changes nothing and reserves nothing: another return may be recorded between this answer and
// recordReturn.
std::optional<QString> FakeInvoiceDesk::checkReturn(const QString &invoiceId, const QList<FakeReturnedLine> &lines) const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->refusal(invoiceId, lines);
}

void FakeInvoiceDesk::recordSale(FakeInvoice invoice) const
{
    const std::lock_guard lock(m_state->mutex);
    // The first invoice with an id wins. Recording the same sale again is ignored, so the returns
    // already counted on it are kept.
    if (!m_state->invoice(invoice.id)) {
        m_state->invoices.append(std::move(invoice));
    }
}

void FakeInvoiceDesk::recordReturn(const QString &invoiceId, const QList<FakeReturnedLine> &lines) const
{
    const std::lock_guard lock(m_state->mutex);
    FakeInvoice *invoice = m_state->invoice(invoiceId);
    // Checked again under the same lock as the change, so two returns that both passed checkReturn
    // cannot take more than is left. It is all or nothing: one bad line and no quantity is booked,
    // without any sign to the caller.
    if (!invoice || m_state->refusal(invoiceId, lines)) {
        return;
    }
    for (const FakeReturnedLine &line : lines) {
        // The check above has shown that each line id gives an index within the invoice, so it is
        // not tested again. Returning 1 more of "row-1" of ACC-SINV-0007, with 1 of 2 already
        // back, makes it 2, and the details then leave that line out.
        invoice->lines[line.lineId.mid(4).toLongLong() - 1].returned += line.quantity;
    }
}

// Replaces the callback set before; an empty function switches billing off.
void FakeInvoiceDesk::setOrderBilling(std::function<void(const QString &orderId, const FakeInvoice &sale)> bill) const
{
    const std::lock_guard lock(m_state->mutex);
    m_state->billOrder = std::move(bill);
}

void FakeInvoiceDesk::billOrder(const QString &orderId, const FakeInvoice &sale) const
{
    // Copied under the lock and called after it is released, since the callback may use the desk
    // itself and would otherwise wait for a lock its own thread holds. Without a callback the call
    // does nothing.
    std::function<void(const QString &, const FakeInvoice &)> bill;
    {
        const std::lock_guard lock(m_state->mutex);
        bill = m_state->billOrder;
    }
    if (bill) {
        bill(orderId, sale);
    }
}

void FakeInvoiceDesk::setOrderLines(std::function<QList<FakeInvoiceLine>(const QString &orderId)> lines) const
{
    const std::lock_guard lock(m_state->mutex);
    m_state->orderLines = std::move(lines);
}

// Calls the callback outside the lock, as billOrder does. An empty list is also the answer when no
// callback is set.
QList<FakeInvoiceLine> FakeInvoiceDesk::orderLines(const QString &orderId) const
{
    std::function<QList<FakeInvoiceLine>(const QString &)> lines;
    {
        const std::lock_guard lock(m_state->mutex);
        lines = m_state->orderLines;
    }
    return lines ? lines(orderId) : QList<FakeInvoiceLine>();
}

// The stored form of a line, read back by lineFrom; the keys of the two must match. The rate is
// the one after the discount, and the discount is stored beside it, not applied again.
QJsonObject FakeInvoiceDesk::lineJson(const FakeInvoiceLine &line)
{
    return {{u"item_code"_s, line.itemCode},
            {u"title"_s, line.title},
            {u"quantity"_s, line.quantity},
            {u"rate"_s, line.rate},
            {u"returned"_s, line.returned},
            {u"unit"_s, line.unit},
            {u"discount"_s, line.discount},
            {u"batch_number"_s, FakeQuery::optionalText(line.batchNumber)},
            {u"serial_number"_s, FakeQuery::optionalText(line.serialNumber)}};
}

// Missing numbers become 0 and missing texts empty, except the unit, which falls back to "Unit".
FakeInvoiceLine FakeInvoiceDesk::lineFrom(const QJsonObject &json)
{
    return {.itemCode = json.value(u"item_code"_s).toString(),
            .title = json.value(u"title"_s).toString(),
            .quantity = json.value(u"quantity"_s).toDouble(),
            .rate = json.value(u"rate"_s).toDouble(),
            .returned = json.value(u"returned"_s).toDouble(),
            .unit = json.value(u"unit"_s).toString(u"Unit"_s),
            .discount = json.value(u"discount"_s).toDouble(),
            .batchNumber = FakeQuery::textOf(json.value(u"batch_number"_s)),
            .serialNumber = FakeQuery::textOf(json.value(u"serial_number"_s))};
}

void FakeInvoiceDesk::setOrderTaking(std::function<QString(const FakeInvoice &sale)> take) const
{
    const std::lock_guard lock(m_state->mutex);
    m_state->takeOrder = std::move(take);
}

// None means that no callback is set; otherwise the text it returned is passed on as it is, even
// when empty. It too runs without the lock.
std::optional<QString> FakeInvoiceDesk::takeOrder(const FakeInvoice &sale) const
{
    std::function<QString(const FakeInvoice &)> take;
    {
        const std::lock_guard lock(m_state->mutex);
        take = m_state->takeOrder;
    }
    return take ? std::optional(take(sale)) : std::nullopt;
}

// Answers 0 for an unknown invoice or a line number out of range as well as for a line of which
// nothing came back. "row-2" gives index 1; an id without a number after the prefix gives -1 and
// so 0.
double FakeInvoiceDesk::returnedQuantity(const QString &invoiceId, const QString &lineId) const
{
    const std::lock_guard lock(m_state->mutex);
    const FakeInvoice *invoice = m_state->invoice(invoiceId);
    const qsizetype index = lineId.mid(4).toLongLong() - 1;
    return invoice && index >= 0 && index < invoice->lines.size() ? invoice->lines.at(index).returned : 0;
}
