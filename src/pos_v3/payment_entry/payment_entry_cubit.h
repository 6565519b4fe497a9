#pragma once

#include "app/core/logging.h"
#include "controls/generic_selector_model.h"
#include "generic_listing/listing_clients.h"
#include "generic_listing/listing_filters.h"
#include "identity/user_session_data.h"
#include "payment_entry_dialogs.h"
#include "payment_entry_state.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class AppOfflineController;
class POSClient;
class POSSession;
class POSSyncTransactionController;
class PrinterService;
class StreamFileClient;
struct SubmitPaymentEntryIn;

/**
 * @class PaymentEntryCubit
 * Backs the payment-entry screens: one customer payment, received or paid out, allocated to the
 * customer's unpaid invoices or booked as a deposit, created on the server, recorded for the open shift
 * and its receipt printed. Offline (or when the request provably never left) the entry is recorded at
 * once and waits in the store for the synchronisation, which sends it once.
 *
 * Each operation of the Parts is a C++ method; the screens call the invokables, which run the
 * combinations the screens need (choose a customer and load the invoices, type an amount and allocate,
 * tick and allocate, …). Allocated amounts live in the invoices (shared observables): allocationChanged
 * tells the totals changed.
 */
class PaymentEntryCubit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the payment-entry screen")

    Q_PROPERTY(PaymentEntryState state READ state NOTIFY stateChanged)
    /// @brief The amount field's text, shared by both layouts; writing it enters the amount.
    Q_PROPERTY(QString amountText READ amountText WRITE enterAmount NOTIFY amountTextChanged)
    /// @brief What the ticked invoices settle, two decimals.
    Q_PROPERTY(QString totalAllocatedAmount READ totalAllocatedText NOTIFY allocationChanged)
    /// @brief The amount less what it settles, two decimals.
    Q_PROPERTY(QString unallocatedAmount READ unallocatedText NOTIFY allocationChanged)
    /// @brief The process-wide online flag (the customer selector's).
    Q_PROPERTY(bool online READ online NOTIFY onlineChanged)
    /// @brief The modes of payment of the master data ({"id", "title", "needsReference"}); changes only
    /// with the master data, so that a choice list keeps its rows while the entry is filled.
    Q_PROPERTY(QVariantList modesOfPayment READ modesOfPayment NOTIFY masterDataChanged)

