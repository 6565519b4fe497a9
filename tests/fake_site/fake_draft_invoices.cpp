/*
 * Plays the invoice side of a point-of-sale server: it prices drafts, books submissions, switches
 * an offer on and off and serves PDFs of the invoices it holds. Handlers parse a request, take the
 * one mutex and pass on to book(), which finds or creates the invoice, has price() compute the
 * answer and, for a submission, marks it booked and tells the invoice desk. The handlers, the
 * saved-state callbacks and the FakeDraftInvoices object share one State through a shared_ptr.
 * install() must come before an invoice is created or loaded, because each invoice registers its
 * document endpoints on the site. The sales figures and account documents are computed from booked
 * invoices alone.
 */
#include "fake_draft_invoices.h"

#include "fake_site_query.h"
#include "fake_site_state.h"
#include "fake_state_json.h"

#include "api/json/json_model.h"
#include "api/json/json_reader.h"

#include <QDateTime>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

namespace
{
const QString DraftInvoicePath = u"/api/method/vexa_pos.api.create_update_validate_draft_invoice"_s;
const QString ApplyOfferPath = u"/api/method/vexa_pos.api.apply_offer"_s;
const QString UnapplyOfferPath = u"/api/method/vexa_pos.api.unapply_offer"_s;

// Rounds to the cent, halves away from zero, so a return mirrors its sale: 0.125 gives 0.13 and
// -0.125 gives -0.13.
double money(double amount)
{
    return std::round(amount * 100) / 100;
}

// A refusal the client can read. Its status is not 200, which is how upload() tells a refused
// transaction from a booked one.
FakeResponse validationError(const QString &message)
{
    return FakeResponse::applicationError(417, u"ValidationError"_s, message);
}

// The model is written to JSON text and parsed back, because the envelope takes a JSON object.
FakeResponse answerOf(const DraftInvoiceOut &invoice)
{
    return FakeResponse::envelope(QJsonDocument::fromJson(writeJsonModel(invoice).toJson()).object());
}

/// An offline sale or return of "sync_transactions" as the submission it stands for.
ValidateTransactionIn uploadedSale(const QJsonObject &json)
{
    // Keys that are missing read as empty text, zero or false. No invoice or sales order is taken
    // from the upload, so book() creates a new invoice for each transaction; isSubmit is set here
    // because an uploaded sale is already concluded.
    ValidateTransactionIn sale{.localId = FakeQuery::textOf(json.value(u"local_id"_s)),
                               .openShift = json.value(u"open_shift"_s).toString(),
                               .deviceId = json.value(u"device_id"_s).toString(),
                               .timestamp = json.value(u"timestamp"_s).toString(),
                               .changeAmount = json.value(u"change_amount"_s).toDouble(),
                               .currency = json.value(u"currency"_s).toString(),
                               .customer = json.value(u"customer"_s).toString(),
                               .grandTotalDiscountPercentage = json.value(u"grand_total_discount_percentage"_s).toDouble(),
                               .grandTotalDiscountValue = json.value(u"grand_total_discount_value"_s).toDouble(),
                               .returnedInvoiceId = FakeQuery::textOf(json.value(u"returned_invoice"_s)),
                               .isReturn = json.value(u"is_return"_s).toBool(),
                               .isSubmit = true,
                               .dueDate = FakeQuery::textOf(json.value(u"due_date"_s))};
    for (const QJsonValue &value : json.value(u"items"_s).toArray()) {
        const QJsonObject item = value.toObject();
        sale.items.append({.id = item.value(u"id"_s).toString(),
                           .quantity = item.value(u"quantity"_s).toDouble(),
                           .lineNumber = item.value(u"line_number"_s).toInteger(),
                           .rate = item.value(u"rate"_s).toDouble(),
                           .totalAppliedDiscountValue = item.value(u"total_applied_discount_value"_s).toDouble(),
                           .serialNumber = FakeQuery::textOf(item.value(u"serial_number"_s)),
                           .batchNumber = FakeQuery::textOf(item.value(u"batch_number"_s)),
                           .uom = item.value(u"uom"_s).toString()});
    }
    for (const QJsonValue &value : json.value(u"payments"_s).toArray()) {
        sale.payments.append({value[u"payment_method"_s].toString(), value[u"paid_amount"_s].toDouble()});
    }
    return sale;
}

/// The lines of a sale against a sales order take the batch and serial that the order kept for them where
/// they name none: the order keeps its lines' batches and serials through to the invoice.
void keepOrderTracking(QList<DraftInvoiceItemOut> &lines, QList<FakeInvoiceLine> ordered)
{
    // An empty string counts as no batch or serial, the same as an unset one.
    const auto none = [](const std::optional<QString> &text) { return !text || text->isEmpty(); };
    for (DraftInvoiceItemOut &line : lines) {
        // Item and unit must both match, and ordered lines without a batch or serial are passed
        // over, since they have nothing to hand on.
        const auto kept = std::ranges::find_if(ordered, [&](const FakeInvoiceLine &order) {
            return order.itemCode == line.id && order.unit == line.unitOfMeasurement
                && (order.batchNumber || order.serialNumber);
        });
        if (kept == ordered.end()) {
            continue;
        }
        if (none(line.batchNumber)) {
            line.batchNumber = kept->batchNumber;
        }
        if (none(line.serialNumber)) {
            line.serialNumber = kept->serialNumber;
        }
        // Each ordered line serves one sale line. With SN-1 and SN-2 ordered on two lines of an
        // item, the first sale line takes SN-1 and the second SN-2; without the erase both would
        // take SN-1. The list is a copy, so the order itself is untouched.
        ordered.erase(kept);
    }
}

// The offer as an answer lists it. The applied flag changes only the status text; the gift itself
// is a separate line made by givenLine().
OfferOut givenOffer(const GivenItemOffer &given, bool applied)
{
    OfferOut offer;
    offer.name = given.name;
    offer.title = given.name;
    offer.description = u"%1 × %2 free"_s.arg(given.quantity).arg(given.itemCode);
    offer.status = applied ? u"Applied"_s : u"Not Applied"_s;
    offer.type = u"Given Item"_s;
    offer.criteriaType = u"Quantity"_s;
    offer.discountType = u"Given Item"_s;
    offer.discountPercentage = 100;
    offer.discountedQuantity = given.quantity;
    offer.priority = 1;
    return offer;
}
} // namespace

