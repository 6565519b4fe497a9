#pragma once

#include "api/json/json_writer.h"
#include "pos_v3/domain_models/pos_transaction.h"
#include "pos_v3/models/draft_invoice_models.h"

#include <QList>
#include <QString>

#include <optional>

/// One line of an offline sale as uploaded, as the online request sends it: the rate of one selected unit
/// (a box's, not a piece's) before the discount a unit, the unit, batch and serial.
struct POSSyncItemInputModel {
    QString id;
    int lineNumber = 0;
    double quantity = 0;
    double rate = 0;
    double totalAppliedDiscountValue = 0;
    std::optional<QString> uom;
    std::optional<QString> batchNumber;
    std::optional<QString> serialNumber;

    [[nodiscard]] JsonObjectWriter toJson() const;
    bool operator==(const POSSyncItemInputModel &) const = default;
};

/// One payment of an offline sale as uploaded.
struct POSSyncPaymentInputModel {
    QString paymentMethod;
    double paidAmount = 0;

    [[nodiscard]] JsonObjectWriter toJson() const;
    bool operator==(const POSSyncPaymentInputModel &) const = default;
};

/**
 * @class SyncTransactionsIn
 * One stored sale or return in the "sync_transactions" upload. Optional keys are left out entirely
 * when they have no value.
 */
struct SyncTransactionsIn {
    bool isReturn = false;
    QString localId;
    QString openShift;
    QString user;
    QString deviceId;
    std::optional<QString> returnedInvoice;
    QString timestamp;
    double changeAmount = 0;
    QString currency;
    QString customer;
    QList<POSSyncPaymentInputModel> payments;
    QList<POSSyncItemInputModel> items;
    double grandTotalDiscountPercentage = 0;
    double grandTotalDiscountValue = 0;
    std::optional<bool> bypassGrandTotalDiscountValidations;
    std::optional<QString> notes;
    std::optional<bool> needsReview;
    QList<SalesPersonIn> salesPersons;
    std::optional<QString> dueDate;

    /// The stored transaction. std::invalid_argument for a transaction without its stored id.
    [[nodiscard]] static SyncTransactionsIn fromDomainModel(const POSTransaction &transaction);
    [[nodiscard]] JsonObjectWriter toJson() const;
    bool operator==(const SyncTransactionsIn &) const = default;
};
