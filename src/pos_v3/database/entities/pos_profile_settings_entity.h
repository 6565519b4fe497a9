#pragma once

#include "pos_db_entity.h"

#include "pos_v3/domain_models/pos_profile_data.h"

#include <array>

/// The stored settings of one POS profile; one row per profile id. The lists of the profile live in
/// their own tables.
struct POSProfileSettingsEntity : POSDbEntity {
    static constexpr const char *Table = "POSProfileSettingsEntity";
    static constexpr std::array PrimaryKey{"dbId"};

    QString posProfileId;
    bool allowGrandTotalDiscount = false;
    double maxGrandTotalDiscountPercentage = 0;
    double maxGrandTotalDiscountAmount = 0;
    double maximumItemDiscountPercentage = 0;
    bool allowOnHoldTransactions = false;
    qint64 maximumTransactionHoldingTimeMinutes = 0;
    qint64 maximumOnHoldTransactions = 0;
    bool forceOnlineMode = false;
    bool allowPartialPayment = false;
    bool allowItemRateEditOnSales = false;
    bool allowItemRateEditOnReturnItem = false;
    std::optional<bool> allowItemRateEditOnReturnInvoice;
    bool allowUserToAddSalesPersonOnTransaction = false;
    bool requireApprovalForCustomersWithOverdueInvoices = false;
    bool requireSalesPersonOnTransaction = false;
    bool enableUserLevelDiscountValidation = false;
    bool requireApprovalOnExceedingDiscountOnItem = false;
    std::optional<QString> deviceName;
    /// The currency code.
    QString currency;
    std::optional<QString> defaultCustomerId;
    QString receiptPrintFormat;
    bool allowSupervisorToBypassInvoiceGrandTotalDiscount = false;
    double offlineMaximumCustomerCreditLimit = 0;
    qint64 updateItemStockIntervalInMinutes = 0;
    bool hideUnavailableItems = false;
    QString defaultCountryCode;
    bool validateOnChange = false;
    QString warehouse;
    QString priceList;
    bool enableLocationBasedItemPicking = false;
    std::optional<QString> pickSlipPrintFormatMobile;
    bool requireReturnReason = false;
    std::optional<QString> quotationVexaposXml;
    std::optional<QString> deliveryNoteVexaposXml;
    std::optional<QString> paymentEntryPrintFormatMobile;
    bool isZatcaEnabled = false;
    bool enableReturnPolicy = false;
    bool allowUserToEditDiscount = false;
    bool disableManualPicking = false;
    bool requireApprovalForCustomersWithNoCreditLimit = false;
    bool restrictModesOfPaymentInReturn = false;
    std::optional<QString> defaultTransactionType;
    bool enableAutofillAmountInReturn = false;

    /// Every setting of the profile; the currency by its code, the default customer by its id.
    [[nodiscard]] static POSProfileSettingsEntity fromDomainModel(const POSProfileData &data);

    /// The lists and the default customer that the settings row does not hold.
    struct Parts {
        std::optional<POSCustomer> defaultCustomer;
        QList<SalesTax> salesTaxes;
        QList<POSPaymentMethod> paymentMethods;
        QList<TitledItem> itemGroupsRestrictedInReturn;
        QList<TitledItem> itemGroups;
        QList<TitledItem> customerGroups;
    };
    /// The profile data; the currency's id and title are both its code.
    [[nodiscard]] POSProfileData toDomain(Parts parts) const;

    [[nodiscard]] SqlColumns toColumns() const;
    [[nodiscard]] static POSProfileSettingsEntity fromRow(const SqlRow &row);

    bool operator==(const POSProfileSettingsEntity &) const = default;
};
