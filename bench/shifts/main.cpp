// Closing a shift of 1,000 stored sales (three lines and a split payment each, one in ten a return, one in
// five still waiting to be sent) in a file that also holds 10,000 sales of earlier shifts: the time to
// read the shift and compute every expected closing amount, as the close-shift screen does when it opens,
// and the two halves of it (reading the shift's transactions, computing the amounts).

#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/domain_models/pos_models_extensions.h"
#include "pos_v3/shifts/cubit/close_shift/close_shift_state.h"
#include "smoke.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{
/// The sales of each shift, the closed shifts before the open one, and the runs of each measure.
struct Size {
    int shiftSales = 1'000;
    int earlierShifts = 10;
    int runs = 20;
};
const QString User = u"cashier@example.com"_s;

/// Runs a task to its end; the store's tasks never wait for the event loop.
template<typename T>
T run(QCoro::Task<T> task)
{
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr error;
    [](QCoro::Task<T> inner, auto &value, std::exception_ptr &failure) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(inner);
                value.emplace(true);
            } else {
                value.emplace(co_await std::move(inner));
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }(std::move(task), result, error);
    if (error) {
        std::rethrow_exception(error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*result);
    }
}

QString shiftId(int shift)
{
    return u"SHIFT-%1"_s.arg(shift, 4, 10, QChar(u'0'));
}

POSTransaction sale(int shift, int index)
{
    POSTransaction transaction;
    transaction.transactionType = index % 10 == 9 ? TransactionType::Returns : TransactionType::Sales;
    transaction.shiftId = shiftId(shift);
    transaction.userId = User;
    transaction.deviceId = u"device-1"_s;
    transaction.timestamp = QDateTime::currentDateTimeUtc();
    transaction.currency = {u"SAR"_s, u"Saudi Riyal"_s};
    transaction.customer = {u"CUST-%1"_s.arg(index % 50), u"Customer"_s};
    transaction.grandTotal = 40 + index % 60 + 0.25;
    transaction.payments = {{{u"Card"_s, u"Card"_s, 0}, 20}, {{u"Cash"_s, u"Cash"_s, 0}, transaction.grandTotal - 10}};
    transaction.changeAmount = 10;
    for (int line = 1; line <= 3; ++line) {
        POSTransactionItem item;
        item.id = u"ITEM-%1"_s.arg((index + line) % 500);
        item.title = u"Item"_s;
        item.quantity = line;
        item.rate = 5;
        item.lineNumber = line;
        transaction.items.append(item);
    }
    return transaction;
}

void fillShifts(POSDatabaseController &database, const Size &size)
{
    auto shifts = run(database.getPOSShiftRepository());
    POSShiftAmount cash{.id = u"Cash"_s, .title = u"Cash"_s, .type = u"Cash"_s, .openingAmount = Money::of(500)};
    POSShiftAmount card{.id = u"Card"_s, .title = u"Card"_s, .type = u"Bank"_s};
    auto store = run(database.getPOSTransactionRepository());
    for (int shift = 1; shift <= size.earlierShifts + 1; ++shift) {
        run(shifts.createShift(User, POSOpenShift{shiftId(shift),
                                                  {u"Main POS"_s, u"Main POS"_s, {u"SAR"_s, u"Saudi Riyal"_s},
                                                   {cash, card}, {true, true}, false},
                                                  u"2026-03-01T08:00:00.000Z"_s}));
        for (int index = 0; index < size.shiftSales; ++index) {
            const QString id = run(store.createTransaction(sale(shift, index)));
            run(store.markNonDraft(id));
            if (shift <= size.earlierShifts || index % 5 != 0) {
                run(store.markSyncedOrSubmitted(id, QDateTime::currentDateTimeUtc()));
            }
        }
        if (shift <= size.earlierShifts) {
            run(shifts.setShiftAsClosed(shiftId(shift)));
        }
    }
    for (int index = 0; index < 50; ++index) {
        run(store.addPaymentEntry({shiftId(size.earlierShifts + 1), User, u"CUST-1"_s, u"SAR"_s,
                                   index % 3 == 0 ? u"Pay"_s : u"Receive"_s, u"Cash"_s, 25,
                                   u"2026-03-01T09:00:00.000Z"_s}));
    }
}

/// Stores the shifts and sales in one database transaction, so that filling takes seconds, not minutes.
void fill(POSDatabaseController &database, const Size &size)
{
    run(database.database())->connection().inTransaction([&database, &size] { fillShifts(database, size); });
}

/// The median and the slowest of the runs, in milliseconds.
std::pair<double, double> measure(int runs, const std::function<void()> &body)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        body();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}
} // namespace

int main(int argc, char *argv[])
{
    const Size size = smokeRun(argc, argv) ? Size{.shiftSales = 50, .earlierShifts = 2, .runs = 2} : Size{};
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    setDatabasesPath(folder.path());
    POSDatabaseController database(u"bench-shift"_s);

    QElapsedTimer filling;
    filling.start();
    fill(database, size);
    std::printf("stored %d sales in %d shifts: %.0f ms\n", size.shiftSales * (size.earlierShifts + 1),
                size.earlierShifts + 1, double(filling.elapsed()));

    std::optional<ClosingShift> closing;
    const auto [loadMedian, loadWorst] = measure(size.runs, [&] { closing = run(ClosingShift::load(database, User)); });
    const POSShiftAmount cash = *closing->openShift.profile.shiftAmount(u"Cash"_s);
    std::printf("closing a shift of %d sales (%d payment entries): %.1f ms median, %.1f ms slowest of %d\n",
                closing->shiftTransactionsCount, closing->paymentEntriesCount, loadMedian, loadWorst, size.runs);
    std::printf("  expected cash %.2f from %d cash payments\n", cash.expectedClosingAmount.value(),
                cash.transactionCount.count);

    auto store = run(database.getPOSTransactionRepository());
    std::vector<POSTransaction> transactions;
    const auto [readMedian, readWorst] = measure(size.runs, [&] {
        transactions = run(store.getCompletedShiftTransactions(shiftId(size.earlierShifts + 1)));
    });
    const auto entries = run(store.getShiftPaymentEntries(shiftId(size.earlierShifts + 1)));
    const POSProfile profile = closing->openShift.profile;
    const auto [computeMedian, computeWorst] =
        measure(size.runs, [&] { (void)profile.calculateShiftAmounts(entries, transactions); });
    std::printf("  reading the shift's transactions: %.1f ms median, %.1f ms slowest\n", readMedian, readWorst);
    std::printf("  computing the expected amounts: %.2f ms median, %.2f ms slowest\n", computeMedian, computeWorst);
    return 0;
}
