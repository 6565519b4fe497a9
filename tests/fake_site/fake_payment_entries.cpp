/*
 * Books payments against invoices and credit notes and lists what is still open on them. Booking
 * only appends an entry: the outstanding amounts are worked out on each reading by taking the
 * entries' allocations off the documents, which are either demo data or come from the books
 * callback. One mutex guards the data, a second keeps bookings apart from each other. install
 * wraps the listing handlers already on the site, so it belongs after theirs and after setBooks.
 */
#include "fake_payment_entries.h"

#include "fake_site_state.h"

#include "api/json/json_model.h"
#include "pos_v3/models/payment_entry_models.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <mutex>

using namespace Qt::StringLiterals;

namespace
{

// An invoice has positive amounts and a credit note negative ones. The sign decides how it is
// listed, which allocations it accepts and how its document is titled.
struct Document {
    QString id;
    QString customer;
    QString status;
    QDate dueDate;
    double grandTotal = 0;
    /// Before the payment entries' allocations; after them once taken from State::documentsNow().
    double outstanding = 0;
};

// Removes the residue of binary fractions, so that a fully settled document compares equal to 0:
// 0.3 less 0.1 and 0.2 leaves about -0.00000000000000006, which rounds to zero.
double cents(double amount)
{
    return std::round(amount * 100) / 100;
}

/// A booked sale or return as the unpaid-invoice listing shows it: a credit note for a return, overdue
/// once its due date passed unpaid.
Document documentOf(const FakeAccountDocument &booked)
{
    // The order of the cases matters: a return is a credit note whatever else holds, and a sale
    // partly paid at the till stays "Partly Paid" even when its due date has passed. Due today is
    // not yet overdue, and neither is a sale without a valid date.
    return {.id = booked.id,
            .customer = booked.customer,
            .status = booked.grandTotal < 0                          ? u"Credit Note Issued"_s
                : booked.paidAtTill != 0                             ? u"Partly Paid"_s
                : booked.dueDate.isValid() && booked.dueDate < QDate::currentDate() ? u"Overdue"_s
                                                                     : u"Unpaid"_s,
            .dueDate = booked.dueDate,
            .grandTotal = booked.grandTotal,
            .outstanding = booked.leftAtTill()};
}

QList<Document> demoDocuments()
{
    QList<Document> documents{
        {u"ACC-SINV-2024-00101"_s, u"CUST-0001"_s, u"Overdue"_s, {2024, 3, 1}, 150, 150},
        {u"ACC-SINV-2024-00102"_s, u"CUST-0001"_s, u"Partly Paid"_s, {2024, 3, 15}, 200, 80},
        {u"ACC-SINV-2024-00103"_s, u"CUST-0001"_s, u"Credit Note Issued"_s, {2024, 2, 20}, -50, -50},
        {u"ACC-SINV-2024-00401"_s, u"CUST-0004"_s, u"Credit Note Issued"_s, {2024, 1, 12}, -90, -90},
    };
    const QList<double> totals{300, 120, 75.5, 40, 60, 210.25};
    // Makes ACC-SINV-2024-00201 to 00206, due 20 days apart from 2024-02-10 to 2024-05-20. The
    // first two are overdue, and nothing is paid on any of them yet.
    for (int n = 0; n < totals.size(); ++n) {
        documents.append({u"ACC-SINV-2024-002%1"_s.arg(n + 1, 2, 10, QLatin1Char('0')), u"CUST-0002"_s,
                          n < 2 ? u"Overdue"_s : u"Unpaid"_s, QDate(2024, 2, 10).addDays(20 * n), totals[n], totals[n]});
    }
    return documents;
}

QJsonObject titled(const QString &id, const QString &title)
{
    return {{u"id"_s, id}, {u"title"_s, title}};
}

QJsonObject field(const QString &id, const QString &title, const QString &value)
{
    return {{u"id"_s, id}, {u"title"_s, title}, {u"value"_s, value}, {u"display_value"_s, value}};
}

// Fixed at two decimals, so 75.5 becomes "75.50".
QString amount(double value)
{
    return QString::number(value, 'f', 2);
}

/// A drop-down's texts: one id as itself, several as the JSON array text.
QStringList queryTexts(const RecordedRequest &request, const QString &key)
{
    // The text Pay gives one entry and ["Overdue","Unpaid"] gives two. An empty value gives none,
    // which invoiceRows takes as no restriction; an array that does not parse ends the same way.
    const QString text = request.queryValue(key);
    if (text.startsWith(u'[')) {
        QStringList texts;
        for (const QJsonValue &value : QJsonDocument::fromJson(text.toUtf8()).array()) {
            texts.append(value.toString());
        }
        return texts;
    }
    return text.isEmpty() ? QStringList() : QStringList{text};
}

QJsonObject masterData()
{
    // A mode that needs a reference is the one not allowed in returns, here the cheque. The ids
    // must agree with the modes that book accepts, or a mode offered to the client would be
    // refused.
    const auto mode = [](const QString &id, const QString &type, bool needsReference) {
        return QJsonObject{{u"id"_s, id}, {u"title"_s, id}, {u"allow_in_returns"_s, !needsReference},
                           {u"type"_s, type}, {u"needs_reference"_s, needsReference}};
    };
    return {{u"currency"_s, titled(u"SAR"_s, u"SAR"_s)},
            {u"modes_of_payment"_s, QJsonArray{mode(u"Cash"_s, u"Cash"_s, false), mode(u"Card"_s, u"Bank"_s, false),
                                               mode(u"Cheque"_s, u"Bank"_s, true)}},
            {u"projects"_s, QJsonArray{titled(u"PRJ-0001"_s, u"Branch fit-out"_s), titled(u"PRJ-0002"_s, u"Delivery fleet"_s)}},
            {u"cost_centers"_s, QJsonArray{titled(u"Main - DP"_s, u"Main"_s), titled(u"Riyadh - DP"_s, u"Riyadh"_s)}}};
}

QJsonObject invoiceMetadata()
{
    const auto lookups = [](const QStringList &ids) {
        QJsonArray list;
        for (const QString &id : ids) {
            list.append(titled(id, id));
        }
        return list;
    };
    // The filter ids are the query keys that come back with the listing. The status lookups are
    // the texts documentOf and the demo documents use, and invoiceRows compares them exactly.
    return {{u"filters"_s,
             QJsonArray{QJsonObject{{u"type"_s, u"Equality"_s}, {u"id"_s, u"pos_profile"_s}, {u"title"_s, u"POS profile"_s}},
                        QJsonObject{{u"type"_s, u"Equality"_s}, {u"id"_s, u"customer_id"_s}, {u"title"_s, u"Customer"_s}},
                        QJsonObject{{u"type"_s, u"DropDown"_s}, {u"id"_s, u"mode"_s}, {u"title"_s, u"Mode"_s},
                                    {u"lookups"_s, lookups({u"Pay"_s, u"Receive"_s})}},
                        QJsonObject{{u"type"_s, u"DropDown"_s}, {u"id"_s, u"status"_s}, {u"title"_s, u"Status"_s},
                                    {u"is_multiple"_s, true},
                                    {u"lookups"_s, lookups({u"Overdue"_s, u"Unpaid"_s, u"Partly Paid"_s,
                                                            u"Credit Note Issued"_s})}}}}};
}

// Reads the body as it was posted, since that is what an entry keeps, also after a restore. There
// is one row for each allocation, so a payment without any has just the paid figure.
FakeDocument receipt(const BookedPaymentEntry &entry, const FakeDocumentNames &names)
{
    const QJsonObject &body = entry.body;
    FakeDocument pdf{.kind = u"Payment receipt"_s,
                     .number = entry.paymentEntryId,
                     .facts = {{u"Date"_s, body.value(u"reference_date"_s).toString()},
                               {u"Customer"_s, names.customerText(body.value(u"customer"_s).toString())},
                               {u"Mode of payment"_s, body.value(u"mode_of_payment"_s).toString()}},
                     .columns = {u"Invoice"_s, u"Allocated"_s}};
    for (const QJsonValue &allocation : body.value(u"sales_invoices"_s).toArray()) {
        pdf.rows.append({allocation.toObject().value(u"id"_s).toString(),
                         amount(allocation.toObject().value(u"allocated_amount"_s).toDouble())});
    }
    pdf.figures = {{u"Paid"_s, amount(body.value(u"total_amount"_s).toDouble())}};
    return pdf;
}

// Expects a document from documentsNow, so that the outstanding figure already reflects the
// payments booked.
FakeDocument unpaidDocument(const Document &document, const FakeDocumentNames &names)
{
    return {.kind = document.grandTotal < 0 ? u"Return invoice"_s : u"Sales invoice"_s,
            .number = document.id,
            .facts = {{u"Customer"_s, names.customerText(document.customer)}, {u"Status"_s, document.status},
                      {u"Due date"_s, document.dueDate.toString(Qt::ISODate)}},
            .figures = {{u"Grand total"_s, amount(document.grandTotal)}, {u"Outstanding"_s, amount(document.outstanding)}}};
}

FakeResponse refused(const QString &message)
{
    return FakeResponse::applicationError(417, u"ValidationError"_s, message);
}
} // namespace

