#include "pos_profile_settings_entity.h"

using namespace Qt::StringLiterals;

// Flattens a profile into a row. Taxes, payment methods, item groups, customer groups and the
// groups restricted in returns are not copied, so a caller that saves a whole profile must store
// those separately. The inherited fields keep their defaults.
POSProfileSettingsEntity POSProfileSettingsEntity::fromDomainModel(const POSProfileData &data)
{
    POSProfileSettingsEntity row;
    row.posProfileId = data.posProfileId;
    row.allowGrandTotalDiscount = data.allowGrandTotalDiscount;
    // Limits are copied in the unit they arrive in, without scaling: 12.5 percent is stored as
    // 12.5, not as 0.125.
    row.maxGrandTotalDiscountPercentage = data.maxGrandTotalDiscountPercentage;
    row.maxGrandTotalDiscountAmount = data.maxGrandTotalDiscountAmount;
    row.maximumItemDiscountPercentage = data.maximumItemDiscountPercentage;
    row.allowOnHoldTransactions = data.allowOnHoldTransactions;
    // Stays in minutes through all four functions; a limit of two hours is 120 throughout.
    row.maximumTransactionHoldingTimeMinutes = data.maximumTransactionHoldingTimeMinutes;
    row.maximumOnHoldTransactions = data.maximumOnHoldTransactions;
    row.forceOnlineMode = data.forceOnlineMode;
    row.allowPartialPayment = data.allowPartialPayment;
    row.allowItemRateEditOnSales = data.allowItemRateEditOnSales;
    row.allowItemRateEditOnReturnItem = data.allowItemRateEditOnReturnItem;
    row.allowItemRateEditOnReturnInvoice = data.allowItemRateEditOnReturnInvoice;
    row.allowUserToAddSalesPersonOnTransaction = data.allowUserToAddSalesPersonOnTransaction;
    row.requireApprovalForCustomersWithOverdueInvoices = data.requireApprovalForCustomersWithOverdueInvoices;
    row.requireSalesPersonOnTransaction = data.requireSalesPersonOnTransaction;
    row.enableUserLevelDiscountValidation = data.enableUserLevelDiscountValidation;
    row.requireApprovalOnExceedingDiscountOnItem = data.requireApprovalOnExceedingDiscountOnItem;
    row.deviceName = data.deviceName;
    // The code, not the title: transactions store this value as the currency the server expects.
    row.currency = data.currency.id;
    // A profile may have no default customer. The check keeps the id from being read through an
    // empty value, and defaultCustomerId then stays as the new row had it. Only the id is stored,
    // so the customer's other data must come from elsewhere on loading.
    if (data.defaultCustomer) {
        row.defaultCustomerId = data.defaultCustomer->id;
    }
    row.receiptPrintFormat = data.receiptPrintFormat;
    row.allowSupervisorToBypassInvoiceGrandTotalDiscount = data.allowSupervisorToBypassInvoiceGrandTotalDiscount;
    row.offlineMaximumCustomerCreditLimit = data.offlineMaximumCustomerCreditLimit;
    row.updateItemStockIntervalInMinutes = data.updateItemStockIntervalInMinutes;
    row.hideUnavailableItems = data.hideUnavailableItems;
    row.defaultCountryCode = data.defaultCountryCode;
    row.validateOnChange = data.validateOnChange;
    row.warehouse = data.warehouse;
    row.priceList = data.priceList;
    row.enableLocationBasedItemPicking = data.enableLocationBasedItemPicking;
    row.pickSlipPrintFormatMobile = data.pickSlipPrintFormatMobile;
    row.requireReturnReason = data.requireReturnReason;
    row.quotationVexaposXml = data.quotationVexaposXml;
    row.deliveryNoteVexaposXml = data.deliveryNoteVexaposXml;
    row.paymentEntryPrintFormatMobile = data.paymentEntryPrintFormatMobile;
    row.isZatcaEnabled = data.isZatcaEnabled;
    row.enableReturnPolicy = data.enableReturnPolicy;
    row.allowUserToEditDiscount = data.allowUserToEditDiscount;
    row.disableManualPicking = data.disableManualPicking;
    row.requireApprovalForCustomersWithNoCreditLimit = data.requireApprovalForCustomersWithNoCreditLimit;
    row.restrictModesOfPaymentInReturn = data.restrictModesOfPaymentInReturn;
    row.defaultTransactionType = data.defaultTransactionType;
    row.enableAutofillAmountInReturn = data.enableAutofillAmountInReturn;
    return row;
}

