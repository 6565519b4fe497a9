/*
 * Presents the held log records to QML as list rows. Each model takes the default history in its
 * constructor, so setDefaultHistory() must run before the first model is made. The row count is a
 * snapshot that changes only in reload(), inside a model reset, while data() reads the records
 * live from the history.
 */
#include "log_history_model.h"

#include "date_time_helper.h"
#include "logging.h"

using namespace Qt::StringLiterals;

namespace
{
const LogHistory *s_defaultHistory = nullptr;
}

LogHistoryModel::LogHistoryModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_history(s_defaultHistory)
    , m_rows(m_history ? m_history->records().length() : 0)
{
}

void LogHistoryModel::setDefaultHistory(const LogHistory *history)
{
    s_defaultHistory = history;
}

int LogHistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QVariant LogHistoryModel::data(const QModelIndex &index, int role) const
{
    // Checked against the live record count, not m_rows. With no history set, rowCount() gives 0
    // and this gives an invalid value.
    if (!m_history || !index.isValid() || index.row() >= m_history->records().length()) {
        return {};
    }
    const LogRecord &record = m_history->records()[index.row()];
    switch (role) {
    case TimeTextRole:
        return QString(DateTimeHelper::formatDate(record.time, u"yyyy-MM-dd"_s) + u' '
                       + DateTimeHelper::formatDate(record.time, u"h:mm a"_s));
    case LevelNameRole:
        return logLevelName(record.level);
    case LoggerNameRole:
        return record.loggerName;
    case MessageRole:
        return record.message;
    default:
        return {};
    }
}

QHash<int, QByteArray> LogHistoryModel::roleNames() const
{
    return {
        {TimeTextRole, "timeText"},
        {LevelNameRole, "levelName"},
        {LoggerNameRole, "loggerName"},
        {MessageRole, "message"},
    };
}

void LogHistoryModel::reload()
{
    beginResetModel();
    // Changed only between begin and end of the reset, so views drop their old indexes.
    m_rows = m_history ? m_history->records().length() : 0;
    endResetModel();
}