// What the endpoints and the public methods work on. The mutex guards it: handle(), upload(),
// switchOffer() and the document callbacks take it themselves, while the other methods that read
// or change the state expect the caller to hold it. It is not recursive, so a method that locks
// must not be called from one that already has.
struct FakeDraftInvoices::State {
    // One invoice from its first validation on; the same entry turns from draft to booked when
    // submitted is set.
    struct Invoice {
        QString id;
        DraftInvoiceOut answer;
        bool submitted = false;
        // Set only when the invoice is booked; a repeated submission is recognised by it.
        std::optional<QString> localId;
        // Number of the next line id this invoice hands out. It is kept with the saved state so
        // that a reloaded draft does not hand out the same ids again.
        int nextRow = 1;
        /// The offer on request was applied to it.
        bool offerApplied = false;
        /// The request it was last priced for.
        ValidateTransactionIn request;
        /// "yyyy-MM-dd HH:mm" of its submission (of its last pricing while a draft).
        QString date;
    };

    mutable std::mutex mutex;
    // Not owned, and null until install(); create() and serveDocuments() use it without a check.
    FakeSite *site = nullptr;
    FakeDocumentNames names;
    DraftInvoicePricing pricing;
    // Without offeredFor the gift goes to each sale unasked; with it, only to sales that hold that
    // item and had the offer applied.
    std::optional<GivenItemOffer> givenItem;
    // While set, a submission that does not request approval is answered with this warning and is
    // not booked.
    std::optional<QString> approvalWarning;
    // Its functions are called with the mutex held, so they must not call back into the public
    // methods of FakeDraftInvoices.
    std::optional<FakeInvoiceDesk> desk;
    /// What payment entries allocated to an invoice since it was booked.
    std::function<double(const QString &invoiceId)> settled;
    // Both switches work once: book() clears them in the same step in which it reads them.
    bool failNextSubmission = false;
    bool dropNextSubmissionAnswer = false;
    // Ids are numbered from the size of this list, so entries must not be removed one by one: the
    // next id would repeat an existing one. Appending can move the entries, so pointers and
    // references into the list hold only until the next create().
    QList<Invoice> invoices;
    QList<SubmittedDraftInvoice> submitted;
    // Submissions received per local id, including repeats and those that failed or were refused.
    QMap<QString, int> submissionCounts;

    // Null for an unknown id.
    Invoice *invoice(const QString &id)
    {
        const auto found = std::ranges::find(invoices, id, &Invoice::id);
        return found == invoices.end() ? nullptr : &*found;
    }

    Invoice *submittedWithLocalId(const QString &localId)
    {
        const auto found = std::ranges::find_if(
            invoices, [&localId](const Invoice &invoice) { return invoice.submitted && invoice.localId == localId; });
        return found == invoices.end() ? nullptr : &*found;
    }

    // Appends an empty draft; the first is SINV-0001, the second SINV-0002. Its documents are
    // served from here on, so the links in the very first answer already work.
    Invoice &create(const std::shared_ptr<State> &self)
    {
        const QString id = u"SINV-%1"_s.arg(invoices.size() + 1, 4, 10, QChar(u'0'));
        invoices.append(Invoice{.id = id});
        serveDocuments(self, id);
        return invoices.last();
    }

    /// The invoice's PDF, delivery note and pick slip, each made from the invoice as it is when asked for.
    void serveDocuments(const std::shared_ptr<State> &self, const QString &id)
    {
        // The three documents differ only in path, title and the member function that makes them,
        // so one lambda registers them all.
        const auto serve = [&](const QString &path, const QString &title, FakeDocument (State::*make)(const Invoice &) const) {
            // The endpoint keeps the id rather than a pointer, because the list may have grown or
            // been replaced by a load before the document is asked for. The captured shared_ptr
            // keeps the state alive for as long as the endpoint exists.
            site->addEndpoint("GET", path, [self, id, title, make](const RecordedRequest &request) {
                return self->site->document(title, [&] {
                    const std::scoped_lock lock(self->mutex);
                    return (self.get()->*make)(*self->invoice(id));
                }, request);
            });
        };
        serve(pdfPath(id), id, &State::invoiceDocument);
        serve(deliveryNotePath(id), u"Delivery note "_s + id, &State::deliveryNote);
        serve(pickSlipPath(id), u"Pick slip "_s + id, &State::pickSlip);
    }

    QList<std::pair<QString, QString>> documentFacts(const Invoice &invoice) const
    {
        return {{u"Date"_s, invoice.date}, {u"Customer"_s, names.customerText(invoice.request.customer)}};
    }