// Joins the row with the parts that live outside it. Six members come from parts: the default
// customer, the restricted item groups, the taxes, the payment methods, the item groups and the
// customer groups. They are taken over as given, so the caller must have loaded them for this same
// profile; a part left empty gives a profile without it, not an error.
POSProfileData POSProfileSettingsEntity::toDomain(Parts parts) const
{
    POSProfileData data;
    data.posProfileId = posProfileId;
    data.allowGrandTotalDiscount = allowGrandTotalDiscount;
    data.allowOnHoldTransactions = allowOnHoldTransactions;
    data.maximumTransactionHoldingTimeMinutes = maximumTransactionHoldingTimeMinutes;
    data.maximumOnHoldTransactions = maximumOnHoldTransactions;
    data.maxGrandTotalDiscountPercentage = maxGrandTotalDiscountPercentage;
    data.maxGrandTotalDiscountAmount = maxGrandTotalDiscountAmount;
    data.maximumItemDiscountPercentage = maximumItemDiscountPercentage;
    data.allowSupervisorToBypassInvoiceGrandTotalDiscount = allowSupervisorToBypassInvoiceGrandTotalDiscount;
    data.allowUserToAddSalesPersonOnTransaction = allowUserToAddSalesPersonOnTransaction;
    data.requireSalesPersonOnTransaction = requireSalesPersonOnTransaction;
    data.requireApprovalForCustomersWithOverdueInvoices = requireApprovalForCustomersWithOverdueInvoices;
    data.requireApprovalForCustomersWithNoCreditLimit = requireApprovalForCustomersWithNoCreditLimit;
    data.restrictModesOfPaymentInReturn = restrictModesOfPaymentInReturn;
    data.enableLocationBasedItemPicking = enableLocationBasedItemPicking;
    data.forceOnlineMode = forceOnlineMode;
    data.allowPartialPayment = allowPartialPayment;
    data.allowUserToEditDiscount = allowUserToEditDiscount;
    data.allowItemRateEditOnSales = allowItemRateEditOnSales;
    data.allowItemRateEditOnReturnItem = allowItemRateEditOnReturnItem;
    data.allowItemRateEditOnReturnInvoice = allowItemRateEditOnReturnInvoice;
    data.deviceName = deviceName;
    // The row holds only the code, so it serves as both id and title. A currency with id "EUR" and
    // title "Euro" is stored as "EUR" and comes back as {"EUR", "EUR"}; compare currencies by id
    // after loading.
    data.currency = {currency, currency};
    // Comes from parts alone. defaultCustomerId is not consulted here, so the caller has to use it
    // beforehand to find the customer; if it doesn't, the profile ends up without a default
    // customer even though the row names one.
    data.defaultCustomer = std::move(parts.defaultCustomer);
    data.itemGroupsRestrictedInReturn = std::move(parts.itemGroupsRestrictedInReturn);
    data.receiptPrintFormat = receiptPrintFormat;
    // parts is this function's own copy, so moving out of it leaves an object the caller still
    // holds unchanged. Each member may be moved only once; a second use further down would find it
    // emptied.
    data.salesTaxes = std::move(parts.salesTaxes);
    data.paymentMethods = std::move(parts.paymentMethods);
    data.updateItemStockIntervalInMinutes = updateItemStockIntervalInMinutes;
    data.offlineMaximumCustomerCreditLimit = offlineMaximumCustomerCreditLimit;
    data.itemGroups = std::move(parts.itemGroups);
    data.hideUnavailableItems = hideUnavailableItems;
    data.customerGroups = std::move(parts.customerGroups);
    data.defaultCountryCode = defaultCountryCode;
    data.validateOnChange = validateOnChange;
    data.warehouse = warehouse;
    data.priceList = priceList;
    data.pickSlipPrintFormatMobile = pickSlipPrintFormatMobile;
    data.enableUserLevelDiscountValidation = enableUserLevelDiscountValidation;
    data.requireApprovalOnExceedingDiscountOnItem = requireApprovalOnExceedingDiscountOnItem;
    data.requireReturnReason = requireReturnReason;
    data.quotationVexaposXml = quotationVexaposXml;
    data.deliveryNoteVexaposXml = deliveryNoteVexaposXml;
    data.paymentEntryPrintFormatMobile = paymentEntryPrintFormatMobile;
    data.isZatcaEnabled = isZatcaEnabled;
    data.enableReturnPolicy = enableReturnPolicy;
    data.disableManualPicking = disableManualPicking;
    data.defaultTransactionType = defaultTransactionType;
    data.enableAutofillAmountInReturn = enableAutofillAmountInReturn;
    return data;
}

