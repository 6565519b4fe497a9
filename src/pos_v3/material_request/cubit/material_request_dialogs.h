#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

/**
 * @class MaterialRequestDialogs
 * What the material-request state holders show or ask; the screen that owns a holder draws it, tests
 * fake it. Every dialog is awaited until it closes.
 */
class MaterialRequestDialogs
{
public:
    virtual ~MaterialRequestDialogs() = default;

    /// The shared error dialog.
    virtual QCoro::Task<> showErrorDialog(QString message) = 0;
    virtual void showToast(QString message) = 0;
    /// A question with two answers: true for `acceptLabel`, false for `cancelLabel` or a dismissal. Each
    /// question of these holders asks before work goes (a request left, a request stopped): it opens on
    /// `cancelLabel`, so that an Enter keeps the work.
    virtual QCoro::Task<bool> confirm(QString message, QString acceptLabel, QString cancelLabel) = 0;
    /// The pop-up naming a new request's number (a tap copies it), closed with its "ok" button.
    virtual QCoro::Task<> showMaterialRequestInfo(QString number) = 0;
    /**
     * The modal printing dialog of a transfer's document, which a tap outside does not close: its print
     * button awaits `print` (showing the holder's isPrinting), then closes it; its "no" button closes it.
     */
    virtual QCoro::Task<> showPrintingDialog(QString title, QString message, std::function<QCoro::Task<>()> print) = 0;
};