// Where both locks are needed, booking is taken first and mutex second. Neither is recursive, so a
// method that locks mutex itself, such as documentsNow, must not be called with it held.
struct FakePaymentEntries::State {
    /// Guards everything below; never held while the books are asked (they ask `settled` with their own
    /// lock held).
    mutable std::mutex mutex;
    /// One booking at a time, from reading the documents to recording the entry.
    std::mutex booking;
    // Weak so that the State does not keep itself alive; serveReceipt makes a strong pointer from
    // it for its handler.
    std::weak_ptr<State> self;
    FakeSite *site = nullptr;
    // Stays as it was at the start: payments do not change these amounts, and documentsNow
    // subtracts them from a copy.
    QList<Document> documents = demoDocuments();
    /// Set: the documents are the site's books, not the demo documents.
    std::function<QList<FakeAccountDocument>()> books;
    FakeDocumentNames names;
    QList<BookedPaymentEntry> entries;
    bool withPdf = true;

    /// What the entries allocated to the document, the lock held.
    double allocatedTo(const QString &documentId) const
    {
        // Adds up signed amounts over all entries, so several part payments of one document count
        // together. A credit note of -50 with -50 allocated gives -50, which leaves 0 outstanding.
        double allocated = 0;
        for (const BookedPaymentEntry &entry : entries) {
            for (const QJsonValue &allocation : entry.body.value(u"sales_invoices"_s).toArray()) {
                if (allocation[u"id"_s].toString() == documentId) {
                    allocated += allocation[u"allocated_amount"_s].toDouble();
                }
            }
        }
        return allocated;
    }

