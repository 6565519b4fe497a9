/*
 * Holds an edit of one cart line as texts and rates of its own and writes it to the line only once
 * every check has passed. Unit, batch and expiry choices start updateRate, which looks up the
 * matching batch and price and then refreshes the discount and the rate shown. Typing a rate and
 * changing the discount drive each other, and m_priceSource remembers which of them decides at
 * saving. A save asked for during a look-up waits until the last one ends. It then builds an
 * edited copy, checks that, and assigns it to the shared line before the editor closes.
 */
#include "cart_line_details_controller.h"

#include "pos/decimal_text.h"
#include "quantity_input.h"

#include "api/models/money.h"
#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "app/core/date_time_helper.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/database/repositories/pos_item_repository.h"
#include "pos_v3/services/cart_service.h"

#include <QPointer>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
/// Below this a difference of two amounts is the rounding of their arithmetic, not money.
constexpr double Tolerance = 1e-9;

// True for 3.0 and false for 2.5, as cutting off the fraction changes only the latter.
bool isWhole(double quantity)
{
    return std::trunc(quantity) == quantity;
}

// Text that cannot be converted is shown as it was stored, so a date never turns into an empty
// field.
QString dateText(const QString &stored)
{
    return DateTimeHelper::convertTimeStampToDate(stored).value_or(stored);
}

// A line without a selected unit, or with a factor of zero or less, counts as one base unit, so
// multiplying a price by the result cannot wipe it out or turn its sign.
double conversionFactorOf(const CartLine &line)
{
    const auto unit = line.selectedUnit();
    return unit && unit->conversionFactor > 0 ? unit->conversionFactor : 1;
}
} // namespace

// Copies the line's present values into the editor's own fields, leaving the line untouched until
// a save. Later initialisers read m_line because the parameter has been moved from. Members
// initialise in declaration order, so m_line has to be declared before the members read from it,
// and m_unitRate before m_plainUnitRate.
CartLineDetailsController::CartLineDetailsController(CartLinePtr line, CartLineEditorSettings settings, QObject *parent)
    : QObject(parent)
    , m_line(std::move(line))
    , m_settings(std::move(settings))
    , m_lineUOMsWithQty(m_line->values().lineUOMsWithQty)
    , m_factor(conversionFactorOf(*m_line))
    , m_unitRate(m_line->baseRate())
    , m_plainUnitRate(m_unitRate)
    , m_soldRate(m_line->chargedRate())
    , m_quantityText(DecimalText::plain(m_line->enteredQuantity()))
    , m_unitText(m_line->selectedUOM())
    , m_batchText(m_line->values().batchCode.value_or(QString()))
    , m_expiryText(m_line->values().expiryDate.value_or(QString()))
    , m_serialText(m_line->values().serialNumber.value_or(QString()))
{
    m_discount = new DiscountInput(m_unitRate, true, this);
    // The stored discount and the right to edit it are set before the handler below is connected,
    // so opening the editor cannot mark the line as edited.
    m_discount->setAmount(m_line->enteredDiscountValue());
    m_discount->setAllowed(m_settings.allowDiscountEdit && (isSale() || m_settings.usedInQuotation));
    connect(m_discount, &DiscountInput::changed, this, [this] {
        markEdited();
        m_priceSource = PriceSource::Discount;
        showRateFromDiscount();
    });
    m_unitCounts = new LineUnitsModel(m_line->item().uoms, m_lineUOMsWithQty, this);
    // The picking location is the line's own, set from the picking-location list outside the edit.
    connect(m_line.get(), &CartLine::pickingLocationChanged, this, &CartLineDetailsController::pickingLocationChanged);
    // The rate shown is what is left after the discount: a unit rate of 10 with a discount of 1.50
    // shows 8.50.
    m_rateText = DecimalText::fixed(unitRate() - m_discount->amount());
}

QString CartLineDetailsController::availableQuantityText() const
{
    return localizedFormat(QStringLiteral("in_stock"), {DecimalText::plain(m_line->item().quantity)});
}

QString CartLineDetailsController::minimumSellingRateText() const
{
    return DecimalText::fixed(m_line->item().computeMaxDiscount(m_settings.maxItemDiscountPercent));
}

QString CartLineDetailsController::priceText() const
{
    return m_rateText + u' ' + currencyTitle();
}

QStringList CartLineDetailsController::units() const
{
    QStringList names;
    for (const auto &unit : m_loadedUnits) {
        names.append(unit.unitOfMeasurement);
    }
    return names;
}

