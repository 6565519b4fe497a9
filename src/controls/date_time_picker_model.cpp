/*
 * Holds one moment and works out which years, months, days, hours and minutes can be offered
 * around it. The lists are not stored: their getters derive them from `earliest()`, `latest()` and
 * the shown moment, so `wheelsChanged` has to follow a change to any of these. A turned wheel goes
 * through `fitted()`, then `pick()` and `apply()`; `setDateTime()` and a moved range skip
 * `pick()`, so they do not emit `picked`.
 */
#include "date_time_picker_model.h"

#include "app/core/date_time_helper.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{
constexpr int OpenRangeYears = 100;

QDateTime toMinute(const QDateTime &dateTime)
{
    return DateTimeHelper::dateTimeToZeroSeconds(dateTime);
}

QList<int> span(int first, int last)
{
    QList<int> values;
    for (int value = first; value <= last; ++value) {
        values.append(value);
    }
    return values;
}
} // namespace

DateTimePickerModel::DateTimePickerModel(QObject *parent)
    : QObject(parent)
    , m_dateTime(toMinute(QDateTime::currentDateTime()))
{
}

void DateTimePickerModel::setMode(Mode mode)
{
    if (mode != m_mode) {
        m_mode = mode;
        Q_EMIT modeChanged();
    }
}

void DateTimePickerModel::setMinimum(const QDateTime &minimum)
{
    if (minimum != m_minimum) {
        m_minimum = minimum.isValid() ? toMinute(minimum) : QDateTime();
        rangeMoved();
    }
}

void DateTimePickerModel::setMaximum(const QDateTime &maximum)
{
    if (maximum != m_maximum) {
        m_maximum = maximum.isValid() ? toMinute(maximum) : QDateTime();
        rangeMoved();
    }
}

// The new bound must be stored before this runs, since `fitted()` reads it to pull the shown
// moment inside. `wheelsChanged` is emitted here as well because `apply()` stays silent when the
// moment already fits, though the lists may have changed.
void DateTimePickerModel::rangeMoved()
{
    Q_EMIT rangeChanged();
    apply(fitted(year(), month(), day(), hour(), minute()));
    Q_EMIT wheelsChanged();
}

void DateTimePickerModel::setDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid()) {
        return;
    }
    const QDateTime moment = toMinute(dateTime);
    apply(fitted(moment.date().year(), moment.date().month(), moment.date().day(), moment.time().hour(),
                 moment.time().minute()));
}

// Without a minimum the start is counted from the shown moment, or from the maximum if that is
// earlier: with a maximum in 1900 and 2024 shown it is 1 January 1800, where counting from 2024
// would give 1924, past the maximum.
QDateTime DateTimePickerModel::earliest() const
{
    if (m_minimum.isValid()) {
        return m_minimum;
    }
    const QDateTime from = m_maximum.isValid() ? std::min(m_maximum, m_dateTime) : m_dateTime;
    return QDateTime(QDate(from.date().year() - OpenRangeYears, 1, 1), QTime(0, 0));
}

QDateTime DateTimePickerModel::latest() const
{
    if (m_maximum.isValid()) {
        // A maximum before the minimum collapses the range to the minimum, because `std::clamp` in
        // `fitted()` needs a lower end that is not above the upper one.
        return std::max(m_maximum, earliest());
    }
    const QDateTime from = m_minimum.isValid() ? std::max(m_minimum, m_dateTime) : m_dateTime;
    return QDateTime(QDate(from.date().year() + OpenRangeYears, 12, 31), QTime(23, 59));
}

QList<int> DateTimePickerModel::years() const
{
    return span(earliest().date().year(), latest().date().year());
}

QList<int> DateTimePickerModel::months() const
{
    const QDate first = earliest().date();
    const QDate last = latest().date();
    return span(year() == first.year() ? first.month() : 1, year() == last.year() ? last.month() : 12);
}

QStringList DateTimePickerModel::monthNames() const
{
    QStringList names;
    for (int value : months()) {
        names.append(DateTimeHelper::formatDate(QDateTime(QDate(2001, value, 1), QTime(0, 0)), u"MMM"_s));
    }
    return names;
}

// The first and last months are cut only while they are shown: for 10 March to 20 April of one
// year, March offers 10 to 31 and April 1 to 20.
QList<int> DateTimePickerModel::days() const
{
    const QDate first = earliest().date();
    const QDate last = latest().date();
    const QDate shown = m_dateTime.date();
    const bool firstMonth = shown.year() == first.year() && shown.month() == first.month();
    const bool lastMonth = shown.year() == last.year() && shown.month() == last.month();
    return span(firstMonth ? first.day() : 1, lastMonth ? last.day() : shown.daysInMonth());
}

QList<int> DateTimePickerModel::hours() const
{
    const QDateTime first = earliest();
    const QDateTime last = latest();
    const QDate shown = m_dateTime.date();
    return span(shown == first.date() ? first.time().hour() : 0, shown == last.date() ? last.time().hour() : 23);
}

QList<int> DateTimePickerModel::minutes() const
{
    const QDateTime first = earliest();
    const QDateTime last = latest();
    const QDate shown = m_dateTime.date();
    const bool firstHour = shown == first.date() && hour() == first.time().hour();
    const bool lastHour = shown == last.date() && hour() == last.time().hour();
    return span(firstHour ? first.time().minute() : 0, lastHour ? last.time().minute() : 59);
}

void DateTimePickerModel::setYear(int year)
{
    pick(fitted(year, month(), day(), hour(), minute()));
}

void DateTimePickerModel::setMonth(int month)
{
    pick(fitted(year(), month, day(), hour(), minute()));
}

void DateTimePickerModel::setDay(int day)
{
    pick(fitted(year(), month(), day, hour(), minute()));
}

void DateTimePickerModel::setHour(int hour)
{
    pick(fitted(year(), month(), day(), hour, minute()));
}

void DateTimePickerModel::setMinute(int minute)
{
    pick(fitted(year(), month(), day(), hour(), minute));
}

// The day is cut to the month before the date is built, since 31 February would be invalid: month
// 2 set on 31 January 2023 gives 28 February.
QDateTime DateTimePickerModel::fitted(int year, int month, int day, int hour, int minute) const
{
    const int shownMonth = std::clamp(month, 1, 12);
    const QDate firstOfMonth(year, shownMonth, 1);
    // An invalid first of the month (in year 0, say) has no day count, so 1 keeps the clamp's
    // limits in order; the check below then returns the current moment.
    const QDate date(year, shownMonth, std::clamp(day, 1, firstOfMonth.isValid() ? firstOfMonth.daysInMonth() : 1));
    const QDateTime moment(date, QTime(std::clamp(hour, 0, 23), std::clamp(minute, 0, 59)));
    if (!moment.isValid()) {
        return m_dateTime;
    }
    return std::clamp(moment, earliest(), latest());
}

// `picked` comes after `apply()`, so its handlers find the date and the wheels already updated.
void DateTimePickerModel::pick(const QDateTime &dateTime)
{
    if (dateTime != m_dateTime) {
        apply(dateTime);
        Q_EMIT picked(m_dateTime);
    }
}

void DateTimePickerModel::apply(const QDateTime &dateTime)
{
    if (dateTime != m_dateTime) {
        m_dateTime = dateTime;
        Q_EMIT dateTimeChanged();
        Q_EMIT wheelsChanged();
    }
}