public:
    struct Services {
        PaymentEntryDialogs &dialogs;
        PrinterService &printer;
        AppOfflineController &offline;
        /// How often the synchronisation this screen runs sends what waits.
        std::chrono::milliseconds syncInterval{std::chrono::seconds(10)};
    };

    PaymentEntryCubit(std::shared_ptr<POSSession> session, const UserSessionData &user, Services services,
                      QObject *parent = nullptr);
    ~PaymentEntryCubit() override;

    [[nodiscard]] const PaymentEntryState &state() const { return m_state; }
    [[nodiscard]] const QString &amountText() const { return m_amountText; }
    [[nodiscard]] QString totalAllocatedText() const;
    [[nodiscard]] QString unallocatedText() const;
    [[nodiscard]] bool online() const;
    [[nodiscard]] QVariantList modesOfPayment() const { return m_state.modesOfPayment(); }
    /// The synchronisation run while the screen is shown (the close-shift screen's way to send what waits).
    [[nodiscard]] POSSyncTransactionController &syncController() const { return *m_sync; }

    /// Loads the master data and the invoice listing's metadata; a success starts a fresh entry.
    QCoro::Task<> getMasterData();

    void updateSelectedCustomer(ListingItemOut customer);
    void updatePOSPaymentMode(std::optional<POSPaymentMode> mode);
    void disableDepositMode();
    void toggleDepositMode();
    void updateSelectedModeOfPayment(const LocalizedObject &mode);
    void updateEnteredAmount(double amount);
    void updateEnteredReferenceNumber(QString number);
    void updateEnteredReferenceDate(QDateTime date);
    void updateSelectedProject(std::optional<TitledItem> project);
    void updateSelectedCostCenter(std::optional<TitledItem> costCenter);
    [[nodiscard]] bool isInvoiceSelected(const POSUnpaidInvoice &invoice) const;
    void addOrRemoveFromSelectedInvoice(const POSUnpaidInvoice &invoice);
    void updateAllSelectedInvoice();
    /// "New": empties the amount field and starts a fresh entry with the master data kept.
    void clearSelections();
    /// Loads the chosen customer's unpaid invoices for the direction; an answer for an earlier choice
    /// is dropped. A row that is no invoice fails the load with UnpaidInvoiceRowError.
    QCoro::Task<> getUnpaidInvoices();
    /// Spreads the amount over the ticked invoices (PaymentEntryRules::allocations).
    void allocateInvoices();

    /// Checks, sends and records the entry, then prints its receipt; nothing while one is being sent or
    /// after it was sent.
    QCoro::Task<> submitPaymentEntry();
    QCoro::Task<> printReceipt();

    // The screens' actions.
    Q_INVOKABLE void loadMasterData();
    Q_INVOKABLE void chooseCustomer(const ListingItemOut &customer);
    Q_INVOKABLE void clearCustomer();
    Q_INVOKABLE void chooseMode(const QString &modeName);
    Q_INVOKABLE void chooseModeOfPayment(const QString &id);
    /// Sets the amount field's text and allocates what it reads as (empty or not a number is 0).
    Q_INVOKABLE void enterAmount(const QString &text);
    Q_INVOKABLE void enterReferenceNumber(const QString &text);
    /// The date selector's pick: that day, at midnight, is the reference date.
    Q_INVOKABLE void chooseReferenceDate(const QDateTime &date);
    Q_INVOKABLE void switchDepositMode();
    /// An id the master data lack (or "") clears the choice.
    Q_INVOKABLE void chooseProject(const QString &id);
    Q_INVOKABLE void chooseCostCenter(const QString &id);
    /// The generic selector's rows over the projects (cost centres), the chosen one marked: choosing
    /// another takes it, choosing the marked one again clears the choice. The previous selector goes.
    Q_INVOKABLE GenericSelectorModel *openProjectSelector(bool landscape);
    Q_INVOKABLE GenericSelectorModel *openCostCenterSelector(bool landscape);
    Q_INVOKABLE void tickInvoice(const QString &invoiceId);
    Q_INVOKABLE void tickAllInvoices();
    Q_INVOKABLE void startNewEntry() { clearSelections(); }
    Q_INVOKABLE void submit();
    Q_INVOKABLE void print();

Q_SIGNALS:
    void stateChanged();
    void amountTextChanged();
    void allocationChanged();
    void onlineChanged();
    void masterDataChanged();

private:
    void emitState(PaymentEntryState state);
    [[nodiscard]] PaymentEntryState freshState() const;
    void setAmountText(const QString &text);
    GenericSelectorModel *openSelector(const QList<TitledItem> &choices,
                                       std::optional<TitledItem> PaymentEntryState::*selected,
                                       void (PaymentEntryCubit::*choose)(const QString &), bool landscape);
    /// The request and local record of the current state, for the user's open shift.
    struct Submission;
    [[nodiscard]] QCoro::Task<std::optional<Submission>> prepareSubmission();
    QCoro::Task<> sendSubmission(Submission submission);
    /// Records the entry with its request, to be sent by the synchronisation.
    QCoro::Task<> storeForLater(Submission submission);

    Logger m_logger = makeLogger(QStringLiteral("POSPaymentEntryScreen"));
    std::shared_ptr<POSSession> m_session;
    QUrl m_site;
    QString m_userId;
    Services m_services;
    /// Shared with the calls in flight, which may outlive the cubit.
    std::shared_ptr<const POSClient> m_client;
    std::shared_ptr<const StreamFileClient> m_fileClient;
    std::shared_ptr<const DefaultListingMetaDataClient> m_metaDataClient;
    std::shared_ptr<const DefaultListingClient> m_listClient;
    std::unique_ptr<POSSyncTransactionController> m_sync;
    ListingFilterControllers m_filterControllers;
    PaymentEntryState m_state;
    QString m_amountText;
    QPointer<GenericSelectorModel> m_selector;
    /// Ticks with every invoice load and every change that makes a running load's answer stale.
    quint64 m_invoiceLoad = 0;
};
