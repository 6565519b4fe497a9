#pragma once

// The return screen's world: the fake site's invoices and draft invoices, a real store with the demo
// items and an open shift, the printer over fakes, and dialogs that keep what they show.

#include "../sales/printer_fakes.h"

#include "app/core/app_localizations.h"
#include "configuration/connectivity/app_offline_controller.h"
#include "fake_draft_invoices.h"
#include "fake_reachability.h"
#include "fake_site.h"
#include "fake_site_orders.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/database/repositories/pos_item_repository.h"
#include "pos_v3/database/repositories/pos_shift_repository.h"
#include "pos_v3/invoices/return_invoice_dialogs.h"
#include "pos_v3/managers/pos_session.h"
#include "wait_for_task.h"

#include <QStringList>

#include <memory>
#include <optional>

class FakeReturnDialogs : public ReturnInvoiceDialogs
{
public:
    QCoro::Task<> showErrorDialog(QString message) override
    {
        errors << message;
        co_return;
    }
    void showToast(QString message) override { toasts << message; }
    void showSnackBar(QString title, QString message) override { snackBars << title + u": " + message; }
    QCoro::Task<> showApprovalWarning(QString message) override
    {
        approvals << message;
        co_return;
    }

    QStringList errors;
    QStringList toasts;
    QStringList snackBars;
    QStringList approvals;
};

namespace ReturnFixture
{
inline QString itemCode(int index)
{
    return QStringLiteral("ITEM-%1").arg(index, 6, 10, QChar(u'0'));
}

/// The demo item with this index as the catalogue stores it: 100 in stock, sold by the unit or the box of 12.
inline POSItem item(int index)
{
    POSItem item;
    item.id = itemCode(index);
    item.title = QStringLiteral("Demo item %1").arg(index);
    item.priceListRate = 5 + index % 40;
    item.quantity = 100;
    item.defaultUOM = QStringLiteral("Unit");
    item.uoms = {{item.id, QStringLiteral("Unit"), 1}, {item.id, QStringLiteral("Box"), 12}};
    item.itemGroup = {QStringLiteral("Medicines"), QStringLiteral("Medicines")};
    return item;
}

inline POSProfileData profile()
{
    POSProfileData data;
    data.posProfileId = QStringLiteral("Main POS");
    data.currency = {QStringLiteral("SAR"), QStringLiteral("SAR")};
    data.receiptPrintFormat = QStringLiteral("<p>{{customer_name}} {{grand_total}}</p>");
    data.enableAutofillAmountInReturn = true;
    for (const QString &id : {QStringLiteral("Cash"), QStringLiteral("Card")}) {
        POSPaymentMethod method;
        method.id = id;
        method.title = id;
        data.paymentMethods.append(method);
    }
    return data;
}

/// "SHIFT-0001" of "Main POS", its till opened with `cash`.
inline POSOpenShift shift(double cash, ProfileUser user = {true, true})
{
    POSOpenShift shift{QStringLiteral("SHIFT-0001"), {}, QStringLiteral("2026-03-01T08:00:00.000Z")};
    shift.profile.id = QStringLiteral("Main POS");
    shift.profile.user = user;
    shift.profile.separateCashierFromSalesUser = true;
    POSShiftAmount amount;
    amount.id = QStringLiteral("Cash");
    amount.title = QStringLiteral("Cash");
    amount.type = QStringLiteral("Cash");
    amount.openingAmount = Money::of(cash);
    amount.transactionCount.paymentMethod = amount.id;
    amount.paymentEntryCount.paymentMethod = amount.id;
    shift.profile.shiftAmounts = {amount};
    return shift;
}
} // namespace ReturnFixture
