#pragma once

#include "app/core/event_bus.h"
#include "app/core/logging.h"
#include "controls/paged_list_model.h"
#include "enums/pos_enums.h"
#include "file/download/stream_file_client.h"
#include "identity/user_session_data.h"
#include "pos_v3/domain_models/cart_line.h"
#include "pos_v3/material_request/client/material_request_client.h"
#include "pos_v3/material_request/cubit/get_material_requests/get_material_requests_state.h"
#include "pos_v3/models/stock_models.h"
#include "pos_v3/material_request/cubit/material_request_cart.h"
#include "pos_v3/transactions/sales_transaction_rules.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class MaterialRequestDialogs;
class PickingLocationSelection;
class POSCart;
class POSSession;
class PrinterService;

/**
 * @class GetMaterialRequestsCubit
 * The state holder of a material-request list screen and the details screens it opens: the inward and
 * outward lists with their warehouse, date and search filters; one request opened into the cart of the
 * session's current transaction, its lines edited within their limits and their picking locations
 * chosen; the lines validated, then transferred (outward) or ended in transit (inward) with the
 * returned document printed; a request stopped after a confirmation.
 *
 * The module's copy of the lines (materialRequestItems) is derived from the cart after every change of
 * it, with the quantity limits kept by item code, so the two never drift apart. Every change of the
 * lines (also one made in a line editor through the cart service) fires MaterialRequestChangedEvent,
 * and a validation then no longer holds. A locked request's lines take no edit. Outcomes are shown
 * through MaterialRequestDialogs.
 */
class GetMaterialRequestsCubit : public QObject
{
    Q_OBJECT
    /// @brief The statuses, the opened request, its lines, the validation and the filters.
    Q_PROPERTY(GetMaterialRequestsState state READ state NOTIFY stateChanged)
    /// @brief The inward requests read so far (MaterialRequest values in the role "item").
    Q_PROPERTY(PagedListModel *inwardRequests READ inwardRequests CONSTANT)
    /// @brief The outward requests read so far.
    Q_PROPERTY(PagedListModel *outwardRequests READ outwardRequests CONSTANT)
    /// @brief The lists' search text.
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
    /// @brief The text of the warehouse filter field.
    Q_PROPERTY(QString warehouseText READ warehouseText NOTIFY warehouseTextChanged)
    /// @brief The cart holding the opened request's lines.
    Q_PROPERTY(POSCart *cart READ cart NOTIFY cartChanged)
    /// @brief The line whose editor is open; null while none.
    Q_PROPERTY(CartLine *selectedLine READ selectedLine NOTIFY selectedLineChanged)
    /// @brief The actions of the opened request.
    Q_PROPERTY(MaterialRequestActions actions READ actions NOTIFY stateChanged)
    /// @brief The days the schedule-date filter offers.
    Q_PROPERTY(QDate firstFilterDate READ firstFilterDate CONSTANT)
    Q_PROPERTY(QDate lastFilterDate READ lastFilterDate CONSTANT)

public:
    /// What the owning screen lends the holder for its life.
    struct Services {
        CartServiceDialogs &cartDialogs;
        MaterialRequestDialogs &dialogs;
        PrinterService &printer;
    };

    GetMaterialRequestsCubit(ItemListMode mode, MaterialRequestType type, std::shared_ptr<POSSession> session,
                             UserSessionData user, Services services, QObject *parent = nullptr);
    ~GetMaterialRequestsCubit() override;

    [[nodiscard]] const GetMaterialRequestsState &state() const { return m_state; }
    [[nodiscard]] PagedListModel *inwardRequests() { return &m_inwardRequests; }
    [[nodiscard]] PagedListModel *outwardRequests() { return &m_outwardRequests; }
    [[nodiscard]] PagedListModel &requests(MaterialRequestType type);
    [[nodiscard]] const QString &searchText() const { return m_searchText; }
    [[nodiscard]] const QString &warehouseText() const { return m_warehouseText; }
    [[nodiscard]] POSCart *cart() const;
    [[nodiscard]] CartLine *selectedLine() const;
    [[nodiscard]] MaterialRequestActions actions() const;
    [[nodiscard]] QDate firstFilterDate() const;
    [[nodiscard]] QDate lastFilterDate() const;
    [[nodiscard]] QString profileId() const;
    [[nodiscard]] const QList<CartLinePtr> &lines() const { return m_cart.lines(); }
    /// The services, the catalogue pages and the catalogue filters of the borrowed cart.
    [[nodiscard]] MaterialRequestCart &requestCart() { return m_cart; }

