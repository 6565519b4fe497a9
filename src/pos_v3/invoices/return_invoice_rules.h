#pragma once

#include "enums/pos_enums.h"
#include "pos_v3/domain_models/cart_line.h"
#include "pos_v3/domain_models/pos_profile_data.h"
#include "pos_v3/domain_models/pos_transaction.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

/// What the return of a server invoice decides without a server, a store or a screen.
namespace ReturnInvoiceRules
{
/// The payment method whose refunds the shift's cash must cover.
inline constexpr auto CashMethodId = "Cash";

/// The quantity of an invoice line that can still be returned: its position and returned-line id.
struct InvoicedLine {
    int lineNumber = 0;
    std::optional<QString> returnedLineId;
    double quantity = 0;

    bool operator==(const InvoicedLine &) const = default;
};

/// The invoiced lines as loaded: the ceiling of each line's return.
[[nodiscard]] QList<InvoicedLine> invoicedLines(const QList<CartLinePtr> &lines);

/// The most of this cart line that can be returned: the invoiced line it returns (by returned-line id,
/// else by position), 0 when it returns none of them.
[[nodiscard]] double maxReturnQuantity(const CartLine &line, const QList<InvoicedLine> &invoiced);

/// The lines returned: a line taken down to 0 stays on the screen, to be raised again, but is neither
/// sent, stored nor printed.
[[nodiscard]] QList<CartLinePtr> returnedLines(const QList<CartLinePtr> &lines);

/// The cart after a validation: the server's lines in the places of the lines sent, in order, the lines
/// at 0 (which were not sent) kept where they stood; server lines beyond those sent come last.
[[nodiscard]] QList<CartLinePtr> withLinesAtZero(const QList<CartLinePtr> &cart, const QList<CartLinePtr> &answered);

/// The sum of the invoice's payments (0 without payments).
[[nodiscard]] double totalPaidAmount(const ReturnInvoice &invoice);

/// The refund due for a cart worth `cartGrandTotal`: nothing for an invoice paid with nothing, else the
/// cart's value, never more than was paid.
[[nodiscard]] double amountToReturn(const ReturnInvoice &invoice, double cartGrandTotal);

/// The methods a refund may use: the profile's, or with the restriction the invoice's own payments
/// (each offered up to what it paid).
[[nodiscard]] QList<POSPaymentMethod> paymentMethods(const POSProfileData &profile, const ReturnInvoice &invoice);

/// The most that may be entered for a method: the refund due, and with the restriction no more than
/// what the invoice paid with that method.
[[nodiscard]] double maxAllowedAmount(const POSProfileData &profile, const ReturnInvoice &invoice,
                                      const QString &methodId, double amountToReturn);

/// With the return policy, a paid invoice is refunded only by the cashier of a validated return.
[[nodiscard]] bool shouldShowPayment(bool enableReturnPolicy, double totalPaid, bool openedValidated);

/// A return opened validated is fixed; so is one with offers or already approved, unless it allows partial returns.
[[nodiscard]] bool isCartReadOnly(bool openedValidated, const ReturnInvoice &invoice);

/// The amount the automatic fill puts on the selected method, or none when it does not fill.
struct AutofillInput {
    bool enableAutofill = false;
    bool grandTotalAssigned = false;
    bool enableReturnPolicy = false;
    QString selectedMethodId;
    double amountToReturn = 0;
    /// Signed, as the cart and the invoice hold them.
    double cartGrandTotal = 0;
    double outstandingAmount = 0;
    /// Entered on the other methods.
    double otherMethodsAmount = 0;
};
struct Autofill {
    double amount = 0;
    /// The fill of what is due from the cart: done once per loaded return.
    bool marksAssigned = false;

    bool operator==(const Autofill &) const = default;
};
[[nodiscard]] std::optional<Autofill> autofill(const ReturnInvoice &invoice, const AutofillInput &input);

/// A refusal: a translation key, its arguments, and whether it shows as a toast or in the error dialog.
struct Refusal {
    QString key;
    QStringList arguments;
    bool asToast = false;

    bool operator==(const Refusal &) const = default;
};

/// The entered refund against what is due: no negative amount; something must be entered for a paid
/// return unless the policy leaves the refund to the cashier; no more than is due (the refusal names it).
[[nodiscard]] std::optional<Refusal> checkAmounts(const QList<double> &entered, double amountToReturn,
                                                  bool enableReturnPolicy, bool openedValidated);

struct CashCheckInput {
    PosEnums::SalesOperationMode operationMode = PosEnums::SalesOperationMode::SimplePOS;
    bool enableReturnPolicy = false;
    std::optional<QString> approvalStatus;
    /// Entered on the "Cash" method, whichever method is selected.
    double cashRefund = 0;
    /// The cash the shift's till should hold.
    double cashInShift = 0;
};
/// A cash refund never exceeds the cash in the shift, except for a sales user (who hands the return to
/// the cashier) and, under the return policy, an invoice waiting for its approval.
[[nodiscard]] std::optional<Refusal> checkCashRefund(const CashCheckInput &input);

/// A number as its shortest decimal text with at least one decimal ("150.0", "49.5").
[[nodiscard]] QString plainNumberText(double value);
} // namespace ReturnInvoiceRules
