#pragma once


#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

/**
 * @class SalesTransactionDialogs
 * The dialogs, pop-ups and screens the sales transaction controller opens; the sales screen draws them,
 * tests fake them. Every awaited one completes when it has closed.
 */
class SalesTransactionDialogs
{
public:
    virtual ~SalesTransactionDialogs() = default;

    virtual QCoro::Task<> showErrorDialog(QString message) = 0;
    /// The error of an online-only step. For a lost connection, unless online mode is forced, it offers
    /// the switch to offline, which runs `goOffline`.
    virtual QCoro::Task<> showOfflineOrErrorDialog(QString message, bool forceOnlineMode,
                                                   std::function<QCoro::Task<>()> goOffline,
                                                   std::optional<QString> errorCode) = 0;
    /// A confirmation that clears work, opened on "cancel": true for "proceed", false for "cancel" or when
    /// dismissed.
    virtual QCoro::Task<bool> confirm(QString message, QString proceedLabel, QString cancelLabel) = 0;
    /// The approval warning, which a tap outside closes as "cancel". "proceed" runs `proceed`; the pop-up
    /// closes with true once it yields true and stays open (for another try or "cancel") when false.
    virtual QCoro::Task<bool> confirmApproval(QString warningMessage, std::function<QCoro::Task<bool>()> proceed) = 0;
    /// "resetting_offers", which only its button closes; the button runs `resetDiscounts` first.
    virtual void showResettingOffers(std::function<void()> resetDiscounts) = 0;
    virtual void showSnackBar(QString title, QString message) = 0;
    virtual void showToast(QString message) = 0;
    /// The date picker; none when closed without a date.
    virtual QCoro::Task<std::optional<QDate>> pickDate(QDate first, QDate last, QDate initial) = 0;
    /// Runs the master-data loader for the profile, which the user may cancel.
    virtual QCoro::Task<> showMasterDataLoader(QString posProfileId, bool forceFullReload) = 0;
};
