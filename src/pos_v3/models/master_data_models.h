#pragma once

#include "api/json/json_model.h"
#include "api/models/titled_item.h"
#include "customer_models.h"
#include "item_models.h"
#include "pos_v3/domain_models/pos_shift.h"

#include <QList>
#include <QString>

#include <optional>

/// A sales tax of the profile.
struct SalesTaxOut {
    QString id;
    QString title;
    double rate = 0;
    bool isIncluded = false;
    // The inner braces fill the leading part of SalesTax with id, title and a fixed 0, for which
    // this record has no value; rate and isIncluded follow. An included tax "VAT" titled "VAT 15%"
    // with rate 15 gives {{"VAT", "VAT 15%", 0}, 15, true}.
    [[nodiscard]] SalesTax toDomainModel() const { return {{id, title, 0}, rate, isIncluded}; }
    static auto jsonFields()
    {
        using M = SalesTaxOut;
        return std::tuple{jsonField(u"id", &M::id), jsonField(u"title", &M::title), jsonField(u"rate", &M::rate), jsonField(u"is_included", &M::isIncluded)};
    }
    bool operator==(const SalesTaxOut &) const = default;
};

/// A payment method of the profile master data.
struct PaymentMethodOut {
    QString id;
    QString title;
    bool allowInReturns = false;
    // As with SalesTaxOut, the third inner value is a fixed 0. The opening amount is not known
    // here; it comes with ProfilePaymentMethodOut in the profile list.
    [[nodiscard]] POSPaymentMethod toDomainModel() const { return {{id, title, 0}, allowInReturns}; }
    static auto jsonFields()
    {
        using M = PaymentMethodOut;
        return std::tuple{jsonField(u"id", &M::id), jsonField(u"title", &M::title), jsonField(u"allow_in_returns", &M::allowInReturns)};
    }
    bool operator==(const PaymentMethodOut &) const = default;
};

/// A serial number of a serial-tracked item.
struct SerialOut {
    QString serialNumber;
    // Needed because the serials sit in one flat list in MasterDataOut, not under their items.
    QString itemCode;
    // Optional here but always filled in the domain record, so after conversion an unset batch and
    // an empty one can no longer be told apart.
    std::optional<QString> batchNumber;
    QString status;
    /// A serial without batch gets an empty batch number.
    [[nodiscard]] POSSerial toDomainModel() const { return {serialNumber, itemCode, batchNumber.value_or(QString()), status}; }
    static auto jsonFields()
    {
        using M = SerialOut;
        return std::tuple{jsonField(u"serial_number", &M::serialNumber), jsonField(u"item_code", &M::itemCode), jsonField(u"batch_number", &M::batchNumber), jsonField(u"status", &M::status)};
    }
    bool operator==(const SerialOut &) const = default;
};

/// A unit of measure.
struct UomOut {
    QString id;
    // ItemUOMOut carries no such flag, so whether an item's unit takes fractions has to be looked
    // up here by the unit's id.
    bool mustBeWholeNumber = false;
    static auto jsonFields()
    {
        using M = UomOut;
        return std::tuple{jsonField(u"id", &M::id), jsonField(u"must_be_whole_number", &M::mustBeWholeNumber)};
    }
    bool operator==(const UomOut &) const = default;
};

/// A drug active ingredient with its group.
struct ActiveIngredientOut {
    QString id;
    QString title;
    // A plain string, unlike the TitledItem groups in LookupsOut, so it brings no separate id and
    // title.
    QString group;
    static auto jsonFields()
    {
        using M = ActiveIngredientOut;
        return std::tuple{jsonField(u"id", &M::id), jsonField(u"title", &M::title), jsonField(u"group", &M::group)};
    }
    bool operator==(const ActiveIngredientOut &) const = default;
};

/// A country with its code.
struct CountryOut {
    QString id;
    QString title;
    // Kept apart from id, so the two must not be taken for the same value.
    QString countryCode;
    static auto jsonFields()
    {
        using M = CountryOut;
        return std::tuple{jsonField(u"id", &M::id), jsonField(u"title", &M::title), jsonField(u"country_code", &M::countryCode)};
    }
    bool operator==(const CountryOut &) const = default;
};

