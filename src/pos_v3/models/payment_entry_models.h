#pragma once

#include "api/json/json_model.h"
#include "api/models/localized_object.h"
#include "api/models/titled_item.h"
#include "pos_v3/domain_models/observable_value.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

/// A mode of payment of the payment-entry screen: id and title, and whether it needs a reference date.
struct POSModeOfPayment : LocalizedObject {
    bool needsReference = false;

    bool operator==(const POSModeOfPayment &) const = default;
};

/// What the payment-entry screen offers: the currency, the modes of payment, projects and cost centres.
struct POSPaymentEntryMasterData {
    LocalizedObject currency;
    QList<POSModeOfPayment> modesOfPayment;
    QList<TitledItem> projects;
    QList<TitledItem> costCenters;

    bool operator==(const POSPaymentEntryMasterData &) const = default;
};

/// The receipt of an accepted payment entry, with the address of its printable form when the server gives one.
struct POSPaymentEntryReceipt {
    QString paymentEntryId;
    QString receipt;
    std::optional<QUrl> printFormatDesktop;

    bool operator==(const POSPaymentEntryReceipt &) const = default;
};

/// One mode of payment as the server sends it.
struct POSModeOfPaymentOutputModel {
    QString id;
    QString title;
    bool allowInReturns = false;
    QString type;
    bool needsReference = false;

    /// Id, title and needsReference; the return flag and the type are not carried.
    [[nodiscard]] POSModeOfPayment toDomainModel() const;
    static auto jsonFields()
    {
        using M = POSModeOfPaymentOutputModel;
        return std::tuple{jsonField(u"id", &M::id), jsonField(u"title", &M::title),
                          jsonField(u"allow_in_returns", &M::allowInReturns), jsonField(u"type", &M::type),
                          jsonField(u"needs_reference", &M::needsReference)};
    }
    bool operator==(const POSModeOfPaymentOutputModel &) const = default;
};

/// The data of "get_payment_entry_master_data".
struct POSPaymentEntryMasterDataOutputModel {
    LocalizedObject currency;
    QList<POSModeOfPaymentOutputModel> modesOfPayment;
    QList<TitledItem> projects;
    QList<TitledItem> costCenters;

    [[nodiscard]] POSPaymentEntryMasterData toDomainModel() const;
    static auto jsonFields()
    {
        using M = POSPaymentEntryMasterDataOutputModel;
        return std::tuple{jsonField(u"currency", &M::currency), jsonField(u"modes_of_payment", &M::modesOfPayment),
                          jsonField(u"projects", &M::projects), jsonField(u"cost_centers", &M::costCenters)};
    }
    bool operator==(const POSPaymentEntryMasterDataOutputModel &) const = default;
};

/**
 * @class POSUnpaidInvoice
 * An unpaid invoice offered for allocation. The allocated amount is shared by copies, so the list and
 * the field editing one invoice see the same figure.
 */
struct POSUnpaidInvoice : LocalizedObject {
    /// The screen passes the invoice id also as the title.
    POSUnpaidInvoice(QDateTime dueDate, QString id, QString link, QString title, double outstandingAmount);

    QDateTime dueDate;
    QString link;
    double outstandingAmount = 0;
    std::shared_ptr<ObservableDouble> allocatedAmount = std::make_shared<ObservableDouble>(0);

    /// Copies are equal: they share one allocated amount.
    bool operator==(const POSUnpaidInvoice &) const = default;
};

namespace POSUnpaidInvoicesExtensions
{
/// The absolute value of the sum of the current allocated amounts (0 for no invoices).
[[nodiscard]] double totalAllocatedAmount(const QList<POSUnpaidInvoice> &invoices);
} // namespace POSUnpaidInvoicesExtensions

/// The direction of a payment entry.
enum class POSPaymentMode { Pay, Receive };

/// "Pay" or "Receive".
[[nodiscard]] QString paymentModeName(POSPaymentMode mode);

/// One invoice's share of a payment entry.
struct InvoiceAllocationIn {
    QString id;
    double allocatedAmount = 0;

    static auto jsonFields()
    {
        return std::tuple{jsonField(u"id", &InvoiceAllocationIn::id),
                          jsonField(u"allocated_amount", &InvoiceAllocationIn::allocatedAmount)};
    }
    bool operator==(const InvoiceAllocationIn &) const = default;
};

/**
 * @class SubmitPaymentEntryIn
 * The body of "create_payment_entry". The direction is only set from POSPaymentMode, so a body with
 * any other "mode" cannot be built.
 */
struct SubmitPaymentEntryIn {
    QString posProfile;
    QString modeOfPayment;
    QString customer;
    QString mode;
    QString printFormatType = QStringLiteral("desktop");
    double totalAmount = 0;
    QString referenceNumber;
    /// Local time, written without a zone mark.
    QString referenceDate;
    std::optional<QString> project;
    std::optional<QString> costCenter;
    QString openShift;
    QList<InvoiceAllocationIn> salesInvoices;

    /// A body with every field given; the reference number is empty and the print format "desktop".
    [[nodiscard]] static SubmitPaymentEntryIn make(QString posProfile, QString modeOfPayment, QString customer,
                                                   POSPaymentMode mode, double totalAmount, QDateTime referenceDate,
                                                   std::optional<QString> project,
                                                   std::optional<QString> costCenter, QString openShift,
                                                   QList<InvoiceAllocationIn> salesInvoices);
    static auto jsonFields()
    {
        using M = SubmitPaymentEntryIn;
        return std::tuple{jsonField(u"pos_profile", &M::posProfile), jsonField(u"mode_of_payment", &M::modeOfPayment),
                          jsonField(u"customer", &M::customer), jsonField(u"mode", &M::mode),
                          jsonField(u"print_format_type", &M::printFormatType),
                          jsonField(u"total_amount", &M::totalAmount),
                          jsonField(u"reference_number", &M::referenceNumber),
                          jsonField(u"reference_date", &M::referenceDate), jsonField(u"project", &M::project),
                          jsonField(u"cost_center", &M::costCenter), jsonField(u"open_shift", &M::openShift),
                          jsonField(u"sales_invoices", &M::salesInvoices)};
    }
    bool operator==(const SubmitPaymentEntryIn &) const = default;
};

/// The data of "create_payment_entry".
struct SubmitPaymentEntryOut {
    QString paymentEntryId;
    QString receipt;
    std::optional<QUrl> paymentEntryPrintFormatDesktop;

    [[nodiscard]] POSPaymentEntryReceipt toDomainModel() const
    {
        return {paymentEntryId, receipt, paymentEntryPrintFormatDesktop};
    }
    static auto jsonFields()
    {
        using M = SubmitPaymentEntryOut;
        return std::tuple{jsonField(u"payment_entry_id", &M::paymentEntryId), jsonField(u"receipt", &M::receipt),
                          jsonField(u"payment_entry_print_format_desktop", &M::paymentEntryPrintFormatDesktop)};
    }
    bool operator==(const SubmitPaymentEntryOut &) const = default;
};
