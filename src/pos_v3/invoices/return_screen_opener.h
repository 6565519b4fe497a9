#pragma once

#include "identity/user_session_data.h"
#include "pos_v3/invoices/invoice_card.h"

#include <QCoro/QCoroTask>

#include <memory>

class POSSession;

/// Opens the return screen of a server invoice, for the screens below the client (the cashier side of the
/// sales screen). The client registers one in the InstanceLocator.
class ReturnScreenOpener
{
public:
    virtual ~ReturnScreenOpener() = default;

    /// Completes when the screen has gone: true when the return was submitted.
    virtual QCoro::Task<bool> openReturn(std::shared_ptr<POSSession> session, UserSessionData user, InvoiceCardData card,
                                         bool validated) = 0;
};
