#pragma once

// The profile, item and customer that the sales controller's tests sell with.

#include "pos_v3/domain_models/observable_value.h"
#include "pos_v3/domain_models/pos_customer.h"
#include "pos_v3/domain_models/pos_item.h"
#include "pos_v3/domain_models/pos_profile_data.h"

#include <memory>

/// Profile "POS-1" in SAR paid in cash or by card (a return in cash only), with a receipt template that
/// says when it is offline.
inline POSProfileData salesProfile()
{
    POSProfileData data;
    data.posProfileId = QStringLiteral("POS-1");
    data.currency = {QStringLiteral("SAR"), QStringLiteral("SAR")};
    data.receiptPrintFormat =
        QStringLiteral("<p>{{#is_offline}}OFFLINE {{/is_offline}}{{customer_name}} {{grand_total}}</p>");
    for (const QString &id : {QStringLiteral("Cash"), QStringLiteral("Card")}) {
        POSPaymentMethod method;
        method.id = id;
        method.title = id;
        method.allowInReturns = id == QStringLiteral("Cash");
        data.paymentMethods.append(method);
    }
    return data;
}

/// "ITEM-1" at 10 a unit.
inline POSItem salesItem()
{
    POSItem item;
    item.id = QStringLiteral("ITEM-1");
    item.title = QStringLiteral("Paracetamol 500");
    item.priceListRate = 10;
    item.defaultUOM = QStringLiteral("Unit");
    item.uoms = {{QStringLiteral("ITEM-1"), QStringLiteral("Unit"), 1}};
    return item;
}

/// "CUST-1", an individual with a credit limit of 500 and nothing unpaid.
inline POSCustomer salesCustomer()
{
    POSCustomer customer;
    customer.id = QStringLiteral("CUST-1");
    customer.title = QStringLiteral("Amal Saleh");
    customer.customerType = TitledItem{QStringLiteral("Individual"), QStringLiteral("Individual")};
    customer.totalUnpaidAmountOffline = std::make_shared<ObservableDouble>(0);
    customer.creditLimit = 500;
    return customer;
}
