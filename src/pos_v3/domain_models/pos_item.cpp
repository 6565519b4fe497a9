/*
 * Derives an item's prices and discount limits from its price list rate, and overwrites its stock
 * and coding fields in place. price() and the display texts share the same two-decimal formatting,
 * so calculated and shown prices agree, and computeMaxDiscount builds on price().
 */
#include "pos_item.h"

#include "api/models/money.h"
#include "app/core/app_localizations.h"

using namespace Qt::StringLiterals;

namespace
{
QString notAvailableText()
{
    const auto *localizations = AppLocalizations::instance();
    // Without a localizations instance the key itself serves as the text.
    return localizations ? localizations->translate(u"NA"_s) : u"NA"_s;
}
} // namespace

double POSItem::price() const
{
    return priceListRate ? DoubleExtensionHelper::asFixed(*priceListRate).toDouble() : 0;
}

QString POSItem::displayPrice() const
{
    return priceListRate ? DoubleExtensionHelper::asFixed(*priceListRate) : notAvailableText();
}

QString POSItem::displayPriceWithCurrency(const QString &currency) const
{
    return priceListRate ? DoubleExtensionHelper::asFixed(*priceListRate) + u' ' + currency : notAvailableText();
}

double POSItem::computeMaxDiscount(double maxDiscountPercent) const
{
    // A percent of 0 switches to the fixed minimum rate rather than meaning "no discount".
    // Otherwise a price of 200 with 10 percent gives 180.
    if (maxDiscountPercent == 0) {
        return minimumSellingRate;
    }
    return price() - price() * maxDiscountPercent / 100;
}

double POSItem::maxAllowedDiscountValue() const
{
    // Uses the raw rate, not price(): 10 percent of 19.99 stays 1.999.
    return priceListRate ? maxAllowedDiscountPercent * *priceListRate / 100 : 0;
}

void POSItem::updateQuickInfo(bool applicable, double stock)
{
    applicableForOffer = applicable;
    quantity = stock;
}

void POSItem::updateItemCompanyCoding(const QString &grossProfitCode, const QString &partsMovementCode, double markupPercent)
{
    companyGrossProfitCode = grossProfitCode;
    companyPartsMovementCode = partsMovementCode;
    companyCostMarkupPercentage = markupPercent;
}

void POSItem::updateItemWarehouseCoding(const QString &grossProfitCode, const QString &partsMovementCode, double markupPercent)
{
    warehouseGrossProfitCode = grossProfitCode;
    warehousePartsMovementCode = partsMovementCode;
    warehouseCostMarkupPercentage = markupPercent;
}