    /// The documents with what is outstanding of each after the entries booked so far.
    QList<Document> documentsNow() const
    {
        // The callback is copied under the lock but called without it, because the books ask for
        // settled amounts in turn, which locks the same mutex; calling them with it held would
        // block for good.
        std::function<QList<FakeAccountDocument>()> source;
        {
            const std::lock_guard lock(mutex);
            source = books;
        }
        QList<Document> now;
        if (source) {
            for (const FakeAccountDocument &booked : source()) {
                now.append(documentOf(booked));
            }
        }
        const std::lock_guard lock(mutex);
        if (!source) {
            now = documents;
        }
        // Applies to both sources. ACC-SINV-2024-00102 starts at 80, and after an allocation of 30
        // it is returned with 50.
        for (Document &document : now) {
            document.outstanding = cents(document.outstanding - allocatedTo(document.id));
        }
        return now;
    }

    QJsonArray invoiceRows(const RecordedRequest &request) const
    {
        const QString customer = request.queryValue(u"customer_id"_s);
        const QStringList modes = queryTexts(request, u"mode"_s);
        const QStringList statuses = queryTexts(request, u"status"_s);
        // Money is paid out only against credit notes, so "Pay" leaves just the negative
        // documents. Without it, documents of both signs are listed.
        const bool paying = modes.contains(u"Pay"_s);
        QList<Document> listed;
        for (const Document &document : documentsNow()) {
            // Without a customer the query is compared with an empty text, so it does not list
            // everyone's invoices. A settled document has exactly 0 outstanding thanks to the
            // rounding, and drops out.
            if (document.customer == customer && document.outstanding != 0
                && (statuses.isEmpty() || statuses.contains(document.status)) && (!paying || document.outstanding < 0)) {
                listed.append(document);
            }
        }
        if (request.queryValue(u"sort"_s) == "due_date_asc"_L1) {
            // Stable, so documents due on the same day keep their order. Any other sort value
            // leaves the order of the source.
            std::ranges::stable_sort(listed, {}, &Document::dueDate);
        }
        QJsonArray rows;
        for (const Document &document : listed) {
            rows.append(QJsonObject{
                {u"id"_s, document.id},
                {u"data"_s, QJsonArray{field(u"customer"_s, u"Customer"_s, document.customer),
                                       field(u"status"_s, u"Status"_s, document.status),
                                       field(u"due_date"_s, u"Due date"_s, document.dueDate.toString(Qt::ISODate)),
                                       field(u"grand_total"_s, u"Total"_s, amount(document.grandTotal)),
                                       field(u"outstanding"_s, u"Outstanding"_s, amount(document.outstanding))}},
                {u"actions"_s, QJsonArray()},
                {u"links"_s, QJsonArray{QJsonObject{{u"id"_s, u"pdf"_s}, {u"title"_s, u"Invoice"_s},
                                                    {u"url"_s, QString(u"/files/"_s + document.id + u".pdf"_s)}}}}});
        }
        return rows;
    }

