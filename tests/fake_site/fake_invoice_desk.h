#pragma once

#include "fake_customers.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class FakeSite;
class FakeSiteState;

/// One line of a fake invoice (or sales order): what was sold, in which unit, and how much of it came back
/// already.
struct FakeInvoiceLine {
    QString itemCode;
    QString title;
    /// In `unit`, as are the rates and what came back.
    double quantity = 0;
    /// What a unit was charged: the list price less `discount`.
    double rate = 0;
    double returned = 0;
    QString unit = QStringLiteral("Unit");
    /// Taken off the list price of a unit.
    double discount = 0;
    std::optional<QString> batchNumber;
    std::optional<QString> serialNumber;
};

/// A sales invoice of the fake site.
struct FakeInvoice {
    QString id;
    FakeCustomer customer;
    QList<FakeInvoiceLine> lines;
    /// The payment status: "Paid", "Unpaid", "Overdue", "Return" or "Draft".
    QString status = QStringLiteral("Paid");
    /// Listed by the cashier's "Ready To Pay" search.
    bool readyToPay = false;
    std::optional<QString> blockReason;
    std::optional<QString> approvalStatus;
    double discountPercent = 0;
    /// "yyyy-MM-dd HH:mm:ss", also the modification and creation time.
    QString posted;
    /// Payment method and amount.
    QList<std::pair<QString, double>> payments;
    bool allowPartialReturn = false;
    std::optional<QString> returnAgainst;

    /// The lines' total after the invoice discount; negative for a return invoice.
    [[nodiscard]] double grandTotal() const;
};

/// One line of a return as the server checks it: the invoice line it returns and how many.
struct FakeReturnedLine {
    QString lineId;
    double quantity = 0;
};

/**
 * @class FakeInvoiceDesk
 * The invoices of the fake site: "search_invoices" (search text, customer name and mobile, invoice number,
 * posting dates, the four sorts, the cashier's "Ready To Pay" list and the approval filters, paged by
 * offset and count), "get_invoice_details" (each line with what is left to return; fully returned lines
 * are left out) and the PDF of every invoice it starts with under "/files/" (the recorded sales' are their
 * FakeDraftInvoices'). Returns are checked against the invoice: every
 * returned line names a line of it and no more than what is left of it; a submitted return is recorded.
 * The lines' line ids are "row-1", "row-2", … in invoice order. Sales against a sales order bill it.
 *
 * A handle: copies share the invoices, which the installed endpoints keep alive. Thread-safe.
 */
class FakeInvoiceDesk
{
public:
    /// The demo invoices: several customers, dates and payment states, some partly returned.
    FakeInvoiceDesk();
    explicit FakeInvoiceDesk(QList<FakeInvoice> invoices);

    [[nodiscard]] static QList<FakeInvoice> demoInvoices();
    /// "/files/" + invoice id + ".pdf".
    [[nodiscard]] static QString pdfPath(const QString &invoiceId);

    void install(FakeSite &site) const;
    /// Keeps the invoices, the sales recorded and what came back, in the state file (after install).
    void keepIn(FakeSiteState &state) const;

    /// Why the server refuses this return of the invoice, or none (also for an invoice the desk does not
    /// keep: the sales screen's returns name none of its invoices).
    [[nodiscard]] std::optional<QString> checkReturn(const QString &invoiceId, const QList<FakeReturnedLine> &lines) const;
    /// Records a submitted sale as one of the desk's invoices (listed, and returnable like the others).
    void recordSale(FakeInvoice invoice) const;
    /// Records a submitted return: its quantities are no longer returnable.
    void recordReturn(const QString &invoiceId, const QList<FakeReturnedLine> &lines) const;
    /// What bills a sales order once a sale against it was submitted (the order endpoints set it).
    void setOrderBilling(std::function<void(const QString &orderId, const FakeInvoice &sale)> bill) const;
    /// A sale against the sales order was submitted: the order is billed by it and leaves the cashier's lists.
    void billOrder(const QString &orderId, const FakeInvoice &sale) const;
    /// What gives the lines of a sales order (the order endpoints set it).
    void setOrderLines(std::function<QList<FakeInvoiceLine>(const QString &orderId)> lines) const;
    /// The lines of the sales order; none for an unknown order or without order endpoints.
    [[nodiscard]] QList<FakeInvoiceLine> orderLines(const QString &orderId) const;
    /// What makes a sales order of a sale handed to the cashier and names it (the order endpoints set it).
    void setOrderTaking(std::function<QString(const FakeInvoice &sale)> take) const;
    /// A sale handed to the cashier becomes a sales order to pay: its id, or none without order endpoints.
    [[nodiscard]] std::optional<QString> takeOrder(const FakeInvoice &sale) const;
    /// A line as the state file keeps it, and back.
    [[nodiscard]] static QJsonObject lineJson(const FakeInvoiceLine &line);
    [[nodiscard]] static FakeInvoiceLine lineFrom(const QJsonObject &json);
    /// How much of the invoice's line has come back.
    [[nodiscard]] double returnedQuantity(const QString &invoiceId, const QString &lineId) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
