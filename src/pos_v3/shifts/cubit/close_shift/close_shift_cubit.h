#pragma once

#include "app/core/logging.h"
#include "close_shift_dialogs.h"
#include "close_shift_state.h"
#include "file/download/stream_file_client.h"
#include "identity/user_session_data.h"
#include "pos_v3/pos_client.h"
#include "pos_v3/shifts/shift_journal.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class POSSessionManager;
class PrinterService;

/**
 * @class CloseShiftCubit
 * Backs the close-shift screens: reads the open shift with the expected closing amount of every payment
 * method, takes the counted cash and the counted invoices of the other methods, and closes the shift on
 * the server and here, forgets the POS session, prints the server's closing report and announces the
 * close (POSShiftStateChangedEvent with false).
 *
 * Sales of the shift still waiting to be sent are sent before the close; while any still waits the
 * shift is not closed, since the server would then close it without them.
 */
class CloseShiftCubit : public QObject
{
    Q_OBJECT

    /// @brief The screens' state.
    Q_PROPERTY(CloseShiftState state READ state NOTIFY stateChanged)

public:
    /// Uploads the sales waiting to be sent now (the synchroniser's syncNow).
    using SendWaitingSales = std::function<QCoro::Task<>()>;

    struct Services {
        CloseShiftDialogs &dialogs;
        PrinterService &printer;
        /// May be empty: waiting sales then keep the shift open until the synchronisation sent them.
        SendWaitingSales sendWaitingSales;
    };

    /// The pause between a plain close and the request to leave the screen.
    static constexpr std::chrono::milliseconds LeaveDelay{1000};

    /// The clients are made from the session's site and token.
    CloseShiftCubit(POSSessionManager &manager, const UserSessionData &user, Services services,
                    QObject *parent = nullptr);
    ~CloseShiftCubit() override;

    [[nodiscard]] const CloseShiftState &state() const { return m_state; }

    /// Reads the open shift and computes its expected amounts; "no_open_shift" without one.
    QCoro::Task<> initialize();
    /// Runs initialize without waiting (the screen's opening).
    Q_INVOKABLE void start();
    /// Records the counted cash of the method, kept to cents; one beyond the ceiling counts 0 and is
    /// refused, kept as `entered` (the text typed) with its message.
    Q_INVOKABLE void updateClosingAmount(const QString &paymentMethodId, double value, const QString &entered = {});
    /// Records the invoices counted for the method (the value truncated; 0 beyond the ceiling): its
    /// counted amount becomes the expected one when the count matches its payments, else 0.
    Q_INVOKABLE void updateClosingInvoice(const QString &paymentMethodId, double value);
    /// An empty count is 0; one that is not a whole number, or lies beyond the ceiling, counts as 0 with
    /// its message in the method's row, and the shift does not close until it is put right.
    Q_INVOKABLE void enterClosingInvoices(const QString &paymentMethodId, const QString &text);

    /**
     * Closes the shift: true once the server closed it. False, with nothing closed, when sales still
     * wait to be sent, when the user declines the nothing-counted warning, or on the server's failure
     * (a toast). After the server's close the shift is closed here too (kept in the ShiftJournal until
     * the store has it), the session is forgotten, the report printed, the close announced, and then
     * either the server's warning is shown or, a moment later, leaveRequested asks the screen to go.
     */
    QCoro::Task<bool> closeShift();

Q_SIGNALS:
    void stateChanged();
    /// The shift is closed: the screen closes with true. Emitted only while the cubit lives, so a
    /// screen already left is never asked again.
    void leaveRequested();

private:
    void emitState(CloseShiftState state);
    void setLoading(bool loading);
    /// Sends what waits; the number of the shift's transactions that still wait.
    QCoro::Task<int> sendWaitingSales(QString shiftId);
    /// Whether the close may go on: a user who counts nothing, something counted, or the warning accepted.
    QCoro::Task<bool> validateTotalClosingAmount(ClosingShift shift);
    QCoro::Task<bool> closeSteps();
    QCoro::Task<> printCloseShiftReceipt(std::optional<QUrl> report, QString shiftId);
    /// Updates the method's amount in the initialized state.
    void updateAmount(const QString &paymentMethodId, const std::function<POSShiftAmount(const POSShiftAmount &)> &change);
    /// Updates the method's counted amount, the count being refused or, with no refusal, taken.
    void updateCount(const QString &paymentMethodId, std::optional<RefusedCount> refusal,
                     const std::function<POSShiftAmount(const POSShiftAmount &)> &change);

    Logger m_logger = makeLogger(QStringLiteral("CloseShiftCubit"));
    POSSessionManager &m_manager;
    QUrl m_site;
    QString m_userId;
    /// Shared with the calls in flight, which may outlive the cubit.
    std::shared_ptr<const POSClient> m_client;
    std::shared_ptr<const StreamFileClient> m_fileClient;
    Services m_services;
    ShiftJournal m_journal;
    CloseShiftState m_state;
    /// A close is running: a second one would close the shift twice.
    bool m_closing = false;
};