// Nothing here sets the flag back, so typing a value and then restoring it still counts as an
// edit. Saving does nothing until the flag is set.
void CartLineDetailsController::markEdited()
{
    if (!m_isEdited) {
        m_isEdited = true;
        Q_EMIT isEditedChanged();
    }
}

void CartLineDetailsController::setSaving(bool saving)
{
    if (saving != m_saving) {
        m_saving = saving;
        Q_EMIT savingChanged();
    }
}

// Records that the quantity came from the cashier, which later stops selectUnit from resetting it
// to 1. Quantities the editor puts in itself go through showQuantity and leave that flag alone.
void CartLineDetailsController::setQuantityText(const QString &text)
{
    m_quantityGiven = true;
    showQuantity(text);
}

void CartLineDetailsController::showQuantity(const QString &text)
{
    markEdited();
    if (text != m_quantityText) {
        m_quantityText = text;
        Q_EMIT quantityTextChanged();
    }
}

void CartLineDetailsController::increaseQuantity()
{
    if (!quantityEditable()) {
        return;
    }
    // When a returnable maximum is set, the step follows the rules for returned quantities, which
    // take that maximum into account; otherwise the plain rules apply. The same choice is made
    // when decreasing and when checking the quantity at saving.
    setQuantityText(m_settings.maxReturnableQuantity
                        ? QuantityInput::increasedReturned(m_quantityText, *m_settings.maxReturnableQuantity)
                        : QuantityInput::increased(m_quantityText));
}

void CartLineDetailsController::decreaseQuantity()
{
    if (!quantityEditable()) {
        return;
    }
    setQuantityText(m_settings.maxReturnableQuantity
                        ? QuantityInput::decreasedReturned(m_quantityText, *m_settings.maxReturnableQuantity)
                        : QuantityInput::decreased(m_quantityText));
}

// Takes the rate as typed and derives the discount from it. With a unit rate of 10, typing 8 gives
// a discount of 2, and typing 12 gives 0. Text that is not a number counts as a rate of 0, so the
// discount becomes the whole 10.
void CartLineDetailsController::setRateText(const QString &text)
{
    if (!rateEditable()) {
        return;
    }
    markEdited();
    const auto typed = DecimalText::parse(text);
    // Returns before m_typedRate and m_priceSource change, so the last accepted price stays in
    // force. The error text left behind makes onSave refuse until it is cleared.
    if (typed && Money::aboveCeiling(*typed)) {
        // Kept as typed and refused in words; the line keeps the rate it had until one the till takes.
        m_rateText = text;
        m_rateError = Money::ceilingMessage();
        Q_EMIT rateTextChanged();
        return;
    }
    m_rateError.clear();
    m_rateText = typed ? text : QStringLiteral("0.00");
    m_priceSource = PriceSource::Rate;
    m_typedRate = typed.value_or(0);
    Q_EMIT rateTextChanged();
    // The field now reads 0.00 instead of what was typed, so its text is selected for the next key
    // to replace it.
    if (!typed) {
        Q_EMIT rateSelectAllRequested();
    }
    // The discount fields show what the typed rate leaves of the unit rate; a higher rate is a higher
    // price, not a negative discount.
    m_discount->setAmount(std::clamp(unitRate() - m_typedRate, 0.0, std::max(0.0, unitRate())));
}

// Also drops a refused rate: its text is overwritten here, so its error must not go on blocking
// the save.
void CartLineDetailsController::showRateFromDiscount()
{
    m_rateError.clear();
    m_rateText = DecimalText::fixed(unitRate() - m_discount->amount());
    Q_EMIT rateTextChanged();
}

void CartLineDetailsController::setUnit(const QString &name, double factor)
{
    m_factor = factor > 0 ? factor : 1;
    m_plainUnitRate = basePrice() * m_factor;
    if (name != m_unitText) {
        m_unitText = name;
        Q_EMIT unitTextChanged();
    }
}

void CartLineDetailsController::loadUnits()
{
    // The pointer is passed as a parameter because the coroutine's frame keeps parameters, while
    // captures would end with the temporary lambda.
    runDetached([](QPointer<CartLineDetailsController> self) -> QCoro::Task<> {
        auto repository = co_await self->m_settings.dbController->getPOSItemRepository();
        const auto stored = co_await repository.getItemUnitOfMeasures(self->itemCode());
        if (!self) {
            co_return;
        }
        self->m_loadedUnits.clear();
        for (const auto &unit : stored) {
            self->m_loadedUnits.append({unit.itemCode, unit.unitOfMeasurement, unit.conversionFactor});
        }
        Q_EMIT self->unitsChanged();
    }(this));
}

