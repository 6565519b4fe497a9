#pragma once

#include "return_invoice_dialogs.h"

/**
 * @class ReturnInvoiceScreenDialogs
 * The return screen's dialogs: errors and the approval warning through the application's error dialog
 * (the warning only closes by its button), toasts and snack bars through the shared toasts, which leave
 * after their time as on every other screen.
 */
class ReturnInvoiceScreenDialogs : public ReturnInvoiceDialogs
{
public:
    QCoro::Task<> showErrorDialog(QString message) override;
    void showToast(QString message) override;
    void showSnackBar(QString title, QString message) override;
    QCoro::Task<> showApprovalWarning(QString message) override;
};
