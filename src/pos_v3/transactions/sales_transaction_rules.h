#pragma once

#include "enums/pos_enums.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/domain_models/pos_item.h"
#include "pos_v3/domain_models/pos_profile_data.h"
#include "pos_v3/domain_models/pos_transaction.h"
#include "pos_v3/models/draft_invoice_models.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

/**
 * The rules of a sale that need no server, screen or store: payments, the local checks before storing,
 * the take-over of the server's draft invoice and the lines of a resumed held sale. The sales transaction
 * controller asks the user, the server and the store; these decide.
 */
namespace SalesTransactionRules
{
/// The highest transaction discount allowed now: the smaller of the percent share of the total and the
/// amount when both are set, else the one that is set (0 when neither), rounded to 2 decimals.
[[nodiscard]] double computeMaxDiscount(double cartTotal, double maxDiscountPercent, double maxDiscountAmount);

/// Change given back: what was paid beyond the outstanding amount, never a shortfall.
[[nodiscard]] double changeAmount(double paid, double outstanding);

/// The selected method's amount after "assign remaining": the part of the outstanding amount not yet
/// paid is added to what the method already holds; nothing changes when the payments cover it.
[[nodiscard]] double assignRemaining(double selectedAmount, double outstanding, double totalPaid);

/// What the local checks before storing a sale read.
struct SaleCheckInput {
    TransactionType type = TransactionType::Sales;
    bool hasCustomer = false;
    QList<double> paymentAmounts;
    /// What of the payments was paid in cash (the method "Cash"): change is given from it.
    double cashPaid = 0;
    /// The cart's outstanding amount.
    double outstanding = 0;
    bool allowPartialPayment = false;
    /// The company credit limit of the customer's balance.
    double companyCreditLimit = 0;
    /// The cart's transaction discount.
    double discountValue = 0;
    /// computeMaxDiscount of the transaction.
    double maxDiscount = 0;
    /// The profile allows a transaction discount where no maximum is set.
    bool allowGrandTotalDiscount = false;
    /// A discount up to this amount was approved earlier.
    double approvedDiscountAmount = 0;
    /// The ids of the profile's item groups restricted in returns.
    QStringList restrictedReturnGroups;
    /// The item group id of every cart line.
    QStringList lineItemGroups;
};

/// A check that failed: its translation key and the arguments of a "_format" key.
struct SaleCheckFailure {
    QString key;
    QStringList arguments;

    bool operator==(const SaleCheckFailure &) const = default;
};

/// The local checks' verdict: a failure no right can lift, or the rights the sale still needs.
struct SaleCheckOutcome {
    std::optional<SaleCheckFailure> failure;
    /// The transaction discount is above the maximum and above any earlier approval.
    bool discountNeedsRight = false;
    /// A return holds an item of a group restricted in returns.
    bool restrictedReturnNeedsRight = false;