    FakeDocument invoiceDocument(const Invoice &invoice) const
    {
        const DraftInvoiceOut &answer = invoice.answer;
        // Decides the batch and serial column once for the heading and the rows, so that every row
        // has as many cells as there are columns.
        const bool tracked = std::ranges::any_of(answer.items, [](const DraftInvoiceItemOut &line) {
            return line.batchNumber || line.serialNumber;
        });
        FakeDocument document{.kind = invoice.request.isReturn ? u"Return invoice"_s : u"Sales invoice"_s,
                              .number = invoice.id,
                              .facts = documentFacts(invoice),
                              .columns = {u"Item"_s, u"Quantity"_s, u"Unit"_s}};
        if (invoice.request.salesOrder) {
            document.facts.append({u"Sales order"_s, *invoice.request.salesOrder});
        }
        if (tracked) {
            document.columns.append(u"Batch / serial"_s);
        }
        document.columns << u"Rate"_s << u"Discount"_s << u"Amount"_s;
        for (const DraftInvoiceItemOut &line : answer.items) {
            QStringList row{names.itemText(line.id), QString::number(line.quantity), line.unitOfMeasurement};
            if (tracked) {
                row.append(FakeDocument::tracking(line.batchNumber, line.serialNumber));
            }
            // The discount is shown for the whole line and without a sign, while the amount keeps
            // the sign of the quantity. Two units returned at 10 with 1 off each print a rate of
            // 10.00, a discount of 2.00 and an amount of -18.00.
            row << FakeDocument::amount(line.priceListRate) << FakeDocument::amount(line.discountAmount * std::abs(line.quantity))
                << FakeDocument::amount(money(line.quantity * line.rate));
            document.rows.append(row);
        }
        document.figures = {{u"Items total"_s, FakeDocument::amount(answer.itemsTotal)}};
        if (answer.discountAmount != 0) {
            document.figures.append({u"Invoice discount"_s, FakeDocument::amount(answer.discountAmount)});
        }
        document.figures.append({u"Net"_s, FakeDocument::amount(answer.netTotal)});
        for (const DraftInvoiceTaxOut &tax : answer.taxes) {
            document.figures.append({tax.id, FakeDocument::amount(tax.amount)});
        }
        document.figures.append({u"Grand total"_s, FakeDocument::amount(answer.grandTotal)});
        for (const ValidateTransactionPaymentIn &payment : invoice.request.payments) {
            document.figures.append({payment.paymentMethod, FakeDocument::amount(payment.paidAmount)});
        }
        document.figures.append({u"Change"_s, FakeDocument::amount(changeGiven(invoice.request))});
        // Payment entries that came after the sale count here too, so a PDF fetched later can show
        // less outstanding, or no such figure at all.
        if (const double left = leftToPay(invoice); left > 0) {
            document.figures.append({u"Outstanding"_s, FakeDocument::amount(left)});
        }
        return document;
    }

    /// The cash a sale gave back. The client sends what was paid less the grand total, below zero when part
    /// of the sale is left on credit.
    static double changeGiven(const ValidateTransactionIn &request)
    {
        // A sale of 95 paid with 100 sends 5 and gives back 5; paid with 60 it sends -35 and gives
        // back nothing. The payments of a return are themselves the money handed out, so it has no
        // change.
        return request.isReturn ? 0 : std::max(0.0, request.changeAmount);
    }

    /// What the till took of the sale: paid less the change (what it paid out, for a return).
    static double paidAtTill(const Invoice &invoice)
    {
        // Starts below zero by the change, then adds the payments: 100 paid with 5 back makes 95.
        // Refunds are added by size, so the result of a return is positive as well and callers put
        // the sign on.
        double paid = -changeGiven(invoice.request);
        for (const ValidateTransactionPaymentIn &payment : invoice.request.payments) {
            paid += std::abs(payment.paidAmount);
        }
        return money(paid);
    }

    /// What the payments left of the grand total (of the refund, for a return), the payment entries that
    /// settled it since taken off.
    double leftToPay(const Invoice &invoice) const
    {
        // No function set means nothing was settled later. The function runs with the mutex held
        // and must not call back into this object.
        const double settledLater = settled ? std::abs(settled(invoice.id)) : 0;
        // A total of 95 with 60 paid at the till and 20 settled since leaves 15. An overpaid
        // invoice leaves 0, not a negative amount.
        return std::max(0.0, money(std::abs(invoice.answer.grandTotal) - paidAtTill(invoice) - settledLater));
    }

    // Quantities are printed without a sign, since the note states what is handed over and not
    // what is booked.
    FakeDocument deliveryNote(const Invoice &invoice) const
    {
        FakeDocument note{.kind = u"Delivery note"_s,
                          .number = invoice.id,
                          .facts = documentFacts(invoice),
                          .columns = {u"Item"_s, u"Quantity"_s, u"Unit"_s}};
        for (const DraftInvoiceItemOut &line : invoice.answer.items) {
            note.rows.append({names.itemText(line.id), QString::number(std::abs(line.quantity)), line.unitOfMeasurement});
        }
        return note;
    }

    // A line without a picking location gets an empty cell, which keeps its row as long as the
    // headings.
    FakeDocument pickSlip(const Invoice &invoice) const
    {
        FakeDocument slip{.kind = u"Pick slip"_s,
                          .number = invoice.id,
                          .facts = documentFacts(invoice),
                          .columns = {u"Item"_s, u"Quantity"_s, u"Unit"_s, u"Location"_s}};
        for (const DraftInvoiceItemOut &line : invoice.answer.items) {
            slip.rows.append({names.itemText(line.id), QString::number(std::abs(line.quantity)), line.unitOfMeasurement,
                              line.pickingLocation ? line.pickingLocation->title : QString()});
        }
        return slip;
    }

    /// The submitted sales and returns with their last requests.
    QList<const Invoice *> booked() const
    {
        // The pointers lead into the invoice list, so they are good only while the mutex is held
        // and no invoice is created.
        QList<const Invoice *> booked;
        for (const Invoice &invoice : invoices) {
            if (invoice.submitted) {
                booked.append(&invoice);
            }
        }
        return booked;
    }

