#pragma once

#include <QString>

#include <QCoro/QCoroTask>

/**
 * @class ReturnInvoiceDialogs
 * What the return screen shows for its controller; the screen draws it, tests fake it. Awaited ones
 * complete when they have closed.
 */
class ReturnInvoiceDialogs
{
public:
    virtual ~ReturnInvoiceDialogs() = default;

    virtual QCoro::Task<> showErrorDialog(QString message) = 0;
    virtual void showToast(QString message) = 0;
    virtual void showSnackBar(QString title, QString message) = 0;
    /// The server's approval warning, which only its button closes.
    virtual QCoro::Task<> showApprovalWarning(QString message) = 0;
};
