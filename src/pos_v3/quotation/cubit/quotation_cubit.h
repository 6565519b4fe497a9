#pragma once

#include "app/core/event_bus.h"
#include "app/core/logging.h"
#include "file/download/stream_file_client.h"
#include "identity/user_session_data.h"
#include "pos_v3/quotation/cubit/quotation_file_saver.h"
#include "pos_v3/quotation/cubit/quotation_list_model.h"
#include "pos_v3/quotation/cubit/quotation_state.h"
#include "pos_v3/services/item_service.h"
#include "pos_v3/services/offer_service.h"
#include "pos_v3/transactions/paging_controller.h"
#include "pos_v3/transactions/sales_transaction_rules.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class CashierCubit;
class POSCart;
class POSClient;
class POSSession;
class QuotationDialogs;
class SalesTransactionController;
class SalesTransactionViewModel;

/**
 * @class QuotationCubit
 * The state holder of everything about quotations on one screen: the paged list of stored quotations
 * and the loading of one into the current sale; the quotation built in the cart of the session's
 * current transaction, validated as a server draft (lines, totals, offers, maximum discounts) and
 * submitted once; a CSV file of lines sent for validation; the CSV template and the exports.
 *
 * It works on the cart through the screen's SalesTransactionController and its services (which must
 * outlive it) and keeps no copy of the cart. Every change of the transaction (a bus
 * TransactionChangedEvent, another customer, a replaced transaction) drops the server's totals, the
 * offered lines and the validation: such a quotation must be validated again before it is submitted.
 * An answer that arrives after such a change, or after a newer request of the same kind, is dropped,
 * and a validation changes the cart only when all of it can be taken.
 */
class QuotationCubit : public QObject
{
    Q_OBJECT
    /// @brief The statuses, the loaded and validated quotations, the offers and the export choice.
    Q_PROPERTY(QuotationState state READ state NOTIFY stateChanged)
    /// @brief The stored quotations read so far (offset paging, 20 a page).
    Q_PROPERTY(QuotationListModel *quotations READ quotations CONSTANT)
    /// @brief The search of the quotation list.
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)

public:
    /// What the owning screen lends the holder for its life.
    struct Services {
        SalesTransactionController &controller;
        QuotationDialogs &dialogs;
        QuotationFileSaver &saver;
    };

    QuotationCubit(std::shared_ptr<POSSession> session, UserSessionData user, Services services,
                   QObject *parent = nullptr);
    ~QuotationCubit() override;

    [[nodiscard]] const QuotationState &state() const { return m_state; }
    [[nodiscard]] QuotationListModel *quotations() { return &m_quotationList; }
    [[nodiscard]] PagingController<QuotationOut> &getQuotationsPagingController() { return m_quotationPages; }
    [[nodiscard]] const QString &searchText() const { return m_searchText; }
    [[nodiscard]] SalesTransactionViewModel &currentTransaction() const;
    [[nodiscard]] POSCart &posCart() const;
    /// The screen's cashier side: a loaded quotation is paid in cash.
    void setCashier(CashierCubit *cashier);

    // The list and loading.
    /// One page of the list from the offset; a failure gives an empty page (which ends the list).
    QCoro::Task<QList<QuotationOut>> getQuotations(int offset);
    /// Reads the list again from its first page with this search.
    QCoro::Task<> onSubmitSearchQuotations(QString text);
    QCoro::Task<> refreshQuotations();
    /// Loads a stored quotation into the current sale, in place of the sale; asks first when the sale
    /// holds anything. The sale is replaced only once the quotation and all its items were read.
    QCoro::Task<> getQuotationDetails(QString quotationId);
    /// Back to the initial state: nothing loaded or validated, no offers, the export choice hidden.
    Q_INVOKABLE void reset();
    /// Validation, submission and export statuses back to initial; the CSV file is forgotten.
    void resetStatus();

    // Validation, offers and submission.
    /// Sends the cart as a draft (revising the last validated one) and takes the answer into the cart.
    QCoro::Task<> validateQuotation();
    /// Flips the selection of the offer at that position of availableOffers; yields the new selection.
    Q_INVOKABLE bool updateOfferApplied(int index);
    /// Applies the selection on the server, then validates again.
    QCoro::Task<> updateOfferStatus();
    /// Submits the validated draft, once.
    QCoro::Task<> submitQuotation();
    /// Takes the customer off the quotation; it must be validated again.
    QCoro::Task<> clearCustomer();

    // CSV file, template and exports.
    /// Sends a picked CSV file of lines for validation; the cart takes the answer's lines (asking first
    /// when it holds lines already).
    QCoro::Task<> uploadCSVFile();
    /// Saves the server's CSV template where the user chooses.
    QCoro::Task<> downloadQuotationTemplate();
    /// Shows or hides the export choice.
    Q_INVOKABLE void startDownloadQuotation();
    Q_INVOKABLE void selectDownloadQuotationType(QuotationEnums::DownloadQuotationType type);
    /// Exports the validated draft in the chosen format (a spreadsheet while none is chosen).
    QCoro::Task<> downloadSubmittedQuotation();
    /// Downloads a quotation's PDF or spreadsheet and saves it where the user chooses.
    QCoro::Task<> downloadQuotationFile(QUrl excelAddress, QUrl pdfAddress, QString quotationId, bool isPdf = false);

    /// Ends the holder: nothing is emitted, fetched or followed from now on.
    Q_INVOKABLE void close();

    // The screens' entry points: each starts the operation above without waiting for it.
    Q_INVOKABLE void search(const QString &text);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void loadQuotation(const QString &quotationId);
    Q_INVOKABLE void validate();
    Q_INVOKABLE void applyOffers();
    Q_INVOKABLE void submit();
    Q_INVOKABLE void removeCustomer();
    Q_INVOKABLE void uploadCsv();
    Q_INVOKABLE void downloadTemplate();
    Q_INVOKABLE void downloadValidatedQuotation();
    /// Exports the listed quotation at that row.
    Q_INVOKABLE void downloadListedQuotation(int row, bool isPdf);