    // The lines are those the client sent, not the priced ones, so a gift added by price() does
    // not appear among them.
    static SubmittedDraftInvoice submission(const Invoice &invoice, bool sentForApproval)
    {
        return {.invoiceId = invoice.id,
                .localId = invoice.localId.value_or(QString()),
                .customer = invoice.request.customer,
                .isReturn = invoice.request.isReturn,
                .salesOrder = invoice.request.salesOrder,
                .sentForApproval = sentForApproval,
                .grandTotal = invoice.answer.grandTotal,
                .payments = invoice.request.payments,
                .lines = invoice.request.items};
    }

    // The discount is per unit: a rate of 20 with 5 off gives a line rate of 15 and a discount of
    // 25 percent. The sign is put on the absolute quantity, so a return comes out negative
    // whichever sign the client sent.
    DraftInvoiceItemOut pricedLine(const ValidateTransactionItemIn &sent, Invoice &invoice, double sign) const
    {
        DraftInvoiceItemOut line;
        line.id = sent.id;
        line.quantity = sign * std::abs(sent.quantity);
        line.priceListRate = sent.rate;
        line.discountAmount = sent.totalAppliedDiscountValue;
        // A free item has a rate of 0, and the check keeps the division from being made with it.
        line.discountPercentage = sent.rate > 0 ? sent.totalAppliedDiscountValue / sent.rate * 100 : 0;
        line.rate = sent.rate - sent.totalAppliedDiscountValue;
        line.maxDiscountPercent = pricing.maxItemDiscountPercent;
        line.unitOfMeasurement = sent.uom;
        line.serialNumber = sent.serialNumber;
        line.batchNumber = sent.batchNumber;
        line.returnedLineId = sent.returnedLineId;
        line.invoiceOfferId = sent.invoiceOfferId;
        line.marginType = u"Percentage"_s;
        line.discountedQuantityFrom = sent.discountedQuantityFrom;
        line.isGivenItem = sent.isGivenItem;
        line.isFreeItem = sent.isGivenItem;
        // A line that comes back with its id keeps it, so the client can match it between
        // validations. The counter moves on for such lines too, because the argument of value_or
        // is evaluated in either case: after two lines validated twice it stands at 5.
        line.itemId = sent.itemId.value_or(invoice.id + u"-"_s + QString::number(invoice.nextRow++));
        if (sent.pickingLocation) {
            line.pickingLocation = TitledItem{*sent.pickingLocation, *sent.pickingLocation};
        }
        return line;
    }

    /// The percent of the included tax the item's rate holds.
    double taxPercentOf(const QString &itemCode) const
    {
        // An item's own percent goes before the general one. With no included tax configured, the
        // rate holds none.
        return pricing.includedTaxId.isEmpty() ? 0 : pricing.itemTaxPercents.value(itemCode, pricing.includedTaxPercent);
    }

    // The gift carries no rate and is added after the amounts were summed, so it changes the total
    // quantity but not the money. Its id is built from the offer's name, which keeps it the same
    // each time the draft is priced again.
    DraftInvoiceItemOut givenLine(const GivenItemOffer &offer, const QString &invoiceId) const
    {
        DraftInvoiceItemOut line;
        line.id = offer.itemCode;
        line.quantity = offer.quantity;
        line.discountPercentage = 100;
        line.isOffer = true;
        line.maxDiscountPercent = pricing.maxItemDiscountPercent;
        line.unitOfMeasurement = offer.unit;
        line.invoiceOfferId = {offer.name};
        line.isFreeItem = true;
        line.marginType = u"Percentage"_s;
        line.isGivenItem = true;
        line.itemId = invoiceId + u"-"_s + offer.name;
        return line;
    }

