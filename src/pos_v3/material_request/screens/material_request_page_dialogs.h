#pragma once

#include "pos_v3/material_request/cubit/material_request_dialogs.h"

#include <QMetaMethod>
#include <QObject>
#include <QPromise>
#include <QtQml/qqmlregistration.h>

#include <map>

/**
 * @class MaterialRequestPageDialogs
 * What the material-request holders show, in the running client: errors and the stop question through
 * the shared dialogs, toasts through the shared toasts, and the request-number pop-up and the printing
 * question as requests that the screen draws and answers by their id. A request that no screen listens
 * to ends at once (no number shown, nothing printed).
 */
class MaterialRequestPageDialogs : public QObject, public MaterialRequestDialogs
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the material-request pages")

public:
    explicit MaterialRequestPageDialogs(QObject *parent = nullptr);
    ~MaterialRequestPageDialogs() override;

    QCoro::Task<> showErrorDialog(QString message) override;
    void showToast(QString message) override;
    QCoro::Task<bool> confirm(QString message, QString acceptLabel, QString cancelLabel) override;
    QCoro::Task<> showMaterialRequestInfo(QString number) override;
    QCoro::Task<> showPrintingDialog(QString title, QString message, std::function<QCoro::Task<>()> print) override;

    /// The screen closed the dialog of that id; `accepted` is the printing dialog's "print".
    Q_INVOKABLE void answered(int id, bool accepted);

Q_SIGNALS:
    /// The pop-up naming a new request's number, closed with "ok".
    void requestNumberRequested(int id, const QString &number);
    /// The question whether to print a transfer's document. "print" answers at once and the dialog stays
    /// up, its button busy, until `printingFinished`.
    void printingRequested(int id, const QString &title, const QString &message);
    void printingFinished();

private:
    /// Waits for the answer of the dialog that `request` asks the screen to draw.
    QCoro::Task<bool> ask(QMetaMethod signal, std::function<void(int id)> request);

    int m_nextId = 1;
    std::map<int, QPromise<bool>> m_open;
};
