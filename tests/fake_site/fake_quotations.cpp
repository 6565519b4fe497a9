/*
 * Answers the quotation endpoints from memory: a validation prices the sent lines into a draft, a
 * submission copies that draft into the stored quotations, and the search and details read only
 * the stored ones. The handlers share one State, which they keep alive and which one mutex guards.
 * A submitted draft stays in its list, flagged, beside its stored copy. PDF and workbook endpoints
 * are registered for each quotation when it is priced, added or restored, which needs the site set
 * by install(); quotations stored earlier get theirs during install().
 */
#include "fake_quotations.h"

#include "fake_site_state.h"
#include "fake_state_json.h"

#include "api/json/json_model.h"
#include "api/json/json_reader.h"

#include <QBuffer>
#include <QJsonDocument>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <algorithm>
#include <cmath>
#include <expected>
#include <mutex>
#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

namespace
{
const QString Currency = u"SAR"_s;
// Days from a quotation's date to its valid-till date: one dated 2024-01-01 runs till 2024-01-31.
// The PDF, the listing and the details all add it to the stored date, so they agree.
constexpr int ValidDays = 30;

// Rounds to two decimals, halves away from zero: 0.125 becomes 0.13 and -0.125 becomes -0.13.
double money(double amount)
{
    return std::round(amount * 100) / 100;
}

QString path(const QString &name)
{
    return u"/api/method/vexa_pos.api."_s + name;
}

// The refusal for an unreadable body, a bad CSV file, an unknown draft or one already submitted.
// Only details() answers differently, with a 404.
FakeResponse validationError(const QString &message)
{
    return FakeResponse::applicationError(417, u"ValidationError"_s, message);
}

// Writes the model to JSON text and parses it back, because the envelope is given a plain JSON
// object.
template<typename Model>
FakeResponse answerOf(const Model &model)
{
    return FakeResponse::envelope(QJsonDocument::fromJson(writeJsonModel(model).toJson()).object());
}

// Call it inside a try block, as the handlers do: they turn a std::exception from here into a 417
// answer. They also call it before locking, so a bad body never touches the shared state.
template<typename Model>
Model readBody(const RecordedRequest &request)
{
    return readJsonModel<Model>(parseJsonObject(request.body));
}

/// A workbook with one sheet: a header row, then one row per line (item, quantity, rate).
QByteArray spreadsheet(const QString &title, const QList<QuotationItemOut> &lines)
{
    // Inline strings keep the text in the sheet itself, so the package needs no shared strings
    // part. Escaping keeps the XML well formed when a title or item code holds "<" or "&".
    const auto cell = [](const QString &text) -> QString {
        return u"<c t=\"inlineStr\"><is><t>"_s + text.toHtmlEscaped() + u"</t></is></c>"_s;
    };
    // Row 1 holds the title alone and row 2 the column names, so the quotation's lines start at
    // row 3.
    QString rows = u"<row>"_s + cell(title) + u"</row><row>"_s + cell(u"Item"_s) + cell(u"Quantity"_s)
        + cell(u"Rate"_s) + u"</row>"_s;
    for (const QuotationItemOut &line : lines) {
        // The numbers go in as plain values, not text, so a reader sees them as numbers. arg()
        // works on the second literal only, before the strings are joined, so a "%1" within an
        // item code stays as it is.
        rows += u"<row>"_s + cell(line.id) + u"<c><v>%1</v></c><c><v>%2</v></c></row>"_s.arg(line.quantity).arg(line.rate);
    }
    const QString main = u"http://schemas.openxmlformats.org/spreadsheetml/2006/main"_s;
    const QString relations = u"http://schemas.openxmlformats.org/package/2006/relationships"_s;
    const QString documentRelations = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships"_s;
    // The parts of an .xlsx package refer to each other: the root relationships lead to the
    // workbook, whose sheet "rId1" is resolved by the workbook's own relationships to sheet1.xml.
    // Change a part's name or id in all those places together, the content types included. The
    // sheet takes both its values in one arg() call, so "%2" in the rows is not taken for a
    // placeholder.
    const QList<std::pair<QString, QString>> parts{
        {u"[Content_Types].xml"_s,
         u"<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>"_s},
        {u"_rels/.rels"_s,
         u"<Relationships xmlns=\"%1\"><Relationship Id=\"rId1\" Type=\"%2/officeDocument\" "
         "Target=\"xl/workbook.xml\"/></Relationships>"_s.arg(relations, documentRelations)},
        {u"xl/workbook.xml"_s,
         u"<workbook xmlns=\"%1\" xmlns:r=\"%2\"><sheets><sheet name=\"Quotation\" sheetId=\"1\" r:id=\"rId1\"/>"
         "</sheets></workbook>"_s.arg(main, documentRelations)},
        {u"xl/_rels/workbook.xml.rels"_s,
         u"<Relationships xmlns=\"%1\"><Relationship Id=\"rId1\" Type=\"%2/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/></Relationships>"_s.arg(relations, documentRelations)},
        {u"xl/worksheets/sheet1.xml"_s, u"<worksheet xmlns=\"%1\"><sheetData>%2</sheetData></worksheet>"_s.arg(main, rows)},
    };
    // Declared before the zip, which writes into it, so that it is destroyed after it.
    QBuffer buffer;
    QuaZip zip(&buffer);
    // qFatal() ends the process, so a failure to build the workbook stops the run instead of
    // serving a broken file.
    if (!zip.open(QuaZip::mdCreate)) {
        qFatal("cannot create a quotation spreadsheet");
    }
    for (const auto &[name, content] : parts) {
        QuaZipFile file(&zip);
        // The declaration promises UTF-8, so the content has to be encoded as that.
        const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n" + content.toUtf8();
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || file.write(bytes) != bytes.size()) {
            qFatal("cannot write a quotation spreadsheet");
        }
        // A zip takes one entry at a time: this part has to be finished before the next one is
        // opened.
        file.close();
    }
    // Closing writes the zip's central directory. The buffer is read only afterwards, as without
    // that directory the bytes are no readable archive.
    zip.close();
    return buffer.data();
}

