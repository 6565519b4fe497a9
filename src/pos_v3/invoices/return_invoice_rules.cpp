/*
 * Works out what a return may take back and refund from the values passed in, and keeps no state
 * between calls. invoicedLines captures the ceilings that maxReturnQuantity later looks up for
 * each cart line. The figure from amountToReturn is what the method limits, the automatic fill and
 * the amount check are measured against, so it has to be worked out again when the cart's total
 * changes. Checks answer with a Refusal, or with nothing when the entry may pass.
 */
#include "return_invoice_rules.h"

#include "api/models/money.h"

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace Qt::StringLiterals;

namespace ReturnInvoiceRules
{
namespace
{
double round2(double value)
{
    return Money::of(value).value();
}
} // namespace

QList<InvoicedLine> invoicedLines(const QList<CartLinePtr> &lines)
{
    QList<InvoicedLine> invoiced;
    for (const CartLinePtr &line : lines) {
        // The quantity is stored as a plain number, so editing the line later does not move its
        // ceiling; take this list before the lines are edited.
        invoiced.append({line->values().lineNumber, line->values().returnedLineId, line->enteredQuantity()});
    }
    return invoiced;
}

double maxReturnQuantity(const CartLine &line, const QList<InvoicedLine> &invoiced)
{
    const std::optional<QString> &returned = line.values().returnedLineId;
    // A line with a returned-line id is matched by that id alone and never falls back to its
    // position.
    if (returned) {
        const auto found = std::ranges::find(invoiced, returned, &InvoicedLine::returnedLineId);
        return found == invoiced.end() ? 0 : found->quantity;
    }
    const auto found = std::ranges::find(invoiced, line.values().lineNumber, &InvoicedLine::lineNumber);
    // An invoiced line that carries an id is not matched by position, so a cart line without one
    // gets 0 there.
    return found == invoiced.end() || found->returnedLineId ? 0 : found->quantity;
}

QList<CartLinePtr> returnedLines(const QList<CartLinePtr> &lines)
{
    QList<CartLinePtr> returned;
    std::ranges::copy_if(lines, std::back_inserter(returned), [](const CartLinePtr &line) {
        return line->enteredQuantity() > 0;
    });
    return returned;
}

QList<CartLinePtr> withLinesAtZero(const QList<CartLinePtr> &cart, const QList<CartLinePtr> &answered)
{
    QList<CartLinePtr> lines;
    qsizetype next = 0;
    for (const CartLinePtr &line : cart) {
        if (line->enteredQuantity() <= 0) {
            lines.append(line);
        } else if (next < answered.size()) {
            // With a cart of A 2, B 0, C 1 and the answer A', C', the result is A', B, C'. A line
            // above 0 with no answer left is dropped.
            lines.append(answered.at(next++));
        }
    }
    lines.append(answered.mid(next));
    return lines;
}

double totalPaidAmount(const ReturnInvoice &invoice)
{
    Money paid;
    for (const InvoicePayment &payment : invoice.payments) {
        paid = paid + Money::of(payment.amount);
    }
    return paid.value();
}

double amountToReturn(const ReturnInvoice &invoice, double cartGrandTotal)
{
    if (invoice.payments.isEmpty()) {
        return 0;
    }
    // Both sides lose their sign before the comparison: a cart of -80 on an invoice paid 50 gives
    // 50.
    return round2(std::min(std::abs(cartGrandTotal), std::abs(totalPaidAmount(invoice))));
}

QList<POSPaymentMethod> paymentMethods(const POSProfileData &profile, const ReturnInvoice &invoice)
{
    if (!profile.restrictModesOfPaymentInReturn || invoice.payments.isEmpty()) {
        return profile.paymentMethods;
    }
    QList<POSPaymentMethod> methods;
    for (const InvoicePayment &payment : invoice.payments) {
        POSPaymentMethod method;
        method.id = payment.paymentMethod;
        method.title = payment.paymentMethod;
        method.amount = payment.amount;
        method.allowInReturns = true;
        methods.append(method);
    }
    return methods;
}

double maxAllowedAmount(const POSProfileData &profile, const ReturnInvoice &invoice, const QString &methodId,
                        double amountToReturn)
{
    // The same condition as in paymentMethods, so the limits and the methods offered switch
    // together. Under the restriction, a method that paid nothing gets 0.
    if (!profile.restrictModesOfPaymentInReturn || invoice.payments.isEmpty()) {
        return amountToReturn;
    }
    Money paidWithMethod;
    for (const InvoicePayment &payment : invoice.payments) {
        if (payment.paymentMethod == methodId) {
            // Several payments by one method add up: 30 and 20 allow 50, still capped by the
            // refund due.
            paidWithMethod = paidWithMethod + Money::of(std::abs(payment.amount));
        }
    }
    return std::min(amountToReturn, paidWithMethod.value());
}

bool shouldShowPayment(bool enableReturnPolicy, double totalPaid, bool openedValidated)
{
    if (enableReturnPolicy && totalPaid > 0) {
        return openedValidated;
    }
    return totalPaid > 0;
}

bool isCartReadOnly(bool openedValidated, const ReturnInvoice &invoice)
{
    if (openedValidated) {
        return true;
    }
    if (invoice.hasOffer || invoice.approvalStatus == "Approved"_L1) {
        return !invoice.allowPartialReturn;
    }
    return false;
}

std::optional<Autofill> autofill(const ReturnInvoice &invoice, const AutofillInput &input)
{
    if (!input.enableAutofill || input.grandTotalAssigned) {
        return std::nullopt;
    }
    // What the other methods already refund is not due again.
    const double open = std::max(0.0, (Money::of(input.amountToReturn) - Money::of(input.otherMethodsAmount)).value());
    // A sole payment takes all that is open, whichever method is selected: 100 due with 30 on
    // other methods fills 70.
    if (invoice.payments.size() == 1) {
        return Autofill{open, false};
    }
    if (input.enableReturnPolicy && !invoice.payments.isEmpty()) {
        const auto paid = std::ranges::find(invoice.payments, input.selectedMethodId, &InvoicePayment::paymentMethod);
        if (paid == invoice.payments.end()) {
            return std::nullopt;
        }
        return Autofill{std::min(std::abs(paid->amount), open), false};
    }
    // A total equal to the outstanding amount counts as due in full; otherwise 100 with 40
    // outstanding leaves 60.
    const Money due = input.cartGrandTotal == input.outstandingAmount
        ? Money::of(input.cartGrandTotal)
        : Money::of(input.cartGrandTotal) - Money::of(input.outstandingAmount);
    const double rest = (due - Money::of(input.otherMethodsAmount)).value();
    // The clamp needs amountToReturn to be at least 0, which the function of that name ensures.
    return Autofill{std::clamp(rest, 0.0, input.amountToReturn), true};
}

std::optional<Refusal> checkAmounts(const QList<double> &entered, double amountToReturn, bool enableReturnPolicy,
                                    bool openedValidated)
{
    // Tested per entry before summing, since 50 and -10 would pass as 40.
    if (std::ranges::any_of(entered, [](double amount) { return amount < 0; })) {
        return Refusal{u"invalid_amount"_s, {}, true};
    }
    Money paid;
    for (const double amount : entered) {
        paid = paid + Money::of(amount);
    }
    const Money due = Money::of(amountToReturn);
    if (paid.value() == 0 && paid != due && (!enableReturnPolicy || openedValidated)) {
        return Refusal{u"enter_paid_amount"_s, {}, false};
    }
    // Entries of 30 and 15 against 40 due are refused, naming "40.00"; exactly 40 passes.
    if (!(paid <= due) && paid.value() > 0) {
        return Refusal{u"refunds_above_due_format"_s, {QString::number(due.value(), 'f', 2)}, true};
    }
    return std::nullopt;
}

std::optional<Refusal> checkCashRefund(const CashCheckInput &input)
{
    if (input.operationMode == PosEnums::SalesOperationMode::Sales || input.cashRefund <= 0) {
        return std::nullopt;
    }
    // Only a status that is present and not "Approved" skips the cash check; without any status it
    // still runs.
    if (input.enableReturnPolicy && input.approvalStatus && input.approvalStatus->trimmed() != "Approved"_L1) {
        return std::nullopt;
    }
    if (!(Money::of(input.cashRefund) <= Money::of(input.cashInShift))) {
        return Refusal{u"refund_failed"_s, {QString::number(input.cashRefund, 'f', 2), plainNumberText(input.cashInShift)}, false};
    }
    return std::nullopt;
}

QString plainNumberText(double value)
{
    return Money(value).toString();
}
} // namespace ReturnInvoiceRules
