/*
 * Builds the shift to be closed from the database and turns the screens' state into display
 * values. ClosingShift::load() gathers the open shift, its transactions and its payment entries
 * once; from then on CloseShiftState derives rows, totals and dates from that copy on each read,
 * without caching. Refused counts sit beside the shift in a map keyed by payment method id, so the
 * typed text can be shown while the shift itself holds 0.
 */
#include "close_shift_state.h"

#include "api/models/money.h"
#include "pos_shared/amount_text.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/domain_models/pos_models_extensions.h"

#include <QDateTime>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace
{
/// Expected minus counted: money for cash, invoices for the other methods; positive when less was counted.
QString differenceText(const POSShiftAmount &amount)
{
    return amount.isCash() ? amountText(amount.closingDifference().value())
                           : QString::number(amount.differenceInvoices());
}

/// What the method's count field shows: a refused count as typed, else the counted cash or invoices.
QString countText(const POSShiftAmount &amount, const QMap<QString, RefusedCount> &refused)
{
    // The refused text wins over the stored number: after "2.5" is entered as an invoice count the
    // shift holds 0, but the field goes on showing "2.5".
    if (const auto found = refused.constFind(amount.id); found != refused.cend()) {
        return found->text;
    }
    return amount.isCash() ? amountText(amount.closingAmount.value()) : QString::number(amount.closingInvoices);
}
} // namespace

QCoro::Task<std::optional<ClosingShift>> ClosingShift::load(POSDatabaseController &database, QString userId)
{
    auto shifts = co_await database.getPOSShiftRepository();
    const std::optional<POSOpenShift> open = co_await shifts.getOpenShift(userId);
    if (!open) {
        co_return std::nullopt;
    }
    auto store = co_await database.getPOSTransactionRepository();
    const auto transactions = co_await store.getCompletedShiftTransactions(open->id);
    const auto entries = co_await store.getShiftPaymentEntries(open->id);
    const POSProfile &profile = open->profile;
    // Id and timestamp are kept and only the profile is replaced, by the one
    // calculateShiftAmounts() returns for these entries and transactions. The two counts are taken
    // from the same lists, so they match what the amounts were computed from.
    co_return ClosingShift{POSOpenShift{open->id, profile.calculateShiftAmounts(entries, transactions), open->timestamp},
                           int(transactions.size()),
                           int(entries.size()),
                           POSTransactionsExtensions::totalSoldItems(transactions),
                           profile.separateCashierFromSalesUser,
                           profile.user.cashier,
                           profile.user.sales};
}

std::optional<POSShiftAmount> CloseShiftState::getShiftAmount(const QString &id) const
{
    return shift ? shift->openShift.profile.shiftAmount(id) : std::nullopt;
}

bool CloseShiftState::showsAmounts() const
{
    // Without separation everyone sees the amounts, whatever their role. With it the cashier flag
    // decides, so a user with sales alone gets false. Before the shift is read the answer is false
    // too.
    return shift && (!shift->separateCashierFromSalesUser || shift->cashier);
}

QString CloseShiftState::shiftId() const
{
    return shift ? shift->openShift.id : QString();
}

// Shown in local time, as the closing date beside it is: a shift opened before midnight UTC keeps its
// local day.
QString CloseShiftState::openShiftDate() const
{
    if (!shift) {
        return {};
    }
    QDateTime opened = QDateTime::fromString(shift->openShift.timestamp, Qt::ISODateWithMs);
    // A timestamp without an offset is parsed as local time although it means UTC, so it is
    // relabelled without moving the clock. At UTC+3, "2024-03-01T22:30:00" becomes 22:30 UTC, then
    // 01:30 local, and shows "2024-03-02". One that carries "Z" or an offset skips this step.
    if (opened.timeSpec() == Qt::LocalTime) {
        opened.setTimeSpec(Qt::UTC);
    }
    return opened.toLocalTime().date().toString(u"yyyy-MM-dd"_s);
}

QVariantList CloseShiftState::amountRows() const
{
    QVariantList rows;
    if (!shift) {
        return rows;
    }
    for (const POSShiftAmount &amount : shift->openShift.profile.shiftAmounts) {
        // Money goes out as formatted text and invoice counts as numbers. For a refused count,
        // closingAmount or closingInvoices gives the 0 that counts while countText gives what was
        // typed. A method without a refusal gets an empty countError, because value() returns a
        // default RefusedCount for a missing key.
        rows.append(QVariantMap{{u"id"_s, amount.id},
                                {u"title"_s, amount.title},
                                {u"isCash"_s, amount.isCash()},
                                {u"openingAmount"_s, amountText(amount.openingAmount.value())},
                                {u"closingAmount"_s, amountText(amount.closingAmount.value())},
                                {u"expectedClosingAmount"_s,
                                 amountText(amount.expectedClosingAmount.value())},
                                {u"closingDifference"_s, amountText(amount.closingDifference().value())},
                                {u"closingInvoices"_s, amount.closingInvoices},
                                {u"transactionCount"_s, amount.transactionCount.count},
                                {u"differenceInvoices"_s, amount.differenceInvoices()},
                                {u"differenceText"_s, differenceText(amount)},
                                {u"countText"_s, countText(amount, refusedCounts)},
                                {u"countError"_s, refusedCounts.value(amount.id).message},
                                {u"isMandatory"_s, amount.isMandatory()}});
    }
    return rows;
}

QString CloseShiftState::totalClosingAmount() const
{
    // Before the shift is read the total is that of a default Money, so the screen gets a
    // formatted amount rather than an empty text.
    const Money total = shift ? POSShiftAmountsExtensions::totalClosingAmounts(shift->openShift.profile.shiftAmounts)
                              : Money();
    return amountText(total.value());
}

QString CloseShiftState::expectedTotalClosingAmount() const
{
    const Money total = shift ? POSShiftAmountsExtensions::expectedTotalClosingAmounts(shift->openShift.profile.shiftAmounts)
                              : Money();
    return amountText(total.value());
}

QString CloseShiftState::toString() const
{
    const auto flag = [](bool value) { return value ? u"true"_s : u"false"_s; };
    // emitState() logs this text even for a state it then drops as equal, so a repeated line in
    // the log does not mean that the screens were signalled twice.
    if (!shift) {
        return u"CloseShiftInitialState(loading "_s + flag(isLoading) + u", error '"_s + errorTextValue() + u"')"_s;
    }
    return u"CloseShiftInitializedState("_s + shift->openShift.id + u", "_s
        + QString::number(shift->shiftTransactionsCount) + u" transactions, "_s
        + QString::number(shift->paymentEntriesCount) + u" payment entries, counted "_s + totalClosingAmount()
        + u", loading "_s + flag(isLoading) + u')';
}
