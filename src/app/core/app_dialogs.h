#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QPromise>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include "api/version_error.h"
#include "totp/validate_totp_cubit.h"

#include <functional>
#include <map>
#include <optional>
#include <set>

/**
 * @class AppDialogs
 * The application-wide dialogs, decided in C++ and drawn by the root view (`AppDialogHost`). Each request
 * carries an id; the view reports the close with that id. Only one error, one offline-or-error and one
 * force-update dialog are open at a time: a new request closes the open one of its kind first, by its id,
 * so that a replaced dialog's late close report never clears the flag of its successor. An error dialog
 * that only its button closes is a notice the user must read: a newer error waits until it has closed.
 */
class AppDialogs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    /// @brief The id of the open error dialog, 0 when none is open.
    Q_PROPERTY(int openErrorDialog READ openErrorDialog NOTIFY openErrorDialogChanged)
    /// @brief The id of the open force-update dialog, 0 when none is open.
    Q_PROPERTY(int openForceUpdateDialog READ openForceUpdateDialog NOTIFY openForceUpdateDialogChanged)
    /// @brief The id of the open offline-or-error dialog, 0 when none is open.
    Q_PROPERTY(int openOfflineOrErrorDialog READ openOfflineOrErrorDialog NOTIFY openOfflineOrErrorDialogChanged)
    /// @brief How many questions are open; one counts as closed the moment its view reports the close.
    Q_PROPERTY(int openQuestions READ openQuestions NOTIFY openQuestionsChanged)

public:
    /// No default argument: QML must take the instance from create() (see AppLocalizations).
    explicit AppDialogs(QObject *parent);
    ~AppDialogs() override;

    static AppDialogs *instance();
    static AppDialogs *create(QQmlEngine *, QJSEngine *);
    /// The error in the dialogs of the view, when there is one; otherwise only logged.
    static QCoro::Task<> showSharedError(QString message);

    /// Shows the error dialog; completes when it closes. onClose runs after the user closed it, never when
    /// a newer dialog replaced it. Without barrierDismissible only its button closes it, and a newer error
    /// waits behind it.
    QCoro::Task<> showErrorDialog(QString message, std::optional<QString> details = std::nullopt,
                                  std::function<void()> onClose = {}, bool barrierDismissible = true);

    /// Starts showErrorDialog without waiting for it.
    void showErrorDialogDetached(const QString &message, const std::optional<QString> &details = std::nullopt);

    [[nodiscard]] int openErrorDialog() const { return m_openErrorDialog; }

    /// Called by the view when the dialog with this id has closed.
    Q_INVOKABLE void errorDialogClosed(int id);

    /// Shows the force-update dialog for a version error (it cannot be dismissed by tapping outside);
    /// completes when it closes. The link is offered only as UrlHelper::serverLinkAddress allows.
    QCoro::Task<> showForceUpdateDialog(VersionErrorOut versionError);

    [[nodiscard]] int openForceUpdateDialog() const { return m_openForceUpdateDialog; }

    /// Called by the view when the force-update dialog with this id has closed.
    Q_INVOKABLE void forceUpdateDialogClosed(int id);

    /**
     * The error of a step that needs the server. When the connection was lost (the message is the
     * "check_network" text or the error code is "Offline") and the profile does not force online work, the
     * dialog offers the switch to offline work: chosen, the dialog closes and `goOffline` runs before this
     * completes. Tapping outside dismisses it.
     */
    QCoro::Task<> showOfflineOrErrorDialog(QString message, bool forceOnlineMode, std::function<QCoro::Task<>()> goOffline,
                                           std::optional<QString> errorCode = std::nullopt);

    /// Whether the offline-or-error dialog offers the switch to offline work.
    [[nodiscard]] static bool offersOfflineMode(const QString &message, bool forceOnlineMode,
                                                const std::optional<QString> &errorCode);

    [[nodiscard]] int openOfflineOrErrorDialog() const { return m_openOfflineOrErrorDialog; }

    /// Called by the view when the offline-or-error dialog with this id has closed; `goOffline` when the user
    /// chose offline work.
    Q_INVOKABLE void offlineOrErrorDialogClosed(int id, bool goOffline);

    /// The no-internet notice of an online-only step asked for while offline; returns at once. A second
    /// request while it is open is ignored.
    void showNoInternetConnectionPopup();
    /// Called by the view when the no-internet notice has closed.
    Q_INVOKABLE void noInternetDialogClosed();

    /// The "feature_not_supported" notice; returns at once.
    void showFeatureNotSupported();

    /// Asks the view for the one-time-code dialog bound to the check; the check answers and closes it.
    /// False (nothing asked) while no view listens, so that no gate waits for a dialog that never opens.
    [[nodiscard]] bool requestOneTimeCode(ValidateTotpCubit *check);

    /// The answer that holds the focus when a question opens, so that Enter takes it.
    enum class DefaultAnswer {
        Accept,
        /// For an accepting answer that ends or destroys something.
        Reject
    };

    /// Asks a question with two answers (texts already translated); completes with true when the user
    /// takes the accepting answer. Declining, Escape and closing any other way answer false.
    QCoro::Task<bool> showQuestionDialog(QString title, QString message, QString acceptText, QString rejectText,
                                         DefaultAnswer defaultAnswer = DefaultAnswer::Accept);

    /// Called by the view when the question dialog with this id has closed; the first report counts.
    Q_INVOKABLE void questionDialogClosed(int id, bool accepted);

    [[nodiscard]] int openQuestions() const { return int(m_openQuestions.size()); }

