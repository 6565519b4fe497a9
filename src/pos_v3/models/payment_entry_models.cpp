/*
 * Converts the payment entry master data to its domain form, totals the amounts allocated to
 * unpaid invoices, and assembles the body that submits a payment entry. The body carries the
 * payment mode and the reference date as text, both produced here.
 */
#include "payment_entry_models.h"

#include <cmath>

POSModeOfPayment POSModeOfPaymentOutputModel::toDomainModel() const
{
    POSModeOfPayment mode;
    mode.id = id;
    mode.title = title;
    mode.needsReference = needsReference;
    return mode;
}

POSPaymentEntryMasterData POSPaymentEntryMasterDataOutputModel::toDomainModel() const
{
    // The modes start empty, since each needs its own conversion below; the other values are
    // copied as they are.
    POSPaymentEntryMasterData data{currency, {}, projects, costCenters};
    for (const POSModeOfPaymentOutputModel &mode : modesOfPayment) {
        data.modesOfPayment.append(mode.toDomainModel());
    }
    return data;
}

// The id and title move into the base object, which is built before the members.
POSUnpaidInvoice::POSUnpaidInvoice(QDateTime dueDate, QString id, QString link, QString title,
                                   double outstandingAmount)
    : LocalizedObject{std::move(id), std::move(title), 0}
    , dueDate(std::move(dueDate))
    , link(std::move(link))
    , outstandingAmount(outstandingAmount)
{
}

double POSUnpaidInvoicesExtensions::totalAllocatedAmount(const QList<POSUnpaidInvoice> &invoices)
{
    double total = 0;
    for (const POSUnpaidInvoice &invoice : invoices) {
        // Reads through a pointer, so every invoice must have its allocated amount set.
        total += invoice.allocatedAmount->value();
    }
    // The sign is dropped once, after summing, so opposite signs offset each other: 50 and -20
    // give 30, while -50 and -20 give 70. An empty list gives 0.
    return std::abs(total);
}

QString paymentModeName(POSPaymentMode mode)
{
    switch (mode) {
    case POSPaymentMode::Pay:
        return QStringLiteral("Pay");
    case POSPaymentMode::Receive:
        return QStringLiteral("Receive");
    }
    // Reaching this point is undefined behaviour, so a new mode needs its own case above.
    Q_UNREACHABLE();
    return {};
}

SubmitPaymentEntryIn SubmitPaymentEntryIn::make(QString posProfile, QString modeOfPayment, QString customer,
                                                POSPaymentMode mode, double totalAmount, QDateTime referenceDate,
                                                std::optional<QString> project, std::optional<QString> costCenter,
                                                QString openShift, QList<InvoiceAllocationIn> salesInvoices)
{
    SubmitPaymentEntryIn body;
    body.posProfile = std::move(posProfile);
    body.modeOfPayment = std::move(modeOfPayment);
    body.customer = std::move(customer);
    body.mode = paymentModeName(mode);
    body.totalAmount = totalAmount;
    // Converted to local time first because the text carries no offset: noon UTC on a machine two
    // hours ahead is written as 14:00:00.000. An invalid date gives an empty string.
    body.referenceDate = referenceDate.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    body.project = std::move(project);
    body.costCenter = std::move(costCenter);
    body.openShift = std::move(openShift);
    body.salesInvoices = std::move(salesInvoices);
    return body;
}