// The index refers to m_loadedUnits, whose order units() shows, so it is meaningful only after
// loadUnits has finished. Any index outside the list is ignored.
void CartLineDetailsController::selectUnit(int index)
{
    if (!unitEditable() || index < 0 || index >= m_loadedUnits.size()) {
        return;
    }
    const ItemUnitOfMeasurement unit = m_loadedUnits.at(index);
    markEdited();
    setUnit(unit.unitOfMeasurement, unit.conversionFactor);
    // A quantity the cashier gave stays: 13 typed, then "Box", is 13 boxes.
    if (!m_quantityGiven) {
        showQuantity(DecimalText::plain(1));
    }
    runDetached(updateRate());
}

// Turns the counts per unit into a single quantity in the item's default unit. It returns false
// and changes nothing when the unit is locked or the counts give no valid result.
bool CartLineDetailsController::saveUnitCounts()
{
    const auto counts = m_unitCounts->counts();
    if (!unitEditable() || !counts) {
        return false;
    }
    m_lineUOMsWithQty = counts->perUnit;
    const QString stockUnit = m_line->item().defaultUOM;
    // Stays 1 when the default unit is not among the item's units.
    double factor = 1;
    for (const auto &unit : m_line->item().uoms) {
        if (unit.unitOfMeasurement == stockUnit) {
            factor = unit.conversionFactor;
        }
    }
    setUnit(stockUnit, factor);
    // The total counts as a quantity given by the cashier, so choosing another unit afterwards
    // keeps the number.
    setQuantityText(DecimalText::plain(counts->total));
    runDetached(updateRate());
    return true;
}

// Each change starts a look-up of its own; the generation count in updateRate makes the newest one
// win over those still running for shorter text.
void CartLineDetailsController::setBatchText(const QString &text)
{
    if (!batchEditable() || text == m_batchText) {
        return;
    }
    markEdited();
    m_batchText = text;
    Q_EMIT batchTextChanged();
    // A batch typed whole fills its expiry date and price as one chosen from the list does.
    runDetached(updateRate(Given::TypedBatch));
}

// Stores the text without any look-up; the batch follows an expiry date only when one is chosen
// from the list.
void CartLineDetailsController::setExpiryText(const QString &text)
{
    if (!batchEditable() || text == m_expiryText) {
        return;
    }
    markEdited();
    m_expiryText = text;
    Q_EMIT expiryTextChanged();
}

void CartLineDetailsController::setSerialText(const QString &text)
{
    if (!serialEditable() || text == m_serialText) {
        return;
    }
    markEdited();
    m_serialText = text;
    Q_EMIT serialTextChanged();
}

QString CartLineDetailsController::pickingLocation() const
{
    const auto &location = m_line->pickingLocation();
    return location ? location->title : QString();
}

void CartLineDetailsController::searchBatches(const QString &text)
{
    if (!batchEditable() || !m_settings.cartService) {
        return;
    }
    runDetached([](QPointer<CartLineDetailsController> self, QString typed) -> QCoro::Task<> {
        const auto batches = co_await self->m_settings.cartService->getBatches(typed, self->itemCode(), self->m_serialText);
        if (!self) {
            co_return;
        }
        QStringList ids;
        for (const POSBatch &batch : batches) {
            ids.append(batch.batchId);
        }
        self->m_batchOptions = ids;
        Q_EMIT self->batchOptionsChanged();
    }(this, text));
}

// Choosing the batch already shown still runs the look-up, since its expiry date or price may not
// have been filled in yet.
void CartLineDetailsController::chooseBatch(int index)
{
    if (index < 0 || index >= m_batchOptions.size()) {
        return;
    }
    const QString batch = m_batchOptions.at(index);
    markEdited();
    if (batch != m_batchText) {
        m_batchText = batch;
        Q_EMIT batchTextChanged();
    }
    runDetached(updateRate(Given::ChosenBatch));
}

void CartLineDetailsController::loadExpiryDates()
{
    if (!batchEditable() || !m_settings.cartService) {
        return;
    }
    runDetached([](QPointer<CartLineDetailsController> self) -> QCoro::Task<> {
        const QStringList stored = co_await self->m_settings.cartService->getExpiryDates(self->itemCode());
        if (!self) {
            co_return;
        }
        // The dates are converted before they are offered, so a chosen one has the same form that
        // updateRate compares batches with.
        QStringList dates;
        for (const QString &date : stored) {
            dates.append(dateText(date));
        }
        self->m_expiryOptions = dates;
        Q_EMIT self->expiryOptionsChanged();
    }(this));
}

