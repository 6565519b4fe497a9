/*
 * Describes the customer row and its conversions. The row holds plain values only: group, type and
 * territory are kept as ids, while addresses, further e-mails and phones and the ZATCA settings
 * are not part of it. A customer is therefore enough to build a row, but a row needs these parts
 * from the caller to become a customer again.
 */
#pragma once

#include "pos_db_entity.h"

#include "pos_v3/domain_models/pos_customer.h"

#include <array>

/// A stored customer. `totalUnpaid` holds the offline unpaid total; `totalUnpaidAmountOffline` is never set.
struct POSCustomerEntity : POSDbEntity {
    static constexpr const char *Table = "POSCustomerEntity";
    static constexpr std::array PrimaryKey{"dbId"};

    // The customer's own identifier, apart from dbId, which numbers the local row and is the
    // primary key.
    QString id;
    QString title;
    bool disabled = false;
    std::optional<QString> primaryPhone;
    std::optional<QString> primaryEmail;
    std::optional<QString> profilePicturePath;
    // Absent when the customer has no group; type and territory work the same way.
    std::optional<QString> customerGroupId;
    std::optional<QString> customerTypeId;
    std::optional<QString> territoryId;
    std::optional<QString> nationalId;
    double totalUnpaid = 0;
    double creditLimit = 0;
    std::optional<QString> notes;
    std::optional<QString> cardNumber;
    std::optional<QString> totalUnpaidAmountOffline;

    [[nodiscard]] static POSCustomerEntity fromDomainModel(const POSCustomer &customer);
    /// The customer with the parts read beside the row; the VAT number stays absent.
    [[nodiscard]] POSCustomer toDomainModel(QList<CustomerAddress> addresses, std::optional<TitledItem> group,
                                            std::optional<TitledItem> type, std::optional<CustomerZatcaConfig> zatcaConfig,
                                            QList<POSCustomerEmail> emails, QList<POSCustomerPhone> phones,
                                            std::optional<TitledItem> territory) const;

    [[nodiscard]] SqlColumns toColumns() const;
    [[nodiscard]] static POSCustomerEntity fromRow(const SqlRow &row);

    bool operator==(const POSCustomerEntity &) const = default;
};
