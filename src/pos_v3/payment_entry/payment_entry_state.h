#pragma once

#include "listing_models.h"
#include "pos_v3/models/payment_entry_models.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// What the payment-entry screens show, in the order they are tested.
namespace PaymentEntryPhase
{
Q_NAMESPACE
QML_NAMED_ELEMENT(PaymentEntryPhase)

enum Phase {
    /// The master data are being loaded.
    Loading,
    /// errorText replaces the body.
    Error,
    /// Master data, invoice metadata or the chosen mode of payment are missing.
    NothingToShow,
    /// The entry was accepted by the server (a receipt) or stored to be sent later.
    Submitted,
    InvoicesLoaded,
    MasterDataLoaded,
};
Q_ENUM_NS(Phase)
} // namespace PaymentEntryPhase

/**
 * @class PaymentEntryState
 * One customer payment entry as it is filled, sent and printed. Compared by value; the invoices are
 * compared by identity of their shared allocated amounts, which the allocation writes in place.
 */
struct PaymentEntryState {
    Q_GADGET
    QML_VALUE_TYPE(paymentEntryState)

    Q_PROPERTY(PaymentEntryPhase::Phase phase READ phase)
    Q_PROPERTY(bool isLoading MEMBER isLoading)
    /// @brief The message replacing the body ("" while none).
    Q_PROPERTY(QString errorText READ errorTextValue)
    Q_PROPERTY(bool isLoadingInvoices MEMBER isLoadingInvoices)
    Q_PROPERTY(bool isSubmitting MEMBER isSubmitting)
    Q_PROPERTY(bool isPrinting MEMBER isPrinting)
    Q_PROPERTY(int printCounter MEMBER printCounter)
    /// @brief "print" before the first print, "reprint" after it (translation keys).
    Q_PROPERTY(QString printLabelKey READ printLabelKey)
    Q_PROPERTY(bool isInitState READ isInitState)
    Q_PROPERTY(bool hasReceipt READ hasReceipt)
    /// @brief The entry waits in the store to be sent once online (no receipt to print).
    Q_PROPERTY(bool isStoredOffline MEMBER isStoredOffline)
    /// @brief The form is read-only: accepted, or stored to be sent.
    Q_PROPERTY(bool isSubmitted READ isSubmitted)
    Q_PROPERTY(QString paymentEntryId READ paymentEntryId)
    /// @brief The master-data currency's title, shown beside amounts.
    Q_PROPERTY(QString currencyTitle READ currencyTitle)
    /// @brief The modes of payment: {"id", "title", "needsReference"}, in the server's order.
    Q_PROPERTY(QVariantList modesOfPayment READ modesOfPayment)
    Q_PROPERTY(QString selectedModeOfPaymentId READ selectedModeOfPaymentId)
    /// @brief The chosen mode asks for a reference number and date.
    Q_PROPERTY(bool needsReference READ needsReference)
    /// @brief The chosen project's and cost centre's titles; empty while none is chosen.
    Q_PROPERTY(QString selectedProjectTitle READ selectedProjectTitle)
    Q_PROPERTY(QString selectedCostCenterTitle READ selectedCostCenterTitle)
    Q_PROPERTY(bool hasCustomer READ hasCustomer)
    Q_PROPERTY(ListingItemOut selectedCustomer READ selectedCustomerRow)
    /// @brief "pay" or "receive": the direction's translation key.
    Q_PROPERTY(QString selectedModeKey READ selectedModeKey)
    Q_PROPERTY(bool isReceive READ isReceive)
    Q_PROPERTY(double enteredAmount MEMBER enteredAmount)
    Q_PROPERTY(QString enteredReferenceNumber MEMBER enteredReferenceNumber)
    Q_PROPERTY(QDateTime enteredReferenceDate READ referenceDate)
    Q_PROPERTY(bool hasInvoices READ hasInvoices)
    Q_PROPERTY(bool isDepositMode MEMBER isDepositMode)
    /// @brief The deposit choice may be used: receiving, with an invoice list loaded and not loading.
    Q_PROPERTY(bool depositAvailable READ depositAvailable)
    /// @brief "submit" runs: an invoice list is loaded and nothing was submitted or is being submitted.
    Q_PROPERTY(bool canSubmit READ canSubmit)

public:
    bool isLoading = false;
    std::optional<QString> errorText;
    std::optional<POSPaymentEntryMasterData> masterData;
    std::optional<ListingMetadataOut> invoicesMetaData;
    bool isLoadingInvoices = false;
    std::optional<ListingItemOut> selectedCustomer;
    POSPaymentMode selectedMode = POSPaymentMode::Receive;
    std::optional<POSModeOfPayment> selectedModeOfPayment;
    double enteredAmount = 0;
    QString enteredReferenceNumber;
    std::optional<QDateTime> enteredReferenceDate = QDateTime::currentDateTime();
    /// None: not loaded.
    std::optional<QList<POSUnpaidInvoice>> invoices;
    bool isSubmitting = false;
    /// The ticked invoices in ticking order, the same objects as in `invoices`.
    QList<POSUnpaidInvoice> selectedInvoices;
    std::optional<TitledItem> selectedProject;
    std::optional<TitledItem> selectedCostCenter;
    bool isDepositMode = false;
    std::optional<POSPaymentEntryReceipt> entryReceipt;
    bool isStoredOffline = false;
    bool isPrinting = false;
    int printCounter = 0;