// Lists each setting under the column name that fromRow asks for. The two sides are joined by this
// text alone, so a misspelt name is not caught by the compiler. The order of the entries doesn't
// matter to fromRow, which looks columns up by name.
SqlColumns POSProfileSettingsEntity::toColumns() const
{
    SqlColumns columns{
        {u"posProfileId"_s, posProfileId},
        {u"allowGrandTotalDiscount"_s, allowGrandTotalDiscount},
        {u"maxGrandTotalDiscountPercentage"_s, maxGrandTotalDiscountPercentage},
        {u"maxGrandTotalDiscountAmount"_s, maxGrandTotalDiscountAmount},
        {u"maximumItemDiscountPercentage"_s, maximumItemDiscountPercentage},
        {u"allowOnHoldTransactions"_s, allowOnHoldTransactions},
        {u"maximumTransactionHoldingTimeMinutes"_s, maximumTransactionHoldingTimeMinutes},
        {u"maximumOnHoldTransactions"_s, maximumOnHoldTransactions},
        {u"forceOnlineMode"_s, forceOnlineMode},
        {u"allowPartialPayment"_s, allowPartialPayment},
        {u"allowItemRateEditOnSales"_s, allowItemRateEditOnSales},
        {u"allowItemRateEditOnReturnItem"_s, allowItemRateEditOnReturnItem},
        {u"allowItemRateEditOnReturnInvoice"_s, allowItemRateEditOnReturnInvoice},
        {u"allowUserToAddSalesPersonOnTransaction"_s, allowUserToAddSalesPersonOnTransaction},
        {u"requireApprovalForCustomersWithOverdueInvoices"_s, requireApprovalForCustomersWithOverdueInvoices},
        {u"requireSalesPersonOnTransaction"_s, requireSalesPersonOnTransaction},
        {u"enableUserLevelDiscountValidation"_s, enableUserLevelDiscountValidation},
        {u"requireApprovalOnExceedingDiscountOnItem"_s, requireApprovalOnExceedingDiscountOnItem},
        {u"deviceName"_s, deviceName},
        {u"currency"_s, currency},
        {u"defaultCustomerId"_s, defaultCustomerId},
        {u"receiptPrintFormat"_s, receiptPrintFormat},
        {u"allowSupervisorToBypassInvoiceGrandTotalDiscount"_s, allowSupervisorToBypassInvoiceGrandTotalDiscount},
        {u"offlineMaximumCustomerCreditLimit"_s, offlineMaximumCustomerCreditLimit},
        {u"updateItemStockIntervalInMinutes"_s, updateItemStockIntervalInMinutes},
        {u"hideUnavailableItems"_s, hideUnavailableItems},
        {u"defaultCountryCode"_s, defaultCountryCode},
        {u"validateOnChange"_s, validateOnChange},
        {u"warehouse"_s, warehouse},
        {u"priceList"_s, priceList},
        {u"enableLocationBasedItemPicking"_s, enableLocationBasedItemPicking},
        {u"pickSlipPrintFormatMobile"_s, pickSlipPrintFormatMobile},
        {u"requireReturnReason"_s, requireReturnReason},
        {u"quotationVexaposXml"_s, quotationVexaposXml},
        {u"deliveryNoteVexaposXml"_s, deliveryNoteVexaposXml},
        {u"paymentEntryPrintFormatMobile"_s, paymentEntryPrintFormatMobile},
        {u"isZatcaEnabled"_s, isZatcaEnabled},
        {u"enableReturnPolicy"_s, enableReturnPolicy},
        {u"allowUserToEditDiscount"_s, allowUserToEditDiscount},
        {u"disableManualPicking"_s, disableManualPicking},
        {u"requireApprovalForCustomersWithNoCreditLimit"_s, requireApprovalForCustomersWithNoCreditLimit},
        {u"restrictModesOfPaymentInReturn"_s, restrictModesOfPaymentInReturn},
        {u"defaultTransactionType"_s, defaultTransactionType},
        {u"enableAutofillAmountInReturn"_s, enableAutofillAmountInReturn},
    };
    // The inherited columns go in last, after the settings, and must be added before the list is
    // returned; fromRow has the matching call.
    appendStoredRowColumns(columns);
    return columns;
}

