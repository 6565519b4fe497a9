#pragma once

#include <QString>

#include <functional>

class FakeSite;

/**
 * Serves, with demo data, the stock in other warehouses ("get_item_stock": three warehouses for any
 * item, the first holding 120 less what `sold` says the site's sales took of the item), the picking
 * locations (25 shelves, by item and by search text, 20 a page), the loss-of-sale reasons and reports, and
 * the payment-entry master data and entries.
 */
void addPeripheryEndpoints(FakeSite &site, std::function<double(const QString &itemCode)> sold = {});