void CartLineDetailsController::chooseExpiryDate(int index)
{
    if (index < 0 || index >= m_expiryOptions.size()) {
        return;
    }
    const QString date = m_expiryOptions.at(index);
    markEdited();
    if (date != m_expiryText) {
        m_expiryText = date;
        Q_EMIT expiryTextChanged();
    }
    runDetached(updateRate(Given::ExpiryDate));
}

// The price of one base unit: the line's origin price if it has one, otherwise its price-list
// rate.
double CartLineDetailsController::basePrice() const
{
    return m_line->values().originPrice.value_or(m_line->priceListRate());
}

// Brings batch, expiry date and rate into line with the latest choice, in that order, because each
// step uses what the one before found. Every call raises the generation, and after a wait a call
// goes on only if it is still the newest; an older one leaves without writing its outdated result.
QCoro::Task<> CartLineDetailsController::updateRate(Given given)
{
    const QPointer<CartLineDetailsController> self(this);
    const int generation = ++m_rateGeneration;
    const auto current = [&] { return self && self->m_rateGeneration == generation; };
    ++m_ratesRunning;
    // Runs on every way out, including the early returns, so the count cannot stay raised. If two
    // look-ups run when save is pressed, the first to end takes the count from 2 to 1 and does
    // nothing, and the second takes it to 0 and saves. The exchange clears the request, so it is
    // carried out once.
    const auto settled = qScopeGuard([self] {
        if (self && --self->m_ratesRunning == 0 && std::exchange(self->m_saveWhenRated, false)) {
            self->save();
        }
    });
    CartService *cartService = m_settings.cartService;
    const QString code = itemCode();
    if (cartService && given == Given::ExpiryDate && !m_expiryText.isEmpty()) {
        // The batch follows the expiry date given (or shown, when a unit was).
        const QString expiry = m_expiryText;
        const QString anyBatch;
        const QList<POSBatch> batches = co_await cartService->getBatchListByItemCode(code, anyBatch);
        if (!current()) {
            co_return;
        }
        // Takes the first batch whose date text contains the given text. Batches without an expiry
        // date are passed over, and with no match the batch shown stays.
        const auto match = std::ranges::find_if(batches, [&](const POSBatch &batch) {
            return batch.expiryDate && dateText(*batch.expiryDate).contains(expiry);
        });
        if (match != batches.end() && match->batchId != m_batchText) {
            m_batchText = match->batchId;
            Q_EMIT batchTextChanged();
        }
    }
    // Reads m_batchText again, as the step above may just have replaced it.
    if (cartService && !m_batchText.isEmpty()) {
        const QString batchId = m_batchText;
        const QString anyBatch;
        const QList<POSBatch> batches = co_await cartService->getBatchListByItemCode(code, anyBatch);
        if (!current()) {
            co_return;
        }
        const auto chosen = std::ranges::find(batches, batchId, &POSBatch::batchId);
        // An unknown batch, or one without a date, leaves the expiry text as it is.
        if (chosen != batches.end() && chosen->expiryDate) {
            const QString chosenDate = dateText(*chosen->expiryDate);
            if (chosenDate != m_expiryText) {
                m_expiryText = chosenDate;
                Q_EMIT expiryTextChanged();
            }
            std::optional<QString> earliest;
            for (const POSBatch &batch : batches) {
                if (batch.expiryDate && (!earliest || dateText(*batch.expiryDate) < *earliest)) {
                    earliest = dateText(*batch.expiryDate);
                }
            }
            // The notice is for a batch picked from a list or through its date; while a batch is
            // being typed it would interrupt the cashier.
            if (given != Given::TypedBatch && earliest && *earliest != chosenDate) {
                Q_EMIT noticeRequested(localizedFormat(QStringLiteral("expiry_date_notifier"), {title(), *earliest}));
            }
        }
    }
    // The price found is for one base unit, so it is multiplied by the factor: a batch price of 4
    // in a unit of 6 gives a unit rate of 24.
    std::optional<double> batchPrice;
    if (!m_batchText.isEmpty()) {
        const QString batchId = m_batchText;
        auto repository = co_await m_settings.dbController->getPOSItemRepository();
        const auto price = co_await repository.getItemPrice(m_settings.priceList, code, batchId);
        if (!current()) {
            co_return;
        }
        if (price) {
            batchPrice = price->rate;
        }
    }
    // A batch without a price of its own leaves the rate the line has in its unit.
    m_unitRate = batchPrice ? *batchPrice * m_factor : m_plainUnitRate;
    // The percent stays; the discount a unit follows the new unit rate.
    m_discount->setBase(unitRate());
    // The discount decides the price again, so a rate typed before the look-up is replaced by the
    // new unit rate less the discount.
    m_priceSource = PriceSource::Discount;
    showRateFromDiscount();
}

