#pragma once

#include "delete_account/account_deletion_check.h"
#include "delete_account/account_deletion_client.h"
#include "identity/user_session_data.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

/// The account-deletion dialogs' state: the kind (a pending deletion, the loaded reasons, or neither),
/// the loading flag and the error of the last load.
struct DeleteAccountState {
    Q_GADGET
    QML_VALUE_TYPE(deleteAccountState)

public:
    enum class Kind { Initial, DeletionRequested, MasterDataLoaded };
    Q_ENUM(Kind)

private:
    /// @brief Which state this is.
    Q_PROPERTY(Kind kind MEMBER kind)
    /// @brief A request runs; its button shows the loading look and takes no taps.
    Q_PROPERTY(bool isLoading MEMBER isLoading)
    /// @brief Why the deletion data could not be loaded ("" while nothing failed).
    Q_PROPERTY(QString errorText READ errorTextShown)
    /// @brief The error slot shows errorText: not the loaded kind, and an error present.
    Q_PROPERTY(bool showsError READ showsError)
    /// @brief The reasons to choose from, in the server's order (loaded kind only).
    Q_PROPERTY(QStringList reasons READ reasons)
    /// @brief The chosen reason ("" while none).
    Q_PROPERTY(QString selectedReason READ selectedReasonText)

public:
    Kind kind = Kind::Initial;
    bool isLoading = false;
    std::optional<QString> errorText;
    DeletionMasterData masterData;
    std::optional<QString> selectedReason;

    [[nodiscard]] QString errorTextShown() const { return errorText.value_or(QString()); }
    [[nodiscard]] bool showsError() const { return kind != Kind::MasterDataLoaded && errorText.has_value(); }
    [[nodiscard]] QStringList reasons() const { return masterData.reasons; }
    [[nodiscard]] QString selectedReasonText() const { return selectedReason.value_or(QString()); }
    bool operator==(const DeleteAccountState &) const = default;
};

/// What the account-deletion flow shows; the side menu's views draw it, tests fake it.
class DeleteAccountDialogs : public AccountDeletedNotice
{
public:
    virtual void showToast(QString message) = 0;
    /// Closes the open confirmation, reason sheet or cancellation dialog.
    virtual void closeDialog() = 0;
    /// Opens the reason sheet over the state holder.
    virtual void showReasonSheet() = 0;
    /// The notice with an "ok" button; completes when it is closed.
    virtual QCoro::Task<> showMessage(QString message) = 0;
};

/**
 * @class DeleteAccountCubit
 * The side menu's account deletion: loads the deletion data (its failure is shown in the dialog's
 * error slot), offers the reasons, sends the request and stores the deletion date, or cancels a pending
 * deletion. A deletion whose day has already come shows the account-deleted notice and signs out. It
 * starts in the requested state while the session holds a deletion date.
 */
class DeleteAccountCubit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the side menu")

    /// @brief The dialogs' state.
    Q_PROPERTY(DeleteAccountState state READ state NOTIFY stateChanged)
    /// @brief The menu's deletion entry is the cancellation ("cancel_delete_account"), not the request.
    Q_PROPERTY(bool showsCancelEntry READ showsCancelEntry NOTIFY stateChanged)
    /// @brief The cancellation entry's subtitle ("" while the entry is the request).
    Q_PROPERTY(QString cancelEntrySubtitle READ cancelEntrySubtitle NOTIFY stateChanged)
    /// @brief The confirmation's second text: "delete_account_hint_2" with the user's full name.
    Q_PROPERTY(QString confirmationText READ confirmationText CONSTANT)

public:
    DeleteAccountCubit(std::shared_ptr<UserSessionData> user, DeleteAccountDialogs &dialogs, DeletionClock clock,
                       QObject *parent = nullptr);

    [[nodiscard]] const DeleteAccountState &state() const { return m_state; }
    [[nodiscard]] bool showsCancelEntry() const { return m_showsCancelEntry; }
    [[nodiscard]] QString cancelEntrySubtitle() const;
    [[nodiscard]] QString confirmationText() const;

    /// "continue": loads the deletion data, then the reason sheet, or the request at once without reasons.
    Q_INVOKABLE void startGetMasterData();
    Q_INVOKABLE void updateSelectedReason(const QString &reason);
    /// "submit" of the reason sheet.
    Q_INVOKABLE void startRequestUserDeletion();
    /// "confirm" of the cancellation dialog.
    Q_INVOKABLE void startCancelUserDeletion();

    [[nodiscard]] QCoro::Task<> getMasterData();
    [[nodiscard]] QCoro::Task<> requestUserDeletion();
    [[nodiscard]] QCoro::Task<> cancelUserDeletion();

Q_SIGNALS:
    void stateChanged();

private:
    void emitState(DeleteAccountState state);

    std::shared_ptr<UserSessionData> m_user;
    DeleteAccountDialogs &m_dialogs;
    DeletionClock m_clock;
    AccountDeletionClient m_client;
    DeleteAccountState m_state;
    bool m_showsCancelEntry = false;
};
