/*
 * Keeps the date-time a filter field shows apart from the value its parent last set. Turning the
 * wheel changes only the shown one; confirming or clearing reports a choice through valueChosen
 * and leaves the stored value alone, so the parent has to pass the choice back through setValue.
 * Text, trailing icon, picker mode and start are worked out on request, and one shared signal
 * announces a change to them.
 */
#include "listing_date_time_picker.h"

#include "app/core/date_time_helper.h"

using namespace Qt::StringLiterals;

ListingDateTimePickerModel::ListingDateTimePickerModel(QObject *parent)
    : QObject(parent)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
}

void ListingDateTimePickerModel::setDateOnly(bool dateOnly)
{
    if (dateOnly != m_dateOnly) {
        m_dateOnly = dateOnly;
        Q_EMIT changed();
    }
}

void ListingDateTimePickerModel::setTimeOnly(bool timeOnly)
{
    if (timeOnly != m_timeOnly) {
        m_timeOnly = timeOnly;
        Q_EMIT changed();
    }
}

void ListingDateTimePickerModel::setEnabled(bool enabled)
{
    if (enabled != m_enabled) {
        m_enabled = enabled;
        Q_EMIT changed();
    }
}

void ListingDateTimePickerModel::setHint(const QString &hint)
{
    if (hint != m_hint) {
        m_hint = hint;
        Q_EMIT changed();
    }
}

void ListingDateTimePickerModel::setLabel(const QString &label)
{
    if (label != m_label) {
        m_label = label;
        Q_EMIT changed();
    }
}

void ListingDateTimePickerModel::setValue(const QDateTime &value)
{
    // The parent's value always wins over a wheel turned and cancelled.
    m_value = value;
    m_shown = value;
    // Sent even for an equal value: with 10:00 stored and the wheel left at 11:00, setting 10:00
    // again still changes what is shown.
    Q_EMIT changed();
}

void ListingDateTimePickerModel::setMinDateTime(const QDateTime &min)
{
    if (min != m_min) {
        m_min = min;
        Q_EMIT changed();
    }
}

void ListingDateTimePickerModel::setMaxDateTime(const QDateTime &max)
{
    if (max != m_max) {
        m_max = max;
        Q_EMIT changed();
    }
}

QString ListingDateTimePickerModel::text() const
{
    if (!m_shown.isValid()) {
        return m_hint;
    }
    // Date-only wins when both flags are set, in the same order as in pickerMode, so text and
    // wheel agree.
    QString pattern = u"EEE, dd MMM yyyy @ hh:mm a"_s;
    if (m_dateOnly) {
        pattern = u"EEE, dd MMM yyyy"_s;
    } else if (m_timeOnly) {
        pattern = u"hh:mm a"_s;
    }
    return DateTimeHelper::formatDate(m_shown, pattern);
}

ListingDateTimePickerModel::Trailing ListingDateTimePickerModel::trailing() const
{
    if (!m_enabled) {
        return NoTrailing;
    }
    return m_shown.isValid() ? ClearButton : CalendarIcon;
}

ListingDateTimePickerModel::PickerMode ListingDateTimePickerModel::pickerMode() const
{
    if (m_dateOnly) {
        return DateMode;
    }
    return m_timeOnly ? TimeMode : DateAndTimeMode;
}

QDateTime ListingDateTimePickerModel::pickerStart() const
{
    return m_shown.isValid() ? m_shown : m_clock();
}

void ListingDateTimePickerModel::setShown(const QDateTime &shown)
{
    if (shown != m_shown) {
        m_shown = shown;
        Q_EMIT changed();
    }
}

void ListingDateTimePickerModel::wheelChanged(const QDateTime &dateTime)
{
    // Turns within one minute end in the same date-time, and setShown then stays silent.
    setShown(DateTimeHelper::dateTimeToZeroSeconds(dateTime));
}

void ListingDateTimePickerModel::done()
{
    if (!m_shown.isValid()) {
        setShown(m_value.isValid() ? m_value : DateTimeHelper::dateTimeToZeroSeconds(m_clock()));
    }
    Q_EMIT valueChosen(m_shown);
}

void ListingDateTimePickerModel::clear()
{
    // The field goes on showing the old date-time until the parent sets an invalid value.
    Q_EMIT valueChosen(QDateTime());
}