    // Lists and filters; each restarts the list of the type from its first page.
    /// A page of the type's requests from `start`; a failure is raised, so the list shows it with a retry.
    QCoro::Task<QVariantList> getMaterialRequests(MaterialRequestType type, int start);
    /// Restarts the inward list when true, else the outward list.
    Q_INVOKABLE void refreshMaterialRequests(bool inward);
    Q_INVOKABLE void searchMaterialRequests(const QString &text, MaterialRequestEnums::MaterialRequestType type);
    /// An empty name clears the filter.
    Q_INVOKABLE void selectedWarehouse(const QString &name, MaterialRequestEnums::MaterialRequestType type);
    /// An invalid date (a dismissed picker) clears the filter.
    Q_INVOKABLE void selectDate(QDate date, MaterialRequestEnums::MaterialRequestType type);
    /// No warehouse, no date, no search text; the list is read once.
    Q_INVOKABLE void clearFilters(MaterialRequestEnums::MaterialRequestType type);

    // The opened request and its lines.
    /// Opens a request: its lines replace the cart's only when every item is in the local catalogue.
    QCoro::Task<> getMaterialRequestDetails(QString id, QString transferType);
    /// Selects the line for its editor (none clears); a locked request's lines are not edited.
    void selectCartLine(CartLinePtr line);
    QCoro::Task<> addItemToCart(SearchItemResult result);
    void removeLineAtIndex(qsizetype index);
    /// Raises the line by 1 unless it reached its limit.
    QCoro::Task<> increaseLineQuantity(CartLinePtr line);
    QCoro::Task<> decreaseLineQuantity(CartLinePtr line);
    /// Sets the location, or clears it when the line has it already: an inward line's, locked or not; an
    /// outward line's location is never chosen.
    void updateLinePickingLocation(CartLinePtr line, LocationsOut location);
    void clearCartLines();

    // Server steps on the opened request.
    /// Sends the cart's lines; the accepted lines replace them once every item is found locally.
    QCoro::Task<> validateMaterialRequest(MaterialRequestType type);
    /// Submits an outward transfer, offers to print its document, then reads the request and the list again.
    QCoro::Task<> createMaterialTransfer(QString id);
    /// Ends an inward transfer in transit, as createMaterialTransfer.
    QCoro::Task<> endMaterialRequest(QString id);
    /// Stops a request of the list after a confirmation; the list is read again.
    QCoro::Task<> stopMaterialRequest(QString id);
    /// Stops the opened request after a confirmation; it and the list are read again.
    QCoro::Task<> stopOpenedMaterialRequest();
    /// Downloads a transfer document (the site's address resolves a relative one) and prints it.
    QCoro::Task<> printTransferDocument(QUrl address, QString requestId);

    /// Releases everything and empties the cart; nothing is emitted or fetched from now on.
    Q_INVOKABLE void close();