    /// The draft as the server prices it; given lines that were sent are the server's own and are
    /// made again, for sales only, unless they name the line of another document that gave them: the
    /// gift of a quotation loaded into the sale is priced as sent.
    DraftInvoiceOut price(const ValidateTransactionIn &request, Invoice &invoice) const
    {
        // Quantities, totals and the invoice discount of a return are all negative through this
        // factor.
        const double sign = request.isReturn ? -1 : 1;
        DraftInvoiceOut answer;
        answer.invoiceId = invoice.id;
        answer.maxGrandTotalDiscountAmount = pricing.maxGrandTotalDiscountAmount;
        answer.maxGrandTotalDiscountPercent = pricing.maxGrandTotalDiscountPercent;
        answer.additionalDiscountType = u"Grand Total"_s;
        answer.currency = TitledItem{request.currency, request.currency};
        double itemsTotal = 0;
        // Each line's amount net of its included tax.
        QList<double> lineNets;
        for (const ValidateTransactionItemIn &sent : request.items) {
            // Gifts that the server made come back in the client's next request. Keeping them here
            // as well as adding the gift below would double them.
            if (sent.isGivenItem && (request.isReturn || !sent.returnedLineId)) {
                continue;
            }
            answer.items.append(pricedLine(sent, invoice, sign));
            // Each line's amount is rounded to the cent before the lines are added up.
            const double amount = money(answer.items.last().quantity * answer.items.last().rate);
            itemsTotal += amount;
            // Takes the tax out of an amount that includes it: 115 at 15 percent is 100 net. It
            // stays unrounded, since rounding happens once on the sum.
            lineNets.append(amount / (1 + taxPercentOf(sent.id) / 100));
        }
        if (givenItem && !request.isReturn) {
            // An offer on request is listed on the sale and on each line of its item as soon as
            // that item is sold, applied or not. If the item is not in the request, neither the
            // offer nor the gift shows up, even when the offer was applied before.
            const auto &offeredFor = givenItem->offeredFor;
            const bool offered = offeredFor
                && std::ranges::find(request.items, *offeredFor, &ValidateTransactionItemIn::id) != request.items.end();
            const bool given = !offeredFor || (offered && invoice.offerApplied);
            if (offered) {
                answer.offers.append(givenOffer(*givenItem, given));
                for (DraftInvoiceItemOut &line : answer.items) {
                    if (line.id == *offeredFor) {
                        line.offers.append(givenOffer(*givenItem, given));
                    }
                }
            }
            // Added after the loop above, so that a gift of the very item the offer is for does
            // not list the offer itself.
            if (given) {
                answer.items.append(givenLine(*givenItem, invoice.id));
                if (!offeredFor) {
                    answer.offers.append(givenOffer(*givenItem, true));
                }
            }
        }
        // Runs once all lines are there. The gift stands last, so lines that were sold take their
        // batch and serial from the order first.
        if (desk && request.salesOrder) {
            keepOrderTracking(answer.items, desk->orderLines(*request.salesOrder));
        }
        for (const DraftInvoiceItemOut &line : std::as_const(answer.items)) {
            answer.totalQuantity += line.quantity;
        }
        answer.itemsTotal = money(itemsTotal);
        // The discount is worked out on the size of the total and gets its sign afterwards. A
        // return of -200 with 10 percent off has a discount of 20, stored as -20, and a grand
        // total of -180.
        const double base = std::abs(answer.itemsTotal);
        // A discount given as a value takes precedence; the percentage counts only when the value
        // is 0.
        const double discount = request.grandTotalDiscountValue > 0
            ? request.grandTotalDiscountValue
            : money(base * request.grandTotalDiscountPercentage / 100);
        answer.discountAmount = sign * discount;
        answer.additionalDiscountPercent = base > 0 ? discount / base * 100 : 0;
        answer.grandTotal = money(answer.itemsTotal - answer.discountAmount);
        answer.netTotal = answer.grandTotal;
        if (!pricing.includedTaxId.isEmpty()) {
            // The whole-sale discount comes off every line in proportion to its amount; the net is the sum of
            // the lines' nets, rounded once, and the tax the rest of the grand total (none without a taxed line).
            const double share = answer.itemsTotal != 0 ? answer.grandTotal / answer.itemsTotal : 0;
            // Take lines of 115 at 15 percent and 50 at 0 percent, with 16.50 off the sale. The
            // grand total is 148.50 of 165, a share of 0.9; the nets of 100 and 50 become 135
            // together, and the tax is the remaining 13.50.
            double net = 0;
            for (const double lineNet : std::as_const(lineNets)) {
                net += share * lineNet;
            }
            // An items total of 0 has no share to spread, so the net is the grand total and the
            // tax 0.
            answer.netTotal = answer.itemsTotal != 0 ? money(net) : answer.grandTotal;
            answer.taxes = {DraftInvoiceTaxOut{pricing.includedTaxId, money(answer.grandTotal - answer.netTotal)}};
        }
        // Nothing was paid in advance, so the whole grand total is still to pay.
        answer.outstandingAmount = answer.grandTotal;
        // These must be the paths that serveDocuments() registered, which is why both take them
        // from the same functions.
        answer.pdf = QUrl(pdfPath(invoice.id));
        answer.deliveryNoteStandardOnlinePdf = QUrl(deliveryNotePath(invoice.id));
        answer.pickSlipPrintFormat = QUrl(pickSlipPath(invoice.id));
        return answer;
    }

    /// The lines of a return of one of the desk's invoices.
    static QList<FakeReturnedLine> returnedLines(const ValidateTransactionIn &request)
    {
        // Quantities are passed as positive numbers; a line that names no line of the original
        // goes with an empty id.
        QList<FakeReturnedLine> lines;
        for (const ValidateTransactionItemIn &line : request.items) {
            lines.append({line.returnedLineId.value_or(QString()), std::abs(line.quantity)});
        }
        return lines;
    }