/// The lookup lists of the profile.
struct LookupsOut {
    // All four lists share one type, so only the pairing of key and member in jsonFields() keeps
    // them apart; a mixed-up pair would compile and fill the wrong list.
    QList<TitledItem> customerGroups;
    QList<TitledItem> customerTypes;
    QList<TitledItem> territories;
    QList<TitledItem> itemGroups;
    static auto jsonFields()
    {
        using M = LookupsOut;
        return std::tuple{jsonField(u"customer_groups", &M::customerGroups), jsonField(u"customer_types", &M::customerTypes), jsonField(u"territories", &M::territories), jsonField(u"item_groups", &M::itemGroups)};
    }
    bool operator==(const LookupsOut &) const = default;
};

/// The profile's print templates; the receipt and pick-slip ones are Base64 of UTF-8 text.
struct PrintFormatsOut {
    // Each template is optional on its own, so a caller must test the one it needs; no field here
    // falls back to another.
    std::optional<QString> desktop;
    std::optional<QString> mobile;
    std::optional<QString> pickSlipPrintFormatMobile;
    std::optional<QString> quotationVexaposXml;
    std::optional<QString> deliveryNoteVexaposXml;
    std::optional<QString> paymentEntryPrintFormatMobile;
    static auto jsonFields()
    {
        using M = PrintFormatsOut;
        return std::tuple{jsonField(u"desktop", &M::desktop), jsonField(u"mobile", &M::mobile), jsonField(u"pick_slip_print_format_mobile", &M::pickSlipPrintFormatMobile), jsonField(u"quotation_vexapos_xml", &M::quotationVexaposXml), jsonField(u"delivery_note_vexapos_xml", &M::deliveryNoteVexaposXml), jsonField(u"payment_entry_print_format_mobile", &M::paymentEntryPrintFormatMobile)};
    }
    bool operator==(const PrintFormatsOut &) const = default;
};

/**
 * @class MasterDataOut
 * The master data of one POS profile: its settings, lookups and lists.
 */
struct MasterDataOut {
    // The settings are stored as sent, and nothing in this struct enforces them. The flags start
    // false and the limits zero, so a default-built object grants no permission and also demands
    // no approval.
    bool allowGrandTotalDiscount = false;
    bool allowOnHoldTransactions = false;
    // Counted in minutes, like updateItemStockIntervalInMinutes; convert it before handing it to a
    // timer that takes milliseconds, so 30 becomes 1800000.
    qint64 maximumTransactionHoldingTimeMinutes = 0;
    qint64 maximumOnHoldTransactions = 0;
    // Percentage and amount are two separate limits on the grand total discount; this struct does
    // not say which one wins and does not turn one into the other.
    double maxGrandTotalDiscountPercentage = 0;
    double maxGrandTotalDiscountAmount = 0;
    double maximumItemDiscountPercentage = 0;
    bool allowSupervisorBypassInvoiceGrandTotalDiscount = false;
    bool allowPartialPayment = false;
    bool allowUserToEditDiscount = false;
    bool allowItemRateEditOnSales = false;
    bool allowItemRateEditOnReturnItem = false;
    bool allowItemRateEditOnReturnInvoice = false;
    bool allowUserToAddSalesPersonOnTransaction = false;
    bool requireSalesPersonOnTransaction = false;
    bool enableLocationBasedItemPicking = false;
    bool requireApprovalForCustomersWithOverdueInvoices = false;
    bool enableUserLevelDiscountValidation = false;
    bool requireApprovalOnExceedingDiscountOnItem = false;
    bool requireApprovalForCustomersWithNoCreditLimit = false;
    bool restrictModesOfPaymentInReturn = false;
    bool forceOnlineMode = false;
    std::optional<QString> deviceName;
    TitledItem currency;
    // Not the same list as POSProfileOut::paymentMethods: these entries say whether returns may
    // use the method, while those carry the type, opening amount and read-only flag.
    QList<PaymentMethodOut> paymentMethods;
    LookupsOut lookups;
    PrintFormatsOut printFormats;
    // May be unset, so test it before use; there is no default customer here to fall back on.
    std::optional<CustomerOut> cashCustomer;
    QList<TitledItem> itemGroupsRestrictedInReturn;
    qint64 updateItemStockIntervalInMinutes = 0;
    double offlineCreditLimit = 0;
    QString defaultCountryCode;
    QList<SalesTaxOut> taxes;
    bool hideUnavailableItems = false;
    // BatchOut has no item code, so unlike a serial an entry here does not name its item.
    // ItemOut::batches holds the same type under the item it belongs to.
    QList<BatchOut> batches;
    QList<SerialOut> serials;
    QString warehouse;
    bool validateOnChange = false;
    QList<ActiveIngredientOut> activeIngredients;
    QList<CountryOut> countries;
    QList<UomOut> uoms;
    QString priceList;
    QList<TitledItem> salesPersons;
    bool requireReturnReason = false;
    bool isZatcaEnabled = false;
    bool enableReturnPolicy = false;
    bool disableManualPicking = false;
    // Free text as far as this type goes, with no check against a list of known types; an unset
    // value means the profile names no default.
    std::optional<QString> defaultTransactionType;
    bool enableAutofillAmountInReturn = false;