Q_SIGNALS:
    /// The view opens the code dialog over the check, closes it when the check finishes, and calls
    /// check.dismiss() when it is closed without an answer.
    void oneTimeCodeDialogRequested(ValidateTotpCubit *check);

    void errorDialogRequested(int id, const QString &message, const QString &details, bool hasDetails,
                              bool barrierDismissible);
    /// Asks the view to close the dialog with this id (a newer one replaces it).
    void errorDialogCloseRequested(int id);
    void openErrorDialogChanged();
    /// A dialog has closed (by the user or replaced by a newer one).
    void errorDialogFinished(int id);

    /// link is empty when the version error names none or none that may be opened.
    void forceUpdateDialogRequested(int id, const QString &link, const QString &message);
    void forceUpdateDialogCloseRequested(int id);
    void openForceUpdateDialogChanged();

    void questionDialogRequested(int id, const QString &title, const QString &message, const QString &acceptText,
                                 const QString &rejectText, bool rejectIsDefault);
    void openQuestionsChanged();

    void offlineOrErrorDialogRequested(int id, const QString &message, bool offersOfflineMode);
    void offlineOrErrorDialogCloseRequested(int id);
    void openOfflineOrErrorDialogChanged();

    void noInternetDialogRequested();
    void featureNotSupportedRequested();

private:
    /// Closes the open dialog of a kind (its flag), then opens a new one: its id.
    int replaceOpenDialog(int AppDialogs::*open, void (AppDialogs::*closeRequest)(int), void (AppDialogs::*changed)());
    /// Starts the wait for the dialog with this id.
    [[nodiscard]] QFuture<bool> waitFor(int id);
    /// Ends the wait for a closed dialog with its answer and clears its kind's flag when it is still the open
    /// one; nothing when it was already reported.
    void finishDialog(int id, bool answer, int AppDialogs::*open = nullptr, void (AppDialogs::*changed)() = nullptr);

    int m_nextId = 1;
    int m_openErrorDialog = 0;
    bool m_openErrorDialogWaitsForButton = false;
    int m_openForceUpdateDialog = 0;
    int m_openOfflineOrErrorDialog = 0;
    bool m_noInternetShown = false;
    std::map<int, QPromise<bool>> m_waiting;
    std::set<int> m_openQuestions;
};