// The total before any discount on the whole quotation. It adds the unrounded products and rounds
// once at the end; an empty list gives 0.
double linesTotal(const QList<QuotationItemOut> &lines)
{
    double total = 0;
    for (const QuotationItemOut &line : lines) {
        total += line.quantity * line.rate;
    }
    return money(total);
}

/// One line of an uploaded CSV file.
struct CsvLine {
    // Trimmed and not empty when it comes from readCsv().
    QString itemCode;
    // May be a fraction; readCsv() refuses 0 and negative numbers.
    double quantity = 0;
};

/// The lines of "item_code,qty" rows (a first row naming the columns is skipped), or what is wrong.
std::expected<QList<CsvLine>, QString> readCsv(const QString &base64)
{
    // By default Qt skips characters that are not Base64. The flag turns them into an error, so a
    // damaged upload is refused rather than read as something else.
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::unexpected(u"The CSV file is not valid Base64"_s);
    }
    // Stays empty for an empty file or one with only the naming row, which is no error.
    QList<CsvLine> lines;
    const QStringList rows = QString::fromUtf8(*decoded).split(u'\n');
    // Counts by index because only the first row may name the columns, and because skipped blank
    // rows still have to count in the row number of an error.
    for (qsizetype row = 0; row < rows.size(); ++row) {
        // Also removes the carriage return that Windows line ends leave after the split.
        const QString text = rows[row].trimmed();
        if (text.isEmpty() || (row == 0 && text.startsWith(u"item_code"))) {
            continue;
        }
        const QStringList fields = text.split(u',');
        bool valid = fields.size() == 2 && !fields[0].trimmed().isEmpty();
        const double quantity = valid ? fields[1].trimmed().toDouble(&valid) : 0;
        if (!valid || quantity <= 0) {
            // Rows are reported from 1: in "item_code,qty" followed by "A,0" the fault is named as
            // row 2. The first bad row ends the reading, and no lines are returned.
            return std::unexpected(u"Row %1 of the CSV file is not \"item_code,qty\""_s.arg(row + 1));
        }
        lines.append({fields[0].trimmed(), quantity});
    }
    return lines;
}
} // namespace

// What the endpoints and the public methods share. document(), validate(), submit(),
// switchOffer(), search() and details() lock the mutex themselves; the other methods that read or
// change the state expect the caller to hold it. The mutex is not recursive, so none of those six
// may be called with it held.
struct FakeQuotations::State {
    // A quotation as last validated. A revision replaces the customer and the answer but keeps the
    // id, the offer switch and the row counter.
    struct Draft {
        QString id;
        CustomerOut customer;
        QuotationTransactionOut answer;
        // Decides whether the next pricing adds the given item's line. Switching it leaves the
        // answer already priced as it is.
        bool offerApplied = true;
        // Once set, both validate() and submit() refuse the draft.
        bool submitted = false;
        // The number in the next row id. It only grows over the revisions, so a number taken once
        // is not handed out again for another line.
        int nextRow = 1;
    };

    std::mutex mutex;
    // Lets serveDocuments() hand shared ownership to its handlers. It is weak because a shared
    // pointer to itself would keep the state alive forever.
    std::weak_ptr<State> self;
    // Not owned, and null until install().
    FakeSite *site = nullptr;
    QList<FakeStoredQuotation> stored;
    QList<CustomerOut> customers;
    // Asked when `customers` lacks an id. It runs with the mutex held, so it must not call back
    // into this object's public methods, which would wait for that same mutex.
    std::function<std::optional<CustomerOut>(const QString &)> customerLookup;
    FakeDocumentNames names;
    QuotationPricing pricing;
    // While set, every priced draft lists this offer, and drafts with the offer applied also get
    // its free line.
    std::optional<GivenItemOffer> givenItem;
    bool reverseLines = false;
    // Used up by the next validation that succeeds; a refused one leaves it waiting.
    std::chrono::milliseconds nextDelay{0};
    // In order of creation, submitted ones included. Its size gives the next draft's id.
    QList<Draft> drafts;
    // Each body that could be read, also when the validation was then refused.
    QList<QuotationTransactionIn> validations;
    // Counted by the id as sent, so refused submissions and unknown ids are in it too.
    QMap<QString, int> submissionCounts;