    /// A submitted sale as the invoice search lists it (and a sales order keeps it): posted now, named as the
    /// documents name its customer and items, with each line's discount, batch and serial, paid as sent.
    FakeInvoice deskInvoice(const ValidateTransactionIn &request, const DraftInvoiceOut &answer) const
    {
        const QString customerName = names.customer ? names.customer(request.customer) : QString();
        FakeInvoice sale{.id = answer.invoiceId,
                         .customer = {request.customer, customerName.isEmpty() ? request.customer : customerName, QString()},
                         .discountPercent = answer.additionalDiscountPercent,
                         .posted = QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s),
                         .allowPartialReturn = true};
        // A customer found here replaces the whole record built above, so the name comes from
        // FakeCustomers and not from the names set for documents.
        for (const FakeCustomer &known : {FakeCustomers::Noura, FakeCustomers::Faisal, FakeCustomers::Hala}) {
            if (known.id == request.customer) {
                sale.customer = known;
            }
        }
        for (const DraftInvoiceItemOut &line : answer.items) {
            const QString title = names.item ? names.item(line.id) : QString();
            sale.lines.append({.itemCode = line.id,
                               .title = title.isEmpty() ? line.id : title,
                               .quantity = line.quantity,
                               .rate = line.rate,
                               .unit = line.unitOfMeasurement,
                               .discount = line.discountAmount,
                               .batchNumber = line.batchNumber,
                               .serialNumber = line.serialNumber});
        }
        double paid = 0;
        for (const ValidateTransactionPaymentIn &payment : request.payments) {
            sale.payments.append({payment.paymentMethod, payment.paidAmount});
            paid += payment.paidAmount;
        }
        // Half a cent of tolerance absorbs the error of adding doubles: 94.996 paid of 95 is still
        // paid, 94.99 is not.
        sale.status = paid + 0.005 < answer.grandTotal ? u"Unpaid"_s : u"Paid"_s;
        return sale;
    }

    /// "apply_offer" and "unapply_offer": the offer on request given to the draft, or taken back.
    FakeResponse switchOffer(const RecordedRequest &http, bool apply)
    {
        // Only the flag changes here. The gift appears or goes when the client next has the draft
        // priced, not in this answer.
        ApplyOfferInputModel request;
        try {
            request = readJsonModel<ApplyOfferInputModel>(parseJsonObject(http.body));
        } catch (const std::exception &error) {
            return validationError(QString::fromUtf8(error.what()));
        }
        const std::scoped_lock lock(mutex);
        Invoice *target = invoice(request.invoice);
        // Only the configured offer can be switched, and only if it is one on request; a gift that
        // every sale gets has nothing to apply.
        if (!target || !givenItem || !givenItem->offeredFor || givenItem->name != request.offerId) {
            return validationError(u"Offer "_s + request.offerId + u" does not apply to "_s + request.invoice);
        }
        target->offerApplied = apply;
        return FakeResponse::envelope(QJsonValue(true));
    }

    // The first ten characters are the ISO date, which accountDocuments() cuts off as the posting
    // date.
    static QString now() { return QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm"_s); }

    FakeResponse handle(const std::shared_ptr<State> &self, const RecordedRequest &http)
    {
        // The body is parsed before the mutex is taken; one that cannot be read is refused and
        // changes nothing.
        ValidateTransactionIn request;
        try {
            request = readJsonModel<ValidateTransactionIn>(parseJsonObject(http.body));
        } catch (const std::exception &error) {
            return validationError(QString::fromUtf8(error.what()));
        }
        const std::scoped_lock lock(mutex);
        return book(self, request);
    }

    /// "sync_transactions": each offline sale or return booked as its submission would be, once by its
    /// local id; the upload is refused naming those that were not (the others stay booked).
    FakeResponse upload(const std::shared_ptr<State> &self, const RecordedRequest &http)
    {
        const QJsonArray transactions = QJsonDocument::fromJson(http.body).object().value(u"transactions"_s).toArray();
        QStringList refused;
        // Held for the whole upload, so no other request comes between its transactions. book()
        // does not lock, which is what lets it be called in the loop.
        const std::scoped_lock lock(mutex);
        for (const QJsonValue &transaction : transactions) {
            const ValidateTransactionIn sale = uploadedSale(transaction.toObject());
            // A sale that was booked before is answered as a success, so sending the same upload
            // again does not refuse it.
            if (book(self, sale).status != 200) {
                refused.append(sale.localId.value_or(QString()));
            }
        }
        return refused.isEmpty() ? FakeResponse::envelope(QJsonValue(true))
                                 : validationError(u"Not booked: "_s + refused.join(u", "_s));
    }

    /// A validation or submission, the mutex held.
    FakeResponse book(const std::shared_ptr<State> &self, const ValidateTransactionIn &request)
    {
        // A sale handed to the cashier (submitted ready to pay, with no local id) becomes a sales order.
        if (request.isSubmit && request.isReadyToPay && !request.localId && !request.isReturn && desk) {
            Invoice &draft = create(self);
            draft.answer = price(request, draft);
            draft.request = request;
            draft.date = now();
            // The client gets the order's id as the invoice id, while the draft stays unsubmitted
            // under its own number and still serves its documents. If the desk takes no order, the
            // request goes on to the check below and is refused for want of a local id.
            if (const auto order = desk->takeOrder(deskInvoice(request, draft.answer))) {
                draft.answer.invoiceId = *order;
                return answerOf(draft.answer);
            }
        }
        if (request.isSubmit) {
            if (!request.localId) {
                return validationError(u"A submitted invoice needs its local id"_s);
            }
            // Counted before anything can end the request, so a sale sent three times counts 3
            // although it is booked once.
            ++submissionCounts[*request.localId];
            // A client that missed the answer sends the sale again and gets the first answer,
            // without a second booking. This comes before the failure switch, so such a repeat
            // does not use the switch up.
            if (const Invoice *done = submittedWithLocalId(*request.localId)) {
                return answerOf(done->answer);
            }
            // Fails before an invoice is created or changed, so a retry with the same local id is
            // booked as if it were the first.
            if (std::exchange(failNextSubmission, false)) {
                return FakeResponse::serverException(500, u"OperationalError"_s, u"Lost the database connection"_s);
            }
        }
        // The desk checks a return at each validation, before a draft is created, so a refused one
        // leaves no entry behind. It is recorded only once the return is booked.
        const bool deskReturn = desk && request.isReturn && request.returnedInvoiceId;
        if (deskReturn) {
            if (const auto refusal = desk->checkReturn(*request.returnedInvoiceId, returnedLines(request))) {
                return validationError(*refusal);
            }
        }
        // The first validation of a loaded sales order names the order as its invoice.
        const bool fromOrder = request.invoice && request.invoice == request.salesOrder;
        // No invoice named, or the order named in its place, starts a new draft. Any other id must
        // be known; the pointer is null only for an id that was looked up and not found.
        Invoice *invoice = request.invoice && !fromOrder ? this->invoice(*request.invoice) : &create(self);
        if (!invoice) {
            return validationError(u"Sales Invoice "_s + *request.invoice + u" does not exist"_s);
        }
        // A booked invoice is closed: pricing it again would change figures that the desk and the
        // reports already rely on.
        if (invoice->submitted) {
            return validationError(u"Sales Invoice "_s + invoice->id + u" is already submitted"_s);
        }
        // The answer and the request are replaced together, since the documents and the reports
        // read lines and totals from the one, and customer, shift and payments from the other.
        invoice->answer = price(request, *invoice);
        invoice->request = request;
        invoice->date = now();
        // Approval is still required until the client repeats the request with requestApproval
        // set; the warning text is sent along in both cases.
        if (approvalWarning) {
            invoice->answer.approval = ApprovalOut{!request.requestApproval, approvalWarning};
        }
        // Validations end here, and so do submissions that still need approval. The draft keeps
        // its new prices but stays open, so the client can submit it again.
        if (!request.isSubmit || invoice->answer.approval.requiresApproval) {
            return answerOf(invoice->answer);
        }
        invoice->submitted = true;
        invoice->localId = request.localId;
        if (deskReturn) {
            desk->recordReturn(*request.returnedInvoiceId, returnedLines(request));
        }
        // A sale made from an order reaches the desk twice, once to bill the order and once as a
        // sale of its own. A return is not recorded as a sale.
        if (desk && request.salesOrder) {
            desk->billOrder(*request.salesOrder, deskInvoice(request, invoice->answer));
        }
        if (desk && !request.isReturn) {
            desk->recordSale(deskInvoice(request, invoice->answer));
        }
        // A warning that is set at this point means that approval was requested, since the
        // submission would have ended above otherwise.
        submitted.append(submission(*invoice, approvalWarning.has_value()));
        const FakeResponse answer = answerOf(invoice->answer);
        // The sale is booked before its answer is dropped. Sent again with the same local id, it
        // gets the stored answer.
        return std::exchange(dropNextSubmissionAnswer, false) ? answer.dropped() : answer;
    }
};