// Rebuilds the struct from a row, the reverse of toColumns. The reader chosen for each column has
// to fit the field: the plain readers are for settings that always have a value, the optional ones
// for those that may be none.
POSProfileSettingsEntity POSProfileSettingsEntity::fromRow(const SqlRow &row)
{
    POSProfileSettingsEntity e;
    e.posProfileId = row.text(u"posProfileId"_s);
    e.allowGrandTotalDiscount = row.boolean(u"allowGrandTotalDiscount"_s);
    e.maxGrandTotalDiscountPercentage = row.real(u"maxGrandTotalDiscountPercentage"_s);
    e.maxGrandTotalDiscountAmount = row.real(u"maxGrandTotalDiscountAmount"_s);
    e.maximumItemDiscountPercentage = row.real(u"maximumItemDiscountPercentage"_s);
    e.allowOnHoldTransactions = row.boolean(u"allowOnHoldTransactions"_s);
    e.maximumTransactionHoldingTimeMinutes = row.integer(u"maximumTransactionHoldingTimeMinutes"_s);
    e.maximumOnHoldTransactions = row.integer(u"maximumOnHoldTransactions"_s);
    e.forceOnlineMode = row.boolean(u"forceOnlineMode"_s);
    e.allowPartialPayment = row.boolean(u"allowPartialPayment"_s);
    e.allowItemRateEditOnSales = row.boolean(u"allowItemRateEditOnSales"_s);
    e.allowItemRateEditOnReturnItem = row.boolean(u"allowItemRateEditOnReturnItem"_s);
    e.allowItemRateEditOnReturnInvoice = row.optionalBoolean(u"allowItemRateEditOnReturnInvoice"_s);
    e.allowUserToAddSalesPersonOnTransaction = row.boolean(u"allowUserToAddSalesPersonOnTransaction"_s);
    e.requireApprovalForCustomersWithOverdueInvoices = row.boolean(u"requireApprovalForCustomersWithOverdueInvoices"_s);
    e.requireSalesPersonOnTransaction = row.boolean(u"requireSalesPersonOnTransaction"_s);
    e.enableUserLevelDiscountValidation = row.boolean(u"enableUserLevelDiscountValidation"_s);
    e.requireApprovalOnExceedingDiscountOnItem = row.boolean(u"requireApprovalOnExceedingDiscountOnItem"_s);
    // May be none, like the default customer id, the mobile print formats, the two XML texts and
    // the default transaction type. Callers must check before using the value.
    e.deviceName = row.optionalText(u"deviceName"_s);
    e.currency = row.text(u"currency"_s);
    e.defaultCustomerId = row.optionalText(u"defaultCustomerId"_s);
    e.receiptPrintFormat = row.text(u"receiptPrintFormat"_s);
    e.allowSupervisorToBypassInvoiceGrandTotalDiscount = row.boolean(u"allowSupervisorToBypassInvoiceGrandTotalDiscount"_s);
    e.offlineMaximumCustomerCreditLimit = row.real(u"offlineMaximumCustomerCreditLimit"_s);
    e.updateItemStockIntervalInMinutes = row.integer(u"updateItemStockIntervalInMinutes"_s);
    e.hideUnavailableItems = row.boolean(u"hideUnavailableItems"_s);
    e.defaultCountryCode = row.text(u"defaultCountryCode"_s);
    e.validateOnChange = row.boolean(u"validateOnChange"_s);
    e.warehouse = row.text(u"warehouse"_s);
    e.priceList = row.text(u"priceList"_s);
    e.enableLocationBasedItemPicking = row.boolean(u"enableLocationBasedItemPicking"_s);
    e.pickSlipPrintFormatMobile = row.optionalText(u"pickSlipPrintFormatMobile"_s);
    e.requireReturnReason = row.boolean(u"requireReturnReason"_s);
    e.quotationVexaposXml = row.optionalText(u"quotationVexaposXml"_s);
    e.deliveryNoteVexaposXml = row.optionalText(u"deliveryNoteVexaposXml"_s);
    e.paymentEntryPrintFormatMobile = row.optionalText(u"paymentEntryPrintFormatMobile"_s);
    e.isZatcaEnabled = row.boolean(u"isZatcaEnabled"_s);
    e.enableReturnPolicy = row.boolean(u"enableReturnPolicy"_s);
    e.allowUserToEditDiscount = row.boolean(u"allowUserToEditDiscount"_s);
    e.disableManualPicking = row.boolean(u"disableManualPicking"_s);
    e.requireApprovalForCustomersWithNoCreditLimit = row.boolean(u"requireApprovalForCustomersWithNoCreditLimit"_s);
    e.restrictModesOfPaymentInReturn = row.boolean(u"restrictModesOfPaymentInReturn"_s);
    e.defaultTransactionType = row.optionalText(u"defaultTransactionType"_s);
    e.enableAutofillAmountInReturn = row.boolean(u"enableAutofillAmountInReturn"_s);
    // Fills the inherited fields from the same row. Without it the settings would be right, but
    // the entity would keep the default row data and could not be matched to its stored row.
    e.readStoredRowColumns(row);
    return e;
}
