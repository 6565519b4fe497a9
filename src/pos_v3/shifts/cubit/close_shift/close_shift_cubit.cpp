/*
 * Drives the closing of a shift from reading it to leaving the screen. initialize() puts the open
 * shift into m_state, the update methods replace a payment method's counts there, and closeShift()
 * runs closeSteps() on a snapshot of it: send waiting sales, validate, call the server, store, end
 * the session, print. m_state is replaced in emitState() alone, which signals real changes. The
 * load, close and print coroutines can outlast the cubit, so they take a QPointer before waiting
 * and check it afterwards.
 */
#include "close_shift_cubit.h"

#include "api/call_api.h"
#include "api/models/money.h"
#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "app/core/event_bus.h"
#include "pos_shared/printer_service.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/domain_models/pos_models_extensions.h"
#include "pos_v3/managers/pos_session_manager.h"
#include "pos_v3/shifts/pos_close_shift_models.h"
#include "pos_v3/transactions/pos_shift_state_changed_event.h"

#include <QDir>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <exception>
#include <variant>

using namespace Qt::StringLiterals;

namespace
{
/// A typed invoice count, or why it is refused: empty is 0; a count is a whole number of at least 0
/// within the ceiling.
std::variant<int, QString> invoiceCount(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return 0;
    }
    bool isNumber = false;
    if (const double value = trimmed.toDouble(&isNumber); isNumber && Money::aboveCeiling(value)) {
        return Money::countCeilingMessage();
    }
    const int count = trimmed.toInt(&isNumber);
    if (!isNumber || count < 0) {
        return localized(u"invalid_invoices_number"_s);
    }
    return count;
}
} // namespace

CloseShiftCubit::CloseShiftCubit(POSSessionManager &manager, const UserSessionData &user, Services services,
                                 QObject *parent)
    : QObject(parent)
    , m_manager(manager)
    , m_site(user.site)
    , m_userId(user.userId)
    , m_client(std::make_shared<const POSClient>(user.site, user.token))
    , m_fileClient(std::make_shared<const StreamFileClient>(user.site, user.token))
    , m_services(std::move(services))
    , m_journal(manager)
{
}

CloseShiftCubit::~CloseShiftCubit()
{
    m_logger.info(u"Close shift cubit closed"_s);
}