    // Null for an unknown id. The result points into the list, so use it only while the lock is
    // held and not after another draft has been appended.
    Draft *draft(const QString &id)
    {
        const auto found = std::ranges::find(drafts, id, &Draft::id);
        return found == drafts.end() ? nullptr : &*found;
    }

    /// The totals below a quotation's lines: the lines, the discount on the whole, then the net and the VAT
    /// included in the grand total, as the drafts are priced.
    QList<std::pair<QString, QString>> totalsFigures(double itemsTotal, double discount) const
    {
        const double grandTotal = money(itemsTotal - discount);
        QList<std::pair<QString, QString>> figures{{u"Items total"_s, FakeDocument::amount(itemsTotal)},
                                                   {u"Invoice discount"_s, FakeDocument::amount(discount)}};
        // The tax is already inside the grand total, so it is taken out, not added: 230 with 15 %
        // included gives 230 * 15 / 115 = 30 of tax and a net of 200.
        const double tax = pricing.includedTaxId.isEmpty()
            ? 0
            : money(grandTotal * pricing.includedTaxPercent / (100 + pricing.includedTaxPercent));
        figures.append({u"Net"_s, FakeDocument::amount(money(grandTotal - tax))});
        if (!pricing.includedTaxId.isEmpty()) {
            figures.append({pricing.includedTaxId, FakeDocument::amount(tax)});
        }
        figures.append({u"Grand total"_s, FakeDocument::amount(grandTotal)});
        return figures;
    }

    /// The quotation as its PDF shows it: the stored one, else the draft.
    FakeDocument document(const QString &id)
    {
        const std::scoped_lock lock(mutex);
        FakeDocument pdf{.kind = u"Quotation"_s,
                         .number = id,
                         .columns = {u"Item"_s, u"Quantity"_s, u"Unit"_s, u"Rate"_s, u"Discount"_s, u"Amount"_s}};
        // Shared by both branches below, which first assign `facts` anew; calling it before that
        // would lose the customer's rows.
        const auto customerFacts = [&pdf](const CustomerOut &customer) {
            pdf.facts.append({u"Customer"_s, customer.title + u" ("_s + customer.id + u')'});
            pdf.facts.append({u"Mobile"_s, customer.phone.value_or(QString())});
            if (customer.zatcaConfig && customer.zatcaConfig->vat) {
                pdf.facts.append({u"VAT number"_s, *customer.zatcaConfig->vat});
            }
        };
        // The stored quotations come first, since a submitted one is in both lists and should show
        // its stored date and lines.
        if (const auto kept = std::ranges::find(stored, id, &FakeStoredQuotation::id); kept != stored.end()) {
            pdf.facts = {{u"Date"_s, kept->date.toString(Qt::ISODate)},
                         {u"Valid till"_s, kept->date.addDays(ValidDays).toString(Qt::ISODate)}};
            customerFacts(kept->customer);
            for (const QuotationItemOut &line : kept->lines) {
                pdf.rows.append({names.itemText(line.id), QString::number(line.quantity), line.uom,
                                 FakeDocument::amount(line.priceListRate),
                                 FakeDocument::amount(line.discountAmount * line.quantity),
                                 FakeDocument::amount(money(line.quantity * line.rate))});
            }
            // A stored quotation keeps only the discount's percentage, so the amount is worked out
            // again: 15 % of 200 gives 30.
            const double total = linesTotal(kept->lines);
            pdf.figures = totalsFigures(total, money(total * kept->discountPercent / 100));
            return pdf;
        }
        const Draft *found = draft(id);
        // A draft keeps no date, so its PDF shows the day on which it is made and no valid-till
        // date.
        pdf.facts = {{u"Date"_s, QDate::currentDate().toString(Qt::ISODate)}};
        customerFacts(found->customer);
        for (const QuotationTransactionItemOut &line : found->answer.items) {
            pdf.rows.append({names.itemText(line.itemCode), QString::number(line.quantity), line.unitOfMeasurement,
                             FakeDocument::amount(line.priceListRate),
                             FakeDocument::amount(line.discountAmount * line.quantity),
                             FakeDocument::amount(money(line.quantity * line.rate))});
        }
        pdf.figures = totalsFigures(found->answer.itemsTotal, found->answer.discountAmount);
        return pdf;
    }