    FakeResponse book(const RecordedRequest &request)
    {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        SubmitPaymentEntryIn entry;
        // A body that is not a JSON object arrives as an empty one, and it is left to the model to
        // reject it. The exception's text becomes the message of the refusal.
        try {
            entry = readJsonModel<SubmitPaymentEntryIn>(body);
        } catch (const std::exception &error) {
            return refused(QString::fromUtf8(error.what()));
        }
        if (entry.mode != "Pay"_L1 && entry.mode != "Receive"_L1) {
            return refused(u"Unknown payment direction"_s);
        }
        if (!QStringList{u"Cash"_s, u"Card"_s, u"Cheque"_s}.contains(entry.modeOfPayment)) {
            return refused(u"Unknown mode of payment "_s + entry.modeOfPayment);
        }
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // amounts. The direction comes from the mode, not from the sign of the total.
        if (!(entry.totalAmount > 0) || entry.openShift.isEmpty() || entry.customer.isEmpty()) {
            return refused(u"A payment needs an amount, a customer and an open shift"_s);
        }
        // Held until the entry is recorded. Otherwise two payments arriving together could both
        // read 80 as outstanding and each allocate the full 80. The data mutex cannot do this job,
        // because documentsNow has to lock it and let it go.
        const std::lock_guard booked(booking);
        const QList<Document> now = documentsNow();
        double allocated = 0;
        for (const InvoiceAllocationIn &allocation : std::as_const(entry.salesInvoices)) {
            const auto found = std::ranges::find(now, allocation.id, &Document::id);
            if (found == now.end() || found->customer != entry.customer) {
                return refused(u"Unknown invoice "_s + allocation.id);
            }
            // A negative product means the signs differ, so a credit note of -50 refuses 30 but
            // takes -50. The 0.001 absorbs rounding noise and is well below a cent: against 80, an
            // allocation of 80.01 is refused.
            if (allocation.allocatedAmount * found->outstanding < 0
                || std::abs(allocation.allocatedAmount) > std::abs(found->outstanding) + 0.001) {
                return refused(u"The allocation to "_s + allocation.id + u" exceeds its outstanding amount"_s);
            }
            // Summed with its sign, so credit notes offset invoices: 150 and -50 together need a
            // payment of at least 100. The sum may also stay below the payment, which leaves part
            // of it unallocated.
            allocated += allocation.allocatedAmount;
        }
        if (std::abs(allocated) > entry.totalAmount + 0.001) {
            return refused(u"The allocations exceed the paid amount"_s);
        }
        // Taken only now, after documentsNow has released it, and kept through the numbering so
        // that the count and the append belong together.
        const std::lock_guard lock(mutex);
        // The number follows from the count, so it stays unique as long as entries are only added;
        // the first is ACC-PAY-2024-00001. The posted body is kept whole, because the receipt, the
        // takings and the allocations are read from it.
        const QString id = u"ACC-PAY-2024-%1"_s.arg(entries.size() + 1, 5, 10, QLatin1Char('0'));
        entries.append({id, body, QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm"_s)});
        QJsonObject answer{{u"payment_entry_id"_s, id},
                           {u"receipt"_s, QString(u"<html><body><h1>Payment "_s + id + u"</h1><p>"_s + entry.customer
                                                  + u": "_s + amount(entry.totalAmount) + u" SAR by "_s
                                                  + entry.modeOfPayment + u"</p></body></html>"_s)}};
        // The HTML receipt is in the answer either way; this switch only decides whether a PDF is
        // served and its path added.
        if (withPdf) {
            serveReceipt(id);
            answer.insert(u"payment_entry_print_format_desktop"_s, receiptPath(id));
        }
        return FakeResponse::envelope(answer);
    }

    static QString receiptPath(const QString &id) { return u"/files/"_s + id + u".pdf"_s; }

    // The strong pointer lets the endpoint outlive the FakePaymentEntries handle. Called with the
    // data mutex held, so the handler locks only when it is asked for the document. The entry is
    // looked up unchecked, which relies on entries not being removed.
    void serveReceipt(const QString &id)
    {
        site->addEndpoint("GET", receiptPath(id), [self = self.lock(), id](const RecordedRequest &request) {
            return self->site->document(u"Payment "_s + id, [&] {
                const std::lock_guard lock(self->mutex);
                return receipt(*std::ranges::find(self->entries, id, &BookedPaymentEntry::paymentEntryId), self->names);
            }, request);
        });
    }
};

FakePaymentEntries::FakePaymentEntries()
    : m_state(std::make_shared<State>())
{
    // self can only be set once the shared_ptr owns the State, so not in State's own constructor.
    m_state->self = m_state;
}

void FakePaymentEntries::install(FakeSite &site)
{
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->site = &site;
    }
    const std::shared_ptr<State> state = m_state;
    site.addEndpoint("GET", posEndpointPath(u"get_payment_entry_master_data"_s),
                     [](const RecordedRequest &) { return FakeResponse::envelope(masterData()); });
    site.addEndpoint("POST", posEndpointPath(u"create_payment_entry"_s),
                     [state](const RecordedRequest &request) { return state->book(request); });

    // Passes other business objects on to the handler that had the path before, and answers 417 if
    // there was none.
    const auto forward = [](FakeSite::Handler other, const RecordedRequest &request) {
        return other ? other(request) : refused(u"Unknown business object"_s);
    };
    // Fetched before addEndpoint takes over the path. The wrapper knows just the handler found at
    // this moment, so other listings have to be installed earlier to stay reachable.
    const FakeSite::Handler metadata = site.endpoint("GET", posEndpointPath(u"listing_metadata"_s));
    site.addEndpoint("GET", posEndpointPath(u"listing_metadata"_s), [metadata, forward](const RecordedRequest &request) {
        if (request.queryValue(u"business_object"_s) == "sales-invoice"_L1) {
            return FakeResponse::envelope(invoiceMetadata());
        }
        return forward(metadata, request);
    });
    const FakeSite::Handler listing = site.endpoint("GET", posEndpointPath(u"listing"_s));
    site.addEndpoint("GET", posEndpointPath(u"listing"_s), [state, listing, forward](const RecordedRequest &request) {
        if (request.queryValue(u"business_object"_s) == "sales-invoice"_L1) {
            return FakeResponse::envelope(QJsonObject{{u"items"_s, state->invoiceRows(request)}});
        }
        return forward(listing, request);
    });
    // The books' invoices serve their own documents.
    if (m_state->books) {
        return;
    }
    for (const Document &document : std::as_const(m_state->documents)) {
        site.addEndpoint("GET", u"/files/"_s + document.id + u".pdf"_s, [state, id = document.id](const RecordedRequest &request) {
            return state->site->document(id, [&] {
                // Called before the lock is taken, because documentsNow locks the same mutex.
                const QList<Document> now = state->documentsNow();
                const std::lock_guard lock(state->mutex);
                return unpaidDocument(*std::ranges::find(now, id, &Document::id), state->names);
            }, request);
        });
    }
}

QMap<QString, double> FakePaymentEntries::takings(const QString &shiftId) const
{
    const std::lock_guard lock(m_state->mutex);
    QMap<QString, double> taken;
    for (const BookedPaymentEntry &entry : std::as_const(m_state->entries)) {
        if (entry.body.value(u"open_shift"_s).toString() == shiftId) {
            // Money paid out lowers the takings: 200 received and 50 paid in cash give 150 under
            // "Cash". A mode not used in the shift has no key in the result.
            const double sign = entry.body.value(u"mode"_s).toString() == "Pay"_L1 ? -1 : 1;
            taken[entry.body.value(u"mode_of_payment"_s).toString()] += sign * entry.body.value(u"total_amount"_s).toDouble();
        }
    }
    return taken;
}

// The loader serves each restored entry's receipt through the site, so install must come first.
void FakePaymentEntries::keepIn(FakeSiteState &state)
{
    const std::shared_ptr<State> desk = m_state;
    state.keep(
        u"payment_entries"_s,
        [desk] {
            const std::lock_guard lock(desk->mutex);
            // What is outstanding follows from the entries' allocations, so only the entries are kept.
            QJsonArray entries;
            for (const BookedPaymentEntry &entry : std::as_const(desk->entries)) {
                entries.append(QJsonObject{{u"id"_s, entry.paymentEntryId}, {u"body"_s, entry.body}, {u"booked"_s, entry.booked}});
            }
            return QJsonValue(QJsonObject{{u"entries"_s, entries}});
        },
        [desk](const QJsonValue &saved) {
            const QJsonObject json = saved.toObject();
            const std::lock_guard lock(desk->mutex);
            for (const QJsonValue &value : json.value(u"entries"_s).toArray()) {
                const QJsonObject entry = value.toObject();
                const QJsonObject body = entry.value(u"body"_s).toObject();
                // An entry saved without its booking time takes the reference date from its body
                // instead, which is a date without a time.
                desk->entries.append({entry.value(u"id"_s).toString(), body,
                                      entry.value(u"booked"_s).toString(body.value(u"reference_date"_s).toString())});
                desk->serveReceipt(desk->entries.constLast().paymentEntryId);
            }
        });
}

void FakePaymentEntries::setReceiptPdf(bool withPdf)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->withPdf = withPdf;
}