    /// The desktop receipt template as sent (Base64), or none.
    [[nodiscard]] std::optional<QString> printFormat() const { return printFormats.desktop; }
    static auto jsonFields()
    {
        using M = MasterDataOut;
        // A setting needs both its member above and its entry here; a member without an entry has
        // no JSON key. Only activeIngredients goes through jsonFieldOrDefault, the other entries
        // through jsonField.
        return std::tuple{
            jsonField(u"allow_grand_total_discount", &M::allowGrandTotalDiscount),
            jsonField(u"allow_on_hold_transactions", &M::allowOnHoldTransactions),
            jsonField(u"maximum_transaction_holding_time_minutes", &M::maximumTransactionHoldingTimeMinutes),
            jsonField(u"maximum_on_hold_transactions", &M::maximumOnHoldTransactions),
            jsonField(u"max_grand_total_discount_percentage", &M::maxGrandTotalDiscountPercentage),
            jsonField(u"max_grand_total_discount_amount", &M::maxGrandTotalDiscountAmount),
            jsonField(u"maximum_item_discount_percentage", &M::maximumItemDiscountPercentage),
            jsonField(u"allow_supervisor_bypass_invoice_grand_total_discount", &M::allowSupervisorBypassInvoiceGrandTotalDiscount),
            jsonField(u"allow_partial_payment", &M::allowPartialPayment),
            jsonField(u"allow_user_to_edit_discount", &M::allowUserToEditDiscount),
            jsonField(u"allow_item_rate_edit_on_sales", &M::allowItemRateEditOnSales),
            jsonField(u"allow_item_rate_edit_on_return_item", &M::allowItemRateEditOnReturnItem),
            jsonField(u"allow_item_rate_edit_on_return_invoice", &M::allowItemRateEditOnReturnInvoice),
            jsonField(u"allow_user_to_add_sales_person_on_transaction", &M::allowUserToAddSalesPersonOnTransaction),
            jsonField(u"require_sales_person_on_transaction", &M::requireSalesPersonOnTransaction),
            jsonField(u"enable_location_based_item_picking", &M::enableLocationBasedItemPicking),
            jsonField(u"require_approval_for_customers_with_overdue_invoices", &M::requireApprovalForCustomersWithOverdueInvoices),
            jsonField(u"enable_user_level_discount_validation", &M::enableUserLevelDiscountValidation),
            jsonField(u"require_approval_on_exceeding_discount_on_item", &M::requireApprovalOnExceedingDiscountOnItem),
            jsonField(u"require_approval_for_customers_with_no_credit_limit", &M::requireApprovalForCustomersWithNoCreditLimit),
            jsonField(u"restrict_modes_of_payment_in_return", &M::restrictModesOfPaymentInReturn),
            jsonField(u"force_online_mode", &M::forceOnlineMode),
            jsonField(u"device_name", &M::deviceName),
            jsonField(u"currency", &M::currency),
            jsonField(u"payment_methods", &M::paymentMethods),
            jsonField(u"lookups", &M::lookups),
            jsonField(u"print_formats", &M::printFormats),
            jsonField(u"cash_customer", &M::cashCustomer),
            jsonField(u"item_groups_restricted_in_return", &M::itemGroupsRestrictedInReturn),
            jsonField(u"update_item_stock_interval_in_minutes", &M::updateItemStockIntervalInMinutes),
            jsonField(u"offline_credit_limit", &M::offlineCreditLimit),
            jsonField(u"default_country_code", &M::defaultCountryCode),
            jsonField(u"taxes", &M::taxes),
            jsonField(u"hide_unavailable_items", &M::hideUnavailableItems),
            jsonField(u"batches", &M::batches),
            jsonField(u"serials", &M::serials),
            jsonField(u"warehouse", &M::warehouse),
            jsonField(u"validate_on_change", &M::validateOnChange),
            jsonFieldOrDefault(u"active_ingredients", &M::activeIngredients),
            jsonField(u"countries", &M::countries),
            jsonField(u"uoms", &M::uoms),
            jsonField(u"price_list", &M::priceList),
            jsonField(u"sales_persons", &M::salesPersons),
            jsonField(u"require_return_reason", &M::requireReturnReason),
            jsonField(u"is_zatca_enabled", &M::isZatcaEnabled),
            jsonField(u"enable_return_policy", &M::enableReturnPolicy),
            jsonField(u"disable_manual_picking", &M::disableManualPicking),
            jsonField(u"default_transaction_type", &M::defaultTransactionType),
            jsonField(u"enable_autofill_amount_in_return", &M::enableAutofillAmountInReturn),
        };
    }
    bool operator==(const MasterDataOut &) const = default;
};

