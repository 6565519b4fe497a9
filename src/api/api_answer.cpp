/*
 * Turns an error answer of the server into an ApiFailure with a code and a message. The known body
 * forms are tried in turn, the application's own before the server exception, and whatever fits
 * neither ends in unexpectedResponseFailure.
 */
#include "api_answer.h"

#include "app/core/app_localizations.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

ApiFailure unexpectedResponseFailure()
{
    // Without loaded translations the key itself serves as the message.
    const AppLocalizations *localizations = AppLocalizations::instance();
    const QString key = u"unexpected_response_error"_s;
    return ApiFailure{u"UnexpectedResponse"_s, localizations ? localizations->translate(key) : key};
}

ApiFailure errorAnswerFailure(const HttpResponse &response, const QString &methodName, const Logger &logger)
{
    logger.error(methodName + u" failed with status code "_s + QString::number(response.status));
    // The status decides before the body: a proxy's HTML error page is an unexpected answer, not a fault
    // of this program.
    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    if (!document.isObject()) {
        return unexpectedResponseFailure();
    }
    const QJsonObject answer = document.object();
    // A missing "message", or one that is plain text, gives an empty object here, so the check
    // below fails and the exception form is tried next.
    const QJsonObject envelope = answer.value(u"message"_s).toObject();
    if (envelope.value(u"error_code"_s).isString() && envelope.value(u"message"_s).isString()) {
        return ApiFailure{envelope.value(u"error_code"_s).toString(), envelope.value(u"message"_s).toString()};
    }
    if (answer.value(u"exc_type"_s).isString() && answer.value(u"exception"_s).isString()) {
        return ApiFailure{answer.value(u"exc_type"_s).toString(), answer.value(u"exception"_s).toString()};
    }
    return unexpectedResponseFailure();
}
