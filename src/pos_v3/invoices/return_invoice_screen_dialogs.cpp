/*
 * Passes the return screen's messages on to the application's shared dialogs and toasts; the two
 * dialog calls finish only when the awaited dialog call does.
 */
#include "return_invoice_screen_dialogs.h"

#include "app/core/app_dialogs.h"
#include "app/core/toasts.h"

QCoro::Task<> ReturnInvoiceScreenDialogs::showErrorDialog(QString message)
{
    co_await AppDialogs::instance()->showErrorDialog(std::move(message));
}

void ReturnInvoiceScreenDialogs::showToast(QString message)
{
    // Without a Toasts instance the message is dropped silently, so nothing may depend on it being
    // seen.
    if (Toasts *toasts = Toasts::instance()) {
        toasts->showToast(message);
    }
}

void ReturnInvoiceScreenDialogs::showSnackBar(QString title, QString message)
{
    if (Toasts *toasts = Toasts::instance()) {
        toasts->showSnackbar(title, message);
    }
}

QCoro::Task<> ReturnInvoiceScreenDialogs::showApprovalWarning(QString message)
{
    co_await AppDialogs::instance()->showErrorDialog(std::move(message), std::nullopt, {}, false);
}