FakeDraftInvoices::FakeDraftInvoices()
    : m_state(std::make_shared<State>())
{
}

void FakeDraftInvoices::install(FakeSite &site)
{
    {
        const std::scoped_lock lock(m_state->mutex);
        m_state->site = &site;
    }
    site.addEndpoint("POST", DraftInvoicePath,
                     [state = m_state](const RecordedRequest &request) { return state->handle(state, request); });
    // One handler serves both paths; the captured flag tells which one it is.
    for (const bool apply : {true, false}) {
        site.addEndpoint("POST", apply ? ApplyOfferPath : UnapplyOfferPath,
                         [state = m_state, apply](const RecordedRequest &request) { return state->switchOffer(request, apply); });
    }
}

// Separate from install(), so a site takes uploads only when asked to. install() is still needed
// first, as booking an upload creates invoices on the site.
void FakeDraftInvoices::installUploads(FakeSite &site)
{
    site.addEndpoint("POST", posEndpointPath(u"sync_transactions"_s),
                     [state = m_state](const RecordedRequest &request) { return state->upload(state, request); });
}

// Counts from the next pricing on; invoices keep the answer they were last given until they are
// sent again.
void FakeDraftInvoices::setPricing(const DraftInvoicePricing &pricing)
{
    const std::scoped_lock lock(m_state->mutex);
    m_state->pricing = pricing;
}

void FakeDraftInvoices::setGivenItemOffer(const std::optional<GivenItemOffer> &offer)
{
    const std::scoped_lock lock(m_state->mutex);
    m_state->givenItem = offer;
}

void FakeDraftInvoices::setApprovalWarning(const std::optional<QString> &warning)
{
    const std::scoped_lock lock(m_state->mutex);
    m_state->approvalWarning = warning;
}

void FakeDraftInvoices::setInvoiceDesk(const FakeInvoiceDesk &desk)
{
    const std::scoped_lock lock(m_state->mutex);
    m_state->desk = desk;
}

void FakeDraftInvoices::setNames(const FakeDocumentNames &names)
{
    const std::scoped_lock lock(m_state->mutex);
    m_state->names = names;
}

// Waits for the next submission that is not a repeat; plain validations leave it set.
void FakeDraftInvoices::failNextSubmission()
{
    const std::scoped_lock lock(m_state->mutex);
    m_state->failNextSubmission = true;
}

void FakeDraftInvoices::dropNextSubmissionAnswer()
{
    const std::scoped_lock lock(m_state->mutex);
    m_state->dropNextSubmissionAnswer = true;
}

// In order of creation, with drafts and sales handed over as orders included.
QStringList FakeDraftInvoices::invoiceIds() const
{
    const std::scoped_lock lock(m_state->mutex);
    QStringList ids;
    for (const auto &invoice : std::as_const(m_state->invoices)) {
        ids.append(invoice.id);
    }
    return ids;
}

// In order of booking; after a load, in the order of the saved invoices.
QList<SubmittedDraftInvoice> FakeDraftInvoices::submitted() const
{
    const std::scoped_lock lock(m_state->mutex);
    return m_state->submitted;
}

QMap<QString, int> FakeDraftInvoices::submissionCounts() const
{
    const std::scoped_lock lock(m_state->mutex);
    return m_state->submissionCounts;
}

// Money per payment method for one shift. A sale of 95 paid with 100 in cash adds 95 to Cash, and
// a cash refund of 20 then leaves 75.
QMap<QString, double> FakeDraftInvoices::takings(const QString &shiftId) const
{
    const std::scoped_lock lock(m_state->mutex);
    QMap<QString, double> taken;
    for (const State::Invoice *invoice : m_state->booked()) {
        if (invoice->request.openShift != shiftId) {
            continue;
        }
        // A return's refunds leave the till.
        const double sign = invoice->request.isReturn ? -1 : 1;
        for (const ValidateTransactionPaymentIn &payment : invoice->request.payments) {
            taken[payment.paymentMethod] += sign * std::abs(payment.paidAmount);
        }
        // Change is taken out of Cash whichever method paid. The line also creates the Cash entry,
        // so a shift with a booked invoice lists it even at 0.
        taken[u"Cash"_s] -= State::changeGiven(invoice->request);
    }
    return taken;
}