// Takes a discount per selected unit. A maximum of 1.50 on a base unit allows 18 on a unit of 12,
// so 18 passes and 18.01 does not. A maximum of zero means there is no limit.
bool CartLineDetailsController::hasExceededMaxDiscount(double discount) const
{
    // The maximum is set on one base unit at the item's price; a unit of several counts it as often.
    const double maximum = m_line->item().maxAllowedDiscountValue() * m_factor;
    return maximum > 0 && discount - maximum > Tolerance;
}

// Builds a separate line with the edit applied, so the checks can reject it while the cart's line
// keeps its old values. Without a quantity the copy keeps the one the line has.
CartLinePtr CartLineDetailsController::editedCopy(std::optional<double> quantity) const
{
    CartLineValues values = m_line->values();
    double baseRate = unitRate();
    double discount = m_discount->amount();
    // A typed rate is split into a base rate and a discount that is never negative. With a unit
    // rate of 10, typing 8 gives base 10 and discount 2, while typing 12 gives base 12 and
    // discount 0.
    if (m_priceSource == PriceSource::Rate) {
        discount = std::max(0.0, unitRate() - m_typedRate);
        baseRate = std::max(unitRate(), m_typedRate);
    }
    values.selectedUOM = m_unitText;
    values.enteredRate = baseRate;
    values.enteredDiscountValue = discount;
    if (quantity) {
        values.enteredQuantity = *quantity;
    }
    values.lineUOMsWithQty = m_lineUOMsWithQty;
    values.batchCode = m_batchText.isEmpty() ? std::nullopt : std::optional(m_batchText);
    values.expiryDate = m_expiryText.isEmpty() ? std::nullopt : std::optional(m_expiryText);
    auto copy = std::make_shared<CartLine>(m_line->item(), m_line->priceListRate(), std::move(values));
    copy->setBaseRate(baseRate);
    return copy;
}

// Saving during a look-up could store the old rate with the new unit or batch, so the request is
// only noted here and updateRate repeats it when the last look-up ends.
void CartLineDetailsController::save()
{
    if (m_ratesRunning > 0) {
        m_saveWhenRated = true;
        return;
    }
    runDetached(onSave());
}

