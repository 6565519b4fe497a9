#include "search_field_controller.h"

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
    disconnect(m_textListener);
    m_text = &text;
    m_textListener = connect(&text, &ObservableBase::changed, this, &SearchFieldController::textChanged);
}

void SearchFieldController::shareText(Observable<QString> &text)
{
    follow(text);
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

bool SearchFieldController::inScanBurst() const
{
    return m_lastEdit && m_clock() - *m_lastEdit <= ScanKeyGap;
}

void SearchFieldController::edit(const QString &text)
{
    m_typedFast = m_text->value().isEmpty() || (m_typedFast && inScanBurst());
    m_lastEdit = m_clock();
    m_text->setValue(text);
    m_changeReport.start();
    setHasText(true);
}

void SearchFieldController::submit()
{
    m_submitScanned = m_typedFast && inScanBurst() && !text().isEmpty();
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
