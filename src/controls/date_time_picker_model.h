#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

/**
 * @class DateTimePickerModel
 * The wheel date-time picker's rules: the chosen date and time, always within the range, and the values
 * each wheel offers for it (a month, day, hour or minute outside the range is not offered). Turning a wheel
 * sets that part (`setYear` … `setMinute`); a day beyond the new month's end becomes its last day, and a
 * moment outside the range becomes its nearer end. Each change the user makes is reported once by
 * `picked(dateTime)`.
 *
 *     DateTimePickerModel { id: picker; mode: DateTimePickerModel.Date; minimum: …; maximum: …; dateTime: initial }
 *     Tumbler { model: picker.years; currentIndex: picker.years.indexOf(picker.year) }
 *
 * Without a minimum or a maximum the range reaches 100 years from the first date on that side. Times are
 * kept to the minute.
 */
class DateTimePickerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QDateTime minimum READ minimum WRITE setMinimum NOTIFY rangeChanged)
    Q_PROPERTY(QDateTime maximum READ maximum WRITE setMaximum NOTIFY rangeChanged)
    Q_PROPERTY(QDateTime dateTime READ dateTime WRITE setDateTime NOTIFY dateTimeChanged)
    Q_PROPERTY(int year READ year NOTIFY dateTimeChanged)
    Q_PROPERTY(int month READ month NOTIFY dateTimeChanged)
    Q_PROPERTY(int day READ day NOTIFY dateTimeChanged)
    Q_PROPERTY(int hour READ hour NOTIFY dateTimeChanged)
    Q_PROPERTY(int minute READ minute NOTIFY dateTimeChanged)
    Q_PROPERTY(QList<int> years READ years NOTIFY wheelsChanged)
    Q_PROPERTY(QList<int> months READ months NOTIFY wheelsChanged)
    /// @brief The names of `months` in the selected language ("Mar", "مارس").
    Q_PROPERTY(QStringList monthNames READ monthNames NOTIFY wheelsChanged)
    Q_PROPERTY(QList<int> days READ days NOTIFY wheelsChanged)
    Q_PROPERTY(QList<int> hours READ hours NOTIFY wheelsChanged)
    Q_PROPERTY(QList<int> minutes READ minutes NOTIFY wheelsChanged)

public:
    enum Mode { DateAndTime, Date, Time };
    Q_ENUM(Mode)

    explicit DateTimePickerModel(QObject *parent = nullptr);

    [[nodiscard]] Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    [[nodiscard]] QDateTime minimum() const { return m_minimum; }
    void setMinimum(const QDateTime &minimum);
    [[nodiscard]] QDateTime maximum() const { return m_maximum; }
    void setMaximum(const QDateTime &maximum);
    [[nodiscard]] QDateTime dateTime() const { return m_dateTime; }
    /// Sets the shown moment (kept within the range) without reporting it as picked.
    void setDateTime(const QDateTime &dateTime);

    [[nodiscard]] int year() const { return m_dateTime.date().year(); }
    [[nodiscard]] int month() const { return m_dateTime.date().month(); }
    [[nodiscard]] int day() const { return m_dateTime.date().day(); }
    [[nodiscard]] int hour() const { return m_dateTime.time().hour(); }
    [[nodiscard]] int minute() const { return m_dateTime.time().minute(); }

    [[nodiscard]] QList<int> years() const;
    [[nodiscard]] QList<int> months() const;
    [[nodiscard]] QStringList monthNames() const;
    [[nodiscard]] QList<int> days() const;
    [[nodiscard]] QList<int> hours() const;
    [[nodiscard]] QList<int> minutes() const;

    /// The earliest and the latest moment the picker offers.
    [[nodiscard]] QDateTime earliest() const;
    [[nodiscard]] QDateTime latest() const;

    Q_INVOKABLE void setYear(int year);
    Q_INVOKABLE void setMonth(int month);
    Q_INVOKABLE void setDay(int day);
    Q_INVOKABLE void setHour(int hour);
    Q_INVOKABLE void setMinute(int minute);

Q_SIGNALS:
    void modeChanged();
    void rangeChanged();
    void dateTimeChanged();
    void wheelsChanged();
    void picked(const QDateTime &dateTime);

private:
    /// The moment of these parts, the day limited to its month's end and the whole kept within the range.
    [[nodiscard]] QDateTime fitted(int year, int month, int day, int hour, int minute) const;
    void pick(const QDateTime &dateTime);
    void rangeMoved();
    void apply(const QDateTime &dateTime);

    Mode m_mode = DateAndTime;
    QDateTime m_minimum;
    QDateTime m_maximum;
    QDateTime m_dateTime;
};
