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

/**
 * @class AppDialogs
 * The application-wide dialogs, decided in C++ and drawn by the root view. Each request carries an id;
 * the view reports the close with that id. Only one error dialog and one force-update dialog are open
 * at a time: a new request closes the open one of its kind first.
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

public:
    /// No default argument: QML must take the instance from create() (see AppLocalizations).
    explicit AppDialogs(QObject *parent);
    ~AppDialogs() override;

    static AppDialogs *instance();
    static AppDialogs *create(QQmlEngine *, QJSEngine *);

    /// Shows the error dialog; completes when it closes. onClose runs after the close.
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

    /// Asks the view for the one-time-code dialog bound to the check; the check answers and closes it.
    /// False (nothing asked) while no view listens, so that no gate waits for a dialog that never opens.
    [[nodiscard]] bool requestOneTimeCode(ValidateTotpCubit *check);

    /// Asks a question with two answers (texts already translated); completes with true when the user
    /// takes the accepting answer. Declining, Escape and closing any other way answer false.
    QCoro::Task<bool> showQuestionDialog(QString title, QString message, QString acceptText, QString rejectText);

    /// Called by the view when the question dialog with this id has closed; the first report counts.
    Q_INVOKABLE void questionDialogClosed(int id, bool accepted);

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
                                 const QString &rejectText);

private:
    int m_nextId = 1;
    int m_openErrorDialog = 0;
    int m_openForceUpdateDialog = 0;
    std::map<int, QPromise<void>> m_waiting;
    std::map<int, QPromise<bool>> m_questions;
};
