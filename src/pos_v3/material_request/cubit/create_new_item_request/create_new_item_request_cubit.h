#pragma once

#include "app/core/logging.h"
#include "identity/user_session_data.h"
#include "pos_v3/material_request/client/material_request_client.h"
#include "pos_v3/material_request/cubit/create_new_item_request/create_new_item_request_state.h"
#include "pos_v3/material_request/cubit/material_request_cart.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

class MaterialRequestDialogs;
class POSCart;
class POSSession;

/**
 * @class CreateNewItemRequestCubit
 * The state holder of the new-request screen (and of a request list's warehouse filter): the POS
 * profile's warehouses, a chosen source warehouse and schedule date, and items collected in the cart of
 * the session's current transaction, sent as a new material request. Quantities keep their fractions
 * (the cart refuses a fraction where the unit must be whole). Once the server has created the request
 * it is reported as created, whatever follows; its number is shown, the lists hear of it and the form
 * is emptied for the next one. The cart is emptied when the holder is made and when it closes.
 */
class CreateNewItemRequestCubit : public QObject
{
    Q_OBJECT
    Q_PROPERTY(CreateNewItemRequestState state READ state NOTIFY stateChanged)
    /// @brief The text of the warehouse field.
    Q_PROPERTY(QString warehouseText READ warehouseText WRITE setWarehouseText NOTIFY warehouseTextChanged)
    /// @brief The cart holding the request's lines.
    Q_PROPERTY(POSCart *cart READ cart NOTIFY cartChanged)
    /// @brief The line whose editor is open; null while none.
    Q_PROPERTY(CartLine *selectedLine READ selectedLine NOTIFY selectedLineChanged)
    /// @brief The days a request may be scheduled for.
    Q_PROPERTY(QDate firstScheduleDate READ firstScheduleDate CONSTANT)
    Q_PROPERTY(QDate lastScheduleDate READ lastScheduleDate CONSTANT)

public:
    /// What the owning screen lends the holder for its life.
    struct Services {
        CartServiceDialogs &cartDialogs;
        MaterialRequestDialogs &dialogs;
    };

    CreateNewItemRequestCubit(std::shared_ptr<POSSession> session, UserSessionData user, ItemListMode mode,
                              Services services, QObject *parent = nullptr);
    ~CreateNewItemRequestCubit() override;

    [[nodiscard]] const CreateNewItemRequestState &state() const { return m_state; }
    [[nodiscard]] const QString &warehouseText() const { return m_warehouseText; }
    void setWarehouseText(const QString &text);
    [[nodiscard]] POSCart *cart() const { return &m_cart.cart(); }
    [[nodiscard]] CartLine *selectedLine() const { return m_cart.selectedLine(); }
    [[nodiscard]] QDate firstScheduleDate() const;
    [[nodiscard]] QDate lastScheduleDate() const;
    /// The services, the catalogue pages and the catalogue filters of the borrowed cart.
    [[nodiscard]] MaterialRequestCart &requestCart() { return m_cart; }

    /// Loads the profile's warehouses.
    QCoro::Task<> getAllWarehouses();
    Q_INVOKABLE void selectWarehouse(const QString &name);
    Q_INVOKABLE void clearWarehouse();
    /// An invalid date (a dismissed picker) changes nothing.
    Q_INVOKABLE void selectDate(QDate date);
    Q_INVOKABLE void toggleAutoAddToCart(bool enabled);
    QCoro::Task<> addItemToCart(SearchItemResult result);
    QCoro::Task<> increaseLineQuantity(CartLinePtr line);
    QCoro::Task<> decreaseLineQuantity(CartLinePtr line);
    /// Selects the line for its editor (none clears).
    void selectCartLine(CartLinePtr line);
    void removeLineAtIndex(qsizetype index);
    /// Empties the form after a created request: no warehouse, no date, no line.
    Q_INVOKABLE void clearCurrentMaterialRequest();
    /// Checks the form (a toast names what is missing) and sends the request.
    QCoro::Task<> createMaterialRequest();
    /// Releases everything and empties the cart; nothing is emitted from now on.
    Q_INVOKABLE void close();
    /// The user's way out of the screen: true at once while no line is chosen; with lines only once the
    /// user agreed to drop them ("clear_transaction"), as on the sales and quotation screens.
    QCoro::Task<bool> mayLeave();

    // The screens' entry points: each starts the operation above without waiting for it.
    Q_INVOKABLE void loadWarehouses();
    Q_INVOKABLE void addCatalogueItem(int row);
    Q_INVOKABLE void increaseLine(int row);
    Q_INVOKABLE void decreaseLine(int row);
    Q_INVOKABLE void selectLine(int row);
    Q_INVOKABLE void clearSelectedLine();
    Q_INVOKABLE void removeLine(int row);
    Q_INVOKABLE void create();

Q_SIGNALS:
    void stateChanged();
    void warehouseTextChanged();
    void cartChanged();
    void selectedLineChanged();

private:
    using StateChange = std::function<void(CreateNewItemRequestState &)>;

    /// The one way a state is published: logged, and announced when it differs.
    void emitState(CreateNewItemRequestState state);
    void update(const StateChange &change);
    [[nodiscard]] QString text(const char *key) const;
    /// True when the request may be sent; otherwise the toast of the first thing missing.
    [[nodiscard]] bool validateCreateMaterialRequest();
    [[nodiscard]] CreateMaterialRequestInputModel createRequest() const;
    /// The created request: success, the lists told, the toast, the form emptied.
    void announceCreated();

    Logger m_logger;
    std::shared_ptr<POSSession> m_session;
    UserSessionData m_user;
    MaterialRequestDialogs &m_dialogs;
    /// Shared with the calls in flight, so that no finishing call outlives the only copy.
    std::shared_ptr<const MaterialRequestClient> m_client;
    MaterialRequestCart m_cart;
    CreateNewItemRequestState m_state;
    QString m_warehouseText;
    bool m_closed = false;
};
