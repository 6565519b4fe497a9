#pragma once

#include "pos_shared/printer_session.h"

/**
 * @class UserPrinterSession
 * The printer's view of the signed-in user: the full name on receipts and the stored path of the
 * headless browser, written to the preferences and the session.
 */
class UserPrinterSession : public PrinterSession
{
public:
    [[nodiscard]] QString userFullName() const override;
    [[nodiscard]] QString browserExecPath() const override;
    QCoro::Task<> updateBrowserExecPath(QString path) override;
};
