/*
 * Carries items from a search result into the current cart and guards later changes of their
 * quantity, batch and serial. An add builds a line, checks the online rule and the maximum,
 * settles whether to merge, changes the cart and then opens the editor if a batch or serial is
 * still missing. Quantities are compared in stock units, so lines in different units of one item
 * add up. Quantity changes are written to the line first and put back when a check refuses them.
 * Many methods suspend on the database or a dialog, and the cart may change meanwhile.
 */
#include "cart_service.h"

#include "api/models/money.h"
#include "app/core/app_localizations.h"
#include "app/core/event_bus.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/database/repositories/pos_item_repository.h"
#include "pos_v3/database/repositories/pos_lookups_repository.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/transactions/pos_events.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace
{
// The keys under which a search result's matched fields hold a serial and a batch number;
// addItemToCart looks both up.
const QString SerialField = u"serialNumber"_s;
const QString BatchField = u"batchNumber"_s;

/// One-argument form: g++ 12 miscompiles a braced argument list inside a coroutine.
QString format(const QString &key, const QString &argument)
{
    QStringList arguments;
    arguments.append(argument);
    return AppLocalizations::instance()->valueOfFormat(key, arguments);
}

/// The batch whose id is the text, else the first whose id contains it.
std::optional<POSBatch> bestMatch(const QList<POSBatch> &batches, const QString &text)
{
    const auto exact = std::ranges::find(batches, text, &POSBatch::batchId);
    if (exact != batches.end()) {
        return *exact;
    }
    if (batches.isEmpty()) {
        return std::nullopt;
    }
    return batches.constFirst();
}

/// An entered expiry matches the whole date or its leading year and month ("2027-05" of "2027-05-31"),
/// never a stray digit of it.
bool expiryMatches(const QString &expiryDate, const QString &entered)
{
    if (entered.isEmpty()) {
        return true;
    }
    constexpr qsizetype YearAndMonth = 7;
    if (entered.size() < YearAndMonth || !expiryDate.startsWith(entered)) {
        return false;
    }
    // What follows the entered part must not be a digit: against "2027-05-31" the entry "2027-05"
    // stops before a dash and matches, while "2027-05-3" stops before the 1 and does not.
    return entered.size() == expiryDate.size() || !expiryDate.at(entered.size()).isDigit();
}

/// "yyyy-MM-dd" of a stored date or date-time; none when it cannot be read.
std::optional<QString> asDateText(const QString &stored)
{
    QDateTime dateTime = QDateTime::fromString(stored, Qt::ISODate);
    if (!dateTime.isValid()) {
        dateTime = QDateTime::fromString(stored, u"yyyy-MM-dd HH:mm:ss"_s);
    }
    const QDate date = dateTime.isValid() ? dateTime.date() : QDate::fromString(stored, Qt::ISODate);
    if (!date.isValid()) {
        return std::nullopt;
    }
    return date.toString(u"yyyy-MM-dd"_s);
}

bool isWhole(double quantity)
{
    return std::trunc(quantity) == quantity;
}

/// A quantity as the messages show it: 5.0, 2.5.
QString quantityText(double quantity)
{
    return isWhole(quantity) ? QString::number(quantity, 'f', 1) : QString::number(quantity);
}
} // namespace

// Session, dialogs and user are kept as references, so all three must outlive the service.
CartService::CartService(POSSession &session, TransactionType transactionType, CartServiceDialogs &dialogs,
                         const UserSessionData &user)
    : selectedCartLine(nullptr)
    , m_session(session)
    , m_transactionType(transactionType)
    , m_dialogs(dialogs)
    , m_user(user)
{
}

SalesTransactionViewModel &CartService::currentTransaction() const
{
    // Asked for on each call and not stored, so the service follows the session when its current
    // transaction changes.
    return m_session.currentTransaction();
}

POSCart &CartService::posCart() const
{
    return currentTransaction().cart;
}

const POSProfileData &CartService::posProfileData() const
{
    return m_session.profileData();
}

