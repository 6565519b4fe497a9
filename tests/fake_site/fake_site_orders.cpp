/*
 * Keeps a book of sales orders in memory and answers the requests that search, show, prepay,
 * submit and close them. addOrderEndpoints() creates the book and shares it with the handlers and
 * callbacks, which take its mutex before they touch an order. Totals, discounts and outstanding
 * amounts are not stored but worked out from the lines, the advance and the payments whenever they
 * are needed. Sales reach the book through callbacks given to FakeInvoiceDesk, which bill an
 * order, read its lines or add a new one. Given a FakeSiteState, the orders are also saved and
 * restored as JSON.
 */
#include "fake_site_orders.h"

#include "fake_site.h"
#include "fake_site_query.h"
#include "fake_site_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace
{
const QString Profile = u"Main POS"_s;

// Saved as a number from 0 to 2. Reordering the values would change what saved orders mean, and
// orderFrom() uses the first and last as the bounds of what it accepts.
enum class Kind { Cash, Prepayment, CreditFacility };

using Line = FakeInvoiceLine;

// Orders are built with designated initializers, which must follow the order of these fields, so
// moving a field breaks those places.
struct SalesOrder {
    QString id;
    FakeCustomer customer;
    QList<Line> lines;
    // Becomes "Completed" when the order is billed or submitted on credit, and "Closed" when it is
    // stopped. The search lists orders in this first status only, and closing or submitting
    // requires it.
    QString status = u"To Deliver and Bill"_s;
    Kind kind = Kind::Cash;
    /// Set for a prepayment order: "Request Prepayment", "Prepayment Paid" or "Request Payment".
    std::optional<QString> prepaymentStatus;
    // The amount asked for; advancePaid() counts it as received once the status has moved past
    // "Request Prepayment".
    double prepaymentAmount = 0;
    std::optional<QString> blockReason;
    // "Approved" lets submit_order pass an order that is over the credit limit.
    std::optional<QString> approvalStatus;
    // Text with the date in its first ten characters, which orderRow() cuts out.
    QString created;
    /// The discount on the whole order, in percent of its lines' total.
    double discountPercent = 0;
    /// The invoice that billed it, and what that sale paid.
    std::optional<QString> invoice;
    // Leaves out the advance and is capped at billing, so that the two together do not exceed the
    // total.
    double paid = 0;
};

double toCents(double amount)
{
    // Rounds to the nearest hundredth: 10.126 becomes 1012.6, then 1013, then 10.13.
    return std::round(amount * 100) / 100;
}

/// The lines' total, each line's amount rounded to the cent first.
double linesTotal(const QList<Line> &lines)
{
    double sum = 0;
    for (const Line &line : lines) {
        // Rounding here keeps the total equal to the sum of the amounts printed per line: two
        // lines of 0.125 give 0.13 + 0.13 = 0.26, not 0.25.
        sum += toCents(line.quantity * line.rate);
    }
    // Rounded again because adding cents as doubles can leave a tiny remainder.
    return toCents(sum);
}

double discountOf(const SalesOrder &order)
{
    // Rounded by itself, since it is shown as a figure of its own. Lines of 70 at 5 percent give
    // 3.5.
    return toCents(linesTotal(order.lines) * order.discountPercent / 100);
}

double total(const SalesOrder &order)
{
    // Takes off the rounded discount, so the printed figures add up: 70 less 3.5 is 66.5.
    return toCents(linesTotal(order.lines) - discountOf(order));
}

// Items of the demo catalogue (as catalogueLine names them), sold at prices of their own.
const Line Paracetamol{u"ITEM-000003"_s, u"Demo item 3"_s, 2, 12.5};
const Line Vitamins{u"ITEM-000004"_s, u"Demo item 4"_s, 1, 45};
const Line Bandage{u"ITEM-000007"_s, u"Demo item 7"_s, 3, 8};

/// A line of an item of the demo catalogue, which the client can load into its cart.
Line catalogueLine(int index, double quantity)
{
    // The number is padded to six digits, so 3 gives "ITEM-000003". The price is 5 plus the
    // remainder of the index by 40: item 3 costs 8, item 40 costs 5 again.
    return {u"ITEM-%1"_s.arg(index, 6, 10, QChar(u'0')), u"Demo item "_s + QString::number(index), quantity,
            5.0 + index % 40};
}

/// The orders and invoices as the actions leave them.
struct OrderBook {
    // Taken by the callers, not by order(), and not recursive: a function that runs with it held
    // must not lock it again.
    std::mutex mutex;
    // Oldest first. The search's newest-first sort and the numbering of new orders both build on
    // orders being appended at the end.
    QList<SalesOrder> orders;

    // Null for an unknown id. The pointer leads into the list, which may move its elements when it
    // grows, so it is valid only while the mutex stays held.
    SalesOrder *order(const QString &id)
    {
        const auto found = std::ranges::find(orders, id, &SalesOrder::id);
        return found == orders.end() ? nullptr : &*found;
    }
};

std::shared_ptr<OrderBook> demoBook()
{
    // The orders start at different steps. SO-0002 still waits for its prepayment of 20 on a total
    // of 45, SO-0003 has its whole 24 prepaid, and SO-0012 has 6 of 16 prepaid, which leaves 10 to
    // pay.
    auto book = std::make_shared<OrderBook>();
    book->orders = {
        {.id = u"SO-0001"_s, .customer = FakeCustomers::Noura, .lines = {Paracetamol, Vitamins}, .created = u"2024-05-01 09:10:00"_s},
        {.id = u"SO-0002"_s, .customer = FakeCustomers::Faisal, .lines = {Vitamins}, .kind = Kind::Prepayment,
         .prepaymentStatus = u"Request Prepayment"_s, .prepaymentAmount = 20, .created = u"2024-05-01 09:20:00"_s},
        {.id = u"SO-0003"_s, .customer = FakeCustomers::Noura, .lines = {Bandage}, .kind = Kind::Prepayment,
         .prepaymentStatus = u"Prepayment Paid"_s, .prepaymentAmount = 24, .created = u"2024-05-01 09:30:00"_s},
        {.id = u"SO-0004"_s, .customer = FakeCustomers::Noura, .lines = {Paracetamol, Bandage}, .kind = Kind::CreditFacility,
         .created = u"2024-05-01 09:40:00"_s},
        {.id = u"SO-0005"_s, .customer = FakeCustomers::Faisal, .lines = {Paracetamol}, .kind = Kind::CreditFacility,
         .blockReason = u"Customer Overdue Exceeded"_s, .approvalStatus = u"Waiting for Approval"_s,
         .created = u"2024-05-01 09:50:00"_s},
        {.id = u"SO-0006"_s, .customer = FakeCustomers::Noura, .lines = {Vitamins, Bandage},
         .blockReason = u"Item Maximum Discount Exceeded"_s, .approvalStatus = u"Waiting for Approval"_s,
         .created = u"2024-05-01 10:00:00"_s},
        {.id = u"SO-0007"_s, .customer = FakeCustomers::Hala, .lines = {Bandage}, .kind = Kind::CreditFacility,
         .blockReason = u"Customer Has No Credit Limit"_s, .approvalStatus = u"Rejected"_s,
         .created = u"2024-05-01 10:10:00"_s},
        {.id = u"SO-0008"_s, .customer = FakeCustomers::Faisal, .lines = {Vitamins}, .kind = Kind::CreditFacility,
         .blockReason = u"POSProfile Credit Limit Exceeded"_s, .approvalStatus = u"Approved"_s,
         .created = u"2024-05-01 10:20:00"_s},
        {.id = u"SO-0009"_s, .customer = FakeCustomers::Noura, .lines = {Paracetamol}, .status = u"Closed"_s,
         .created = u"2024-05-01 10:30:00"_s},
        {.id = u"SO-0010"_s, .customer = FakeCustomers::Faisal, .lines = {Paracetamol, Vitamins, Bandage},
         .kind = Kind::CreditFacility, .created = u"2024-05-01 10:40:00"_s},
        // Orders of the demo catalogue, to pay at the cashier.
        {.id = u"SO-0011"_s, .customer = FakeCustomers::Hala, .lines = {catalogueLine(1, 2), catalogueLine(2, 1)},
         .created = u"2024-05-01 10:50:00"_s},
        // Its customer one the till has, so that the order can be held and resumed.
        {.id = u"SO-0012"_s, .customer = {u"CUST-00003"_s, u"Demo customer 3"_s, u"+966500000003"_s},
         .lines = {catalogueLine(3, 2)}, .kind = Kind::Prepayment,
         .prepaymentStatus = u"Prepayment Paid"_s, .prepaymentAmount = 6, .created = u"2024-05-01 11:00:00"_s},
    };
    return book;
}

QString pdfPath(const QString &name)
{
    // Used both for serving the documents and for the links in the answers, so the two stay the
    // same.
    return u"/files/"_s + name + u".pdf"_s;
}

// Declared early because outstandingOf() and orderDocument() use it before its definition.
double advancePaid(const SalesOrder &order);

/// What is left to pay of the order: nothing once a sale paid it whole.
double outstandingOf(const SalesOrder &order)
{
    // Held at zero, so an advance above the total does not show as a negative amount. SO-0012
    // gives 16 - 6 - 0 = 10.
    return std::max(0.0, toCents(total(order) - advancePaid(order) - order.paid));
}

/// One of an order's documents: "SO-0001" itself, or its "PICK-", "DN-" or "SINV-" document.
FakeDocument orderDocument(const SalesOrder &order, const QString &document)
{
    // The part before the first dash: "SINV" for "SINV-SO-0001", and "SO" for the order itself,
    // which falls through to the sales order below.
    const QString prefix = document.section(u'-', 0, 0);
    // Pick slips and delivery notes carry quantities without amounts.
    const bool priced = prefix != "PICK"_L1 && prefix != "DN"_L1;
    // One line with a batch or serial number is enough to give the whole table the column, so the
    // other lines fill a cell there as well.
    const bool tracked = std::ranges::any_of(order.lines, [](const Line &line) { return line.batchNumber || line.serialNumber; });
    const QString kind = prefix == "PICK"_L1 ? u"Pick slip"_s
        : prefix == "DN"_L1                  ? u"Delivery note"_s
        : prefix == "SINV"_L1                ? u"Sales invoice"_s
                                             : u"Sales order"_s;
    FakeDocument pdf{.kind = kind,
                     .number = document,
                     .facts = {{u"Date"_s, order.created}, {u"Customer"_s, order.customer.title + u" ("_s + order.customer.id + u')'}},
                     .columns = {u"Item"_s, u"Quantity"_s, u"Unit"_s}};
    // The optional columns are added under the same conditions and in the same sequence as the
    // cells of the rows below. Changing one without the other would shift the cells under the
    // wrong headings.
    if (tracked) {
        pdf.columns.append(u"Batch / serial"_s);
    }
    if (priced) {
        pdf.columns << u"Rate"_s << u"Discount"_s << u"Amount"_s;
    }
    // The other documents point back to their order; the order has no need to name itself.
    if (document != order.id) {
        pdf.facts.append({u"Sales order"_s, order.id});
    }
    // The id of the sale that billed the order, so it appears once the order has been billed
    // through the invoice desk.
    if (order.invoice) {
        pdf.facts.append({u"Invoice"_s, *order.invoice});
    }
    for (const Line &line : order.lines) {
        QStringList row{line.itemCode + u' ' + line.title, QString::number(line.quantity), line.unit};
        if (tracked) {
            row << FakeDocument::tracking(line.batchNumber, line.serialNumber);
        }
        if (priced) {
            // The line's rate is already reduced, so the discount is added back for the list
            // price. Two units at 12 with 0.5 off show 12.5 as the rate, 1 as the discount and 24
            // as the amount.
            row << FakeDocument::amount(line.rate + line.discount) << FakeDocument::amount(line.discount * line.quantity)
                << FakeDocument::amount(toCents(line.quantity * line.rate));
        }
        pdf.rows.append(row);
    }
    if (priced) {
        // The figures run from the lines' total down to what is outstanding, and the steps in
        // between that are zero are left out.
        pdf.figures = {{u"Items total"_s, FakeDocument::amount(linesTotal(order.lines))}};
        if (order.discountPercent != 0) {
            pdf.figures.append({u"Invoice discount"_s, FakeDocument::amount(discountOf(order))});
        }
        pdf.figures.append({u"Grand total"_s, FakeDocument::amount(total(order))});
        if (advancePaid(order) != 0) {
            pdf.figures.append({u"Advance paid"_s, FakeDocument::amount(advancePaid(order))});
        }
        if (order.paid != 0) {
            pdf.figures.append({u"Paid"_s, FakeDocument::amount(order.paid)});
        }
        pdf.figures.append({u"Outstanding"_s, FakeDocument::amount(outstandingOf(order))});
    }
    return pdf;
}

/// Serves the order's documents, each made from the order as it is when asked for.
void serveOrderDocuments(FakeSite &site, const std::shared_ptr<OrderBook> &book, const QString &orderId)
{
    // Does not lock the book, because its callers already hold the mutex. Registering takes the
    // site's mutex while the book's is held; the handlers do not do the reverse, as document()
    // lets go of the site's mutex before it calls `make`.
    for (const QString &document : QStringList{orderId, u"PICK-"_s + orderId, u"DN-"_s + orderId, u"SINV-"_s + orderId}) {
        // Captures the id rather than the order, since the list may move its orders, and looks it
        // up on each request, so the document shows later payments too.
        site.addEndpoint("GET", pdfPath(document), [&site, book, orderId, document](const RecordedRequest &request) {
            FakeResponse response = site.document(document, [&] {
                // Locked inside the callback, so an answer made from the title alone does not
                // touch the book.
                const std::lock_guard lock(book->mutex);
                return orderDocument(*book->order(orderId), document);
            }, request);
            // Gives the download the document's name, for example "SINV-SO-0001.pdf".
            response.headers = {{"Content-Disposition", "attachment; filename=\"" + document.toUtf8() + ".pdf\""}};
            return response;
        });
    }
}

// The keys must match those orderFrom() reads. A field added to SalesOrder has to be added in both
// places, or it is lost when the state is restored.
QJsonObject orderJson(const SalesOrder &order)
{
    QJsonArray lines;
    for (const Line &line : order.lines) {
        lines.append(FakeInvoiceDesk::lineJson(line));
    }
    return {{u"id"_s, order.id},
            {u"customer"_s, FakeCustomers::json(order.customer)},
            {u"lines"_s, lines},
            {u"status"_s, order.status},
            {u"kind"_s, int(order.kind)},
            {u"prepayment_status"_s, FakeQuery::optionalText(order.prepaymentStatus)},
            {u"prepayment_amount"_s, order.prepaymentAmount},
            {u"block_reason"_s, FakeQuery::optionalText(order.blockReason)},
            {u"approval_status"_s, FakeQuery::optionalText(order.approvalStatus)},
            {u"created"_s, order.created},
            {u"discount_percent"_s, order.discountPercent},
            {u"invoice"_s, FakeQuery::optionalText(order.invoice)},
            {u"paid"_s, order.paid}};
}

SalesOrder orderFrom(const QJsonObject &json)
{
    // A missing kind or one that is not a number becomes -1, which the range check then refuses.
    const int kind = json.value(u"kind"_s).toInt(-1);
    if (!json.value(u"id"_s).isString() || kind < int(Kind::Cash) || kind > int(Kind::CreditFacility)) {
        // Stops the restore before the book is changed, since the caller converts the whole list
        // before it takes the lock.
        throw std::invalid_argument("a sales order without its id or kind");
    }
    // A missing status, date or amount is read as empty text or 0, not as the default in the
    // struct. The lines are filled in afterwards.
    SalesOrder order{.id = json.value(u"id"_s).toString(),
                     .customer = FakeCustomers::fromJson(json.value(u"customer"_s).toObject()),
                     .status = json.value(u"status"_s).toString(),
                     .kind = Kind(kind),
                     .prepaymentStatus = FakeQuery::textOf(json.value(u"prepayment_status"_s)),
                     .prepaymentAmount = json.value(u"prepayment_amount"_s).toDouble(),
                     .blockReason = FakeQuery::textOf(json.value(u"block_reason"_s)),
                     .approvalStatus = FakeQuery::textOf(json.value(u"approval_status"_s)),
                     .created = json.value(u"created"_s).toString(),
                     .discountPercent = json.value(u"discount_percent"_s).toDouble(),
                     .invoice = FakeQuery::textOf(json.value(u"invoice"_s)),
                     .paid = json.value(u"paid"_s).toDouble()};
    for (const QJsonValue &line : json.value(u"lines"_s).toArray()) {
        order.lines.append(FakeInvoiceDesk::lineFrom(line.toObject()));
    }
    return order;
}

/// A line as "get_order_details" sends it: what a unit was charged, its list price and the discount between.
QJsonObject orderLineJson(const Line &line, int index)
{
    // The row ids come from the position, "row-1" for the first line, because one item may stand
    // on several lines and its code would not tell them apart.
    return QJsonObject{{u"id"_s, line.itemCode},
                     {u"title"_s, line.title},
                     {u"line_id"_s, QString(u"row-"_s + QString::number(index + 1))},
                     {u"quantity"_s, line.quantity},
                     {u"rate"_s, line.rate},
                     {u"price_list_rate"_s, line.rate + line.discount},
                     {u"discount_amount"_s, line.discount},
                     {u"taxes"_s, QJsonArray{}},
                     {u"uom"_s, line.unit},
                     {u"invoice_offer_id"_s, QJsonArray{}},
                     {u"is_given_item"_s, false},
                     {u"item_id"_s, QString(u"row-"_s + QString::number(index + 1))},
                     {u"discounted_quantity_from"_s, QJsonValue()},
                     {u"picking_location"_s, QJsonValue()}};
}

QJsonArray linesJson(const QList<Line> &lines)
{
    QJsonArray json;
    for (int i = 0; i < lines.size(); ++i) {
        json.append(orderLineJson(lines.at(i), i));
    }
    return json;
}

QJsonObject prepaymentDetails(const SalesOrder &order)
{
    // The same test as in advancePaid(). An order without a prepayment status counts as not paid.
    const bool paid = order.prepaymentStatus && *order.prepaymentStatus != "Request Prepayment"_L1;
    // Stays null for an order without a prepayment, so a client can tell that from a request still
    // unpaid.
    QJsonValue request;
    if (order.prepaymentStatus) {
        request = QJsonObject{{u"id"_s, QString(u"PPR-"_s + order.id)},
                              {u"status"_s, *order.prepaymentStatus},
                              {u"amount"_s, order.prepaymentAmount},
                              {u"mode_of_payment"_s, paid ? QJsonValue(u"Cash"_s) : QJsonValue()}};
    }
    // SO-0002 sends 0 here with a request that has no mode of payment; SO-0003 sends 24 with a
    // request paid by "Cash".
    return {{u"total_advance_paid"_s, paid ? order.prepaymentAmount : 0.0}, {u"prepayment_request"_s, request}};
}

double advancePaid(const SalesOrder &order)
{
    // "Request Payment" counts as well, since sending the order to the cashier comes after the
    // prepayment was received.
    return order.prepaymentStatus && *order.prepaymentStatus != "Request Prepayment"_L1 ? order.prepaymentAmount : 0;
}

QJsonObject orderRow(const SalesOrder &order)
{
    // The creation time also serves as the time of the last change, so actions on an order do not
    // alter it. A closed order still reads "Not Billed", as only "Completed" counts as billed.
    return {{u"id"_s, order.id},
            {u"status"_s, FakeCustomers::titled(order.status)},
            {u"grand_total"_s, total(order)},
            {u"advance_paid"_s, advancePaid(order)},
            {u"outstanding_amount"_s, outstandingOf(order)},
            {u"currency"_s, FakeCustomers::titled(u"SAR"_s)},
            {u"customer"_s, order.customer.id},
            {u"customer_name"_s, order.customer.title},
            {u"customer_mobile"_s, order.customer.phone},
            {u"modified"_s, order.created},
            {u"creation"_s, order.created},
            {u"pdf"_s, pdfPath(order.id)},
            {u"billing_status"_s, order.status == "Completed"_L1 ? u"Fully Billed"_s : u"Not Billed"_s},
            {u"transaction_date"_s, order.created.left(10)},
            {u"approval_status"_s, FakeQuery::optionalText(order.approvalStatus)},
            {u"prepayment_status"_s, FakeQuery::optionalText(order.prepaymentStatus)},
            {u"prepayment_details"_s, prepaymentDetails(order)}};
}

QJsonObject orderDetails(const SalesOrder &order)
{
    // Works for an order in any status, so completed and closed orders can still be opened by
    // their id.
    return {{u"id"_s, order.id},
            {u"has_offer"_s, false},
            {u"grand_total"_s, total(order)},
            {u"outstanding_amount"_s, outstandingOf(order)},
            {u"additional_discount_percentage"_s, order.discountPercent},
            {u"discount_amount"_s, discountOf(order)},
            {u"currency"_s, FakeCustomers::titled(u"SAR"_s)},
            {u"customer"_s, FakeCustomers::json(order.customer)},
            {u"items"_s, linesJson(order.lines)},
            {u"sales_persons"_s, QJsonArray{QJsonObject{{u"id"_s, u"SP-01"_s}, {u"title"_s, u"Sami"_s}}}},
            {u"applied_offers_count"_s, 0},
            {u"approval_status"_s, FakeQuery::optionalText(order.approvalStatus)},
            {u"prepayment_details"_s, prepaymentDetails(order)},
            {u"is_credit_facility"_s, order.kind == Kind::CreditFacility}};
}

FakeResponse missingProfile()
{
    return FakeResponse::applicationError(417, u"ValidationError"_s, u"POS Profile is required"_s);
}

FakeResponse orderNotFound(const QString &id)
{
    return FakeResponse::applicationError(404, u"DoesNotExistError"_s, u"Sales Order "_s + id + u" not found"_s);
}

FakeResponse invalid(const QString &message)
{
    return FakeResponse::applicationError(417, u"ValidationError"_s, message);
}

/// The JSON object of a request body; none when it is not one.
std::optional<QJsonObject> bodyObject(const RecordedRequest &request)
{
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    // Malformed JSON and an array both end up as none, and the callers answer both with the error
    // for missing fields.
    return document.isObject() ? std::optional(document.object()) : std::nullopt;
}

void addSearches(FakeSite &site, const std::shared_ptr<OrderBook> &book)
{
    site.addEndpoint("GET", posEndpointPath(u"search_orders"_s), [book](const RecordedRequest &request) {
        if (request.queryValue(u"pos_profile"_s).isEmpty()) {
            return missingProfile();
        }
        const QString search = request.queryValue(u"search"_s);
        const QString prepayment = request.queryValue(u"prepayment_status"_s);
        QList<QJsonObject> rows;
        // Held until the answer is built, so no order changes between filtering and output.
        const std::lock_guard lock(book->mutex);
        for (const SalesOrder &order : book->orders) {
            // The status test comes first, which is why an order leaves the list once it is
            // completed or closed. An empty prepayment filter lets orders of any prepayment status
            // through; a set one also drops the orders without a status.
            if (order.status == "To Deliver and Bill"_L1 && FakeQuery::matchesSearch(search, order.id, order.customer)
                && FakeQuery::matchesApproval(request, order) && (prepayment.isEmpty() || order.prepaymentStatus == prepayment)) {
                rows.append(orderRow(order));
            }
        }
        if (request.queryValue(u"sort"_s) == "creation_desc"_L1) {
            // Turns the book's order around instead of comparing dates. It has to happen before
            // paging, or the first page would hold the oldest orders.
            std::ranges::reverse(rows);
        }
        return FakeResponse::envelope(QJsonObject{{u"orders"_s, FakeQuery::page(request, rows)}});
    });
}

void addDetails(FakeSite &site, const std::shared_ptr<OrderBook> &book)
{
    site.addEndpoint("GET", posEndpointPath(u"get_order_details"_s), [book](const RecordedRequest &request) {
        const QString id = request.queryValue(u"order"_s);
        // Has to cover the use of the pointer below, not just the lookup.
        const std::lock_guard lock(book->mutex);
        const SalesOrder *order = book->order(id);
        return order ? FakeResponse::envelope(orderDetails(*order)) : orderNotFound(id);
    });
    // Covers the orders present at the start; later ones get their documents when they are taken
    // or restored.
    const std::lock_guard lock(book->mutex);
    for (const SalesOrder &order : book->orders) {
        serveOrderDocuments(site, book, order.id);
    }
}

/// The documents of a submitted credit-facility order.
QJsonObject submittedPdfs(const QString &orderId)
{
    // These paths match the ones serveOrderDocuments() registers for the same order, so the links
    // work as soon as the order is submitted.
    return {{u"order_pdf"_s, pdfPath(orderId)},
            {u"invoice_pdf"_s, pdfPath(u"SINV-"_s + orderId)},
            {u"pick_slip_pdf"_s, pdfPath(u"PICK-"_s + orderId)},
            {u"delivery_note_pdf"_s, pdfPath(u"DN-"_s + orderId)}};
}

// The actions check in one sequence: required fields (417), the order's existence (404), then its
// status (417). Changes come after the checks, so an error answer leaves the order as it was. A
// prepayment moves from "Request Prepayment" through "Prepayment Paid" to "Request Payment", one
// action per step.
void addActions(FakeSite &site, const std::shared_ptr<OrderBook> &book)
{
    site.addEndpoint("POST", posEndpointPath(u"send_order_to_cashier"_s), [book](const RecordedRequest &request) {
        const auto body = bodyObject(request);
        // A shift that is missing, empty or not a text is refused. Its presence is all that is
        // checked here, not whether such a shift is open.
        if (!body || body->value(u"shift"_s).toString().isEmpty()) {
            return invalid(u"An open shift is required"_s);
        }
        const QString id = body->value(u"sales_order"_s).toString();
        const std::lock_guard lock(book->mutex);
        SalesOrder *order = book->order(id);
        if (!order) {
            return orderNotFound(id);
        }
        // An order without a prepayment has no status to match, so it is refused too, and so is
        // one already sent.
        if (order->prepaymentStatus != "Prepayment Paid"_L1) {
            return invalid(u"The prepayment of "_s + id + u" is not paid"_s);
        }
        order->prepaymentStatus = u"Request Payment"_s;
        return FakeResponse::envelope(QJsonObject{{u"sales_order"_s, id}}, u"Sent to the cashier"_s);
    });
    site.addEndpoint("POST", posEndpointPath(u"pay_prepayment_request"_s), [book](const RecordedRequest &request) {
        const auto body = bodyObject(request);
        if (!body || body->value(u"open_shift_id"_s).toString().isEmpty()
            || body->value(u"mode_of_payment"_s).toString().isEmpty()) {
            return invalid(u"An open shift and a mode of payment are required"_s);
        }
        const QString id = body->value(u"sales_order"_s).toString();
        const std::lock_guard lock(book->mutex);
        SalesOrder *order = book->order(id);
        if (!order) {
            return orderNotFound(id);
        }
        // Refuses a second payment, because the first one has moved the status on.
        if (order->prepaymentStatus != "Request Prepayment"_L1) {
            return invalid(u"Sales Order "_s + id + u" has no prepayment to pay"_s);
        }
        // For SO-0002, 19.99 is refused and 20 accepted; a missing amount counts as 0. A larger
        // amount is accepted, yet the advance stays at the sum that was requested.
        if (body->value(u"amount"_s).toDouble() < order->prepaymentAmount) {
            return invalid(u"The amount is below the requested prepayment"_s);
        }
        // This alone makes advancePaid() count the amount: what is outstanding on SO-0002 falls
        // from 45 to 25.
        order->prepaymentStatus = u"Prepayment Paid"_s;
        return FakeResponse::envelope(QJsonObject{{u"sales_order"_s, id}, {u"prepayment_status"_s, *order->prepaymentStatus}},
                                      u"Prepayment paid"_s);
    });
    site.addEndpoint("POST", posEndpointPath(u"submit_order"_s), [book](const RecordedRequest &request) {
        const auto body = bodyObject(request);
        if (!body || body->value(u"shift"_s).toString().isEmpty()) {
            return invalid(u"An open shift is required"_s);
        }
        const QString id = body->value(u"sales_order"_s).toString();
        const std::lock_guard lock(book->mutex);
        SalesOrder *order = book->order(id);
        if (!order) {
            return orderNotFound(id);
        }
        // A cash or prepayment order cannot go out on credit, and a second submit is refused
        // because the first one has completed the order.
        if (order->kind != Kind::CreditFacility || order->status != "To Deliver and Bill"_L1) {
            return invalid(u"Sales Order "_s + id + u" cannot be submitted on credit"_s);
        }
        // Compares the order's full total plus what the customer already owes. With a limit of
        // 1000 and a total of 70, a debt of 930 just passes and one of 950 does not.
        const bool overLimit = total(*order) + order->customer.totalUnpaid > order->customer.creditLimit;
        // The approval matters only above the limit; below it the order goes through whatever its
        // approval status.
        if (overLimit && order->approvalStatus != "Approved"_L1) {
            // Without this flag the client gets the warning and the order stays unchanged, so it
            // can ask the user first and send the request again with the flag.
            if (body->value(u"request_approval"_s).toBool()) {
                order->blockReason = u"Customer Overdue Exceeded"_s;
                order->approvalStatus = u"Waiting for Approval"_s;
            }
            const QJsonObject approval{
                {u"requires_approval"_s, true},
                {u"warning_message"_s, QString(order->customer.title + u" is over the credit limit"_s)}};
            // Still a 200 answer: the client learns from "requires_approval" and the null "pdfs"
            // that the order was not submitted.
            return FakeResponse::envelope(
                QJsonObject{{u"sales_order"_s, id}, {u"pdfs"_s, QJsonValue()}, {u"approval"_s, approval}});
        }
        // The paid amount is left alone, so outstandingOf() goes on reporting what the customer
        // owes.
        order->status = u"Completed"_s;
        const QJsonObject approval{{u"requires_approval"_s, false}, {u"warning_message"_s, QJsonValue()}};
        return FakeResponse::envelope(
            QJsonObject{{u"sales_order"_s, id}, {u"pdfs"_s, submittedPdfs(id)}, {u"approval"_s, approval}});
    });
    site.addEndpoint("POST", posEndpointPath(u"close_order"_s), [book](const RecordedRequest &request) {
        const auto body = bodyObject(request);
        if (!body || body->value(u"shift"_s).toString().isEmpty()) {
            return invalid(u"An open shift is required"_s);
        }
        const QString id = body->value(u"sales_order"_s).toString();
        const std::lock_guard lock(book->mutex);
        SalesOrder *order = book->order(id);
        if (!order) {
            return orderNotFound(id);
        }
        // Refuses completed orders as well as those already closed, and names the status: "Sales
        // Order SO-0009 is Closed".
        if (order->status != "To Deliver and Bill"_L1) {
            return invalid(u"Sales Order "_s + id + u" is "_s + order->status);
        }
        order->status = u"Closed"_s;
        return FakeResponse::envelope(QJsonObject{{u"sales_order"_s, id}, {u"status"_s, order->status}}, u"Order stopped"_s);
    });
}
} // namespace