    // Registers the two downloads; the caller holds the mutex. The PDF handler asks document()
    // later and so shows the state of that moment, while the workbook is built here and its bytes
    // stay fixed. Call it again whenever the lines change.
    void serveDocuments(const QString &id, const QList<QuotationItemOut> &lines)
    {
        // Before install() there is nowhere to register; install() makes up for the stored
        // quotations.
        if (!site) {
            return;
        }
        // The handler holds a shared pointer to the state, so it can still answer after the
        // FakeQuotations object is gone.
        site->addEndpoint("GET", pdfPath(id), [self = self.lock(), id](const RecordedRequest &request) {
            return self->site->document(u"Quotation "_s + id, [&] { return self->document(id); }, request);
        });
        const QByteArray workbook = spreadsheet(u"Quotation "_s + id, lines);
        site->addEndpoint("GET", excelPath(id), [workbook](const RecordedRequest &) {
            return FakeResponse{.body = workbook,
                                .contentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"};
        });
    }

    /// A draft's documents, its lines as priced.
    void serveDocuments(const Draft &draft)
    {
        // Only the fields that spreadsheet() reads are filled; the PDF takes its lines from the
        // draft itself.
        QList<QuotationItemOut> lines;
        for (const auto &line : draft.answer.items) {
            lines.append(QuotationItemOut{.id = line.itemCode, .rate = line.rate, .quantity = line.quantity});
        }
        serveDocuments(draft.id, lines);
    }

    // Tries the set customers, then the lookup, and last makes up an individual whose title is the
    // id. An unknown customer therefore never makes a validation fail.
    CustomerOut customerOf(const QString &id) const
    {
        const auto found = std::ranges::find(customers, id, &CustomerOut::id);
        if (found != customers.end()) {
            return *found;
        }
        // The lookup is tested first because calling an empty std::function throws.
        if (auto known = customerLookup ? customerLookup(id) : std::nullopt) {
            return *std::move(known);
        }
        CustomerOut customer;
        customer.id = id;
        customer.title = id;
        customer.customerType = TitledItem{u"Individual"_s, u"Individual"_s};
        return customer;
    }

    /// A line at `rate` a unit less `discount` a unit: its "rate" is what a unit is charged, as in the
    /// sales answers.
    QuotationTransactionItemOut pricedLine(const QString &itemCode, double quantity, double rate, double discount,
                                           const QString &unit, Draft &draft) const
    {
        QuotationTransactionItemOut line;
        // This counter is why the draft is taken by non-const reference: QTN-1001 with nextRow 3
        // gives "QTN-1001-R3" and moves on to 4.
        line.rowId = draft.id + u"-R"_s + QString::number(draft.nextRow++);
        line.itemCode = itemCode;
        line.quantity = quantity;
        line.unitOfMeasurement = unit;
        line.priceListRate = rate;
        line.rate = rate - discount;
        line.discountAmount = discount;
        // Derived from the amount: 10 off a rate of 100 charges 90 and gives 10 %. A free line has
        // rate 0, which must not be divided by.
        line.discountPercentage = rate > 0 ? discount / rate * 100 : 0;
        line.rateWithMargin = rate;
        line.maxDiscountPercent = pricing.maxItemDiscountPercent;
        line.marginType = u"Percentage"_s;
        return line;
    }

    // Describes the offer whether or not it is applied, so that a client can show it and switch it
    // on; only the status differs.
    OfferOut offerOf(const GivenItemOffer &given, bool applied) const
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

    // Builds the whole answer anew from the request: the sent lines, the CSV lines and the given
    // line, then their order and numbers, then the totals. Of the draft it changes only the row
    // counter; the caller stores the result. The caller holds the mutex.
    QuotationTransactionOut price(const QuotationTransactionIn &request, const QList<CsvLine> &csvLines, Draft &draft) const
    {
        QuotationTransactionOut answer;
        answer.quotationId = draft.id;
        // The limits are only reported to the client; the discount below is not cut down to them.
        answer.maxGrandTotalDiscountAmount = pricing.maxGrandTotalDiscountAmount;
        answer.maxGrandTotalDiscountPercent = pricing.maxGrandTotalDiscountPercent;
        answer.additionalDiscountType = u"Grand Total"_s;
        answer.currency = TitledItem{request.currency, request.currency};
        QList<QuotationTransactionItemOut> lines;
        for (const QuotationTransactionItemIn &sent : request.items) {
            // Given lines are the server's own: they are made again below.
            if (sent.isGivenItem) {
                continue;
            }
            auto line = pricedLine(sent.itemCode, sent.quantity, sent.rate, sent.discountAmount, sent.uom, draft);
            // A line sent back with a row id of this draft keeps it, so a client can follow its
            // lines from one validation to the next. An id of another form gives way to the new
            // one made by pricedLine().
            if (sent.rowId && sent.rowId->startsWith(draft.id + u"-R"_s)) {
                line.rowId = *sent.rowId;
            }
            line.appliedOffers = sent.appliedOffers;
            line.discountedQuantityFrom = sent.discountedQuantityFrom;
            lines.append(line);
        }
        for (const CsvLine &csv : csvLines) {
            // A CSV row brings no price: its rate comes from the pricing, or is 10 for an item
            // without one, and it gets no discount.
            lines.append(pricedLine(csv.itemCode, csv.quantity, pricing.itemRates.value(csv.itemCode, 10), 0, u"Unit"_s,
                                    draft));
        }
        if (givenItem) {
            // Listed even when switched off. It has to be appended before the line below, which
            // takes its copy of the offer from the end of this list.
            answer.offers.append(offerOf(*givenItem, draft.offerApplied));
            if (draft.offerApplied) {
                auto line = pricedLine(givenItem->itemCode, givenItem->quantity, 0, 0, givenItem->unit, draft);
                // Named after the offer instead of the counter, so the free line has the same row
                // id in each revision.
                line.rowId = draft.id + u"-"_s + givenItem->name;
                line.isGivenItem = true;
                line.appliedOffers = {givenItem->name};
                line.offers = {answer.offers.constLast()};
                lines.append(line);
            }
        }
        // Has to come before the numbering, so that idx still runs from 1 upwards in the order
        // answered.
        if (reverseLines) {
            std::ranges::reverse(lines);
        }
        double itemsTotal = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            lines[i].idx = i + 1;
            // Each line is rounded before it is added: three lines of 0.5 at 0.25 count 0.13 each
            // and make 0.39.
            itemsTotal += money(lines[i].quantity * lines[i].rate);
            answer.totalQuantity += lines[i].quantity;
        }
        answer.items = lines;
        answer.itemsTotal = money(itemsTotal);
        // An amount above 0 wins over the percentage. On a total of 200, 10 % alone takes off 20,
        // while an amount of 30 sent with 10 % takes off 30.
        const double discount = request.grandTotalDiscountValue > 0
            ? request.grandTotalDiscountValue
            : money(answer.itemsTotal * request.grandTotalDiscountPercentage / 100);
        answer.discountAmount = discount;
        // Worked back from the amount, so it also holds when an amount was sent: 30 of 200 gives
        // 15. A submission stores this percentage and not the amount. An empty quotation gets 0
        // instead of a division by zero.
        answer.additionalDiscountPercent = answer.itemsTotal > 0 ? discount / answer.itemsTotal * 100 : 0;
        answer.grandTotal = money(answer.itemsTotal - discount);
        // Stays the grand total unless a tax is included; then the tax is taken out of it: 115
        // with 15 % gives 15 of tax and 100 net.
        answer.netTotal = answer.grandTotal;
        if (!pricing.includedTaxId.isEmpty()) {
            const double tax =
                money(answer.grandTotal * pricing.includedTaxPercent / (100 + pricing.includedTaxPercent));
            answer.taxes = {DraftQuotationTaxOut{pricing.includedTaxId, tax}};
            answer.netTotal = money(answer.grandTotal - tax);
        }
        answer.pdf = QUrl(pdfPath(draft.id));
        answer.excel = QUrl(excelPath(draft.id));
        return answer;
    }

