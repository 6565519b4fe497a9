#pragma once

#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/domain_models/observable.h"
#include "pos_v3/domain_models/pos_profile_data.h"
#include "pos_v3/domain_models/pos_shift.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <memory>

class POSSession;

/// An opened session, or the translated text of why none could be opened.
struct POSSessionResult {
    std::shared_ptr<POSSession> session;
    QString failure;

    [[nodiscard]] explicit operator bool() const { return session != nullptr; }
};

/**
 * @class POSSession
 * The open working session of one user on one site: the open shift, the observable settings of its
 * profile, the transaction being built and the site's database. The current transaction is replaced
 * as a whole (never reused), so every screen watching the session sees the new one.
 */
class POSSession : public QObject
{
    Q_OBJECT

public:
    POSSession(POSOpenShift openShift, POSProfileData profileData, std::shared_ptr<POSDatabaseController> dbController,
               QObject *parent = nullptr);

    /// The session of the shift, or the translated "pos_profile_data_not_found_template" when its
    /// profile's settings are not stored.
    [[nodiscard]] static QCoro::Task<POSSessionResult> create(POSOpenShift openShift, std::shared_ptr<POSDatabaseController> dbController);

    [[nodiscard]] const POSOpenShift &openShift() const { return m_openShift; }
    [[nodiscard]] const POSProfileData &profileData() const { return m_profileData.value(); }
    /// Notifies every change of the profile settings.
    [[nodiscard]] const Observable<POSProfileData> &profileDataObservable() const { return m_profileData; }
    [[nodiscard]] QString sessionProfileId() const { return profileData().posProfileId; }
    [[nodiscard]] SalesTransactionViewModel &currentTransaction() const { return *m_currentTransaction; }
    [[nodiscard]] POSDatabaseController &dbController() const { return *m_dbController; }

    /// Reads the settings again; false (keeping the old ones) when none are stored.
    QCoro::Task<bool> reloadProfileData();
    /// A new transaction with the online flag; a loaded one passes on its clean copy.
    void resetCurrentTransaction(bool isOnline);
    void updateInvoiceId(std::optional<QString> invoiceId);

Q_SIGNALS:
    /// The current transaction was replaced; the old one lives until this signal's receivers return.
    void currentTransactionChanged();

private:
    POSOpenShift m_openShift;
    Observable<POSProfileData> m_profileData;
    std::unique_ptr<SalesTransactionViewModel> m_currentTransaction;
    std::shared_ptr<POSDatabaseController> m_dbController;
};
