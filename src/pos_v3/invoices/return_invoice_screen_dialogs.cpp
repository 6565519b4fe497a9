#include "return_invoice_screen_dialogs.h"

#include "app/core/app_dialogs.h"

QCoro::Task<> ReturnInvoiceScreenDialogs::showErrorDialog(QString message)
{
    co_await AppDialogs::instance()->showErrorDialog(std::move(message));
}

void ReturnInvoiceScreenDialogs::showToast(QString message)
{
    setMessage(message);
}

void ReturnInvoiceScreenDialogs::showSnackBar(QString title, QString message)
{
    setMessage(title.isEmpty() ? message : title + QStringLiteral(": ") + message);
}

QCoro::Task<> ReturnInvoiceScreenDialogs::showApprovalWarning(QString message)
{
    co_await AppDialogs::instance()->showErrorDialog(std::move(message), std::nullopt, {}, false);
}

void ReturnInvoiceScreenDialogs::setMessage(const QString &message)
{
    m_message = message;
    Q_EMIT messageChanged();
}