void CloseShiftCubit::emitState(CloseShiftState state)
{
    m_logger.info(u"State: "_s + state.toString());
    // An equal state is logged but not signalled, so entering the same count twice does not
    // refresh the screens.
    if (state == m_state) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

void CloseShiftCubit::setLoading(bool loading)
{
    CloseShiftState changed = m_state;
    changed.isLoading = loading;
    emitState(std::move(changed));
}

QCoro::Task<> CloseShiftCubit::initialize()
{
    // This state holds neither a shift nor refused counts, so running initialize() again discards
    // the counting done so far.
    emitState(CloseShiftState{true, std::nullopt, std::nullopt});
    const QPointer<CloseShiftCubit> self(this);
    std::optional<ClosingShift> shift;
    std::optional<QString> failure;
    try {
        auto load = ClosingShift::load(m_manager.dbController(), m_userId);
        shift = co_await std::move(load);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        m_logger.error(u"The open shift cannot be read"_s, *failure);
        emitState(CloseShiftState{false, failure, std::nullopt});
        co_return;
    }
    if (!shift) {
        emitState(CloseShiftState{false, localized(u"no_open_shift"_s), std::nullopt});
        co_return;
    }
    // Two changes are signalled on purpose of order: loading ends with no shift and no error, then
    // the shift arrives. A listener sees isLoading fall before isInitialized rises.
    emitState(CloseShiftState{false, std::nullopt, std::nullopt});
    emitState(CloseShiftState{false, std::nullopt, std::move(shift)});
}

void CloseShiftCubit::start()
{
    runDetached(initialize());
}

void CloseShiftCubit::updateAmount(const QString &paymentMethodId,
                                   const std::function<POSShiftAmount(const POSShiftAmount &)> &change)
{
    // An unknown id, or a call before the shift is read, changes nothing. Past this check
    // changed.shift is certain to hold a value, which the dereference below needs.
    const std::optional<POSShiftAmount> amount = m_state.getShiftAmount(paymentMethodId);
    if (!amount) {
        return;
    }
    CloseShiftState changed = m_state;
    POSProfile &profile = changed.shift->openShift.profile;
    profile = profile.updateShiftAmount(change(*amount));
    emitState(std::move(changed));
}

void CloseShiftCubit::updateClosingAmount(const QString &paymentMethodId, double value, const QString &entered)
{
    // No drawer holds a count beyond the ceiling: it stays as typed with its message and counts 0.
    const bool refused = Money::aboveCeiling(value);
    updateCount(paymentMethodId, refused ? std::optional(RefusedCount{entered, Money::ceilingMessage()}) : std::nullopt,
                [counted = refused ? 0 : value](const POSShiftAmount &amount) {
                    return amount.updateClosingAmount(m(counted));
                });
}

void CloseShiftCubit::updateClosingInvoice(const QString &paymentMethodId, double value)
{
    // Within the ceiling a count fits an int; beyond it the cast would make any number of it.
    const int count = std::isfinite(value) && !Money::aboveCeiling(value) ? int(std::trunc(value)) : 0;
    // By now 7.9 has become 7, and NaN or an infinity 0. Going through updateAmount() leaves
    // refusedCounts untouched, whereas enterClosingInvoices() sets or clears the method's entry.
    updateAmount(paymentMethodId, [count](const POSShiftAmount &amount) {
        return amount.updateClosingAmountBasedInvoiceNumber(count).updateClosingInvoices(count);
    });
}

void CloseShiftCubit::enterClosingInvoices(const QString &paymentMethodId, const QString &text)
{
    // A refused count is kept as the message under the field, never as a number made of its digits.
    const std::variant<int, QString> read = invoiceCount(text);
    const auto *refusal = std::get_if<QString>(&read);
    const int counted = refusal ? 0 : std::get<int>(read);
    updateCount(paymentMethodId, refusal ? std::optional(RefusedCount{text, *refusal}) : std::nullopt,
                [counted](const POSShiftAmount &amount) {
                    return amount.updateClosingAmountBasedInvoiceNumber(counted).updateClosingInvoices(counted);
                });
}

void CloseShiftCubit::updateCount(const QString &paymentMethodId, std::optional<RefusedCount> refusal,
                                  const std::function<POSShiftAmount(const POSShiftAmount &)> &change)
{
    const std::optional<POSShiftAmount> amount = m_state.getShiftAmount(paymentMethodId);
    if (!amount) {
        return;
    }
    CloseShiftState changed = m_state;
    // Dropping the earlier refusal first lets a count that is taken clear it and a newly refused
    // one replace it. The refusal and the changed amount go out in one state, so no listener sees
    // one without the other.
    changed.refusedCounts.remove(paymentMethodId);
    if (refusal) {
        changed.refusedCounts.insert(paymentMethodId, *std::move(refusal));
    }
    POSProfile &profile = changed.shift->openShift.profile;
    profile = profile.updateShiftAmount(change(*amount));
    emitState(std::move(changed));
}

QCoro::Task<int> CloseShiftCubit::sendWaitingSales(QString shiftId)
{
    auto store = co_await m_manager.dbController().getPOSTransactionRepository();
    // Unsent transactions and waiting payment entries are added up: 2 and 1 make 3. Either kind
    // alone is enough to hold the close back.
    int waiting = co_await store.getUnsyncedShiftTransactionCount(shiftId);
    waiting += co_await store.getWaitingShiftPaymentEntryCount(shiftId);
    // The copy lives in the coroutine's frame, so the callable and whatever it captured stay alive
    // while its task is suspended. An empty function skips the sending and the first count is
    // returned.
    const SendWaitingSales send = m_services.sendWaitingSales;
    if (waiting > 0 && send) {
        m_logger.info(QString::number(waiting) + u" sales and payment entries of the shift wait to be sent; sending them first"_s);
        auto sending = send();
        co_await std::move(sending);
        // Counted again from the database, since the end of the sending does not tell that
        // everything went out. The caller goes by what still waits now.
        waiting = co_await store.getUnsyncedShiftTransactionCount(shiftId);
        waiting += co_await store.getWaitingShiftPaymentEntryCount(shiftId);
    }
    co_return waiting;
}

QCoro::Task<bool> CloseShiftCubit::validateTotalClosingAmount(ClosingShift shift)
{
    // The question is asked only when a user who has to count has a counted total of zero. A
    // sales-only user passes without it, and so does a total other than zero. A dialog that ends
    // without an answer counts as a no.
    if (shift.openShift.profile.isSalesOnlyUser()) {
        co_return true;
    }
    if (!(POSShiftAmountsExtensions::totalClosingAmounts(shift.openShift.profile.shiftAmounts) == Money())) {
        co_return true;
    }
    const std::optional<bool> answer = co_await m_services.dialogs.confirmCloseWithNothingCounted();
    co_return answer.value_or(false);
}

QCoro::Task<bool> CloseShiftCubit::closeShift()
{
    // m_closing stays set through the waits of closeSteps(), so a second press meanwhile returns
    // false at once instead of sending a second close.
    if (!m_state.shift || m_closing) {
        co_return false;
    }
    // A refused count is held as 0 in the shift, so going on would report that 0 to the server as
    // if it had been counted. With several refusals the message of the lowest method id is shown,
    // as the map is ordered by key.
    if (!m_state.refusedCounts.isEmpty()) {
        co_await m_services.dialogs.showErrorDialog(m_state.refusedCounts.first().message);
        co_return false;
    }
    const QPointer<CloseShiftCubit> self(this);
    m_closing = true;
    // The exception is held back until m_closing is reset; thrown straight on, it would leave the
    // flag set and block later attempts. The flag is a member, hence the check that the cubit
    // still exists.
    std::exception_ptr error;
    bool closed = false;
    try {
        closed = co_await closeSteps();
    } catch (...) {
        error = std::current_exception();
    }
    if (self) {
        m_closing = false;
    }
    if (error) {
        std::rethrow_exception(error);
    }
    co_return closed;
}

QCoro::Task<bool> CloseShiftCubit::closeSteps()
{
    // Validation and the request both work on this copy, so what is validated is what is sent,
    // even if the state changes during the waits.
    const ClosingShift closing = *m_state.shift;
    const QString shiftId = closing.openShift.id;
    const QPointer<CloseShiftCubit> self(this);

    setLoading(true);
    std::exception_ptr error;
    int waiting = 0;
    try {
        auto sending = sendWaitingSales(shiftId);
        waiting = co_await std::move(sending);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) {
        co_return false;
    }
    // Loading ends before the error, the waiting-sales message or the question is dealt with, and
    // is set again just before the server call.
    setLoading(false);
    if (error) {
        std::rethrow_exception(error);
    }
    if (waiting > 0) {
        const QString message = AppLocalizations::instance()->valueOfFormat(u"close_shift_waiting_sales_format"_s,
                                                                            {QString::number(waiting)});
        co_await m_services.dialogs.showErrorDialog(message);
        co_return false;
    }
    auto validation = validateTotalClosingAmount(closing);
    const bool mayClose = co_await std::move(validation);
    if (!self || !mayClose) {
        co_return false;
    }

    setLoading(true);
    const POSCloseShiftInputModel request = POSCloseShiftInputModel::fromDomainModel(
        closing.openShift, closing.shiftTransactionsCount, QDateTime::currentDateTime(), closing.paymentEntriesCount);
    // What the steps after the server's answer need, should the screen go away meanwhile.
    ShiftJournal journal = m_journal;
    POSSessionManager &manager = m_manager;
    const Logger logger = m_logger;
    auto call = callApi([client = m_client, request] { return client->closeShift(request); });
    const auto result = co_await std::move(call);
    // Nothing has been changed here yet, so a failed call leaves the shift open and the user can
    // try again. With the screen gone, the failure is returned without a toast.
    if (!result) {
        if (self) {
            setLoading(false);
            m_services.dialogs.showToast(result.error().message);
        }
        co_return false;
    }

    // Closed on the server: closed here as well, also when the screen has gone meanwhile.
    bool stored = true;
    // A failure to store must not end the close, because the server has already closed the shift.
    // It is logged and remembered, the session still ends and the event still fires, and the user
    // is told afterwards.
    try {
        co_await journal.storeClosedShift(shiftId);
    } catch (const std::exception &storeError) {
        logger.error(u"The shift the server closed could not be closed here"_s, QString::fromUtf8(storeError.what()));
        stored = false;
    }
    manager.closeSession();
    eventBus().fire(POSShiftStateChangedEvent{false});
    if (!self) {
        co_return true;
    }
    if (!stored) {
        co_await m_services.dialogs.showErrorDialog(localized(u"shift_closed_not_saved"_s));
    }
    // Checked anew because the error dialog above may have been waited for, and the cubit can go
    // away during that time. The same holds after the printing.
    if (self) {
        co_await printCloseShiftReceipt(result->data.pdf, shiftId);
    }
    if (!self) {
        co_return true;
    }
    setLoading(false);
    // With a warning no leaveRequested is sent: the warning's popup leaves the screen through its
    // own button, and a timed exit would take the message away unread.
    if (const std::optional<QString> warning = result->data.warning()) {
        m_services.dialogs.showWarning(*warning);
        co_return true;
    }
    // Passing this as the context object ties the timer to the cubit: destroyed within the delay,
    // it takes the pending call with it.
    QTimer::singleShot(LeaveDelay, this, [this] { Q_EMIT leaveRequested(); });
    co_return true;
}

QCoro::Task<> CloseShiftCubit::printCloseShiftReceipt(std::optional<QUrl> report, QString shiftId)
{
    if (!report || report->isEmpty()) {
        co_return;
    }
    const QPointer<CloseShiftCubit> self(this);
    // A relative report path such as "/files/a.pdf" takes the scheme and host of the site, while
    // an absolute address stays as it is. The shift's id names the file in the temporary folder.
    auto download = m_fileClient->streamFile(m_site.resolved(*report), QDir::tempPath(), shiftId + u".pdf"_s);
    const auto file = co_await std::move(download);
    if (!self) {
        co_return;
    }
    if (!file) {
        co_await m_services.dialogs.showErrorDialog(localized(u"close_shift_pdf_download_failed"_s));
        co_return;
    }
    // The message is carried out of the handler because C++ does not allow co_await inside a catch
    // block, and the dialog has to be awaited. A failed print is shown but not thrown on, so
    // closeSteps() still finishes.
    std::optional<QString> failure;
    try {
        auto printing = m_services.printer.printPdf(file->data, {PrintedDocument::ShiftReport, shiftId});
        co_await std::move(printing);
    } catch (const std::exception &printError) {
        failure = QString::fromUtf8(printError.what());
    }
    if (self && failure) {
        m_logger.error(u"The closing report could not be printed"_s, *failure);
        co_await m_services.dialogs.showErrorDialog(*failure);
    }
}