// Returned lines have negative quantities, so 3 sold and 1 returned make 2. The priced lines are
// counted, gifts included.
double FakeDraftInvoices::sold(const QString &itemCode) const
{
    const std::scoped_lock lock(m_state->mutex);
    double sold = 0;
    for (const State::Invoice *invoice : m_state->booked()) {
        for (const DraftInvoiceItemOut &line : invoice->answer.items) {
            if (line.id == itemCode) {
                sold += line.quantity;
            }
        }
    }
    return sold;
}

// What is left of a return counts against what the customer owes: 40 open on sales and 15 open on
// a return make 25. The result does not go below 0.
double FakeDraftInvoices::unpaid(const QString &customerId) const
{
    const std::scoped_lock lock(m_state->mutex);
    double unpaid = 0;
    for (const State::Invoice *invoice : m_state->booked()) {
        if (invoice->request.customer != customerId) {
            continue;
        }
        const double left = m_state->leftToPay(*invoice);
        unpaid += invoice->request.isReturn ? -left : left;
    }
    return std::max(0.0, money(unpaid));
}

QList<FakeAccountDocument> FakeDraftInvoices::accountDocuments() const
{
    const std::scoped_lock lock(m_state->mutex);
    QList<FakeAccountDocument> documents;
    for (const State::Invoice *invoice : m_state->booked()) {
        const double sign = invoice->request.isReturn ? -1 : 1;
        const QDate posted = QDate::fromString(invoice->date.left(10), Qt::ISODate);
        // An unset due date, or one that is not an ISO date, falls back to the posting date.
        const auto due = invoice->request.dueDate ? QDate::fromString(*invoice->request.dueDate, Qt::ISODate) : QDate();
        documents.append({.id = invoice->id,
                          .customer = invoice->request.customer,
                          .posted = invoice->date,
                          .dueDate = due.isValid() ? due : posted,
                          .grandTotal = invoice->answer.grandTotal,
                          .paidAtTill = sign * State::paidAtTill(*invoice)});
    }
    return documents;
}

// Called for each invoice whose remainder is computed, with the mutex held, so it must not use
// this object's own methods that lock.
void FakeDraftInvoices::setSettlements(std::function<double(const QString &invoiceId)> settled)
{
    const std::scoped_lock lock(m_state->mutex);
    m_state->settled = std::move(settled);
}

// Both callbacks hold the shared state, so they work after this object is gone. The keys that the
// first writes and the second reads must stay the same.
void FakeDraftInvoices::keepIn(FakeSiteState &state)
{
    const std::shared_ptr<State> desk = m_state;
    state.keep(
        u"invoices"_s,
        [desk] {
            using namespace FakeStateJson;
            const std::scoped_lock lock(desk->mutex);
            QJsonArray invoices;
            for (const State::Invoice &invoice : std::as_const(desk->invoices)) {
                // An invoice without a local id is saved with null, so that loading can tell it
                // from one whose local id is an empty text.
                invoices.append(QJsonObject{{u"id"_s, invoice.id},
                                            {u"answer"_s, object(invoice.answer)},
                                            {u"submitted"_s, invoice.submitted},
                                            {u"local_id"_s, invoice.localId ? QJsonValue(*invoice.localId) : QJsonValue()},
                                            {u"next_row"_s, invoice.nextRow},
                                            {u"offer_applied"_s, invoice.offerApplied},
                                            {u"request"_s, object(invoice.request)},
                                            {u"date"_s, invoice.date}});
            }
            return QJsonValue(invoices);
        },
        [desk](const QJsonValue &saved) {
            using namespace FakeStateJson;
            // The list is built in full before the lock is taken, so a record that throws leaves
            // the present invoices as they were.
            QList<State::Invoice> invoices;
            for (const QJsonValue &value : saved.toArray()) {
                const QJsonObject json = value.toObject();
                if (!json.value(u"id"_s).isString()) {
                    throw std::invalid_argument("an invoice without its id");
                }
                const QJsonValue localId = json.value(u"local_id"_s);
                invoices.append({.id = json.value(u"id"_s).toString(),
                                 .answer = model<DraftInvoiceOut>(json.value(u"answer"_s)),
                                 .submitted = json.value(u"submitted"_s).toBool(),
                                 .localId = localId.isString() ? std::optional(localId.toString()) : std::nullopt,
                                 .nextRow = json.value(u"next_row"_s).toInt(1),
                                 .offerApplied = json.value(u"offer_applied"_s).toBool(),
                                 .request = model<ValidateTransactionIn>(json.value(u"request"_s)),
                                 .date = json.value(u"date"_s).toString()});
            }
            const std::scoped_lock lock(desk->mutex);
            desk->invoices = invoices;
            // This list is not saved but rebuilt from the booked invoices. Whether a sale went for
            // approval is not in the saved data, so it reads false after a load.
            desk->submitted.clear();
            for (const State::Invoice &invoice : std::as_const(desk->invoices)) {
                // Loaded invoices do not pass through create(), so their document endpoints are
                // registered here; this needs the site set by install().
                desk->serveDocuments(desk, invoice.id);
                if (invoice.submitted) {
                    desk->submitted.append(State::submission(invoice, false));
                    // The counts are not saved either; each booked invoice adds one for its local
                    // id.
                    ++desk->submissionCounts[invoice.localId.value_or(QString())];
                }
            }
        });
}

// Used both for the link in an answer and for the endpoint behind it, as are the two paths below,
// so a change here keeps the two in step.
QString FakeDraftInvoices::pdfPath(const QString &invoiceId)
{
    return u"/files/"_s + invoiceId + u".pdf"_s;
}

QString FakeDraftInvoices::deliveryNotePath(const QString &invoiceId)
{
    return u"/files/"_s + invoiceId + u"_delivery_note.pdf"_s;
}

QString FakeDraftInvoices::pickSlipPath(const QString &invoiceId)
{
    return u"/files/"_s + invoiceId + u"_pick_slip.pdf"_s;
}