POSDatabaseController &CartService::dbController() const
{
    return m_session.dbController();
}

QCoro::Task<POSItemRepository> CartService::itemRepository() const
{
    co_return co_await dbController().getPOSItemRepository();
}

double CartService::stockQuantity(const CartLine &line)
{
    // Two boxes with a conversion factor of 12 count as 24. A line without a selected unit counts
    // its quantity as it stands.
    const auto unit = line.selectedUnit();
    return line.enteredQuantity() * (unit ? unit->conversionFactor : 1);
}

bool CartService::takesBatches() const
{
    return m_transactionType == TransactionType::Sales || m_transactionType == TransactionType::Returns;
}

void CartService::fireTransactionChanged()
{
    eventBus().fire(TransactionChangedEvent{});
}

QCoro::Task<> CartService::addItem(SearchItemResult result)
{
    co_await addItemToCart(std::move(result));
}

QCoro::Task<bool> CartService::addItemToCart(SearchItemResult result)
{
    // A reference into the coroutine's own parameter. The result is taken by value, so the item
    // stays alive across the suspensions below.
    const POSItem &item = result.item;
    const QMap<QString, QString> matched = result.matchedFields.value_or(QMap<QString, QString>());
    if (!matched.isEmpty()) {
        const QString first = matched.first();
        const bool taken = std::ranges::any_of(posCart().lines(), [&](const CartLinePtr &line) {
            return line->values().serialNumber == first;
        });
        if (taken) {
            m_dialogs.showError(format(u"serial_already_exist"_s, u"("_s + matched.values().join(u", "_s) + u")"_s));
            co_return false;
        }
    }
    QList<CartLineTax> lineTaxes;
    for (const SalesTax &tax : posProfileData().salesTaxes) {
        lineTaxes.append(CartLineTax::fromSalesTax(tax, item.taxes));
    }
    const std::optional<QString> serial = matched.contains(SerialField) ? std::optional(matched.value(SerialField)) : std::nullopt;
    std::optional<QString> batch;
    std::optional<QString> expiryDate;
    // A matched batch brings its expiry date along, if the stored text can be read as a date.
    // Otherwise the repository is asked for the batch of the matched serial, and the line starts
    // without an expiry date.
    if (matched.contains(BatchField)) {
        batch = matched.value(BatchField);
        const auto stored = co_await getExpiryDate(item.id, batch);
        if (stored) {
            expiryDate = asDateText(*stored);
        }
    } else {
        batch = co_await getBatch(item.id, serial);
    }
    // Fetched after the database calls, like the line count below, so the line is built from what
    // the session holds at that moment.
    const POSProfileData &profile = posProfileData();
    CartLine::FromItemOptions options{.batchCode = batch, .expiryDate = expiryDate, .serialNumber = serial, .uoms = item.uoms};
    auto line = CartLine::fromItem(lineTaxes, profile.currency, item, static_cast<int>(posCart().lines().size()),
                                   item.minimumSellingRate, std::move(options));
    co_return co_await addLineTo(std::move(line), true);
}

QCoro::Task<> CartService::addLine(CartLinePtr line)
{
    co_await addLineTo(std::move(line), false);
}

QCoro::Task<> CartService::replaceCartLine(CartLinePtr line, POSItem item)
{
    // The place is noted before the removal, since the line cannot be found afterwards; -1 means
    // it was not in the cart. Removing it first also keeps its quantity out of the maximum check
    // when the replacement is the same item.
    const qsizetype index = posCart().lines().indexOf(line);
    removeLine(line);
    SearchItemResult replacement{std::move(item), std::nullopt};
    const bool added = co_await addItemToCart(std::move(replacement));
    // The old line returns only if the add failed, it was in the cart to begin with and nothing
    // has put it back meanwhile.
    if (added || index < 0 || posCart().lines().contains(line)) {
        co_return;
    }
    QList<CartLinePtr> lines = posCart().lines();
    // The cart may have shrunk while the add was waiting: with a noted place of 3 and one line
    // left, the line goes in at 1, the end.
    lines.insert(std::min(index, lines.size()), line);
    posCart().replaceLines(lines);
    fireTransactionChanged();
}

