#include "one_time_code_answers.h"

#include <QDateTime>
#include <QTest>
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

QString OneTimeCodeAnswers::codeStillCurrentWhenTyped(const TotpParameters &parameters)
{
    // Keys reach the field one event loop pass at a time; under the sanitizers six of them can take a second.
    const qint64 periodMs = parameters.intervalSeconds * 1000;
    const qint64 margin = 5000;
    const qint64 elapsed = TOTPHelper::getElapsedTime(parameters.intervalSeconds, QDateTime::currentMSecsSinceEpoch());
    if (elapsed > periodMs - margin) {
        QTest::qWait(int(periodMs - elapsed) + 50);
    }
    return TOTPHelper::generateCode(parameters, QDateTime::currentMSecsSinceEpoch());
}

std::function<void(ValidateTotpCubit &)> OneTimeCodeAnswers::closeDialog()
{
    return [](ValidateTotpCubit &check) { check.close(); };
}
