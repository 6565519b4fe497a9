/*
 * Bundles the settings of one POS profile into a plain value that can be copied and compared, with
 * no logic of its own. Optional members can tell "not set" from a set value; the other switches
 * and numbers start at false and 0.
 */
#pragma once

#include "api/models/titled_item.h"
#include "pos_customer.h"
#include "pos_transaction.h"

#include <QList>
#include <QString>

#include <optional>

/**
 * @class POSProfileData
 * The settings of one POS profile that decide how the sales core behaves for the shift's profile.
 */
struct POSProfileData {
    QString posProfileId;
    // In a default-built profile the allow switches are off, but so are the require and restrict
    // switches, so the defaults are not the strictest setup.
    bool allowGrandTotalDiscount = false;
    bool allowOnHoldTransactions = false;
    qint64 maximumTransactionHoldingTimeMinutes = 0;
    qint64 maximumOnHoldTransactions = 0;
    double maxGrandTotalDiscountPercentage = 0;
    double maxGrandTotalDiscountAmount = 0;
    double maximumItemDiscountPercentage = 0;
    bool allowSupervisorToBypassInvoiceGrandTotalDiscount = false;
    bool allowUserToAddSalesPersonOnTransaction = false;
    bool requireSalesPersonOnTransaction = false;
    bool requireApprovalForCustomersWithOverdueInvoices = false;
    bool requireApprovalForCustomersWithNoCreditLimit = false;
    bool restrictModesOfPaymentInReturn = false;
    bool enableLocationBasedItemPicking = false;
    bool forceOnlineMode = false;
    bool allowPartialPayment = false;
    bool allowUserToEditDiscount = false;
    bool allowItemRateEditOnSales = false;
    bool allowItemRateEditOnReturnItem = false;
    // Unlike the neighbouring switches this one has three states, and an absent value does not
    // compare equal to false.
    std::optional<bool> allowItemRateEditOnReturnInvoice;
    std::optional<QString> deviceName;
    /// Read from the stored settings, id and title are both the currency code.
    TitledItem currency;
    // Copies of the profile data share this customer's unpaid figure, because copying a
    // POSCustomer copies the pointer to it. A change made through one copy shows in the others.
    std::optional<POSCustomer> defaultCustomer;
    QList<TitledItem> itemGroupsRestrictedInReturn;
    QString receiptPrintFormat;
    QList<SalesTax> salesTaxes;
    QList<POSPaymentMethod> paymentMethods;
    qint64 updateItemStockIntervalInMinutes = 0;
    double offlineMaximumCustomerCreditLimit = 0;
    /// The item groups this profile sells.
    QList<TitledItem> itemGroups;
    bool hideUnavailableItems = false;
    QList<TitledItem> customerGroups;
    QString defaultCountryCode;
    bool validateOnChange = false;
    QString warehouse;
    QString priceList;
    std::optional<QString> pickSlipPrintFormatMobile;
    bool enableUserLevelDiscountValidation = false;
    bool requireApprovalOnExceedingDiscountOnItem = false;
    bool requireReturnReason = false;
    std::optional<QString> quotationVexaposXml;
    std::optional<QString> deliveryNoteVexaposXml;
    std::optional<QString> paymentEntryPrintFormatMobile;
    bool isZatcaEnabled = false;
    bool enableReturnPolicy = false;
    bool disableManualPicking = false;
    std::optional<QString> defaultTransactionType;
    bool enableAutofillAmountInReturn = false;

    // The default customer is compared through its own operator==, which reads the current unpaid
    // total. Two profiles with separate customer figures can therefore become unequal without a
    // write to either profile. Doubles are compared exactly, without a tolerance.
    bool operator==(const POSProfileData &) const = default;
};
