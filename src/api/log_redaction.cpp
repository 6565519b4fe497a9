#include "log_redaction.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace
{
// Keys whose text values never reach a log line.
const QString SecretKeys = u"pwd|password|new_password|old_password|token|api_key|api_secret|secret|key|sid"_s;

const QRegularExpression &plainJsonSecret()
{
    static const QRegularExpression expression(u"\"("_s + SecretKeys + u")\"(\\s*:\\s*)\"(?:[^\"\\\\]|\\\\.)*\""_s);
    return expression;
}

// JSON kept as a JSON string (the stored feature list): its quotes are escaped.
const QRegularExpression &nestedJsonSecret()
{
    static const QRegularExpression expression(u"\\\\\"("_s + SecretKeys + u")\\\\\"(\\s*:\\s*)\\\\\".*?\\\\\""_s);
    return expression;
}

const QRegularExpression &sessionCookie()
{
    static const QRegularExpression expression(u"\\bsid=[^;,\\s\"]+"_s);
    return expression;
}
} // namespace

QString redactSecrets(const QString &text)
{
    const QString redacted = QString::fromLatin1(RedactedValue);
    QString result = text;
    result.replace(plainJsonSecret(), u"\"\\1\"\\2\""_s + redacted + u"\""_s);
    result.replace(nestedJsonSecret(), u"\\\"\\1\\\"\\2\\\""_s + redacted + u"\\\""_s);
    result.replace(sessionCookie(), u"sid="_s + redacted);
    return result;
}
