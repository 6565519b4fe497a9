#pragma once

#include <QString>

#include <QCoro/QCoroTask>

/**
 * @class PaymentEntryDialogs
 * What the payment entry shows beside its state, drawn by its screen (tests fake it).
 */
class PaymentEntryDialogs
{
public:
    virtual ~PaymentEntryDialogs() = default;

    /// A short notice: a refused check, an entry kept to be sent later.
    virtual void showToast(QString message) = 0;
    /// The shared error dialog; completes when it closes.
    virtual QCoro::Task<> showErrorDialog(QString message) = 0;
    /// A notification with a title and the failure's message (a receipt that could not be downloaded).
    virtual void showSnackbar(QString title, QString message) = 0;
};
