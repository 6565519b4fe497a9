/*
 * Turns edits, Enters and end-button presses into search signals, some at once and some after a
 * delay. An edit writes the followed text and restarts one timer, an Enter judges the scan and
 * starts another, and both timers read the text when they fire. The timing relies on eventFilter()
 * having stored the key press before edit() or submit() runs.
 */
#include "search_field_controller.h"

#include <QKeyEvent>

SearchFieldController::SearchFieldController(QObject *parent)
    : QObject(parent)
    , m_clock([] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    })
{
    m_changeReport.setSingleShot(true);
    m_submitReport.setSingleShot(true);
    setDelays(ChangeDelay, SubmitDelay);
    connect(&m_changeReport, &QTimer::timeout, this, [this] { Q_EMIT search(text()); });
    connect(&m_submitReport, &QTimer::timeout, this, [this] { Q_EMIT submitted(text(), m_submitScanned); });
    follow(m_ownText);
}

void SearchFieldController::follow(Observable<QString> &text)
{
    // Without this, the text followed before would go on raising textChanged.
    disconnect(m_textListener);
    m_text = &text;
    m_textListener = connect(&text, &ObservableBase::changed, this, &SearchFieldController::textChanged);
}

void SearchFieldController::shareText(Observable<QString> &text)
{
    follow(text);
    // The text just swapped in has not itself changed, so the field must be told to read it.
    Q_EMIT textChanged();
}

void SearchFieldController::setDelays(std::chrono::milliseconds change, std::chrono::milliseconds submit)
{
    m_changeReport.setInterval(change);
    m_submitReport.setInterval(submit);
}

void SearchFieldController::setHasText(bool hasText)
{
    if (m_hasText != hasText) {
        m_hasText = hasText;
        Q_EMIT hasTextChanged();
    }
}

void SearchFieldController::watchKeys(QObject *field)
{
    if (field) {
        field->installEventFilter(this);
    }
}

bool SearchFieldController::eventFilter(QObject *watched, QEvent *event)
{
    // A change or an Enter is handled while its key press is: that press's time is theirs.
    if (event->type() == QEvent::KeyPress) {
        const quint64 time = static_cast<QKeyEvent *>(event)->timestamp();
        // A timestamp of zero counts as none, and the gap is then measured by the clock.
        m_pressTime = time > 0 ? std::optional(std::chrono::milliseconds(time)) : std::nullopt;
    } else if (event->type() == QEvent::KeyRelease) {
        m_pressTime.reset();
    }
    return QObject::eventFilter(watched, event);
}

SearchFieldController::Moment SearchFieldController::now() const
{
    return {m_pressTime, m_clock()};
}

bool SearchFieldController::inScanBurst(const Moment &moment) const
{
    if (!m_lastEdit) {
        return false;
    }
    // The window system's times where both keys have one (a time running backwards is its counter
    // starting over), else the times they were handled.
    if (moment.keyTime && m_lastEdit->keyTime && *moment.keyTime >= *m_lastEdit->keyTime) {
        return *moment.keyTime - *m_lastEdit->keyTime <= ScanKeyGap;
    }
    return moment.handled - m_lastEdit->handled <= ScanKeyGap;
}

void SearchFieldController::edit(const QString &text)
{
    const Moment moment = now();
    // This tests the text before the edit, so it must come ahead of setValue(). Edits at 0, 30 and
    // 60 ms keep the flag set; one at 400 ms clears it until an edit finds the text empty.
    m_typedFast = m_text->value().isEmpty() || (m_typedFast && inScanBurst(moment));
    m_lastEdit = moment;
    m_text->setValue(text);
    m_changeReport.start();
    setHasText(true);
}

void SearchFieldController::submit()
{
    // Judged now, because by the time the report fires the gap would normally exceed ScanKeyGap.
    m_submitScanned = m_typedFast && inScanBurst(now()) && !text().isEmpty();
    m_submitReport.start();
}

void SearchFieldController::pressEndButton()
{
    if (m_hasText) {
        m_text->setValue(QString());
        setHasText(false);
        Q_EMIT focusNextRequested();
        Q_EMIT search(QString());
        return;
    }
    Q_EMIT focusNextRequested();
    Q_EMIT search(text());
}