    // Without a quotation id it starts a draft, with one it prices that draft again from the lines
    // sent now. All checks come before the first change to the drafts, so a refused request
    // neither creates nor alters one.
    FakeResponse validate(const RecordedRequest &http)
    {
        QuotationTransactionIn request;
        try {
            request = readBody<QuotationTransactionIn>(http);
        } catch (const std::exception &error) {
            return validationError(QString::fromUtf8(error.what()));
        }
        const std::scoped_lock lock(mutex);
        // Recorded before the checks, so validations() also shows the requests refused below.
        validations.append(request);
        QList<CsvLine> csvLines;
        if (request.csvFile) {
            auto read = readCsv(*request.csvFile);
            if (!read) {
                return validationError(read.error());
            }
            csvLines = *std::move(read);
        }
        // Null has two meanings here, no id sent or an unknown id; the check below tells them
        // apart, so that a wrong id does not start a new draft.
        Draft *revised = request.quotationId ? draft(*request.quotationId) : nullptr;
        if (request.quotationId && !revised) {
            return validationError(u"Quotation "_s + *request.quotationId + u" does not exist"_s);
        }
        if (revised && revised->submitted) {
            return validationError(u"Quotation "_s + revised->id + u" is already submitted"_s);
        }
        if (!revised) {
            // The first draft is QTN-1001, the second QTN-1002. Submitted drafts stay in the list,
            // so their numbers are not given out again.
            drafts.append(Draft{.id = u"QTN-%1"_s.arg(1001 + drafts.size())});
            revised = &drafts.last();
        }
        revised->customer = customerOf(request.customer);
        // The draft must already have its id, since the row ids and the document paths are made
        // from it; the documents in turn need the answer priced here.
        revised->answer = price(request, csvLines, *revised);
        serveDocuments(*revised);
        const FakeResponse answer = answerOf(revised->answer);
        // Takes the delay and resets it in one step, so that only this answer is held back.
        return answer.delayedBy(std::exchange(nextDelay, std::chrono::milliseconds{0}));
    }

    // Copies the draft as last priced, dated today. The discount on the whole is kept as a
    // percentage, from which the later totals are worked out.
    FakeStoredQuotation storedFrom(const Draft &draft) const
    {
        FakeStoredQuotation quotation{.id = draft.id,
                                      .status = u"Submitted"_s,
                                      .date = QDate::currentDate(),
                                      .customer = draft.customer,
                                      .discountPercent = draft.answer.additionalDiscountPercent};
        for (const QuotationTransactionItemOut &line : draft.answer.items) {
            // The title is looked up once, at submission, and stays with the quotation. The item
            // code stands in when there is no lookup or it gives an empty title.
            const QString title = names.item ? names.item(line.itemCode) : QString();
            quotation.lines.append(QuotationItemOut{.lineId = line.rowId,
                                                    .id = line.itemCode,
                                                    .title = title.isEmpty() ? line.itemCode : title,
                                                    .rate = line.rate,
                                                    .invoiceOfferId = line.appliedOffers,
                                                    .discountAmount = line.discountAmount,
                                                    .discountedQuantityFrom = line.discountedQuantityFrom,
                                                    .isGivenItem = line.isGivenItem,
                                                    .itemId = line.rowId,
                                                    .priceListRate = line.priceListRate,
                                                    .quantity = line.quantity,
                                                    .uom = line.unitOfMeasurement});
        }
        return quotation;
    }