/// The user's roles in a profile.
struct POSProfileUserOut {
    bool cashier = false;
    bool sales = false;
    static auto jsonFields()
    {
        using M = POSProfileUserOut;
        return std::tuple{jsonField(u"cashier", &M::cashier), jsonField(u"sales", &M::sales)};
    }
    bool operator==(const POSProfileUserOut &) const = default;
};

/// A payment method of the profile list with its opening amount (the profiles answer's own record).
struct ProfilePaymentMethodOut {
    QString id;
    QString title;
    QString type;
    // A plain double as sent; the conversion passes it through m() before it becomes the shift's
    // opening amount. A sum over these raw values may thus differ from a sum over the converted
    // ones.
    double amount = 0;
    bool isReadOnly = false;
    static auto jsonFields()
    {
        using M = ProfilePaymentMethodOut;
        return std::tuple{jsonField(u"id", &M::id), jsonField(u"title", &M::title), jsonField(u"type", &M::type), jsonField(u"amount", &M::amount), jsonField(u"is_read_only", &M::isReadOnly)};
    }
    bool operator==(const ProfilePaymentMethodOut &) const = default;
};

/// A POS profile the user may open a shift for.
struct POSProfileOut {
    QString id;
    QString title;
    TitledItem currency;
    QList<ProfilePaymentMethodOut> paymentMethods;
    // Copied as is and independent of the roles in user; the conversion does not derive one from
    // the other.
    bool separateCashierFromSalesUser = false;
    // When set, both flags replace the starting {true, true} together, so cashier true and sales
    // false gives {true, false}; the two are not merged with the defaults.
    std::optional<POSProfileUserOut> user;

    /// Opening amounts rounded as Money; without "user" both roles are granted.
    [[nodiscard]] POSProfile toDomainModel() const;
    static auto jsonFields()
    {
        using M = POSProfileOut;
        return std::tuple{jsonField(u"id", &M::id), jsonField(u"title", &M::title), jsonField(u"currency", &M::currency),
                          jsonField(u"payment_methods", &M::paymentMethods),
                          jsonField(u"separate_cashier_from_sales_user", &M::separateCashierFromSalesUser),
                          jsonField(u"user", &M::user)};
    }
    bool operator==(const POSProfileOut &) const = default;
};

/// The data of "get_profiles".
struct POSProfileListOut {
    QList<POSProfileOut> profiles;

    // Keeps order and duplicates: each profile is converted on its own, and an empty list gives an
    // empty result.
    [[nodiscard]] QList<POSProfile> toDomainModel() const;
    static auto jsonFields() { return std::tuple{jsonField(u"profiles", &POSProfileListOut::profiles)}; }
    bool operator==(const POSProfileListOut &) const = default;
};
