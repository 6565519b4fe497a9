/*
 * Formats one item's values for the details view and starts the actions offered there. The item is
 * a copy taken at construction, while profile, transaction type and selection are reached through
 * the controller at each call, so the controller must outlive this object. The getters only build
 * texts and lists. The open functions share one pattern: make a child object, hand it to the view
 * by signal, then start its load.
 */
#include "item_details.h"

#include "api/models/money.h"
#include "app/core/app_localizations.h"
#include "pos/decimal_text.h"
#include "item_search_rules.h"
#include "pos_shared/template_value.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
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
    // All three conditions must hold: with the profile flag on and a quantity of 0 a sale is
    // blocked, but the same item can be added with the flag off or in a transaction that is not a
    // sale.
    return m_controller.profileData().hideUnavailableItems && m_item.quantity <= 0 && isSales();
}

bool ItemDetails::online() const
{
    return m_controller.currentTransaction().isOnline();
}

QString ItemDetails::currencyId() const
{
    return m_controller.profileData().currency.id;
}

QString ItemDetails::currencyTitle() const
{
    return m_controller.profileData().currency.title;
}

QString ItemDetails::itemDiscountText() const
{
    return DecimalText::plain(m_item.maxAllowedDiscountPercent) + u" %"_s;
}

QString ItemDetails::itemMinimumSellingRateText() const
{
    return DecimalText::plain(m_item.minimumSellingRate);
}

QString ItemDetails::userMaximumDiscountText() const
{
    return DecimalText::plain(m_controller.profileData().maximumItemDiscountPercentage) + u" %"_s;
}

QStringList ItemDetails::costMarkupTexts() const
{
    // Company first, warehouse second; fixedCostMarkupTexts() keeps the same order, so one index
    // fits both lists.
    return {DecimalText::plain(m_item.companyCostMarkupPercentage),
            DecimalText::plain(m_item.warehouseCostMarkupPercentage)};
}

QStringList ItemDetails::fixedCostMarkupTexts() const
{
    return {DoubleExtensionHelper::asFixed(m_item.companyCostMarkupPercentage),
            DoubleExtensionHelper::asFixed(m_item.warehouseCostMarkupPercentage)};
}

QString ItemDetails::arabicName() const
{
    return m_item.drugInfo ? m_item.drugInfo->arabicName.value_or(QString()) : QString();
}

QVariantList ItemDetails::drugRows() const
{
    QVariantList rows;
    if (!m_item.drugInfo) {
        return rows;
    }
    // The layout below points into these fields instead of copying them; m_item holds them for the
    // whole call.
    const ItemDrugInfo &drug = *m_item.drugInfo;
    using Entry = std::pair<const char16_t *, const std::optional<QString> *>;
    const QList<QList<Entry>> layout{
        {{u"contracting_classification", &drug.contractingClassification},
         {u"contracting_block_classification", &drug.contractingBlockClassification}},
        {{u"manufacturing_type", &drug.manufacturingType}, {u"shape_type", &drug.shapeType}},
        {{u"generic_name", &drug.genericName}},
    };
    // Each inner list becomes one row. With only a generic name present, the first two rows end up
    // empty and are dropped, which leaves one row with one entry.
    for (const QList<Entry> &entries : layout) {
        QVariantList row;
        for (const auto &[label, value] : entries) {
            if (*value && !(*value)->isEmpty()) {
                row.append(QVariantMap{{u"label"_s, localized(QString::fromUtf16(label))}, {u"value"_s, **value}});
            }
        }
        if (!row.isEmpty()) {
            // The QVariant wrapper is needed: appending the bare list would pick the overload that
            // joins lists, and the rows would run together into one flat list.
            rows.append(QVariant(row));
        }
    }
    return rows;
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
    if (!m_item.drugInfo) {
        return rows;
    }
    const ItemDrugInfo &drug = *m_item.drugInfo;
    // Appends one label and value pair, skipping a value that is absent or empty, so the order of
    // the calls below is the order of the result.
    const auto field = [&rows](const QString &label, const std::optional<QString> &value) {
        if (value && !value->isEmpty()) {
            rows.append(QVariantMap{{u"label"_s, label}, {u"value"_s, *value}});
        }
    };
    field(localized(u"manufacturing_company"_s), drug.manufacturingCompany);
    // The number is filled into the label, so the two countries share one translation, and so do
    // the two companies.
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
    // Checked again here because the view reads isOutOfStock as a CONSTANT property, which a
    // binding does not re-evaluate when the profile or the transaction type changes.
    if (isOutOfStock()) {
        return;
    }
    if (m_onAddToCart) {
        m_onAddToCart();
    }
    close();
}

void ItemDetails::close()
{
    // Clears the selection shared through the item service; this object does not delete itself.
    m_controller.itemService().selectedItem.setValue(std::nullopt);
}

void ItemDetails::openAlternatives()
{
    // The add and info actions capture the controller alone, so they do not depend on this object;
    // the stock action needs it as the table's parent.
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
    // Emitted before load(), so a directly connected view has the dialog before its loading
    // starts.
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
    QList<CartLineTax> taxes;
    for (const ItemTax &tax : m_item.taxes) {
        taxes.append({tax.id, tax.rate, true});
    }
    // A line of its own: the list reads its item and marks its location, the cart stays as it is.
    CartLinePtr line = CartLine::fromItem(taxes, profile.currency, m_item, 0, m_item.minimumSellingRate);
    const UserSessionData &user = m_controller.userSession();
    // The callback holds its own copy of the line pointer, since the local one ends with this
    // function while the list stays open.
    auto *list = new PickingLocationSelection(
        line, POSClient(user.site, user.token), profile.posProfileId,
        [line](const LocationsOut &location) { line->updatePickingLocation({location.id, location.title}); }, this,
        PickingLocationSelection::Source::ItemLocations);
    Q_EMIT pickingLocationsRequested(list);
    list->load();
}
