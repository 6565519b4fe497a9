#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

/**
 * @class ListingDateTimePickerModel
 * The date and/or time field of filter forms: shows the chosen value (or the hint), opens a wheel picker
 * and reports the choice through `valueChosen` (an invalid date-time when cleared). The parent passes the
 * value back in `value`, which also resets what the field shows.
 *
 * The view binds `visible`, `text`, `showsHint` and `trailing`; a tap calls `open()` and shows the picker
 * in `pickerMode` from `pickerStart` within the bounds; each turn of the wheel goes to `wheelChanged`,
 * "done" to `done()`, the clear button to `clear()`.
 */
class ListingDateTimePickerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool dateOnly READ dateOnly WRITE setDateOnly NOTIFY changed)
    /// @brief Pick and show a time only (when not date-only).
    Q_PROPERTY(bool timeOnly READ timeOnly WRITE setTimeOnly NOTIFY changed)
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(QString hint READ hint WRITE setHint NOTIFY changed)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY changed)
    /// @brief The value the parent passes (invalid: none); setting it resets what the field shows.
    Q_PROPERTY(QDateTime value READ value WRITE setValue NOTIFY changed)
    Q_PROPERTY(QDateTime minDateTime READ minDateTime WRITE setMinDateTime NOTIFY changed)
    Q_PROPERTY(QDateTime maxDateTime READ maxDateTime WRITE setMaxDateTime NOTIFY changed)
    /// @brief What the field shows (invalid: nothing, the hint shows).
    Q_PROPERTY(QDateTime shown READ shown NOTIFY changed)
    /// @brief A disabled field without value takes no room.
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    Q_PROPERTY(bool showsHint READ showsHint NOTIFY changed)
    /// @brief The shown date-time formatted, or the hint.
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(Trailing trailing READ trailing NOTIFY changed)
    Q_PROPERTY(PickerMode pickerMode READ pickerMode NOTIFY changed)
    /// @brief Where the wheel starts: the shown date-time, or now.
    Q_PROPERTY(QDateTime pickerStart READ pickerStart NOTIFY changed)

public:
    enum Trailing { NoTrailing, CalendarIcon, ClearButton };
    Q_ENUM(Trailing)
    enum PickerMode { DateMode, TimeMode, DateAndTimeMode };
    Q_ENUM(PickerMode)

    using Clock = std::function<QDateTime()>;

    explicit ListingDateTimePickerModel(QObject *parent = nullptr);

    [[nodiscard]] bool dateOnly() const { return m_dateOnly; }
    void setDateOnly(bool dateOnly);
    [[nodiscard]] bool timeOnly() const { return m_timeOnly; }
    void setTimeOnly(bool timeOnly);
    [[nodiscard]] bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    [[nodiscard]] const QString &hint() const { return m_hint; }
    void setHint(const QString &hint);
    [[nodiscard]] const QString &label() const { return m_label; }
    void setLabel(const QString &label);
    [[nodiscard]] const QDateTime &value() const { return m_value; }
    void setValue(const QDateTime &value);
    [[nodiscard]] const QDateTime &minDateTime() const { return m_min; }
    void setMinDateTime(const QDateTime &min);
    [[nodiscard]] const QDateTime &maxDateTime() const { return m_max; }
    void setMaxDateTime(const QDateTime &max);
    /// Tests fix "now".
    void setClock(Clock clock) { m_clock = std::move(clock); }

    [[nodiscard]] const QDateTime &shown() const { return m_shown; }
    [[nodiscard]] bool visible() const { return m_enabled || m_value.isValid(); }
    [[nodiscard]] bool showsHint() const { return !m_shown.isValid(); }
    [[nodiscard]] QString text() const;
    [[nodiscard]] Trailing trailing() const;
    [[nodiscard]] PickerMode pickerMode() const;
    [[nodiscard]] QDateTime pickerStart() const;

    /// A tap on the field: true when the picker may open (the field is enabled).
    Q_INVOKABLE bool open() const { return m_enabled; }
    /// The wheel turned: the field shows its value at zero seconds.
    Q_INVOKABLE void wheelChanged(const QDateTime &dateTime);
    /// "done": reports what the field shows (when nothing, the value, or now at zero seconds).
    Q_INVOKABLE void done();
    /// The clear button: reports none.
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void changed();
    /// The chosen date-time; invalid when the field was cleared.
    void valueChosen(const QDateTime &value);

private:
    void setShown(const QDateTime &shown);

    bool m_dateOnly = false;
    bool m_timeOnly = false;
    bool m_enabled = true;
    QString m_hint;
    QString m_label;
    QDateTime m_value;
    QDateTime m_min;
    QDateTime m_max;
    QDateTime m_shown;
    Clock m_clock;
};