// The order matters: the checks and the merge question come before the cart is touched, so a
// refusal leaves nothing to undo. Only then is the line added, and the editor opened for one that
// is incomplete.
QCoro::Task<bool> CartService::addLineTo(CartLinePtr line, bool allowMerge)
{
    const bool addable = co_await validateAddingItem(*line);
    if (!addable) {
        co_return false;
    }
    const CartLineValues &values = line->values();
    // Only a sale chooses batches and serials (its editor asks for them); a quotation or a request
    // names the item alone.
    const bool incomplete = m_transactionType == TransactionType::Sales
                            && ((line->item().isSerialRequired && !values.serialNumber)
                                || (line->item().isBatchRequired && !values.batchCode));
    bool merge = allowMerge;
    if (allowMerge) {
        // The question is asked only when a line of the same item carries a discount, because
        // merging would put the new quantity under that discount. Without one, the caller's wish
        // to merge stands.
        const bool discounted = std::ranges::any_of(posCart().lines(), [&](const CartLinePtr &other) {
            return other->id() == line->id() && other->lineDiscountValue() != 0;
        });
        if (discounted) {
            const auto answer = co_await m_dialogs.confirm(format(u"item_already_exist"_s, line->title()),
                                                           localized(u"add_to_the_same_line"_s),
                                                           localized(u"add_to_new_line"_s));
            // No answer is not the same as false: a dismissed question adds nothing, while false
            // adds the item as a separate line.
            if (!answer) {
                co_return false;
            }
            merge = *answer;
        }
    }
    posCart().addLine(line, merge);
    // Selected and announced only once the cart holds the line, so a dismissed merge question changes nothing.
    if (incomplete) {
        selectedCartLine.setValue(line);
    } else {
        line->markNotNew();
        fireTransactionChanged();
    }
    m_dialogs.showSuccess(format(u"item_added_successfully"_s, line->title()));
    co_await showCartInformation();
    // A line still missing its batch or serial is new until its editor saves it: a cancelled editor
    // removed it again. Such a line never merges.
    co_return !incomplete || posCart().lines().contains(line);
}

QCoro::Task<bool> CartService::validateAddingItem(const CartLine &line)
{
    // Being offline blocks an add only when the profile forces online mode.
    if (!currentTransaction().isOnline() && posProfileData().forceOnlineMode) {
        m_dialogs.showNoInternet();
        co_return false;
    }
    // Counts what the cart already holds of this item over all its lines, in stock units. The line
    // to add is not in the cart yet, so its own quantity is passed separately.
    double inCart = 0;
    for (const CartLinePtr &other : posCart().lines()) {
        if (other->id() == line.id()) {
            inCart += stockQuantity(*other);
        }
    }
    co_return co_await validateMaximumQty(line, stockQuantity(line), inCart);
}

QCoro::Task<bool> CartService::validateMaximumQty(const CartLine &line, double addedStockQuantity, double cartStockQuantity)
{
    const auto maximum = line.item().maxAllowedQtyPerTransaction;
    // The limit itself is still allowed: with a maximum of 10 and 8 in the cart, adding 2 passes
    // and adding 3 goes on to the supervisor check. An item without a maximum has no limit.
    if (!maximum || cartStockQuantity + addedStockQuantity <= *maximum) {
        co_return true;
    }
    const bool granted = co_await m_user.checkTOTPFeature(QString::fromLatin1(SupervisorFeature));
    if (granted) {
        co_return true;
    }
    m_dialogs.showToast(localized(u"Exceeded maximum allowed quantity"_s));
    co_return false;
}

void CartService::removeLine(const CartLinePtr &line)
{
    posCart().removeLine(line);
    // The selection is cleared whichever line goes, and before the event, so listeners find no
    // selected line.
    selectedCartLine.setValue(nullptr);
    fireTransactionChanged();
}