    FakeResponse submit(const RecordedRequest &http)
    {
        SubmitQuotationIn request;
        try {
            request = readBody<SubmitQuotationIn>(http);
        } catch (const std::exception &error) {
            return validationError(QString::fromUtf8(error.what()));
        }
        const std::scoped_lock lock(mutex);
        // Counted before the checks, so a submission sent twice shows as 2 although the second is
        // refused.
        ++submissionCounts[request.quotationId];
        Draft *submitted = draft(request.quotationId);
        if (!submitted) {
            return validationError(u"Quotation "_s + request.quotationId + u" does not exist"_s);
        }
        if (submitted->submitted) {
            return validationError(u"Quotation "_s + submitted->id + u" is already submitted"_s);
        }
        // The draft is flagged, not removed: a second submission is then told that it is already
        // submitted, not that it does not exist, and the numbering of new drafts goes on.
        submitted->submitted = true;
        stored.append(storedFrom(*submitted));
        return answerOf(SubmitQuotationOut{submitted->id, pdfPath(submitted->id), excelPath(submitted->id)});
    }

    /// An offer switched on a quotation draft; another document's offer goes to `others` when given.
    FakeResponse switchOffer(const RecordedRequest &http, bool apply, const FakeSite::Handler &others)
    {
        ApplyOfferInputModel request;
        try {
            request = readBody<ApplyOfferInputModel>(http);
        } catch (const std::exception &error) {
            return validationError(QString::fromUtf8(error.what()));
        }
        {
            // The block ends the lock before `others` runs, so a handler from elsewhere is not
            // called with this mutex held.
            const std::scoped_lock lock(mutex);
            // The request's `invoice` may name a quotation draft; that is how the offers of
            // quotations and of other documents are told apart.
            if (Draft *target = draft(request.invoice)) {
                // Another offer's id on a known draft changes nothing and is still answered with
                // true. The switch itself shows only after the next validation.
                if (givenItem && givenItem->name == request.offerId) {
                    target->offerApplied = apply;
                }
                return FakeResponse::envelope(QJsonValue(true));
            }
        }
        return others ? others(http) : FakeResponse::envelope(QJsonValue(true));
    }

    QuotationOut rowOf(const FakeStoredQuotation &quotation, const QString &posProfile) const
    {
        // Lines of 200 with a 15 % discount on the whole give 200 * 0.85 = 170.
        const double total = money(linesTotal(quotation.lines) * (1 - quotation.discountPercent / 100));
        return QuotationOut{.id = quotation.id,
                            .posProfile = posProfile,
                            .status = TitledItem{quotation.status, quotation.status},
                            .transactionDate = quotation.date.toString(Qt::ISODate),
                            .grandTotal = total,
                            .currency = TitledItem{Currency, Currency},
                            .customer = quotation.customer.id,
                            .customerName = quotation.customer.title,
                            .customerMobile = quotation.customer.phone,
                            .modified = quotation.date.startOfDay(Qt::UTC),
                            .creation = quotation.date.startOfDay(Qt::UTC),
                            .pdf = QUrl(pdfPath(quotation.id)),
                            .excel = QUrl(excelPath(quotation.id)),
                            .validTill = quotation.date.addDays(ValidDays).toString(Qt::ISODate)};
    }

    // In the order stored, matching the search text in the id or the customer's title whatever the
    // case; an empty text matches all. The profile filters nothing and is only copied into the
    // rows. The caller holds the mutex.
    QList<QuotationOut> rows(const QString &posProfile, const QString &search) const
    {
        QList<QuotationOut> result;
        for (const FakeStoredQuotation &quotation : stored) {
            if (search.isEmpty() || quotation.id.contains(search, Qt::CaseInsensitive)
                || quotation.customer.title.contains(search, Qt::CaseInsensitive)) {
                result.append(rowOf(quotation, posProfile));
            }
        }
        return result;
    }

    FakeResponse search(const RecordedRequest &http)
    {
        // A missing or unreadable number becomes 0, so a request without a count gets no rows.
        const int offset = http.queryValue(u"offset"_s).toInt();
        const int count = http.queryValue(u"count"_s).toInt();
        const std::scoped_lock lock(mutex);
        const QList<QuotationOut> all = rows(http.queryValue(u"pos_profile"_s), http.queryValue(u"search"_s));
        // Offset 20 and count 10 on 25 matches answer the last 5; an offset past the end answers
        // an empty list.
        return answerOf(SearchQuotationsOut{all.mid(offset, count)});
    }

