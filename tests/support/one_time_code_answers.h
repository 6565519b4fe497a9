#pragma once

#include "app/core/app_dialogs.h"
#include "totp/validate_totp_cubit.h"

#include <QStringList>

#include <functional>

/**
 * @class OneTimeCodeAnswers
 * Stands in for the one-time-code dialog: records the title of every check the gate asks for and
 * answers it with `answer` (by default the close button).
 */
class OneTimeCodeAnswers
{
public:
    explicit OneTimeCodeAnswers(AppDialogs &dialogs);
    ~OneTimeCodeAnswers();
    OneTimeCodeAnswers(const OneTimeCodeAnswers &) = delete;
    OneTimeCodeAnswers &operator=(const OneTimeCodeAnswers &) = delete;

    /// Types the current code of the key and interval, as a supervisor reading the generator would.
    [[nodiscard]] static std::function<void(ValidateTotpCubit &)> enterCurrentCode(QString key, qint64 intervalSeconds);
    /// The current code once its period has a few seconds left, so that it is still current when typed by keys.
    [[nodiscard]] static QString codeStillCurrentWhenTyped(const TotpParameters &parameters);
    /// Closes the dialog with its close button.
    [[nodiscard]] static std::function<void(ValidateTotpCubit &)> closeDialog();

    std::function<void(ValidateTotpCubit &)> answer = closeDialog();
    QStringList asked;

private:
    QMetaObject::Connection m_connection;
};
