#pragma once

#include "append_only_circular_buffer.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

/// Levels of the logging facility, with their numeric values.
enum class LogLevel : int {
    Finer = 400,
    Info = 800,
    Warning = 900,
    Severe = 1000,
};

[[nodiscard]] QString logLevelName(LogLevel level);

/// One log record as the facility makes it.
struct LogRecord {
    LogLevel level = LogLevel::Info;
    QString message;
    QString loggerName;
    QDateTime time;
    QString error;
    QString stackTrace;

    bool operator==(const LogRecord &) const = default;
};

/**
 * @class LogHistory
 * The in-memory history of the last 200 log records, one per process; the log screen reads it.
 * Appending notifies nobody: a screen sees new records when it rebuilds. A record keeps at most
 * MaxTextLength characters of each text (a whole answer body would otherwise stay in memory); a
 * shortened text ends with the mark of shortenedLogText. Standard error still gets the whole line.
 */
class LogHistory
{
public:
    static constexpr int Capacity = 200;
    static constexpr qsizetype MaxTextLength = 4'000;

    LogHistory();

    void append(LogRecord record);
    [[nodiscard]] const AppendOnlyCircularBuffer<LogRecord> &records() const { return m_records; }

private:
    AppendOnlyCircularBuffer<LogRecord> m_records;
};

/**
 * @class Logger
 * A named logger handle; handles with the same name log under the same name.
 */
class Logger
{
public:
    explicit Logger(QString name);

    [[nodiscard]] const QString &name() const { return m_name; }

    void finer(const QString &message) const;
    void info(const QString &message) const;
    void warning(const QString &message) const;
    /// Logs at SEVERE with the error attached; the error reaches only the debugging channel.
    void error(const QString &message, const QString &error = {}) const;

    void log(LogLevel level, const QString &message, const QString &error = {}, const QString &stackTrace = {}) const;

private:
    QString m_name;
};

[[nodiscard]] Logger makeLogger(const QString &name);

/// Root level INFO; from now on every record goes to standard error and into the history.
void initializeLogging(LogHistory &history);

/// Detaches the listener from the history (tests and shut-down).
void shutdownLogging();

/// The text as the history keeps it: up to `limit` characters, then " … [shortened from N characters]".
[[nodiscard]] QString shortenedLogText(const QString &text, qsizetype limit = LogHistory::MaxTextLength);

/// "[" level "] (" time ") " message, the line written to the debugging channel.
[[nodiscard]] QString formatLogLine(const LogRecord &record);

/// The record time as local yyyy-MM-dd HH:mm:ss.mmm.
[[nodiscard]] QString formatLogTime(const QDateTime &time);

/// Replaces secrets in a text bound for a log line. Set by the layers that know which texts are secret.
using LogRedactor = std::function<QString(const QString &)>;
void setLogRedactor(LogRedactor redactor);
