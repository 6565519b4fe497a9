#pragma once

#include "return_invoice_dialogs.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/**
 * @class ReturnInvoiceScreenDialogs
 * The return screen's dialogs: errors and the approval warning through the application's error dialog
 * (the warning only closes by its button), toasts and snack bars as a message the screen announces.
 */
class ReturnInvoiceScreenDialogs : public QObject, public ReturnInvoiceDialogs
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with the return controller")

    /// @brief The last toast or snack bar, empty before the first.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    using QObject::QObject;

    [[nodiscard]] const QString &message() const { return m_message; }

    QCoro::Task<> showErrorDialog(QString message) override;
    void showToast(QString message) override;
    void showSnackBar(QString title, QString message) override;
    QCoro::Task<> showApprovalWarning(QString message) override;

Q_SIGNALS:
    void messageChanged();

private:
    void setMessage(const QString &message);

    QString m_message;
};