void CartService::removeLineAtIndex(qsizetype index)
{
    posCart().removeLineAt(index);
    selectedCartLine.setValue(nullptr);
    fireTransactionChanged();
}

// Expects the line to hold the new quantity already; previousQuantity is only what a refusal puts
// back.
QCoro::Task<> CartService::checkQuantity(CartLinePtr line, double previousQuantity)
{
    if (line->enteredQuantity() <= 0) {
        removeLine(line);
        co_return;
    }
    // The unit is looked up only for a fraction, so whole quantities need no database call here.
    if (!isWhole(line->enteredQuantity())) {
        const bool mustBeWhole = co_await mustBeWholeNumber(line->selectedUOM());
        if (mustBeWhole) {
            m_dialogs.showToast(localized(u"qty_error"_s));
            line->setEnteredQuantity(previousQuantity);
            co_return;
        }
    }
    // Only a rise is held against the maximum. A quantity the supervisor let above it can
    // therefore be lowered step by step without asking again.
    if (line->enteredQuantity() > previousQuantity) {
        double othersStock = 0;
        for (const CartLinePtr &other : posCart().lines()) {
            // This line is left out because its new quantity is passed on its own below; counting
            // it here would count it twice.
            if (other != line && other->id() == line->id()) {
                othersStock += stockQuantity(*other);
            }
        }
        const bool allowed = co_await validateMaximumQty(*line, stockQuantity(*line), othersStock);
        if (!allowed) {
            line->setEnteredQuantity(previousQuantity);
            co_return;
        }
    }
    // Only an accepted change gets this far; the refusals above return without an event.
    fireTransactionChanged();
}

QCoro::Task<bool> CartService::mustBeWholeNumber(QString unit)
{
    auto lookups = co_await dbController().getLookupsRepository();
    const auto stored = co_await lookups.getUOMById(unit);
    // A unit the lookups do not know counts as one that allows fractions.
    co_return stored && stored->mustBeWholeNumber;
}

void CartService::lineEdited(const CartLinePtr &line)
{
    if (line->enteredQuantity() <= 0) {
        removeLine(line);
        return;
    }
    fireTransactionChanged();
}

