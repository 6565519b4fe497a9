#pragma once

#include "pos_v3/domain_models/observable.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>

/**
 * @class SearchFieldController
 * The item search box: it reports its text 500 ms after the last change, and 200 ms after Enter (a
 * change report still pending is kept, so Enter soon after typing reports twice). Its end button clears
 * the text while `hasText` is set (raised by typing, lowered only by that button) and searches
 * otherwise. The text may be shared with the screen (the sales controller's search text), so that the
 * screen can empty it; a report waiting when the field goes is dropped with it.
 *
 * An Enter ending a burst of typing into the empty field, every change and the Enter within
 * `ScanKeyGap` of the one before, is a keyboard scanner's: no hand types that fast. The gaps are read
 * from the times the window system gave the key presses of the watched field, so that a till busy for a
 * moment in the middle of a code, or catching up with a hand's keys at once, does not change the verdict;
 * a change without such a key (an input method, a paste) is timed when it is handled.
 */
class SearchFieldController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// @brief The field's text.
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    /// @brief The end button clears (true) or searches (false).
    Q_PROPERTY(bool hasText READ hasText NOTIFY hasTextChanged)

public:
    static constexpr std::chrono::milliseconds ChangeDelay{500};
    static constexpr std::chrono::milliseconds SubmitDelay{200};
    static constexpr std::chrono::milliseconds ScanKeyGap{100};
    using Clock = std::function<std::chrono::milliseconds()>;

    explicit SearchFieldController(QObject *parent = nullptr);

    /// Shares the screen's text from now on; the field shows it.
    void shareText(Observable<QString> &text);
    void setDelays(std::chrono::milliseconds change, std::chrono::milliseconds submit);
    /// The time the gaps between changes without a timed key are read from (a steady clock unless set).
    void setClock(Clock clock) { m_clock = std::move(clock); }
    /// Times the changes and Enters by the key presses the field receives from now on.
    Q_INVOKABLE void watchKeys(QObject *field);

    [[nodiscard]] QString text() const { return m_text->value(); }
    [[nodiscard]] bool hasText() const { return m_hasText; }

    /// The user changed the text.
    Q_INVOKABLE void edit(const QString &text);
    /// Enter in the field.
    Q_INVOKABLE void submit();
    /// The button at the end of the field.
    Q_INVOKABLE void pressEndButton();

Q_SIGNALS:
    void textChanged();
    void hasTextChanged();
    /// The text to search for (a change report, the end button).
    void search(const QString &text);
    /// The text of an Enter, 200 ms after it; `scanned` when a keyboard scanner typed it.
    void submitted(const QString &text, bool scanned);
    /// The end button was used: the focus moves on to the next control.
    void focusNextRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// When a change or an Enter happened: the time of its key press where the window system gave one,
    /// and when it was handled.
    struct Moment {
        std::optional<std::chrono::milliseconds> keyTime;
        std::chrono::milliseconds handled;
    };

    void setHasText(bool hasText);
    /// The key press being handled, if timed, and the clock.
    [[nodiscard]] Moment now() const;
    /// The last change came within ScanKeyGap of that moment.
    [[nodiscard]] bool inScanBurst(const Moment &moment) const;
    void follow(Observable<QString> &text);

    Observable<QString> m_ownText;
    Observable<QString> *m_text = &m_ownText;
    QMetaObject::Connection m_textListener;
    bool m_hasText = false;
    Clock m_clock;
    /// The time of the key press being handled; none between keys or when the system gave none.
    std::optional<std::chrono::milliseconds> m_pressTime;
    /// When the text last changed by typing; none before.
    std::optional<Moment> m_lastEdit;
    /// The typing so far began in the empty field and came as fast as a scanner types.
    bool m_typedFast = false;
    bool m_submitScanned = false;
    QTimer m_changeReport;
    QTimer m_submitReport;
};