    // The screens' entry points: each starts the operation above without waiting for it.
    Q_INVOKABLE void openRequest(const QString &id);
    Q_INVOKABLE void selectLine(int row);
    Q_INVOKABLE void clearSelectedLine();
    Q_INVOKABLE void addCatalogueItem(int row);
    Q_INVOKABLE void removeLine(int row);
    Q_INVOKABLE void increaseLine(int row);
    Q_INVOKABLE void decreaseLine(int row);
    /// The picking-location list for the line at that row, owned by the caller (in QML, the engine);
    /// null when its location cannot be chosen.
    Q_INVOKABLE PickingLocationSelection *pickingLocationSelection(int row);
    /// The locations that hold the item of the line at that row, with their quantities (an outward line's
    /// location cell), only to be read: choosing one changes nothing; owned by the caller; null without a
    /// loaded line.
    Q_INVOKABLE PickingLocationSelection *itemLocations(int row);
    Q_INVOKABLE void validate();
    Q_INVOKABLE void submitTransfer();
    Q_INVOKABLE void endTransit();
    Q_INVOKABLE void stopRequest(const QString &id);
    Q_INVOKABLE void stopOpenedRequest();
    /// The actions of a listed request (its card's cancel button).
    Q_INVOKABLE MaterialRequestActions actionsFor(const QString &id, const QString &status,
                                                  const QString &transferStatus) const;

Q_SIGNALS:
    void stateChanged();
    void searchTextChanged();
    void warehouseTextChanged();
    void cartChanged();
    void selectedLineChanged();

private:
    using StateChange = std::function<void(GetMaterialRequestsState &)>;
    using StatusField = MaterialRequestState GetMaterialRequestsState::*;
    using MessageField = std::optional<QString> GetMaterialRequestsState::*;

    /// The one way a state is published: logged, and announced when it differs.
    void emitState(GetMaterialRequestsState state);
    void update(const StateChange &change);
    [[nodiscard]] QString text(const char *key) const;

    void restart(MaterialRequestType type);
    void setWarehouseText(const QString &text);

    void watchCart();
    void onLinesChanged();
    /// One line per item in the catalogue's terms, with the request's quantity, price, unit and location.
    [[nodiscard]] CartLinePtr requestLine(const POSItem &item, double quantity, double price,
                                          std::optional<QString> unit, std::optional<TitledItem> location,
                                          int lineNumber) const;
    /// The cart's lines become these, each item's limit its first line's quantity.
    void replaceLines(const QList<CartLinePtr> &lines);
    QCoro::Task<> failDetails(quint64 ticket, QString message);
    /// The opened request with the cart's lines, sending back the last validation's stock entry.
    [[nodiscard]] ValidateMaterialRequestIn validationRequest(MaterialRequestType type) const;
    QCoro::Task<> submitTransfer(QString id, StatusField status, MessageField message);
    QCoro::Task<> stop(QString id, bool readDetailsAgain);
    /// What follows a transfer, an end of transit or a stop: the toast, the request read again (when
    /// asked), the list read again.
    QCoro::Task<> afterServerChange(QString id, bool readDetailsAgain);
    /// The error dialog with the message, or "error" without one.
    QCoro::Task<> showFailure(QString message);
    /// The operation's failure with its message, then the error dialog.
    QCoro::Task<> fail(StatusField status, MessageField field, QString message);

    Logger m_logger;
    MaterialRequestType m_type;
    std::shared_ptr<POSSession> m_session;
    UserSessionData m_user;
    MaterialRequestDialogs &m_dialogs;
    PrinterService &m_printer;
    /// Shared with the calls in flight, so that no finishing call outlives the only copy.
    std::shared_ptr<const MaterialRequestClient> m_client;
    std::shared_ptr<const StreamFileClient> m_fileClient;
    MaterialRequestCart m_cart;
    GetMaterialRequestsState m_state;
    QString m_searchText;
    QString m_warehouseText;
    PagedListModel m_inwardRequests;
    PagedListModel m_outwardRequests;
    /// Ticks with every restart of a list, so that a late page does not set the new list's status.
    std::array<quint64, 2> m_listGenerations{};
    /// The most a line of each item may hold.
    QHash<QString, double> m_quantityLimits;
    quint64 m_detailsGeneration = 0;
    SalesTransactionRules::ValidationSequence m_validations;
    /// The lines being replaced are the holder's own (a validation's): no change of the request.
    bool m_takingLines = false;
    EventSubscription m_createdSubscription;
    EventSubscription m_changedSubscription;
    QList<QMetaObject::Connection> m_cartConnections;
    bool m_closed = false;
};
