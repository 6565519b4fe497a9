#pragma once

#include <QCoro/QCoroTask>
#include <QString>

/**
 * @class PrinterSession
 * What the printer reads of the signed-in session (the user's full name, the stored path of the
 * headless browser) and writes into it (that path, into the preferences and the session).
 */
class PrinterSession
{
public:
    virtual ~PrinterSession() = default;

    [[nodiscard]] virtual QString userFullName() const = 0;
    /// Empty until a browser has been set up.
    [[nodiscard]] virtual QString browserExecPath() const = 0;
    virtual QCoro::Task<> updateBrowserExecPath(QString path) = 0;
};