FakeInvoiceDesk addOrderEndpoints(FakeSite &site, FakeSiteState *state)
{
    // A fresh book with the demo orders for this call. The callbacks below share it, so it lives
    // on after this function returns.
    const auto book = demoBook();
    addSearches(site, book);
    addDetails(site, book);
    addActions(site, book);
    FakeInvoiceDesk desk;
    desk.install(site);
    desk.setOrderBilling([book](const QString &orderId, const FakeInvoice &sale) {
        const std::lock_guard lock(book->mutex);
        // A sale that names an unknown order leaves the book unchanged.
        if (SalesOrder *order = book->order(orderId)) {
            order->status = u"Completed"_s;
            order->invoice = sale.id;
            for (const auto &payment : sale.payments) {
                order->paid += payment.second;
            }
            // Capped at what was due after the advance: for SO-0012, with 10 due, a payment of 20
            // is kept as 10, while a payment of 4 leaves 6 outstanding.
            order->paid = toCents(std::min(order->paid, total(*order) - advancePaid(*order)));
        }
    });
    desk.setOrderLines([book](const QString &orderId) {
        const std::lock_guard lock(book->mutex);
        const SalesOrder *order = book->order(orderId);
        // Returns a copy, so the caller can use the lines after the lock is gone. An unknown order
        // gives an empty list.
        return order ? order->lines : QList<Line>();
    });
    // The order keeps the sale as it was handed over: its lines with their discounts, batches and serials, and
    // the discount on the whole sale.
    desk.setOrderTaking([&site, book](const FakeInvoice &sale) {
        const std::lock_guard lock(book->mutex);
        // The number follows from the count, so the first order after the twelve demo ones is
        // "SO-0013". This stays unique only as long as orders are not removed. The kind and status
        // keep their defaults: a cash order waiting to be billed.
        SalesOrder order{.id = u"SO-%1"_s.arg(book->orders.size() + 1, 4, 10, QChar(u'0')),
                         .customer = sale.customer,
                         .lines = sale.lines,
                         .created = sale.posted,
                         .discountPercent = sale.discountPercent};
        book->orders.append(order);
        // Called with the mutex held, which works because it does not lock the book itself.
        // Without it the new order's links would answer 404.
        serveOrderDocuments(site, book, order.id);
        return order.id;
    });
    if (state) {
        state->keep(
            u"orders"_s,
            [book] {
                const std::lock_guard lock(book->mutex);
                QJsonArray orders;
                // The constant view keeps the loop from making Qt copy the list.
                for (const SalesOrder &order : std::as_const(book->orders)) {
                    orders.append(orderJson(order));
                }
                return QJsonValue(orders);
            },
            [&site, book](const QJsonValue &saved) {
                // The list is built completely before the book is touched, so an order that cannot
                // be read throws and leaves the present orders in place.
                QList<SalesOrder> orders;
                for (const QJsonValue &order : saved.toArray()) {
                    orders.append(orderFrom(order.toObject()));
                }
                const std::lock_guard lock(book->mutex);
                // Saved orders replace the demo ones rather than joining them, so ids do not
                // appear twice.
                book->orders = orders;
                for (const SalesOrder &order : std::as_const(book->orders)) {
                    // Orders taken in an earlier run have no document addresses yet on this site.
                    // For the demo orders this merely replaces handlers that do the same.
                    serveOrderDocuments(site, book, order.id);
                }
            });
        // The desk saves its own data in the same state, so that sales and the orders they billed
        // are kept together.
        desk.keepIn(*state);
    }
    return desk;
}