    FakeResponse details(const RecordedRequest &http)
    {
        const QString id = http.queryValue(u"quotation_id"_s);
        const std::scoped_lock lock(mutex);
        // Looks only among the stored quotations, so a draft not yet submitted is answered with a
        // 404.
        const auto found = std::ranges::find(stored, id, &FakeStoredQuotation::id);
        if (found == stored.end()) {
            return FakeResponse::applicationError(404, u"DoesNotExistError"_s, u"Quotation "_s + id + u" not found"_s);
        }
        // The total before the discount, from which both amounts below are taken: 200 at 15 %
        // gives a grand total of 170 and a discount of 30.
        const double total = linesTotal(found->lines);
        return answerOf(QuotationDetailsOut{
            .id = found->id,
            .hasOffer = std::ranges::any_of(found->lines, &QuotationItemOut::isGivenItem),
            .currency = TitledItem{Currency, Currency},
            .transactionDate = found->date.startOfDay(Qt::UTC),
            .validTill = found->date.addDays(ValidDays).startOfDay(Qt::UTC),
            .grandTotal = money(total * (1 - found->discountPercent / 100)),
            .additionalDiscountPercentage = found->discountPercent,
            .discountAmount = money(total * found->discountPercent / 100),
            .customer = found->customer,
            .items = found->lines,
        });
    }
};

FakeQuotations::FakeQuotations()
    : m_state(std::make_shared<State>())
{
    // Can be set only here, once the shared pointer exists; serveDocuments() depends on it.
    m_state->self = m_state;
}

void FakeQuotations::install(FakeSite &site)
{
    // The handlers capture this copy, so the state lives as long as one of them does.
    const auto state = m_state;
    {
        const std::scoped_lock lock(state->mutex);
        state->site = &site;
        // Makes up for quotations added before there was a site to serve their documents.
        for (const FakeStoredQuotation &quotation : std::as_const(state->stored)) {
            state->serveDocuments(quotation.id, quotation.lines);
        }
    }
    site.addEndpoint("GET", path(u"search_quotations"_s), [state](const RecordedRequest &request) {
        return state->search(request);
    });
    site.addEndpoint("GET", path(u"get_quotation_details"_s), [state](const RecordedRequest &request) {
        return state->details(request);
    });
    site.addEndpoint("POST", path(u"validate_quotation"_s), [state](const RecordedRequest &request) {
        return state->validate(request);
    });
    site.addEndpoint("POST", path(u"submit_quotation"_s), [state](const RecordedRequest &request) {
        return state->submit(request);
    });
    // The offers of other documents stay with the endpoints installed before.
    for (const bool apply : {true, false}) {
        const QString endpoint = path(apply ? u"apply_offer"_s : u"unapply_offer"_s);
        // The capture is evaluated before addEndpoint() runs, so `others` is the handler installed
        // earlier and not this new one.
        site.addEndpoint("POST", endpoint, [state, apply, others = site.endpoint("POST", endpoint)](const RecordedRequest &request) {
            return state->switchOffer(request, apply, others);
        });
    }
    site.addEndpoint("GET", path(u"download_quotation_items_template"_s), [](const RecordedRequest &) {
        return FakeResponse{.body = templateCsv(),
                            .contentType = "text/csv",
                            .headers = {{"Content-Disposition", "attachment; filename=\"quotation_template.csv\""}}};
    });
}

// Works before and after install(): without a site the documents are left for install() to serve.
void FakeQuotations::addStoredQuotation(const FakeStoredQuotation &quotation)
{
    const std::scoped_lock lock(m_state->mutex);
    m_state->stored.append(quotation);
    m_state->serveDocuments(quotation.id, quotation.lines);
}

// Counts from the next validation on; drafts already priced keep the customer copied into them.
void FakeQuotations::setCustomers(const QList<CustomerOut> &customers)
{
    const std::scoped_lock lock(m_state->mutex);
    m_state->customers = customers;
}

void FakeQuotations::setCustomerLookup(std::function<std::optional<CustomerOut>(const QString &id)> lookup)
{
    const std::scoped_lock lock(m_state->mutex);
    m_state->customerLookup = std::move(lookup);
}

// PDFs use the new names from their next request, but the item titles of quotations already
// submitted stay.
void FakeQuotations::setNames(const FakeDocumentNames &names)
{
    const std::scoped_lock lock(m_state->mutex);
    m_state->names = names;
}

