#pragma once

#include "fake_invoice_desk.h"
#include "fake_site.h"
#include "pos_v3/models/draft_invoice_models.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class FakeSiteState;

/// How the fake server prices a draft invoice beyond the lines themselves.
struct DraftInvoicePricing {
    double maxGrandTotalDiscountPercent = 0;
    double maxGrandTotalDiscountAmount = 0;
    /// The highest line discount the server allows, on every line.
    double maxItemDiscountPercent = 0;
    /// A tax included in the rates ("VAT 15%" at 15, for example); none when its id is empty.
    QString includedTaxId;
    double includedTaxPercent = 0;
    /// An item's own percent of that tax, in place of includedTaxPercent (0: the item is tax-free).
    QMap<QString, double> itemTaxPercents;
};

/// An offer that gives a quantity of an item for free: the server appends it as a line of its own.
struct GivenItemOffer {
    QString name;
    QString itemCode;
    double quantity = 1;
    QString unit = QStringLiteral("Unit");
    /// Set: offered (on the sale and on this item's lines) only to sales holding this item, and given
    /// once "apply_offer" applied it to the draft, until "unapply_offer"; none: always given.
    std::optional<QString> offeredFor;
};

/// A sale or return as the server submitted it.
struct SubmittedDraftInvoice {
    QString invoiceId;
    QString localId;
    QString customer;
    bool isReturn = false;
    /// The sales order the sale pays, if any.
    std::optional<QString> salesOrder;
    /// Submitted as a request for approval (the server held it back for one).
    bool sentForApproval = false;
    double grandTotal = 0;
    QList<ValidateTransactionPaymentIn> payments;
    QList<ValidateTransactionItemIn> lines;
};

/**
 * @class FakeDraftInvoices
 * The server side of "create_update_validate_draft_invoice": a request without "invoice" creates the
 * draft "SINV-0001", "SINV-0002", …, one with it updates that draft (a sales order's id as the invoice,
 * which the cashier sends for a loaded order, makes a new draft); the answer prices the sent lines
 * (rate less the line discount, totals after the transaction discount, amounts negative for a return),
 * followed by the line of the given-item offer when one is set (an offer on request once "apply_offer"
 * applied it). The server owns the given lines it gave to a draft, so sent ones are dropped before pricing;
 * a sale's given line naming the line of another document (the gift of a quotation loaded into the sale)
 * is priced as sent.
 * "is_submit" submits the draft; a local id submitted again answers the invoice it already made (the
 * server's idempotency). Each invoice's PDF (its lines, taxes, totals, payments and change), delivery-note
 * PDF and pick slip are served under "/files/" once the invoice exists.
 *
 * Faults: the next submission fails with 500 (nothing stored), or is stored and its answer's connection
 * drops; with an approval warning set a submission is held back until it comes with "request_approval".
 *
 * A handle: the endpoints installed on a site share its state and keep it alive, so the demo site can
 * install one and drop it. Install one per site: the documents of an invoice stay served while the site runs. Thread-safe: the fake site's handlers run on its own threads.
 */
class FakeDraftInvoices
{
public:
    FakeDraftInvoices();

    /// Answers the draft-invoice endpoint on the site; the invoices' PDFs are added as they are made.
    void install(FakeSite &site);
    /// Answers "sync_transactions" too: each offline sale or return uploaded is booked as its submission
    /// would be, once by its local id.
    void installUploads(FakeSite &site);

    void setPricing(const DraftInvoicePricing &pricing);
    /// Appended to every priced answer (or offered, see GivenItemOffer::offeredFor); none stops it.
    void setGivenItemOffer(const std::optional<GivenItemOffer> &offer);
    /// While set, a submission without "request_approval" answers "requires_approval" with this warning
    /// and stays a draft; one with it is submitted as sent for approval.
    void setApprovalWarning(const std::optional<QString> &warning);
    /// Returns of the desk's invoices are checked against what is left of each line (a refusal is a
    /// validation error), and recorded there once submitted.
    void setInvoiceDesk(const FakeInvoiceDesk &desk);
    /// What the invoices' documents name beside item codes and customer ids.
    void setNames(const FakeDocumentNames &names);
    /// The next submission fails with 500 and stores nothing.
    void failNextSubmission();
    /// The next submission is stored, then its answer's connection drops halfway.
    void dropNextSubmissionAnswer();

    /// Every invoice made, draft or submitted, in the order they were made.
    [[nodiscard]] QStringList invoiceIds() const;
    /// The submitted invoices in the order they were submitted (each once).
    [[nodiscard]] QList<SubmittedDraftInvoice> submitted() const;
    /// How many submissions carried each local id, the refused and repeated ones too.
    [[nodiscard]] QMap<QString, int> submissionCounts() const;
    /// What the submitted sales and returns of the shift took per payment method (cash less the change).
    [[nodiscard]] QMap<QString, double> takings(const QString &shiftId) const;
    /// How much of the item the submitted sales took, less what the returns brought back.
    [[nodiscard]] double sold(const QString &itemCode) const;
    /// What the customer's submitted sales left unpaid, less what the returns did not refund, both after
    /// the payment entries that settled them.
    [[nodiscard]] double unpaid(const QString &customerId) const;
    /// The submitted sales and returns as the customers' accounts hold them, in the order they were made.
    [[nodiscard]] QList<FakeAccountDocument> accountDocuments() const;
    /// What tells how much payment entries allocated to an invoice since it was booked: it is no longer owed.
    /// Called with the desk's lock held, so it never calls back into the desk.
    void setSettlements(std::function<double(const QString &invoiceId)> settled);
    /// Keeps the invoices, drafts and submitted ones, in the state file (after install).
    void keepIn(FakeSiteState &state);

    /// The served path of an invoice's PDF, of its delivery note's and of its pick slip's.
    [[nodiscard]] static QString pdfPath(const QString &invoiceId);
    [[nodiscard]] static QString deliveryNotePath(const QString &invoiceId);
    [[nodiscard]] static QString pickSlipPath(const QString &invoiceId);

private:
    struct State;
    std::shared_ptr<State> m_state;
};
