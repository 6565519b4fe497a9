/*
 * Turns log calls into records and sends them to standard error and, while one is attached, to the
 * history. The level methods of Logger all end in log(), which filters, redacts, prints and then
 * stores. The history is borrowed from the caller of initializeLogging(), so it must live until
 * shutdownLogging() detaches it.
 */
#include "logging.h"

#include <cstdio>

using namespace Qt::StringLiterals;

namespace
{
LogHistory *s_history = nullptr;
LogRedactor s_redactor;
constexpr LogLevel RootLevel = LogLevel::Info;
} // namespace

QString logLevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Finer:
        return u"FINER"_s;
    case LogLevel::Info:
        return u"INFO"_s;
    case LogLevel::Warning:
        return u"WARNING"_s;
    case LogLevel::Severe:
        return u"SEVERE"_s;
    }
    // Reached only by a number cast to LogLevel that is no enumerator: 500 gives "500".
    return QString::number(static_cast<int>(level));
}

LogHistory::LogHistory()
    : m_records(Capacity)
{
}

void LogHistory::append(LogRecord record)
{
    record.message = shortenedLogText(record.message);
    record.error = shortenedLogText(record.error);
    record.stackTrace = shortenedLogText(record.stackTrace);
    m_records.append(std::move(record));
}

QString shortenedLogText(const QString &text, qsizetype limit)
{
    if (text.size() <= limit) {
        return text;
    }
    // Never half of a character outside the basic plane.
    const qsizetype kept = limit > 0 && text.at(limit - 1).isHighSurrogate() ? limit - 1 : limit;
    // The mark comes on top of the limit and names the original size. With limit 4000 and a high
    // surrogate at index 3999, 3999 code units are kept, then the mark.
    return text.left(kept) + u" … [shortened from "_s + QString::number(text.size()) + u" characters]"_s;
}

Logger::Logger(QString name)
    : m_name(std::move(name))
{
}

void Logger::finer(const QString &message) const
{
    log(LogLevel::Finer, message);
}

void Logger::info(const QString &message) const
{
    log(LogLevel::Info, message);
}

void Logger::warning(const QString &message) const
{
    log(LogLevel::Warning, message);
}

void Logger::error(const QString &message, const QString &error) const
{
    log(LogLevel::Severe, message, error);
}

void Logger::log(LogLevel level, const QString &message, const QString &error, const QString &stackTrace) const
{
    // Finer (400) is below Info (800), so finer() ends here, before any text is redacted or
    // printed.
    if (static_cast<int>(level) < static_cast<int>(RootLevel)) {
        return;
    }
    // Until setLogRedactor() is called the function is empty and tests false, and texts pass
    // unchanged. Empty texts never reach the redactor.
    const auto redact = [](const QString &text) { return s_redactor && !text.isEmpty() ? s_redactor(text) : text; };
    LogRecord record{level, redact(message), m_name, QDateTime::currentDateTime(), redact(error), stackTrace};

    QString line = formatLogLine(record);
    if (!record.error.isEmpty()) {
        line += u"\n  "_s + record.error;
    }
    if (!record.stackTrace.isEmpty()) {
        line += u"\n"_s + record.stackTrace;
    }
    const QByteArray bytes = line.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::fflush(stderr);

    // Stored last because the record is moved away; the printed line was built from it in full
    // before append() shortens its texts.
    if (s_history) {
        s_history->append(std::move(record));
    }
}

Logger makeLogger(const QString &name)
{
    return Logger(name);
}

void initializeLogging(LogHistory &history)
{
    s_history = &history;
}

void shutdownLogging()
{
    s_history = nullptr;
}

QString formatLogLine(const LogRecord &record)
{
    return u"["_s + logLevelName(record.level) + u"] ("_s + formatLogTime(record.time) + u") "_s + record.message;
}

QString formatLogTime(const QDateTime &time)
{
    // QDateTime keeps milliseconds only, so the microsecond digits never apply.
    return time.toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s);
}

void setLogRedactor(LogRedactor redactor)
{
    s_redactor = std::move(redactor);
}