// Hands over one function that saves the drafts and stored quotations and one that restores them.
// Pricing, offer, names, customers, recorded validations and submission counts are not saved, so
// they have to be set up anew.
void FakeQuotations::keepIn(FakeSiteState &state)
{
    const std::shared_ptr<State> desk = m_state;
    state.keep(
        u"quotations"_s,
        [desk] {
            using namespace FakeStateJson;
            // Held over both lists, so that a submission in between cannot save a draft as
            // submitted without its stored copy.
            const std::scoped_lock lock(desk->mutex);
            QJsonArray drafts;
            for (const State::Draft &draft : std::as_const(desk->drafts)) {
                drafts.append(QJsonObject{{u"id"_s, draft.id},
                                          {u"customer"_s, object(draft.customer)},
                                          {u"answer"_s, object(draft.answer)},
                                          {u"offer_applied"_s, draft.offerApplied},
                                          {u"submitted"_s, draft.submitted},
                                          {u"next_row"_s, draft.nextRow}});
            }
            QJsonArray stored;
            for (const FakeStoredQuotation &quotation : std::as_const(desk->stored)) {
                stored.append(QJsonObject{{u"id"_s, quotation.id},
                                          {u"status"_s, quotation.status},
                                          {u"date"_s, quotation.date.toString(Qt::ISODate)},
                                          {u"customer"_s, object(quotation.customer)},
                                          {u"discount_percent"_s, quotation.discountPercent},
                                          {u"lines"_s, array(quotation.lines)}});
            }
            return QJsonValue(QJsonObject{{u"drafts"_s, drafts}, {u"stored"_s, stored}});
        },
        [desk](const QJsonValue &saved) {
            using namespace FakeStateJson;
            const QJsonObject json = saved.toObject();
            // Everything is read into local lists first, without the lock. An exception on the way
            // leaves the present state untouched.
            QList<State::Draft> drafts;
            for (const QJsonValue &value : json.value(u"drafts"_s).toArray()) {
                const QJsonObject draft = value.toObject();
                drafts.append({.id = draft.value(u"id"_s).toString(),
                               .customer = model<CustomerOut>(draft.value(u"customer"_s)),
                               .answer = model<QuotationTransactionOut>(draft.value(u"answer"_s)),
                               .offerApplied = draft.value(u"offer_applied"_s).toBool(),
                               .submitted = draft.value(u"submitted"_s).toBool(),
                               .nextRow = draft.value(u"next_row"_s).toInt(1)});
            }
            QList<FakeStoredQuotation> stored;
            for (const QJsonValue &value : json.value(u"stored"_s).toArray()) {
                const QJsonObject quotation = value.toObject();
                const QDate date = QDate::fromString(quotation.value(u"date"_s).toString(), Qt::ISODate);
                // The valid-till date and the listing's times are derived from the date, so a
                // quotation without one is refused.
                if (!date.isValid()) {
                    throw std::invalid_argument("a quotation without its date");
                }
                stored.append({.id = quotation.value(u"id"_s).toString(),
                               .status = quotation.value(u"status"_s).toString(),
                               .date = date,
                               .customer = model<CustomerOut>(quotation.value(u"customer"_s)),
                               .discountPercent = quotation.value(u"discount_percent"_s).toDouble(),
                               .lines = list<QuotationItemOut>(quotation.value(u"lines"_s))});
            }
            // Replaces both lists whole; nothing held before is merged in.
            const std::scoped_lock lock(desk->mutex);
            desk->drafts = drafts;
            desk->stored = stored;
            // The saved state holds no endpoints, so the documents are registered again. That
            // needs the site, so restore after install(), which itself makes up only for stored
            // quotations. A submitted quotation is in both lists and is registered twice, its
            // stored lines last.
            for (const State::Draft &draft : std::as_const(desk->drafts)) {
                desk->serveDocuments(draft);
            }
            for (const FakeStoredQuotation &quotation : std::as_const(desk->stored)) {
                desk->serveDocuments(quotation.id, quotation.lines);
            }
        });
}

// Prices change with a draft's next validation, but the included tax shows at once in each PDF
// made afterwards, since its totals read the current pricing.
void FakeQuotations::setPricing(const QuotationPricing &pricing)
{
    const std::scoped_lock lock(m_state->mutex);
    m_state->pricing = pricing;
}

// No value ends the offer. Answers already priced keep their free line until they are validated
// again.
void FakeQuotations::setGivenItemOffer(const std::optional<GivenItemOffer> &offer)
{
    const std::scoped_lock lock(m_state->mutex);
    m_state->givenItem = offer;
}

void FakeQuotations::setReverseLines(bool reverse)
{
    const std::scoped_lock lock(m_state->mutex);
    m_state->reverseLines = reverse;
}

// Holds back a single answer; a second call before that replaces the delay instead of adding to
// it.
void FakeQuotations::delayNextValidation(std::chrono::milliseconds delay)
{
    const std::scoped_lock lock(m_state->mutex);
    m_state->nextDelay = delay;
}

// A copy, which the caller can read without the lock while requests go on arriving.
QList<QuotationTransactionIn> FakeQuotations::validations() const
{
    const std::scoped_lock lock(m_state->mutex);
    return m_state->validations;
}

// Submitted drafts are included, in order of creation.
QStringList FakeQuotations::draftIds() const
{
    const std::scoped_lock lock(m_state->mutex);
    QStringList ids;
    for (const auto &draft : std::as_const(m_state->drafts)) {
        ids.append(draft.id);
    }
    return ids;
}

QMap<QString, int> FakeQuotations::submissionCounts() const
{
    const std::scoped_lock lock(m_state->mutex);
    return m_state->submissionCounts;
}

QList<QuotationOut> FakeQuotations::listed() const
{
    const std::scoped_lock lock(m_state->mutex);
    return m_state->rows(QString(), QString());
}

// Both the endpoint and the address in the answers are made here, which keeps them the same.
QString FakeQuotations::pdfPath(const QString &quotationId)
{
    return u"/files/"_s + quotationId + u".pdf"_s;
}

QString FakeQuotations::excelPath(const QString &quotationId)
{
    return u"/files/"_s + quotationId + u".xlsx"_s;
}

// Starts with the column name that readCsv() skips in a first row, so the template uploaded
// unchanged is accepted and adds no lines.
QByteArray FakeQuotations::templateCsv()
{
    return "item_code,qty\n";
}
