/*
 * Turns what is typed into a one-time-code dialog into a single yes or no for the code that asked.
 * ask() makes the holder, hands it to the application's dialogs and suspends on answer(), while
 * the view feeds text to setCode(). An accepted code, the close button and a dismissal all end in
 * finish(), which resolves the promise that answer() waits on. A refused code leaves the promise
 * open, so the user can try again with the same holder.
 */
#include "validate_totp_cubit.h"

#include "app/core/app_dialogs.h"
#include "app/core/app_localizations.h"
#include "app/core/logging.h"
#include "identity/app_features.h"

#include <QCoroFuture>

#include <memory>

using namespace Qt::StringLiterals;

ValidateTotpCubit::ValidateTotpCubit(QString title, TotpParameters parameters, TotpClock clock, QObject *parent)
    : QObject(parent)
    , m_title(std::move(title))
    , m_parameters(std::move(parameters))
    , m_clock(std::move(clock))
{
    // Started at construction, so the future is already running when the view or answer() first
    // touches it.
    m_answer.start();
}

QCoro::Task<bool> ValidateTotpCubit::ask(FeatureOut feature)
{
    const std::optional<TotpParameters> parameters = TotpParameters::of(feature.totp);
    AppDialogs *dialogs = AppDialogs::instance();
    if (!parameters) {
        makeLogger(u"ValidateTOTPDialog"_s).warning(u"One-time-code settings without a key or a positive interval: "_s
                                                    + feature.id);
        if (dialogs) {
            co_await dialogs->showErrorDialog(localized(u"invalid_totp_settings"_s));
        }
        co_return false;
    }
    // Deleted later: the dialog may still read it while it closes.
    const std::unique_ptr<ValidateTotpCubit, void (*)(ValidateTotpCubit *)> check(
        new ValidateTotpCubit(AppFeatures::titleKey(feature.id).transform(localized).value_or(feature.title),
                              *parameters, systemTotpClock()),
        [](ValidateTotpCubit *cubit) { cubit->deleteLater(); });
    // Refused here, because without a dialog nobody would resolve the answer awaited below.
    if (!dialogs || !dialogs->requestOneTimeCode(check.get())) {
        makeLogger(u"ValidateTOTPDialog"_s).warning(u"No one-time-code dialog can be shown; refused: "_s + feature.id);
        co_return false;
    }
    const bool accepted = co_await check->answer();
    co_return accepted;
}

QString ValidateTotpCubit::hint() const
{
    return localized(u"enter_totp_hint"_s) + m_title
        + localized(u"enter_totp_hint_2"_s);
}

void ValidateTotpCubit::setCode(const QString &text)
{
    if (m_finished) {
        return;
    }
    // Typing "12 34-567" leaves "123456": separators are skipped and the seventh digit is dropped.
    QString digits;
    for (const QChar character : text) {
        if (character >= u'0' && character <= u'9' && digits.size() < CodeLength) {
            digits.append(character);
        }
    }
    if (digits.size() < CodeLength) {
        // After a refusal m_code is empty, so a view that reports its emptied input changes
        // nothing here and the error stays visible.
        if (digits != m_code) {
            m_code = digits;
            // The next try has begun: the refusal of the last one no longer stands.
            m_error.clear();
            Q_EMIT codeChanged();
        }
        return;
    }
    if (TOTPHelper::validateCode(m_parameters, digits, m_clock())) {
        m_code = digits;
        Q_EMIT codeChanged();
        // The gated action reports its own outcome; an accepted code is no submission.
        finish(true);
        return;
    }
    // Both values change before the signal, since code and error share codeChanged.
    m_code.clear();
    m_error = localized(u"invalid_otp"_s);
    Q_EMIT codeChanged();
    Q_EMIT toastRequested(m_error);
}

void ValidateTotpCubit::close()
{
    finish(false);
}

void ValidateTotpCubit::dismiss()
{
    finish(false);
}

void ValidateTotpCubit::finish(bool accepted)
{
    // Closing a dialog may report a dismissal after the answer; only the first call counts.
    if (std::exchange(m_finished, true)) {
        return;
    }
    m_answer.addResult(accepted);
    m_answer.finish();
    Q_EMIT finished(accepted);
}

QCoro::Task<bool> ValidateTotpCubit::answer()
{
    QFuture<bool> future = m_answer.future();
    co_await future;
    co_return future.result();
}
