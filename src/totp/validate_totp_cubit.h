#pragma once

#include "totp/totp_helper.h"

#include <QObject>
#include <QPromise>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

/**
 * @class ValidateTotpCubit
 * The state holder of the one-time-code dialog for one feature. The view forwards what is typed; only
 * digits are kept, at most six. At the sixth digit the code is checked against the current period:
 * accepted, the answer true (no notice: the gated action reports its own outcome); refused, the toast
 * "invalid_otp", the same words in the dialog and an empty input for another try. The close button answers false, and so does a dismissal.
 * The key stays in C++.
 */
class ValidateTotpCubit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the one-time-code gate")

    /// @brief The feature's name in the client's language; the server's title for a feature the client does
    /// not name.
    Q_PROPERTY(QString title READ title CONSTANT)
    /// @brief The hint under the input: "enter_totp_hint", the title and "enter_totp_hint_2", translated.
    Q_PROPERTY(QString hint READ hint CONSTANT)
    /// @brief The digits entered so far.
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    /// @brief Why the last complete code was refused ("invalid_otp", translated), until the next digit.
    Q_PROPERTY(QString error READ error NOTIFY codeChanged)
    /// @brief The dialog has its answer and closes.
    Q_PROPERTY(bool isFinished READ isFinished NOTIFY finished)

public:
    static constexpr qsizetype CodeLength = 6;

    ValidateTotpCubit(QString title, TotpParameters parameters, TotpClock clock, QObject *parent = nullptr);

    /**
     * The gate's dialog for a feature whose settings ask for a code: asks the application's dialogs to
     * show it and yields its answer. Settings without a key or a positive interval cannot be checked:
     * they are refused with the error dialog "invalid_totp_settings".
     */
    [[nodiscard]] static QCoro::Task<bool> ask(FeatureOut feature);

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QString hint() const;
    [[nodiscard]] QString code() const { return m_code; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] bool isFinished() const { return m_finished; }

    /// Takes the input's text: keeps its digits (at most six) and checks a complete code.
    void setCode(const QString &text);
    /// The close button: answers false.
    Q_INVOKABLE void close();
    /// Closed without an answer (a tap outside): counts as false.
    Q_INVOKABLE void dismiss();

    /// The answer, once the dialog has one.
    [[nodiscard]] QCoro::Task<bool> answer();

Q_SIGNALS:
    void codeChanged();
    void toastRequested(const QString &message);
    void finished(bool accepted);

private:
    void finish(bool accepted);

    QString m_title;
    TotpParameters m_parameters;
    TotpClock m_clock;
    QString m_code;
    QString m_error;
    bool m_finished = false;
    QPromise<bool> m_answer;
};
