#pragma once

#include "delete_account/delete_account_cubit.h"

#include <QObject>
#include <QPromise>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

/**
 * @class DeleteAccountMenu
 * The side menu's account deletion as its views see it: the DeleteAccountCubit of the signed-in user
 * (made with the menu, gone with it) and the dialogs it asks for. Toasts and the account-deleted notice
 * go through the application's toasts and dialogs; the confirmation, the reason sheet, the cancellation
 * and the notice are the menu's own popups, asked for by signals: the view closes the open one on
 * `closeDialogRequested`, opens the sheet on `reasonSheetRequested` and the notice on `messageRequested`,
 * and reports the notice's close through `messageClosed()`.
 */
class DeleteAccountMenu : public QObject
    , public DeleteAccountDialogs
{
    Q_OBJECT
    QML_ELEMENT

    /// @brief The deletion flow's state holder; null while nobody is signed in.
    Q_PROPERTY(DeleteAccountCubit *cubit READ cubit CONSTANT)

public:
    explicit DeleteAccountMenu(QObject *parent = nullptr);
    DeleteAccountMenu(std::shared_ptr<UserSessionData> user, DeletionClock clock, QObject *parent = nullptr);
    ~DeleteAccountMenu() override;

    [[nodiscard]] DeleteAccountCubit *cubit() const { return m_cubit.get(); }

    /// The notice of messageRequested was closed.
    Q_INVOKABLE void messageClosed();

    // DeleteAccountDialogs
    void showToast(QString message) override;
    void closeDialog() override;
    void showReasonSheet() override;
    QCoro::Task<> showMessage(QString message) override;
    QCoro::Task<> showAccountDeleted(QString message) override;

Q_SIGNALS:
    void closeDialogRequested();
    void reasonSheetRequested();
    void messageRequested(const QString &message);

private:
    std::unique_ptr<DeleteAccountCubit> m_cubit;
    std::optional<QPromise<void>> m_message;
};
