/*
 * Stands in for the people and windows around the cart service, the customer service and the sales
 * controller, so that a sale can run with nobody at the screen. Two silent dialog sets drop what
 * they are told and return at once. The third logs its messages in lists and takes its answers
 * from public fields, which a test sets before the controller asks. Its hooks run test code in the
 * middle of a question, where the state may change under the controller.
 */
#pragma once

// The sales screen as the sales transaction controller sees it: dialogs answered from settings, every
// one kept.

#include "pos_v3/services/cart_service.h"
#include "pos_v3/services/customer_service.h"
#include "pos_v3/transactions/sales_transaction_dialogs.h"

#include <QStringList>

// Leaves each question unanswered: confirm gives nullopt, as a closed dialog does, which is
// neither yes nor no.
struct SilentCartDialogs : CartServiceDialogs {
    void showError(const QString &) override {}
    void showNoInternet() override {}
    void showToast(const QString &) override {}
    void showSuccess(const QString &) override {}
    QCoro::Task<std::optional<bool>> confirm(QString, QString, QString) override { co_return std::nullopt; }
    QCoro::Task<> showLineEditor(CartService &) override { co_return; }
};

struct SilentCustomerDialogs : CustomerDialogs {
    QCoro::Task<> showErrorDialog(QString) override { co_return; }
    void showToast(QString) override {}
};

class FakeSalesDialogs : public SalesTransactionDialogs
{
public:
    QCoro::Task<> showErrorDialog(QString message) override
    {
        errors << message;
        co_return;
    }
    QCoro::Task<> showOfflineOrErrorDialog(QString message, bool, std::function<QCoro::Task<>()> goOffline,
                                           std::optional<QString>) override
    {
        offlineOrErrors << message;
        // The switch is awaited inside the dialog, so the controller resumes only once going
        // offline has finished.
        if (pressGoOffline) {
            co_await goOffline();
        }
    }
    QCoro::Task<bool> confirm(QString message, QString, QString) override
    {
        confirmations << message;
        co_return confirmAnswer;
    }
    QCoro::Task<bool> confirmApproval(QString warningMessage, std::function<QCoro::Task<bool>()> proceed) override
    {
        approvals << warningMessage;
        // Runs once per question, before the first try, even when approvalTries is 0 and proceed
        // is never called.
        if (whileApprovalAsked) {
            whileApprovalAsked();
        }
        // "proceed" until the request goes through or the tries run out, then "cancel".
        for (int tries = 0; tries < approvalTries; ++tries) {
            const bool proceeded = co_await proceed();
            if (proceeded) {
                if (afterApprovalProceeded) {
                    afterApprovalProceeded();
                }
                co_return true;
            }
        }
        co_return false;
    }
    void showResettingOffers(std::function<void()> resetDiscounts) override
    {
        ++resettingOffers;
        if (pressResetDiscounts) {
            resetDiscounts();
        } else {
            resettingOffersButton = std::move(resetDiscounts);
        }
    }
    void showSnackBar(QString title, QString message) override { snackBars << title + u": " + message; }
    void showToast(QString message) override { toasts << message; }
    QCoro::Task<std::optional<QDate>> pickDate(QDate first, QDate last, QDate initial) override
    {
        // Replaced on each call, in the order first, last, initial.
        pickerRange = {first, last, initial};
        co_return pickedDate;
    }
    QCoro::Task<> showMasterDataLoader(QString posProfileId, bool forceFullReload) override
    {
        // A full reload of POS-1 is logged as "POS-1 full", a plain one as "POS-1".
        loaderRuns << posProfileId + (forceFullReload ? QStringLiteral(" full") : QString());
        if (onMasterDataLoader) {
            onMasterDataLoader();
        }
        co_return;
    }

    QStringList errors;
    QStringList offlineOrErrors;
    QStringList confirmations;
    QStringList approvals;
    QStringList snackBars;
    QStringList toasts;
    QStringList loaderRuns;
    int resettingOffers = 0;
    bool pressGoOffline = false;
    bool confirmAnswer = true;
    int approvalTries = 1;
    bool pressResetDiscounts = false;
    /// The button of the last "resetting_offers" notice left up (pressResetDiscounts false).
    std::function<void()> resettingOffersButton;
    // Left empty, it answers as a picker closed without a date.
    std::optional<QDate> pickedDate;
    QList<QDate> pickerRange;
    std::function<void()> onMasterDataLoader;
    /// Run while the approval question is up, before its answer; and once a "proceed" went through.
    std::function<void()> whileApprovalAsked;
    std::function<void()> afterApprovalProceeded;
};
