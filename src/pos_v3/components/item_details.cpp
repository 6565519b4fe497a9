/*
 * Answers the view's questions about one item from the item itself and the controller's profile
 * and transaction type, and starts the actions on it. Closing works through the item service's
 * selectedItem, which the related-items dialog also sets to show another item. Each opener makes a
 * child object, hands it out by signal and only then loads it, so directly connected views are
 * attached before loading starts.
 */
#include "item_details.h"

#include "app/app_localizations.h"
#include "item_search_rules.h"
#include "pos_shared/template_value.h"
#include "pos_v3/services/item_service.h"
#include "pos_v3/transactions/sales_transaction_controller.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

ItemDetails::ItemDetails(SalesTransactionController &controller, POSItem item, std::function<void()> onAddToCart,
                         QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_item(std::move(item))
    , m_onAddToCart(std::move(onAddToCart))
{
}

bool ItemDetails::isSales() const
{
    return m_controller.transactionType() == TransactionType::Sales;
}

bool ItemDetails::isOutOfStock() const
{
    // All three conditions are needed: with the profile flag set, a quantity of 0 blocks the item
    // in a sale, but the same item in a return is not blocked.
    return m_controller.profileData().hideUnavailableItems && m_item.quantity <= 0 && isSales();
}

QString ItemDetails::availableQtyText() const
{
    return ItemSearchRules::inStockText(m_item.quantity);
}

QString ItemDetails::displayValue(const QString &text)
{
    return text.isEmpty() ? localized(u"na"_s) : text;
}

QString ItemDetails::brandText() const
{
    return displayValue(m_item.brand.value_or(QString()));
}

QStringList ItemDetails::codeTexts() const
{
    return {displayValue(m_item.companyGrossProfitCode), displayValue(m_item.warehouseGrossProfitCode),
            displayValue(m_item.companyPartsMovementCode), displayValue(m_item.warehousePartsMovementCode)};
}

double ItemDetails::minimumSellingRate() const
{
    return m_item.computeMaxDiscount(m_controller.profileData().maximumItemDiscountPercentage);
}

QVariantList ItemDetails::pharmacyFields() const
{
    QVariantList rows;
    // An item without drug information gives an empty list, not rows with "na".
    if (!m_item.drugInfo) {
        return rows;
    }
    const ItemDrugInfo &drug = *m_item.drugInfo;
    // Absent and empty values add no row, so the list's length varies; the order of the calls
    // below is the order of the rows.
    const auto field = [&rows](const QString &label, const std::optional<QString> &value) {
        if (value && !value->isEmpty()) {
            rows.append(QVariantMap{{u"label"_s, label}, {u"value"_s, *value}});
        }
    };
    field(localized(u"manufacturing_company"_s), drug.manufacturingCompany);
    // The number is an argument of the translated label, so both countries share one text key, and
    // both companies another.
    field(localizedFormat(u"drug_info_country"_s, QStringList{u"1"_s}), drug.country1);
    field(localizedFormat(u"drug_company"_s, QStringList{u"1"_s}), drug.company1);
    field(localizedFormat(u"drug_info_country"_s, QStringList{u"2"_s}), drug.country2);
    field(localizedFormat(u"drug_company"_s, QStringList{u"2"_s}), drug.company2);
    field(localized(u"drug_registration_number"_s), drug.drugRegistrationNumber);
    field(localized(u"drug_registration_year"_s), drug.drugRegistrationYear);
    field(localized(u"shape_type"_s), drug.shapeType);
    field(localized(u"warnings"_s), drug.warnings);
    field(localized(u"keywords"_s), drug.keywords);
    return rows;
}

void ItemDetails::addToCart()
{
    // The check is repeated here because the view's dimmed control alone does not stop a call; a
    // refused call neither runs the callback nor closes the details.
    if (isOutOfStock()) {
        return;
    }
    if (m_onAddToCart) {
        m_onAddToCart();
    }
    // The selection is cleared after the callback has run, and also when no callback was given.
    close();
}

void ItemDetails::close()
{
    m_controller.itemService().selectedItem.setValue(std::nullopt);
}

void ItemDetails::openAlternatives()
{
    // The add and info actions capture the controller instead of this object, so they do not
    // depend on these details, whose item the info action replaces as the selected one. The stock
    // action does need this object, as the parent of the table and the sender of the signal.
    SalesTransactionController *controller = &m_controller;
    ItemReplacementDialog::Actions actions{
        .add = [controller](SearchItemResult result) { return controller->addItemToCart(std::move(result)); },
        .info = [controller](SearchItemResult result) { controller->itemService().selectedItem.setValue(std::move(result)); },
        .replace = {},
        .stock = [this](const POSItem &item) {
            auto *table = new ItemStockTable(item.toTitledItem(), m_controller.userSession(),
                                             m_controller.profileData().posProfileId, this);
            Q_EMIT stockRequested(table);
            table->load();
        },
    };
    auto *dialog = new ItemReplacementDialog(m_controller.dbController(), m_controller.profileData().priceList,
                                             m_controller.profileData().currency.title, m_item, nullptr,
                                             std::move(actions), this);
    Q_EMIT replacementRequested(dialog);
    dialog->load();
}

void ItemDetails::openLossOfSales()
{
    auto *form = new LossOfSalesForm(m_controller.userSession(), m_item, this);
    Q_EMIT lossOfSalesRequested(form);
    form->load();
}

void ItemDetails::openPickingLocations()
{
    const POSProfileData &profile = m_controller.profileData();
    // The item's taxes are converted to the cart line's own tax type, which fromItem takes; an
    // item without taxes passes an empty list.
    QList<CartLineTax> taxes;
    for (const ItemTax &tax : m_item.taxes) {
        taxes.append({tax.id, tax.rate, true});
    }
    // A line of its own: the list reads its item and marks its location, the cart stays as it is.
    CartLinePtr line = CartLine::fromItem(taxes, profile.currency, m_item, 0, m_item.minimumSellingRate);
    const UserSessionData &user = m_controller.userSession();
    // The callback captures the line pointer by value, because the local variable is gone by the
    // time a location is picked. Only this separate line receives the location.
    auto *list = new PickingLocationSelection(
        line, POSClient(user.site, user.token), profile.posProfileId,
        [line](const LocationsOut &location) { line->updatePickingLocation({location.id, location.title}); }, this,
        PickingLocationSelection::Source::ItemLocations);
    Q_EMIT pickingLocationsRequested(list);
    list->load();
}
