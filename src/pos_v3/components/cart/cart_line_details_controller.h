#pragma once

#include "discount_input.h"
#include "line_units_model.h"

#include "enums/pos_enums.h"
#include "identity/user_session_data.h"
#include "pos_v3/domain_models/cart_line.h"
#include "pos_v3/domain_models/observable.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class CartService;
class POSDatabaseController;

/// What the owner of a line editor grants and hands it.
struct CartLineEditorSettings {
    /// None for a line of a return against an invoice: no batch, serial or whole-number checks then,
    /// and a cancelled new line is not removed.
    CartService *cartService = nullptr;
    /// Runs once a save passed every check and the line holds the edit.
    std::function<QCoro::Task<>(CartLinePtr line)> onSaved;
    POSDatabaseController *dbController = nullptr;
    /// For batch prices.
    QString priceList;
    /// The line open in the editor; the editor clears it when it closes.
    Observable<CartLinePtr> *selectedLine = nullptr;
    /// The item's quantity on the cart's other lines, in stock units.
    double otherLinesStockQuantity = 0;
    TransactionType transactionType = TransactionType::Sales;
    /// Its feature gate asks for the supervisor's one-time code.
    const UserSessionData *user = nullptr;
    bool allowRateEdit = false;
    bool allowDiscountEdit = false;
    /// The profile's maximum item discount percent, for the minimum selling rate shown.
    double maxItemDiscountPercent = 0;
    /// A quotation's editor takes discounts like a sale's.
    bool usedInQuotation = false;
    /// The sale is online: the item's picture may be downloaded.
    bool isOnline = false;
    /// Set for a line returned against an invoice: the most of it that may still be returned. The
    /// quantity is then checked before a save and kept within 0 and this by the buttons.
    std::optional<double> maxReturnableQuantity;
    /// What a line naming another document's line (`returnedLineId`) calls it: a return's invoice line,
    /// a quotation's line, an order's line.
    QString documentLineKey = QStringLiteral(QT_TR_NOOP("returned_line_id"));
};

/**
 * @class CartLineDetailsController
 * The editing state of one cart line while its editor is open, in landscape beside the cart or in
 * portrait in a sheet; both layouts bind the same controller, so turning the screen keeps the edit.
 *
 * The fields are a working copy: the line itself is left exactly as it was until a save has passed
 * every check (the maximum discount, the maximum quantity with the supervisor's code, the whole-number
 * unit, batch and serial), which run on a copy of the line carrying the edit. Only then the line takes
 * the edit and the owner's `onSaved` runs. A cancelled or refused edit changes nothing on the line.
 *
 * Amounts follow the cart's rule: a line charges `enteredRate − enteredDiscountValue` a unit, so a save
 * writes the rate before discount into `enteredRate` and the base rate, and the discount a unit beside
 * it. The rate field shows the rate after discount; the field the user typed in last (rate or discount)
 * holds the price at the precision typed. A typed rate above the unit rate raises the price (no
 * negative discount). The discount is at most `unitRate`, the rate of one selected unit before
 * discount (the batch price or the price, times the unit's conversion factor); the item's maximum
 * discount is its `maxAllowedDiscountValue` times that factor.
 */
class CartLineDetailsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the cart for its selected line")

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString itemCode READ itemCode CONSTANT)
    Q_PROPERTY(QString itemGroup READ itemGroup CONSTANT)
    Q_PROPERTY(QString imageUrl READ imageUrl CONSTANT)
    /// @brief The picture is downloaded only online; offline the package picture stands in.
    Q_PROPERTY(bool isOnline READ isOnline CONSTANT)
    Q_PROPERTY(QString currencyTitle READ currencyTitle CONSTANT)
    /// @brief "in_stock" filled with the item's available quantity.
    Q_PROPERTY(QString availableQuantityText READ availableQuantityText CONSTANT)
    /// @brief The lowest rate the profile's maximum item discount allows, two decimals.
    Q_PROPERTY(QString minimumSellingRateText READ minimumSellingRateText CONSTANT)
    /// @brief Empty when the line returns no line.
    Q_PROPERTY(QString returnedLineId READ returnedLineId CONSTANT)
    /// @brief What that line is called: a return's invoice line, the line of the quotation or the order
    /// loaded into the sale.
    Q_PROPERTY(QString returnedLineKey READ returnedLineKey CONSTANT)
    /// @brief The swap action (replacing the item) is offered: sales only.
    Q_PROPERTY(bool canReplace READ canReplace CONSTANT)

    Q_PROPERTY(QString quantityText READ quantityText WRITE setQuantityText NOTIFY quantityTextChanged)
    Q_PROPERTY(bool quantityEditable READ quantityEditable CONSTANT)
    /// @brief The quantity's message after a refused save; empty otherwise.
    Q_PROPERTY(QString quantityError READ quantityError NOTIFY quantityErrorChanged)
    /// @brief The rate after discount.
    Q_PROPERTY(QString rateText READ rateText WRITE setRateText NOTIFY rateTextChanged)
    /// @brief Why the typed rate is not taken (one beyond the ceiling); empty otherwise.
    Q_PROPERTY(QString rateError READ rateError NOTIFY rateTextChanged)
    Q_PROPERTY(bool rateEditable READ rateEditable CONSTANT)
    /// @brief The read-only rate: the rate after discount, two decimals, a blank and the currency.
    Q_PROPERTY(QString priceText READ priceText NOTIFY rateTextChanged)
    Q_PROPERTY(DiscountInput *discount READ discount CONSTANT)

    Q_PROPERTY(QString unitText READ unitText NOTIFY unitTextChanged)
    Q_PROPERTY(bool unitEditable READ unitEditable CONSTANT)
    /// @brief The names of the item's units, once loadUnits has read them.
    Q_PROPERTY(QStringList units READ units NOTIFY unitsChanged)
    /// @brief The counts per unit of the multi-unit dialog.
    Q_PROPERTY(LineUnitsModel *unitCounts READ unitCounts NOTIFY unitCountsChanged)

    Q_PROPERTY(QString batchText READ batchText WRITE setBatchText NOTIFY batchTextChanged)
    Q_PROPERTY(QString expiryText READ expiryText WRITE setExpiryText NOTIFY expiryTextChanged)
    Q_PROPERTY(QStringList batchOptions READ batchOptions NOTIFY batchOptionsChanged)
    Q_PROPERTY(QStringList expiryOptions READ expiryOptions NOTIFY expiryOptionsChanged)
    /// @brief A batch-tracked item in an editor that checks the batch: the batch and expiry fields show.
    Q_PROPERTY(bool batchEditable READ batchEditable CONSTANT)
    /// @brief The serial number, checked against the store when saved.
    Q_PROPERTY(QString serialText READ serialText WRITE setSerialText NOTIFY serialTextChanged)
    /// @brief A serial-tracked item in an editor that checks the serial: the serial field shows.
    Q_PROPERTY(bool serialEditable READ serialEditable CONSTANT)
    /// @brief The line's picking location's title; empty while none.
    Q_PROPERTY(QString pickingLocation READ pickingLocation NOTIFY pickingLocationChanged)
    /// @brief The batch and expiry fields show their "required" mark.
    Q_PROPERTY(bool batchMissing READ batchMissing NOTIFY batchTextChanged)

    /// @brief Some field was edited: the save button acts.
    Q_PROPERTY(bool isEdited READ isEdited NOTIFY isEditedChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

public:
    CartLineDetailsController(CartLinePtr line, CartLineEditorSettings settings, QObject *parent = nullptr);

    [[nodiscard]] const CartLinePtr &line() const { return m_line; }

    [[nodiscard]] QString title() const { return m_line->title(); }
    [[nodiscard]] QString itemCode() const { return m_line->id(); }
    [[nodiscard]] QString itemGroup() const { return m_line->item().itemGroup.title; }
    [[nodiscard]] QString imageUrl() const { return m_line->item().imageUrl.value_or(QString()); }
    [[nodiscard]] bool isOnline() const { return m_settings.isOnline; }
    [[nodiscard]] QString currencyTitle() const { return m_line->values().currency.title; }
    [[nodiscard]] QString availableQuantityText() const;
    [[nodiscard]] QString minimumSellingRateText() const;
    [[nodiscard]] QString returnedLineId() const { return m_line->values().returnedLineId.value_or(QString()); }
    [[nodiscard]] QString returnedLineKey() const { return m_settings.documentLineKey; }
    [[nodiscard]] bool canReplace() const { return isSale(); }

    [[nodiscard]] QString quantityText() const { return m_quantityText; }
    void setQuantityText(const QString &text);
    [[nodiscard]] bool quantityEditable() const { return !m_line->item().isSerialRequired; }
    [[nodiscard]] QString quantityError() const { return m_quantityError; }
    [[nodiscard]] QString rateText() const { return m_rateText; }
    [[nodiscard]] QString rateError() const { return m_rateError; }
    /// The user changed the rate field.
    void setRateText(const QString &text);
    [[nodiscard]] bool rateEditable() const { return m_settings.allowRateEdit; }
    [[nodiscard]] QString priceText() const;
    [[nodiscard]] DiscountInput *discount() const { return m_discount; }
    [[nodiscard]] double unitRate() const { return m_unitRate; }

    [[nodiscard]] QString unitText() const { return m_unitText; }
    [[nodiscard]] bool unitEditable() const { return isSale() && !m_line->item().isSerialRequired; }
    [[nodiscard]] QStringList units() const;
    [[nodiscard]] LineUnitsModel *unitCounts() const { return m_unitCounts; }

    [[nodiscard]] QString batchText() const { return m_batchText; }
    void setBatchText(const QString &text);
    [[nodiscard]] QString expiryText() const { return m_expiryText; }
    void setExpiryText(const QString &text);
    [[nodiscard]] QStringList batchOptions() const { return m_batchOptions; }
    [[nodiscard]] QStringList expiryOptions() const { return m_expiryOptions; }
    /// Wherever the save checks the batch (a sale's or a return's editor with a cart service), its field shows.
    [[nodiscard]] bool batchEditable() const { return tracksBatchAndSerial() && m_line->item().isBatchRequired; }
    [[nodiscard]] QString serialText() const { return m_serialText; }
    void setSerialText(const QString &text);
    /// Like the batch: the field shows wherever the save checks the serial.
    [[nodiscard]] bool serialEditable() const { return tracksBatchAndSerial() && m_line->item().isSerialRequired; }
    [[nodiscard]] QString pickingLocation() const;
    [[nodiscard]] bool batchMissing() const { return batchEditable() && m_batchText.isEmpty(); }

    [[nodiscard]] bool isEdited() const { return m_isEdited; }
    [[nodiscard]] bool saving() const { return m_saving; }

    /// A discount a unit above the item's maximum discount value in the chosen unit (none without a
    /// price or a maximum percent).
    [[nodiscard]] bool hasExceededMaxDiscount(double discount) const;

    /// The quantity buttons (a returned line keeps within its limits).
    Q_INVOKABLE void increaseQuantity();
    Q_INVOKABLE void decreaseQuantity();
    /// Reads the item's units for the unit choice.
    Q_INVOKABLE void loadUnits();
    /// The unit of `units` at the index: the rate becomes that of the unit, and the quantity 1 unless the
    /// cashier gave one in this edit (typed, by the buttons or the counts per unit), which stays.
    Q_INVOKABLE void selectUnit(int index);
    /// The multi-unit dialog's save: the counts go to the edit, the quantity becomes their total in the
    /// stock unit, sold in the stock unit. False while a count is not valid.
    Q_INVOKABLE bool saveUnitCounts();
    /// Batch suggestions for the typed text (the entered serial's batch when it has one).
    Q_INVOKABLE void searchBatches(const QString &text);
    /// A chosen batch: the expiry date and the price follow it.
    Q_INVOKABLE void chooseBatch(int index);
    Q_INVOKABLE void loadExpiryDates();
    Q_INVOKABLE void chooseExpiryDate(int index);
    /// The save button; nothing before an edit or while a save runs. Right after a batch, expiry date or
    /// unit was given, the save waits for its price and dates, so that it keeps what the fields show.
    Q_INVOKABLE void save();
    /// The landscape cancel and close: a new line leaves the cart; the editor closes.
    Q_INVOKABLE void cancel();
    /// The portrait sheet dismissed: a new line leaves the cart; an existing line stays selected.
    Q_INVOKABLE void dismiss();

    /// The save's steps, awaited by tests.
    QCoro::Task<> onSave();
    /// What was given last, which the other of the batch and the expiry date follows: a batch typed (no
    /// notice of an earlier expiry date while typing), a batch chosen, or an expiry date (also the one
    /// shown when a unit was chosen).
    enum class Given { TypedBatch, ChosenBatch, ExpiryDate };
    /// Unit rate, batch and expiry date after a unit, batch or expiry date was given.
    QCoro::Task<> updateRate(Given given = Given::ExpiryDate);

Q_SIGNALS:
    void quantityTextChanged();
    void quantityErrorChanged();
    void rateTextChanged();
    void unitTextChanged();
    void unitsChanged();
    void unitCountsChanged();
    void batchTextChanged();
    void expiryTextChanged();
    void serialTextChanged();
    void pickingLocationChanged();
    void batchOptionsChanged();
    void expiryOptionsChanged();
    void isEditedChanged();
    void savingChanged();
    void toastRequested(const QString &message);
    /// The warning pop-up with its "ok" button.
    void warningRequested(const QString &message);
    /// The notice that an earlier expiry date exists.
    void noticeRequested(const QString &message);
    /// The rate field's text was replaced and is to be selected whole.
    void rateSelectAllRequested();
    /// Saved or left: the portrait sheet closes.
    void closed();

private:
    enum class PriceSource { Discount, Rate };

    [[nodiscard]] bool isSale() const { return m_settings.transactionType == TransactionType::Sales; }
    /// Quotations and material requests name the item alone: only a sale or a return takes a batch and a
    /// serial, which the sale asks for when such a document is loaded into it.
    [[nodiscard]] bool tracksBatchAndSerial() const
    {
        return m_settings.cartService
            && (isSale() || m_settings.transactionType == TransactionType::Returns);
    }
    [[nodiscard]] double basePrice() const;
    void markEdited();
    void setSaving(bool saving);
    void showRateFromDiscount();
    void setUnit(const QString &name, double factor);
    /// The quantity field's text, set without making it the cashier's.
    void showQuantity(const QString &text);
    /// The edit on a copy of the line; none when the fields cannot make one.
    [[nodiscard]] CartLinePtr editedCopy(std::optional<double> quantity) const;
    void close();

    CartLinePtr m_line;
    CartLineEditorSettings m_settings;
    DiscountInput *m_discount;
    LineUnitsModel *m_unitCounts;
    QMap<QString, int> m_lineUOMsWithQty;
    QList<ItemUnitOfMeasurement> m_loadedUnits;
    double m_factor;
    double m_unitRate;
    /// The unit rate without a batch price: the line's own until another unit is chosen, then the base
    /// price in that unit.
    double m_plainUnitRate;
    /// What a unit of the line charged when the editor opened: a returned line is never worth more.
    double m_soldRate;
    PriceSource m_priceSource = PriceSource::Discount;
    double m_typedRate = 0;
    QString m_quantityText;
    QString m_quantityError;
    QString m_rateText;
    QString m_rateError;
    QString m_unitText;
    QString m_batchText;
    QString m_expiryText;
    QString m_serialText;
    QStringList m_batchOptions;
    QStringList m_expiryOptions;
    bool m_isEdited = false;
    /// The cashier gave the quantity in this edit: a unit chosen keeps it.
    bool m_quantityGiven = false;
    bool m_saving = false;
    /// Rate look-ups started earlier than the last one are dropped.
    int m_rateGeneration = 0;
    /// Rate look-ups still running, and a save asked for meanwhile, which runs once they are done.
    int m_ratesRunning = 0;
    bool m_saveWhenRated = false;
};
