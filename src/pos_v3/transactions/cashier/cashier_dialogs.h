#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

/**
 * @class CashierDialogs
 * The dialogs, toasts and snackbars the cashier flows open; the sales screen draws them, tests fake
 * them. Every dialog is awaited until it closes.
 */
class CashierDialogs
{
public:
    virtual ~CashierDialogs() = default;

    /// The printing-options dialog: "print" runs `print` and closes when it completes; "no" runs `no`.
    virtual QCoro::Task<> showPrintingOptions(QString title, QString message, std::function<QCoro::Task<>()> print,
                                              std::function<void()> no) = 0;
    /// A confirmation that a tap outside does not close: true for "proceed", false for "cancel".
    virtual QCoro::Task<bool> confirmApproval(QString warningMessage) = 0;
    /// The stop confirmation: true for "stop", false for "no".
    virtual QCoro::Task<bool> confirmStopOrder() = 0;
    virtual QCoro::Task<> showErrorDialog(QString message) = 0;
    virtual void showToast(QString message) = 0;
    virtual void showSnackbar(QString title, QString message) = 0;
};
