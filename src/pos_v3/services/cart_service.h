#pragma once

#include "app/core/logging.h"
#include "identity/user_session_data.h"
#include "pos_v3/database/entities/pos_item_unit_of_measurement_entity.h"
#include "pos_v3/domain_models/cart_line.h"
#include "pos_v3/domain_models/observable.h"
#include "pos_v3/domain_models/pos_item.h"
#include "pos_v3/domain_models/pos_profile_data.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

class CartService;
class POSCart;
class POSDatabaseController;
class POSItemRepository;
class POSSession;
class SalesTransactionViewModel;

/**
 * @class CartServiceDialogs
 * What the cart service shows or asks on the sales screen; the screen implements it.
 */
class CartServiceDialogs
{
public:
    virtual ~CartServiceDialogs() = default;
    virtual void showError(const QString &message) = 0;
    virtual void showNoInternet() = 0;
    /// The short toast.
    virtual void showToast(const QString &message) = 0;
    /// The success notice at the top of the screen.
    virtual void showSuccess(const QString &message) = 0;
    /// True for the first answer, false for the second, none when closed without an answer.
    virtual QCoro::Task<std::optional<bool>> confirm(QString message, QString firstAnswer, QString secondAnswer) = 0;
    /// Opens the portrait line editor of the selected line and completes when it closes; nothing in landscape.
    virtual QCoro::Task<> showLineEditor(CartService &service) = 0;
};

/**
 * @class CartService
 * The one way items get into the cart of the session's current transaction: builds the line with the
 * profile's taxes and the matched serial, batch and expiry date, checks the online rule and the quantity
 * limit, and checks what the line editor enters. Every change of lines, quantities or the discount
 * fires TransactionChangedEvent once the cart holds it; a refused quantity is put back.
 */
class CartService
{
public:
    /// Guards quantities above an item's maximum per transaction (and discounts above the maximum).
    static constexpr auto SupervisorFeature = "LthlYPR_Oeipy_Mdvpxt_Sxm_Pfpwnkgf";

    /// The user's feature gate decides the supervisor's rights. Only a sale asks for batches and serials.
    CartService(POSSession &session, TransactionType transactionType, CartServiceDialogs &dialogs,
                const UserSessionData &user);

    /// The line whose editor is open; null while none.
    Observable<CartLinePtr> selectedCartLine;

    [[nodiscard]] SalesTransactionViewModel &currentTransaction() const;
    [[nodiscard]] POSCart &posCart() const;
    [[nodiscard]] const POSProfileData &posProfileData() const;
    [[nodiscard]] POSDatabaseController &dbController() const;

    QCoro::Task<> addItem(SearchItemResult result);
    /// Adds a finished line as a new line, never merged.
    QCoro::Task<> addLine(CartLinePtr line);
    /// Removes the line and adds the item as a new one; when the item is not added (a refused check, a
    /// dismissed question or editor) the line is put back in its place.
    QCoro::Task<> replaceCartLine(CartLinePtr line, POSItem item);
    void removeLine(const CartLinePtr &line);
    void removeLineAtIndex(qsizetype index);
    /// Takes a quantity change of the line: 0 or less removes it; a fraction of a whole-number unit, or
    /// a rise above the item's maximum without the supervisor's right, puts previousQuantity back.
    QCoro::Task<> checkQuantity(CartLinePtr line, double previousQuantity);
    /// The error key of a refused change (the quantity is then back), or none.
    QCoro::Task<std::optional<QString>> increaseLineQuantity(CartLinePtr line);
    QCoro::Task<std::optional<QString>> decreaseLineQuantity(CartLinePtr line);
    QCoro::Task<> showCartInformation();
    /// Stores the absolute value and yields it; the server's discount amount of the old percent goes.
    double setDiscountPercent(double percent);
    /// Empties the cart at once; the server's totals of the old lines go with them.
    void resetCart();

    QCoro::Task<std::vector<POSItemUnitOfMeasurementEntity>> getItemUOMs(QString itemCode);
    QCoro::Task<std::optional<QString>> getBatch(QString itemCode, std::optional<QString> serialNumber);
    /// The expiry date of the item's unexpired batch of that number: the exact id first, then the first
    /// containing it.
    QCoro::Task<std::optional<QString>> getExpiryDate(QString itemCode, std::optional<QString> batchNumber);
    QCoro::Task<QStringList> getExpiryDates(QString itemCode);
    /// The unexpired batches containing the text, an exact id first.
    QCoro::Task<QList<POSBatch>> getBatchListByItemCode(QString itemCode, QString batchText);
    QCoro::Task<std::optional<POSBatch>> getBatchBySerialNumber(QString itemCode, QString serialNumber);
    QCoro::Task<QList<POSBatch>> getBatches(QString batchText, QString itemCode, QString serialText);
    QCoro::Task<QList<POSSerial>> getSerialNumberListByItemCode(QString itemCode, QString serialText, QString batchText);
    /// The serials of getSerialNumberListByItemCode that no line holds.
    QCoro::Task<QList<POSSerial>> getAvailableSerials(QString batchText, QString itemCode, QString serialText);
    QCoro::Task<bool> validateSerial(QString itemCode, QString batchText, QString serialNumber);
    QCoro::Task<std::optional<QString>> hasEnterValidSerial(CartLinePtr line, QString serial, QString batch);
    /// `editedLine`: the cart line that `line`, an edited copy, stands for; its quantity is not counted
    /// beside the copy's.
    QCoro::Task<std::optional<QString>> hasEnteredValidBatch(CartLinePtr line, QString serial, QString batch, QString expiryDate,
                                                             const CartLine *editedLine = nullptr);
    QCoro::Task<std::optional<QString>> validateLine(QString batch, QString expiryDate, CartLinePtr line, QString serial,
                                                     const CartLine *editedLine = nullptr);
    /// Checks the entered batch of the line against the stock of that batch: the lines holding it,
    /// this one included, in stock units.
    QCoro::Task<std::optional<QString>> validateEnteredBatch(QString batch, QString expiryDate, CartLinePtr line, QString serial,
                                                             const CartLine *editedLine = nullptr);
    /// Whether the unit is sold in whole numbers only.
    QCoro::Task<bool> mustBeWholeNumber(QString unit);
    /// The line editor saved the line after its own checks: 0 or less removes it, else the transaction
    /// changed.
    void lineEdited(const CartLinePtr &line);

    /// The line's quantity in stock units.
    [[nodiscard]] static double stockQuantity(const CartLine &line);

private:
    QCoro::Task<POSItemRepository> itemRepository() const;
    /// addItem; true when the cart holds the item afterwards.
    QCoro::Task<bool> addItemToCart(SearchItemResult result);
    /// True when the cart holds the line (or a line it merged into) afterwards.
    QCoro::Task<bool> addLineTo(CartLinePtr line, bool allowMerge);
    QCoro::Task<bool> validateAddingItem(const CartLine &line);
    /// Whether `quantity` stock units of the line's item more may join the cart.
    QCoro::Task<bool> validateMaximumQty(const CartLine &line, double addedStockQuantity, double cartStockQuantity);
    void fireTransactionChanged();
    /// A sale's or a return's lines carry batches (checked on every rise); a quotation's or a material
    /// request's name the item alone.
    [[nodiscard]] bool takesBatches() const;

    Logger m_logger = makeLogger(QStringLiteral("CartService"));
    POSSession &m_session;
    TransactionType m_transactionType;
    CartServiceDialogs &m_dialogs;
    const UserSessionData &m_user;
};
