#pragma once

#include "fake_customers.h"
#include "fake_site.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

class FakeSiteState;

/// A payment entry as the fake server booked it.
struct BookedPaymentEntry {
    QString paymentEntryId;
    /// The request's body as it arrived.
    QJsonObject body;
    /// "yyyy-MM-dd HH:mm" of the booking.
    QString booked;
};

/**
 * @class FakePaymentEntries
 * The server side of customer payment entries, with deterministic demo data:
 *
 * - "get_payment_entry_master_data": the currency SAR, the modes Cash, Card and Cheque (the cheque needs a
 *   reference), two projects and two cost centres.
 * - the "sales-invoice" listing and its metadata (filters "pos_profile" and "customer_id" by equality,
 *   "mode" and "status" as drop-downs): the unpaid invoices and credit notes of CUST-0001 (two invoices,
 *   one partly paid, and a credit note), CUST-0002 (six invoices), CUST-0003 (none) and CUST-0004 (one
 *   credit note), by ascending due date; receiving lists all of a customer's documents, paying only its
 *   credit notes. Other business objects go to the listing endpoints installed before.
 * - "create_payment_entry": checks the body (a known mode of payment and direction, an amount above 0,
 *   the open shift, allocations within each document's outstanding amount and its sign, together within
 *   the amount), books it as "ACC-PAY-2024-00001", "ACC-PAY-2024-00002", … (outstanding amounts fall by
 *   the allocations; with setBooks() the documents are the site's booked sales and returns) and answers its receipt HTML and, unless switched off, the address of its PDF under
 *   "/files/", served from then on (the entry, its customer, mode and allocations); each document's PDF
 *   shows it with its outstanding amount.
 *
 * A handle over shared state that the endpoints keep alive; thread-safe (handlers run on the site's
 * threads). Install it after the listing endpoints.
 */
class FakePaymentEntries
{
public:
    FakePaymentEntries();

    void install(FakeSite &site);

    /// Whether answers carry the PDF address (else the receipt is printed from its HTML).
    void setReceiptPdf(bool withPdf);
    [[nodiscard]] QList<BookedPaymentEntry> entries() const;
    /// The document's outstanding amount now; 0 for an unknown one.
    [[nodiscard]] double outstanding(const QString &documentId) const;
    /// What the entries allocated to the document (negative for a credit note).
    [[nodiscard]] double settled(const QString &documentId) const;
    /// settled() for the books to ask, which does not keep the desk alive (the desk keeps the books).
    [[nodiscard]] std::function<double(const QString &documentId)> settlements() const;
    /// The unpaid documents are the site's books from now on (its sales and returns, what the till left of
    /// each), in place of the demo documents; `books` is never asked with the desk's lock held.
    void setBooks(std::function<QList<FakeAccountDocument>()> books);
    /// What the receipts and documents name beside customer ids.
    void setNames(const FakeDocumentNames &names);
    /// What the shift's payment entries took (received less paid) per mode of payment.
    [[nodiscard]] QMap<QString, double> takings(const QString &shiftId) const;
    /// Keeps the entries and the documents' outstanding amounts in the state file (after install).
    void keepIn(FakeSiteState &state);

private:
    struct State;
    std::shared_ptr<State> m_state;
};