// Runs the checks on a copy, ordered so that those needing no wait come before the supervisor and
// the service are asked. Any failure returns with the editor open and the line unchanged.
QCoro::Task<> CartLineDetailsController::onSave()
{
    // The saving flag also stops a second press from starting another save while the first waits
    // for an answer.
    if (!m_isEdited || m_saving || !m_rateError.isEmpty() || !m_discount->refusal().isEmpty()) {
        co_return;
    }
    const QPointer<CartLineDetailsController> self(this);
    setSaving(true);
    // Lifts the flag on every return below, so a rejected save can be tried again.
    const auto done = qScopeGuard([self] {
        if (self) {
            self->setSaving(false);
        }
    });
    if (m_settings.maxReturnableQuantity || quantityEditable()) {
        // A bad quantity keeps the editor open with its message; it is never saved as some other number.
        const QString error = (m_settings.maxReturnableQuantity
                                   ? QuantityInput::returnedQuantityError(m_quantityText, *m_settings.maxReturnableQuantity)
                                   : QuantityInput::quantityError(m_quantityText))
                                  .value_or(QString());
        // Updated for an empty error too, so an earlier message disappears once the quantity is
        // valid.
        if (error != m_quantityError) {
            m_quantityError = error;
            Q_EMIT quantityErrorChanged();
        }
        if (!error.isEmpty()) {
            co_return;
        }
    }
    const std::optional<double> quantity = DecimalText::parse(m_quantityText.trimmed());
    const CartLinePtr edited = editedCopy(quantity);
    // On a return the charged rate may not exceed the one the line had when the editor opened:
    // with 9.00 sold, 9.00 passes and 9.50 is refused.
    if (m_settings.transactionType == TransactionType::Returns && edited->chargedRate() - m_soldRate > Tolerance) {
        Q_EMIT toastRequested(localizedFormat(QStringLiteral("return_rate_above_sold_format"),
                                              {DecimalText::fixed(m_soldRate)}));
        co_return;
    }
    if (hasExceededMaxDiscount(edited->enteredDiscountValue())) {
        // The fraction is cut off for the message alone, so 12.5 reads as 12; the check above uses
        // the full value.
        const int wholePercent = static_cast<int>(m_line->item().maxAllowedDiscountPercent);
        Q_EMIT toastRequested(localizedFormat(QStringLiteral("exceeded_max_discount_percent"), {QString::number(wholePercent)}));
        co_return;
    }
    const auto maximum = m_line->item().maxAllowedQtyPerTransaction;
    // Both figures are stock quantities, so a change of unit counts as well as a change of number.
    // With a maximum of 10 and 4 on other lines, going from 5 to 7 makes 11 and needs approval,
    // while going from 8 down to 7 does not.
    const double stockBefore = CartService::stockQuantity(*m_line);
    const double stockAfter = CartService::stockQuantity(*edited);
    // As on every other rise of a quantity, only a rise above the maximum needs the supervisor.
    if (quantity && maximum && m_settings.otherLinesStockQuantity + stockAfter > *maximum && stockAfter > stockBefore) {
        const QString feature = QString::fromLatin1(CartService::SupervisorFeature);
        const bool approved = co_await m_settings.user->checkTOTPFeature(feature);
        if (!self) {
            co_return;
        }
        if (!approved) {
            Q_EMIT toastRequested(localized(QStringLiteral("Exceeded maximum allowed quantity")));
            co_return;
        }
    }
    if (CartService *cartService = m_settings.cartService) {
        // Whole quantities fit every unit, so the service is asked about the unit only when there
        // is a fraction.
        if (edited->enteredQuantity() > 0 && !isWhole(edited->enteredQuantity())) {
            const QString unit = edited->selectedUOM();
            const bool wholeOnly = co_await cartService->mustBeWholeNumber(unit);
            if (!self) {
                co_return;
            }
            if (wholeOnly) {
                Q_EMIT toastRequested(localized(QStringLiteral("qty_error")));
                co_return;
            }
        }
    }
    if (tracksBatchAndSerial()) {
        CartService *cartService = m_settings.cartService;
        const QString serial = m_serialText;
        const QString batch = m_batchText;
        const QString expiry = m_expiryText;
        // The original line is passed along with the copy, as the copy is a different object from
        // the line in the cart.
        auto batchError = co_await cartService->hasEnteredValidBatch(edited, serial, batch, expiry, m_line.get());
        if (!self) {
            co_return;
        }
        if (batchError) {
            Q_EMIT warningRequested(*batchError);
            co_return;
        }
        auto serialError = co_await cartService->hasEnterValidSerial(edited, serial, batch);
        if (!self) {
            co_return;
        }
        if (serialError) {
            Q_EMIT warningRequested(*serialError);
            co_return;
        }
    }
    // The local pointer keeps the line alive through the wait below, even if the editor is
    // destroyed meanwhile.
    const CartLinePtr line = m_line;
    // The first write to the line in the cart, made on the same object so that everyone holding
    // the line sees the edit.
    line->assignEdit(*edited);
    co_await m_settings.onSaved(line);
    // From here on cancelling a later edit keeps the line, because only a new line is removed by
    // cancel and dismiss.
    line->markNotNew();
    if (self) {
        close();
    }
}

void CartLineDetailsController::close()
{
    // A save still waiting for the rate look-ups goes with the editor: a cancelled edit is never saved.
    m_saveWhenRated = false;
    // Clears the selection only while it is still this line; another line selected in the meantime
    // keeps its own editor.
    if (m_settings.selectedLine && m_settings.selectedLine->value() == m_line) {
        m_settings.selectedLine->setValue(nullptr);
    }
    Q_EMIT closed();
}

// A line still marked new was never confirmed by a save, so cancelling takes it out of the cart. A
// line saved before stays with its old values, as the edit never reached it.
void CartLineDetailsController::cancel()
{
    if (m_line->values().isNew && m_settings.cartService) {
        // By the line itself, never by a position that other removals may have moved.
        m_settings.cartService->removeLine(m_line);
    }
    close();
}

// Ends the edit as cancel does, but leaves the selected line as it is.
void CartLineDetailsController::dismiss()
{
    m_saveWhenRated = false;
    if (m_line->values().isNew && m_settings.cartService) {
        m_settings.cartService->removeLine(m_line);
    }
    Q_EMIT closed();
}
