#include "one_time_code_answers.h"

#include <QDateTime>
#include <QTimer>

OneTimeCodeAnswers::OneTimeCodeAnswers(AppDialogs &dialogs)
{
    m_connection = QObject::connect(&dialogs, &AppDialogs::oneTimeCodeDialogRequested, &dialogs,
                                    [this](ValidateTotpCubit *check) {
                                        asked.append(check->title());
                                        // Answered once the dialog would be on screen, not inside the request.
                                        QTimer::singleShot(0, check, [this, check] { answer(*check); });
                                    });
}

OneTimeCodeAnswers::~OneTimeCodeAnswers()
{
    QObject::disconnect(m_connection);
}

std::function<void(ValidateTotpCubit &)> OneTimeCodeAnswers::enterCurrentCode(QString key, qint64 intervalSeconds)
{
    return [key, intervalSeconds](ValidateTotpCubit &check) {
        check.setCode(TOTPHelper::generateCode({key, intervalSeconds}, QDateTime::currentMSecsSinceEpoch()));
    };
}

std::function<void(ValidateTotpCubit &)> OneTimeCodeAnswers::closeDialog()
{
    return [](ValidateTotpCubit &check) { check.close(); };
}
