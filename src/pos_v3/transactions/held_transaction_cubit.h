#pragma once

#include "api/models/localized_object.h"
#include "app/core/logging.h"
#include "enums/pos_enums.h"
#include "identity/user_session_data.h"
#include "pos_v3/domain_models/observable.h"
#include "pos_v3/domain_models/pos_transaction.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class POSCart;
class POSSession;
class POSTransactionManager;
class SalesTransactionViewModel;
struct POSProfileData;

/**
 * @class HeldTransactionDialogs
 * The dialogs of holding a sale; the sales screen draws them, tests fake them.
 */
class HeldTransactionDialogs
{
public:
    virtual ~HeldTransactionDialogs() = default;

    /// Completes when the dialog is closed.
    virtual QCoro::Task<> showErrorDialog(QString message) = 0;
};

/**
 * The held-transactions state. Transactions are shared, never copied, so that a selection is the very
 * transaction of the list; two states are equal when they hold the same transaction objects.
 */
struct HeldTransactionState {
    Q_GADGET

    /// @brief The storing of the current sale as held.
    Q_PROPERTY(PosEnums::RequestStatus holdTransactionStatus MEMBER holdTransactionStatus)
    /// @brief The loading of the held transactions.
    Q_PROPERTY(PosEnums::RequestStatus getHeldTransactionsStatus MEMBER getHeldTransactionsStatus)
    /// @brief Why the held transactions could not be loaded ("" while there is no such failure).
    Q_PROPERTY(QString getHeldTransactionsErrorMessage READ errorText)

public:
    RequestStatus holdTransactionStatus = RequestStatus::initial;
    RequestStatus getHeldTransactionsStatus = RequestStatus::initial;
    std::optional<QString> getHeldTransactionsErrorMessage;
    QList<std::shared_ptr<const POSTransaction>> heldTransactions;
    std::shared_ptr<const POSTransaction> selectedTransaction;
    /// How many held transactions expired and were deleted since the cashier was last told.
    int expiredHeldTransactions = 0;

    [[nodiscard]] QString errorText() const { return getHeldTransactionsErrorMessage.value_or(QString()); }
    bool operator==(const HeldTransactionState &) const = default;
};

/**
 * @class HeldTransactionCubit
 * Parks the sale in progress as a held draft in the local store, lists the held drafts that are still
 * within the profile's holding time and hands a chosen one to the sales controller to resume. Expired
 * held drafts are deleted, with their stock given back, whenever the list is loaded: opening the list
 * and trying to hold both load it.
 */
class HeldTransactionCubit : public QObject
{
    Q_OBJECT

    /// @brief The held transactions' state.
    Q_PROPERTY(HeldTransactionState state READ state NOTIFY stateChanged)

public:
    /// Loads the customer and the lines of a held transaction into the sale and deletes its row.
    using Resume = std::function<QCoro::Task<>(POSTransaction)>;

    /// `notes` is the sales controller's notes text, stored with a held sale.
    HeldTransactionCubit(const Observable<QString> &notes, Resume resume, POSTransactionManager &transactionManager,
                         POSSession &session, TransactionType transactionType, UserSessionData userSession,
                         HeldTransactionDialogs &dialogs, QObject *parent = nullptr);

    [[nodiscard]] const HeldTransactionState &state() const { return m_state; }

    /**
     * Stores the current sale as held with the given payment methods (each carrying its entered amount)
     * and the customer's unpaid total (kept only online); true once stored. Refused, with an error
     * dialog and nothing stored, when no more may be held or no customer is chosen. Each line's origin
     * price becomes its base rate per selected unit first. A failure to store sets the error status and
     * reaches the caller.
     */
    QCoro::Task<bool> holdCurrentTransaction(QList<LocalizedObject> paymentMethods, double customerBalance,
                                             bool isReadyOnly = false);
    /// Loads the held transactions, then whether the profile allows one more.
    QCoro::Task<bool> canHoldTransaction();
    /// Deletes the expired held transactions, then reads the others; a failure keeps the old list.
    QCoro::Task<> loadHeldTransactions();
    /// Selects the transaction and starts resuming it without waiting for the resume to end.
    void selectTransaction(std::shared_ptr<const POSTransaction> transaction);
    /// The cashier has been told of the expired held transactions.
    void acknowledgeExpired();
    /// Whether it is the selected transaction object itself (an equal copy is not).
    [[nodiscard]] bool isSelected(const std::shared_ptr<const POSTransaction> &transaction) const;
    /// Back to the initial state, unless closed.
    void reset();
    /// Nothing is emitted afterwards.
    void close();

Q_SIGNALS:
    void stateChanged();

private:
    [[nodiscard]] const POSProfileData &posProfileData() const;
    [[nodiscard]] SalesTransactionViewModel &currentTransaction() const;
    [[nodiscard]] POSCart &posCart() const;
    [[nodiscard]] POSTransaction heldRecord(const QList<LocalizedObject> &paymentMethods, double customerBalance,
                                            bool isReadyOnly) const;
    void emitState(HeldTransactionState state);

    Logger m_logger = makeLogger(QStringLiteral("SalesTransactionCubit"));
    const Observable<QString> &m_notes;
    Resume m_resume;
    POSTransactionManager &m_transactionManager;
    POSSession &m_session;
    TransactionType m_transactionType;
    UserSessionData m_userSession;
    HeldTransactionDialogs &m_dialogs;
    HeldTransactionState m_state;
    bool m_closed = false;
};