    bool operator==(const SaleCheckOutcome &) const = default;
};

/// Customer, payments, partial payment and credit limit, then the two rights. Without a maximum the
/// discount is free only when the profile allows a transaction discount; the restricted-return right
/// is asked whatever the discount.
[[nodiscard]] SaleCheckOutcome checkSale(const SaleCheckInput &input);

/// The input of checkSale for a cart: discount, outstanding amount and line groups taken from it.
[[nodiscard]] SaleCheckInput saleCheckInput(TransactionType type, const POSProfileData &profile, const POSCart &cart);

/// The text of "exceeded_max_discount": the approved amount when there is one, else the maximum, with
/// 2 decimals, a blank and the currency's title.
[[nodiscard]] QString allowedDiscountText(double approvedDiscountAmount, double maxDiscount, const QString &currency);

/// The line taxes of an item: every sales tax of the profile, the item's own rate winning.
[[nodiscard]] QList<CartLineTax> lineTaxesFor(const POSItem &item, const POSProfileData &profile);

/// What the pairing reads of one server line.
struct ServerLineIdentity {
    /// The server's id of the line, which a cart line takes over once answered.
    QString serverLineId;
    QString itemCode;
    QString unit;
    std::optional<QString> batch;
    std::optional<QString> serial;
    /// An offer gave the line, or part of its quantity.
    bool offered = false;
};

/// Pairs the server's lines with the cart's: by the server line id the cart line took over (the value
/// `cartServerLineId` names), else by item, unit, batch and serial, else by item alone, each cart line
/// at most once; offered lines pair only by their id. A server line without a pair is one the server
/// added (an offer).
struct ServerLinePairing {
    /// Per server line, the index of its cart line.
    QList<std::optional<qsizetype>> cartIndexOf;
    /// Cart lines of the user that the server did not answer for.
    QList<qsizetype> unansweredCartLines;
};
[[nodiscard]] ServerLinePairing pairServerLines(const QList<ServerLineIdentity> &serverLines,
                                                const QList<CartLinePtr> &cartLines,
                                                std::optional<QString> CartLineValues::*cartServerLineId);

/// pairServerLines for a draft invoice, whose lines carry the server line id as "item_id".
[[nodiscard]] ServerLinePairing pairDraftInvoiceLines(const QList<DraftInvoiceItemOut> &serverLines,
                                                      const QList<CartLinePtr> &cartLines);

/// The origin price a line rebuilt on a cart line keeps: the cart line's entered rate per stock unit, as
/// the price list gives it (taxes the rate includes stay in, the line's discount is not taken off), so
/// that another unit or batch is priced from it as from the item's own price; the server's rate when that
/// is 0 or the selected unit is not among its units.
[[nodiscard]] double rebuiltOriginPrice(const CartLine &cartLine, double serverRate);

/// The cart's lines rebuilt from a draft invoice.
struct DraftInvoiceLines {
    /// The server's lines in its order, then the unanswered cart lines as they were.
    QList<CartLinePtr> lines;
    /// The answer names these item codes that the local catalogue lacks: nothing was rebuilt.
    QStringList missingItems;
    /// Some line of the user was left out of the answer: the server's totals are not this cart's.
    bool hasUnansweredLines = false;
};

/// Rebuilds the lines from the answer, each server line on the cart line it pairs with (units, expiry
/// date, unit quantities and origin price come from there) and the stored item; `items` holds the
/// stored items by code. Either every line is rebuilt or, when an item is missing, none.
[[nodiscard]] DraftInvoiceLines rebuildLinesFromDraftInvoice(const DraftInvoiceOut &invoice,
                                                             const QList<CartLinePtr> &cartLines,
                                                             const QHash<QString, POSItem> &items,
                                                             const POSProfileData &profile);

/// Whether an answer's maximum discount (percent and amount) allows less than the one it replaces, so
/// that a discount approved against the old maximum is not kept.
[[nodiscard]] bool lowersMaxDiscount(double cartTotal, double oldPercent, double oldAmount, double newPercent,
                                     double newAmount);

/// Puts rebuilt lines into the cart and takes the answer's transaction discount and totals, unless the
/// answer left out a line of the user: then the local sums stay. Yields whether the cart now is the
/// server's (validated). Lines with missing items are never put in.
bool takeOverDraftInvoice(POSCart &cart, const DraftInvoiceOut &invoice, const DraftInvoiceLines &rebuilt);

/**
 * @class ValidationSequence
 * Keeps validation answers in step with the cart: an answer is taken only while no later validation
 * was sent and the cart has not changed since its request left.
 */
class ValidationSequence
{
public:
    /// A validation request is about to be sent; the ticket names it.
    [[nodiscard]] quint64 begin() { return ++m_generation; }
    /// The cart changed: the answers on their way describe an older cart.
    void cartChanged() { ++m_generation; }
    [[nodiscard]] bool isCurrent(quint64 ticket) const { return ticket == m_generation; }

private:
    quint64 m_generation = 0;
};

/// What a sale is stored with beside its cart and payments.
struct SaleRecordInput {
    TransactionType type = TransactionType::Sales;
    std::optional<QString> serverId;
    QString shiftId;
    QString userId;
    QString deviceId;
    POSCustomer customer;
    QDateTime timestamp;
    QString notes;
    bool needsReview = false;
    /// The customer's unpaid total before the sale (0 offline).
    double balanceBefore = 0;
    /// "yyyy-MM-dd".
    QString dueDate;
    std::optional<TitledItem> salesPerson;
};

/// The record of a checked sale, stored as a draft before its submission: every payment method in
/// order (also those with 0), every line in cart order, the change given back (never a shortfall).
[[nodiscard]] POSTransaction saleRecord(const SaleRecordInput &input, const POSProfileData &profile,
                                        const POSCart &cart, const QList<LocalizedObject> &payments);

/// The lines a held sale keeps: those the user entered (the cart's `userLines`, the quantities offers
/// moved folded back), each with the user's own discount. What this sale's offers gave stays out: the
/// server gives it again when the resumed sale is validated.
[[nodiscard]] QList<POSTransactionItem> heldItems(const POSCart &cart);

/// A line of a resumed held sale with its stored rate (as its base rate too), quantity, discount, unit,
/// batch and serial.
[[nodiscard]] CartLinePtr heldTransactionLine(const POSItem &item, const POSTransactionItem &storedLine,
                                              const POSProfileData &profile, int lineNumber);

/// The origin price a held line keeps: its base rate per selected unit when the unit is among its units,
/// otherwise its present origin price.
[[nodiscard]] std::optional<double> heldOriginPrice(const CartLine &line);
} // namespace SalesTransactionRules
