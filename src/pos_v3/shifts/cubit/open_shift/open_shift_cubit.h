#pragma once

#include "app/core/logging.h"
#include "identity/user_session_data.h"
#include "open_shift_state.h"
#include "pos_v3/pos_client.h"
#include "pos_v3/shifts/shift_journal.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <variant>

class POSSessionManager;
class PrinterService;

/**
 * @class OpenShiftCubit
 * Backs the open-shift screen: loads the profiles the user may open a shift for, keeps the chosen one
 * with its opening amounts as entered, makes sure the headless browser that prints receipts is there,
 * opens the shift on the server, stores it and announces it (POSShiftStateChangedEvent with true).
 *
 * A shift the server opened is stored through the ShiftJournal: when the store fails the screen says so
 * and the next start stores that same shift instead of opening another one on the server.
 */
class OpenShiftCubit : public QObject
{
    Q_OBJECT

    /// @brief The screen's state.
    Q_PROPERTY(OpenShiftState state READ state NOTIFY stateChanged)

public:
    /// The client is made from the session's site and token.
    OpenShiftCubit(POSSessionManager &manager, const UserSessionData &user, PrinterService &printer,
                   QObject *parent = nullptr);
    ~OpenShiftCubit() override;

    [[nodiscard]] const OpenShiftState &state() const { return m_state; }

    /// Loads the profiles: loading, then the profiles state, or a plain state with the failure's message.
    QCoro::Task<> getProfiles();
    /// Runs getProfiles without waiting (the screen's opening and its pull-to-refresh).
    Q_INVOKABLE void loadProfiles();
    /// Chooses the loaded profile with this id with the server's opening amounts; an empty or unknown id
    /// clears the choice.
    Q_INVOKABLE void selectProfile(const QString &id);
    /// The amount a cash method's opening amount field reports; minus infinity (an emptied field) cannot
    /// be read, and starting then asks for the opening amount.
    Q_INVOKABLE void enterOpeningAmount(const QString &paymentMethodId, double value);
    /// Sets the chosen profile's opening amount of the method (none: unreadable). The server's read-only
    /// amounts and methods the profile does not have are left alone; the profile list keeps the server's.
    void applyOpeningAmount(const QString &paymentMethodId, std::optional<double> value);

    void startDownloading();
    void setDownloadProgress(double fraction);
    void stopDownloading();

    /**
     * Opens the chosen profile's shift: none when it is open on the server and stored here, else the
     * translated reason (validation, the server's failure, or a store that failed; the shift the server
     * opened is then stored by the next call instead of opening another). Exceptions of the browser
     * set-up and of the call wrapper's programming errors leave it, with the loading display cleared.
     */
    QCoro::Task<std::optional<QString>> openShift();
    /// Runs openShift without waiting: shiftOpened with the chosen profile's id, or openFailed.
    Q_INVOKABLE void start();

Q_SIGNALS:
    void stateChanged();
    /// The shift is open: the screen hands the profile id to its opener.
    void shiftOpened(const QString &profileId);
    /// Opening failed: the screen shows the message in the error dialog.
    void openFailed(const QString &message);

private:
    void emitState(OpenShiftState state);
    QCoro::Task<> ensureBrowser();
    /// The shift to store: the one the server opened before without being stored, else a new one.
    QCoro::Task<std::variant<POSOpenShift, QString>> shiftToStore(POSProfile profile);
    QCoro::Task<> runStart();

    Logger m_logger = makeLogger(QStringLiteral("OpenShiftCubit"));
    /// Shared with the calls in flight, which may outlive the cubit.
    std::shared_ptr<const POSClient> m_client;
    PrinterService &m_printer;
    ShiftJournal m_journal;
    OpenShiftState m_state;
    bool m_opening = false;
};