Q_SIGNALS:
    void stateChanged();
    void searchTextChanged();

private:
    using StateChange = std::function<void(QuotationState &)>;
    /// A draft of the server whose every item this device has.
    struct CheckedDraft {
        QuotationTransactionOut draft;
        QHash<QString, POSItem> items;
    };

    /// The one way a state is published: logged, and announced when it differs.
    void emitState(QuotationState state);
    void update(const StateChange &change);
    [[nodiscard]] QString text(const char *key) const;
    [[nodiscard]] QString itemNotFoundText(const QString &itemCode) const;

    void watchTransaction();
    void onTransactionChanged();
    /// With no customer: the error dialog and false.
    QCoro::Task<bool> checkCustomer();
    QCoro::Task<ItemLookup> lookUpItems(QStringList itemCodes);
    [[nodiscard]] QuotationTransactionIn draftRequest(bool withLines, std::optional<QString> quotationId,
                                                      std::optional<QString> csvFile) const;
    QCoro::Task<> runValidation();
    /// Sends the request and looks up the answer's items; none after a failure (shown, with the error
    /// status) or when a change or a newer validation made the answer stale (dropped).
    QCoro::Task<std::optional<CheckedDraft>> sendDraft(quint64 ticket, QuotationTransactionIn request);
    void takeDraft(const QuotationTransactionOut &draft, const QList<CartLinePtr> &lines);
    /// The error dialog, then (while the validation is still the current one) the error status.
    QCoro::Task<> failValidation(quint64 ticket, QString message);
    QCoro::Task<> failDetails(quint64 ticket, QString message);
    /// The downloaded file's bytes handed to the saver under the suggested name.
    QCoro::Task<FileSaveResult> saveDownloadedFile(QString path, QString suggestedName);

    Logger m_logger;
    std::shared_ptr<POSSession> m_session;
    UserSessionData m_user;
    SalesTransactionController &m_controller;
    QuotationDialogs &m_dialogs;
    QuotationFileSaver &m_saver;
    /// Shared with the calls in flight, so that no finishing call outlives the only copy.
    std::shared_ptr<const POSClient> m_client;
    std::shared_ptr<const StreamFileClient> m_fileClient;
    /// Shared with the offer calls in flight, which read its offers after each answer.
    std::shared_ptr<OfferService> m_offerService;
    QPointer<CashierCubit> m_cashier;
    QuotationState m_state;
    QString m_searchText;
    PagingController<QuotationOut> m_quotationPages;
    QuotationListModel m_quotationList;
    /// Ticks with every new search, so that a late page does not set the status of the new list.
    quint64 m_listGeneration = 0;
    quint64 m_detailsGeneration = 0;
    SalesTransactionRules::ValidationSequence m_validations;
    EventSubscription m_transactionChanged;
    QMetaObject::Connection m_cartLinesListener;
    QMetaObject::Connection m_cartTotalsListener;
    QMetaObject::Connection m_customerListener;
    bool m_closed = false;
};