QCoro::Task<std::optional<QString>> CartService::increaseLineQuantity(CartLinePtr line)
{
    const double previous = line->enteredQuantity();
    // Set before the checks, because validateEnteredBatch and checkQuantity read the quantity from
    // the line itself.
    line->setEnteredQuantity(Money::round(previous + 1));
    if (line->item().isBatchRequired && takesBatches()) {
        const CartLineValues &values = line->values();
        auto error = co_await validateLine(values.batchCode.value_or(QString()), values.expiryDate.value_or(QString()), line,
                                           values.serialNumber.value_or(QString()));
        if (error) {
            line->setEnteredQuantity(previous);
            co_return error;
        }
    }
    // A refusal in here puts the quantity back and shows a toast, and the caller still gets no
    // error. Only the batch check above yields one.
    co_await checkQuantity(line, previous);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> CartService::decreaseLineQuantity(CartLinePtr line)
{
    const double previous = line->enteredQuantity();
    // From 1 this gives 0, and checkQuantity then removes the line. No batch check is needed,
    // since a lower quantity takes less stock.
    line->setEnteredQuantity(Money::round(previous - 1));
    co_await checkQuantity(line, previous);
    co_return std::nullopt;
}

QCoro::Task<> CartService::showCartInformation()
{
    if (selectedCartLine.value()) {
        co_await m_dialogs.showLineEditor(*this);
    }
}

double CartService::setDiscountPercent(double percent)
{
    // The sign is dropped, so -10 is stored as 10. Entering the percent already set keeps the
    // server's amount and fires nothing.
    const double value = std::abs(percent);
    if (value != posCart().discountPercent()) {
        posCart().setDiscountPercent(value);
        // The amount the server gave for the old percent would otherwise win over the new percent.
        posCart().setDiscountAmount(std::nullopt);
        // The server's totals were for the old discount.
        fireTransactionChanged();
    }
    return value;
}

void CartService::resetCart()
{
    posCart().replaceLines({});
    posCart().clearFetchedData();
}

QCoro::Task<std::vector<POSItemUnitOfMeasurementEntity>> CartService::getItemUOMs(QString itemCode)
{
    auto repository = co_await itemRepository();
    co_return co_await repository.getItemUnitOfMeasures(itemCode);
}

QCoro::Task<std::optional<QString>> CartService::getBatch(QString itemCode, std::optional<QString> serialNumber)
{
    auto repository = co_await itemRepository();
    const auto batch = co_await repository.getBatchWithSpecificSerial(itemCode, serialNumber.value_or(QString()));
    co_return batch ? std::optional(batch->batchId) : std::nullopt;
}

QCoro::Task<std::optional<QString>> CartService::getExpiryDate(QString itemCode, std::optional<QString> batchNumber)
{
    const QString text = batchNumber.value_or(QString());
    const auto batch = bestMatch(co_await getBatchListByItemCode(itemCode, text), text);
    // None stands both for no matching batch and for a batch without an expiry date.
    co_return batch ? batch->expiryDate : std::nullopt;
}

QCoro::Task<QStringList> CartService::getExpiryDates(QString itemCode)
{
    QStringList dates;
    for (const POSBatch &batch : co_await getBatchListByItemCode(itemCode, QString())) {
        if (batch.expiryDate) {
            dates.append(*batch.expiryDate);
        }
    }
    co_return dates;
}

QCoro::Task<QList<POSBatch>> CartService::getBatchListByItemCode(QString itemCode, QString batchText)
{
    auto repository = co_await itemRepository();
    QList<POSBatch> batches = co_await repository.getBatchesByItemCode(itemCode, batchText);
    // Moves an exact id to the front and keeps the repository's order otherwise: for "B1", the
    // list B10, B1, B12 becomes B1, B10, B12. validateEnteredBatch relies on this, as it looks at
    // the first batch only.
    std::ranges::stable_partition(batches, [&](const POSBatch &batch) { return batch.batchId == batchText; });
    co_return batches;
}

QCoro::Task<std::optional<POSBatch>> CartService::getBatchBySerialNumber(QString itemCode, QString serialNumber)
{
    auto repository = co_await itemRepository();
    co_return co_await repository.getBatchWithSpecificSerial(itemCode, serialNumber);
}

QCoro::Task<QList<POSBatch>> CartService::getBatches(QString batchText, QString itemCode, QString serialText)
{
    // The batch of a known serial wins over the entered batch text. If the two differ,
    // validateEnteredBatch notices when it compares the ids. An unknown serial falls back to the
    // text.
    if (!serialText.isEmpty()) {
        const auto batch = co_await getBatchBySerialNumber(itemCode, serialText);
        if (batch) {
            co_return QList<POSBatch>{*batch};
        }
    }
    co_return co_await getBatchListByItemCode(itemCode, batchText);
}

QCoro::Task<QList<POSSerial>> CartService::getSerialNumberListByItemCode(QString itemCode, QString serialText, QString batchText)
{
    auto repository = co_await itemRepository();
    co_return co_await repository.getSerialsByItemCode(itemCode, serialText, batchText);
}

QCoro::Task<QList<POSSerial>> CartService::getAvailableSerials(QString batchText, QString itemCode, QString serialText)
{
    QList<POSSerial> serials = co_await getSerialNumberListByItemCode(itemCode, serialText, batchText);
    serials.removeIf([&](const POSSerial &serial) {
        return std::ranges::any_of(posCart().lines(), [&](const CartLinePtr &line) {
            return line->values().serialNumber == serial.serialNumber;
        });
    });
    co_return serials;
}

QCoro::Task<bool> CartService::validateSerial(QString itemCode, QString batchText, QString serialNumber)
{
    const QList<POSSerial> serials = co_await getAvailableSerials(batchText, itemCode, QString());
    // Only the full serial counts, and one that a cart line already holds is missing from the list
    // and so fails.
    co_return std::ranges::any_of(serials, [&](const POSSerial &serial) { return serial.serialNumber == serialNumber; });
}

QCoro::Task<std::optional<QString>> CartService::hasEnterValidSerial(CartLinePtr line, QString serial, QString batch)
{
    // An unchanged serial passes at once; the list of available serials leaves out those held in
    // the cart, so the line's own would be refused. A line with no serial does not equal an empty
    // text and goes on to the required check.
    if (!line->item().isSerialRequired || line->values().serialNumber == serial) {
        co_return std::nullopt;
    }
    if (serial.isEmpty()) {
        co_return localized(u"serial_no_is_req"_s);
    }
    const bool valid = co_await validateSerial(line->id(), batch, serial);
    if (!valid) {
        co_return localized(u"serial_no_isn't_valid"_s);
    }
    line->setSerialNumber(serial);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> CartService::hasEnteredValidBatch(CartLinePtr line, QString serial, QString batch,
                                                                      QString expiryDate, const CartLine *editedLine)
{
    if (!line->item().isBatchRequired) {
        co_return std::nullopt;
    }
    if (batch.isEmpty()) {
        co_return localized(u"batch_no_is_req"_s);
    }
    co_return co_await validateLine(batch, expiryDate, line, serial, editedLine);
}

// Checks first and writes second: the batch and expiry date reach the line only when nothing is
// refused, so an error leaves both as they were.
QCoro::Task<std::optional<QString>> CartService::validateLine(QString batch, QString expiryDate, CartLinePtr line, QString serial,
                                                              const CartLine *editedLine)
{
    auto error = co_await validateEnteredBatch(batch, expiryDate, line, serial, editedLine);
    if (error) {
        co_return error;
    }
    if (!expiryDate.isEmpty()) {
        line->setBatchCode(batch);
        line->setExpiryDate(expiryDate);
        co_return std::nullopt;
    }
    // An empty expiry date passes validateEnteredBatch, so it is dealt with here: it is accepted
    // only if none of the item's listed batches carries a date.
    const auto expiryDates = co_await getExpiryDates(line->id());
    if (!expiryDates.isEmpty()) {
        co_return localized(u"expiry_date_is_req"_s);
    }
    line->setBatchCode(batch);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> CartService::validateEnteredBatch(QString batch, QString expiryDate, CartLinePtr line,
                                                                      QString serial, const CartLine *editedLine)
{
    const QList<POSBatch> batches = co_await getBatches(batch, line->id(), serial);
    if (batches.isEmpty()) {
        co_return localized(u"batch_no_isn't_valid"_s);
    }
    const POSBatch &found = batches.constFirst();
    // Starts with the line's own quantity, because the line may be an edited copy that the cart
    // does not hold. The loop then skips both the line and the cart line it stands for.
    double inCart = stockQuantity(*line);
    for (const CartLinePtr &other : posCart().lines()) {
        if (other != line && other.get() != editedLine && other->id() == line->id()
            && other->values().batchCode == found.batchId) {
            inCart += stockQuantity(*other);
        }
    }
    // With 10 in the batch, two boxes of 3 here and 5 on another line make 11, so the change is
    // refused and the message shows 10.0. Exactly 10 would pass.
    if (found.qty < inCart) {
        co_return format(u"invalid_qty"_s, quantityText(found.qty));
    }
    // The first batch may merely contain the entered text or come from the serial, so its id must
    // equal the entry. A batch without a date accepts whatever expiry was entered.
    if (found.batchId == batch && (!found.expiryDate || expiryMatches(*found.expiryDate, expiryDate))) {
        co_return std::nullopt;
    }
    co_return localized(u"expiry_date_isn't_valid"_s);
}
