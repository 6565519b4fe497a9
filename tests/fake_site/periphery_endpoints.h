#pragma once

class FakeSite;

/**
 * Serves, with demo data, the stock in other warehouses ("get_item_stock": three warehouses for any
 * item), the picking locations (25 shelves, by item and by search text, 20 a page), the loss-of-sale
 * reasons and reports, and the payment-entry master data and entries.
 */
void addPeripheryEndpoints(FakeSite &site);