    [[nodiscard]] PaymentEntryPhase::Phase phase() const;
    [[nodiscard]] bool isInitState() const { return !entryReceipt && !invoices; }
    [[nodiscard]] bool hasReceipt() const { return entryReceipt.has_value(); }
    [[nodiscard]] bool isSubmitted() const { return entryReceipt || isStoredOffline; }
    [[nodiscard]] bool hasInvoices() const { return invoices.has_value(); }
    [[nodiscard]] bool hasCustomer() const { return selectedCustomer.has_value(); }
    [[nodiscard]] bool isReceive() const { return selectedMode == POSPaymentMode::Receive; }
    [[nodiscard]] bool needsReference() const { return selectedModeOfPayment && selectedModeOfPayment->needsReference; }
    [[nodiscard]] bool depositAvailable() const { return isReceive() && invoices && !isLoadingInvoices; }
    [[nodiscard]] bool canSubmit() const { return invoices && !isSubmitted() && !isSubmitting; }
    [[nodiscard]] bool isInvoiceSelected(const QString &invoiceId) const;
    /// Something was entered that leaving would lose: a customer, an amount or a reference, not yet sent.
    [[nodiscard]] bool hasUnsentInput() const
    {
        return !isSubmitted() && (selectedCustomer || enteredAmount != 0 || !enteredReferenceNumber.isEmpty());
    }

    [[nodiscard]] QString errorTextValue() const { return errorText.value_or(QString()); }
    [[nodiscard]] QString printLabelKey() const;
    [[nodiscard]] QString paymentEntryId() const;
    [[nodiscard]] QString currencyTitle() const;
    [[nodiscard]] QVariantList modesOfPayment() const;
    [[nodiscard]] QString selectedModeOfPaymentId() const;
    [[nodiscard]] QString selectedProjectTitle() const { return selectedProject.value_or(TitledItem()).title; }
    [[nodiscard]] QString selectedCostCenterTitle() const { return selectedCostCenter.value_or(TitledItem()).title; }
    [[nodiscard]] ListingItemOut selectedCustomerRow() const { return selectedCustomer.value_or(ListingItemOut()); }
    [[nodiscard]] QString selectedModeKey() const;
    [[nodiscard]] QDateTime referenceDate() const { return enteredReferenceDate.value_or(QDateTime()); }
    /// For the log: the phase, the flags, the customer, the amount and the counts.
    [[nodiscard]] QString toString() const;

    bool operator==(const PaymentEntryState &) const = default;
};