QList<BookedPaymentEntry> FakePaymentEntries::entries() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->entries;
}

// Gives 0 for an unknown id as well as for a settled document, so the result alone does not tell
// the two apart. It may call the books and so must not be used with the lock held.
double FakePaymentEntries::outstanding(const QString &documentId) const
{
    const QList<Document> now = m_state->documentsNow();
    const auto found = std::ranges::find(now, documentId, &Document::id);
    return found == now.end() ? 0 : found->outstanding;
}

// Reads just the entries and not the documents, which is why the books can call it while
// documentsNow is waiting for them.
double FakePaymentEntries::settled(const QString &documentId) const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->allocatedTo(documentId);
}

std::function<double(const QString &documentId)> FakePaymentEntries::settlements() const
{
    // Holds the State weakly: the State stores the books callback, and books that held the State
    // strongly in return would keep both alive. Once the State is gone, nothing counts as settled.
    return [weak = std::weak_ptr<State>(m_state)](const QString &documentId) {
        const std::shared_ptr<State> state = weak.lock();
        if (!state) {
            return 0.0;
        }
        const std::lock_guard lock(state->mutex);
        return state->allocatedTo(documentId);
    };
}

// The callback is run later without this lock, possibly by several requests at once, so it has to
// do its own locking.
void FakePaymentEntries::setBooks(std::function<QList<FakeAccountDocument>()> books)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->books = std::move(books);
}

void FakePaymentEntries::setNames(const FakeDocumentNames &names)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->names = names;
}
