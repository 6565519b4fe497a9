/*
 * Computes the values the payment-entry screens read from the raw fields of the state, without
 * changing any of them. phase() folds the loading flag, the error, the loaded data and the
 * submission into one value, and toString() reuses it for its log line. Getters over optional
 * fields turn an absent value into an empty string or list, so a screen can read them before the
 * master data or a receipt exist.
 */
#include "payment_entry_state.h"

#include <QMetaEnum>
#include <QVariantMap>

using namespace Qt::StringLiterals;

PaymentEntryPhase::Phase PaymentEntryState::phase() const
{
    using namespace PaymentEntryPhase;
    // The order of the tests decides: a load that runs while an error is still set gives Loading,
    // not Error.
    if (isLoading) {
        return Loading;
    }
    if (errorText) {
        return Error;
    }
    if (!masterData || !invoicesMetaData || !selectedModeOfPayment) {
        return NothingToShow;
    }
    // Tested before the invoices, because a submitted entry can still hold its invoice list and
    // would otherwise read as InvoicesLoaded.
    if (isSubmitted()) {
        return Submitted;
    }
    return invoices ? InvoicesLoaded : MasterDataLoaded;
}

bool PaymentEntryState::isInvoiceSelected(const QString &invoiceId) const
{
    return std::ranges::any_of(selectedInvoices, [&](const POSUnpaidInvoice &invoice) { return invoice.id == invoiceId; });
}

QString PaymentEntryState::printLabelKey() const
{
    return printCounter == 0 ? u"print"_s : u"reprint"_s;
}

QString PaymentEntryState::paymentEntryId() const
{
    return entryReceipt ? entryReceipt->paymentEntryId : QString();
}

QString PaymentEntryState::currencyTitle() const
{
    return masterData ? masterData->currency.title.value_or(QString()) : QString();
}

QVariantList PaymentEntryState::modesOfPayment() const
{
    QVariantList rows;
    if (masterData) {
        for (const POSModeOfPayment &mode : masterData->modesOfPayment) {
            rows.append(QVariantMap{{u"id"_s, mode.id.value_or(QString())},
                                    {u"title"_s, mode.title.value_or(QString())},
                                    {u"needsReference"_s, mode.needsReference}});
        }
    }
    return rows;
}

QString PaymentEntryState::selectedModeOfPaymentId() const
{
    return selectedModeOfPayment ? selectedModeOfPayment->id.value_or(QString()) : QString();
}

QString PaymentEntryState::selectedModeKey() const
{
    return paymentModeName(selectedMode).toLower();
}

QString PaymentEntryState::toString() const
{
    const char *phaseName = QMetaEnum::fromType<PaymentEntryPhase::Phase>().valueToKey(phase());
    // The first arg call fills %1 to %9 together. Each chained call then takes the lowest marker
    // left, so the last three must stay in the order ticked, deposit, prints.
    return u"PaymentEntryState(%1, loading: %2, loadingInvoices: %3, submitting: %4, printing: %5, customer: %6, "
           "mode: %7, amount: %8, invoices: %9, ticked: %10, deposit: %11, prints: %12)"_s.arg(
               QString::fromLatin1(phaseName), QVariant(isLoading).toString(), QVariant(isLoadingInvoices).toString(),
               QVariant(isSubmitting).toString(), QVariant(isPrinting).toString(),
               selectedCustomer ? selectedCustomer->idText() : u"none"_s, paymentModeName(selectedMode),
               QString::number(enteredAmount), invoices ? QString::number(invoices->size()) : u"none"_s)
        .arg(selectedInvoices.size())
        .arg(QVariant(isDepositMode).toString())
        .arg(printCounter);
}
