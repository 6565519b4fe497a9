#include "sales_transaction_controller.h"

#include "app/core/app_localizations.h"
#include "pos_v3/managers/pos_transaction_manager.h"
#include "pos_v3/managers/pos_session.h"
#include "sales_transaction_view_model.h"
#include "pos_v3/services/customer_service.h"
#include "pos_v3/services/item_service.h"
#include "pos_v3/transactions/sales_transaction_dialogs.h"

#include <QPointer>
#include <QScopeGuard>

QCoro::Task<> SalesTransactionController::resumeHeldTransaction(POSTransaction transaction)
{
    // The screen may close while a dialog or the store answers: the controller is gone then.
    const QPointer<SalesTransactionController> self(this);
    std::optional<POSCustomer> customer = co_await m_customerService->getCustomerById(transaction.customer.id);
    if (!self) {
        co_return;
    }
    if (!customer) {
        co_await showError(translated("held_transaction_customer_not_found"));
        co_return;
    }
    clearTransaction(false, currentTransaction().isOnline());
    co_await onTransactionChanged();
    if (!self) {
        co_return;
    }
    currentTransaction().updateInvoiceId(transaction.serverId);
    // With its balance: the cleared sale's is empty, and the cards would show no credit, the credit check
    // would refuse a sale on account and the receipt would print a zero balance.
    co_await m_customerService->setCustomerWithBalance(std::move(*customer));
    if (!self) {
        co_return;
    }
    const bool linesLoaded = co_await loadTransactionLines(transaction);
    if (!self || !linesLoaded) {
        // A line whose item is gone stays in the held row, which is kept for a later try.
        co_return;
    }
    const QString transactionId = transaction.posTransactionId.value_or(QString());
    const std::optional<QString> reason = co_await m_transactionManager->deleteHeldTransaction(transactionId);
    if (!self) {
        co_return;
    }
    if (reason) {
        m_logger.warning(*reason);
        co_await showError(translated("could_not_delete_held_transaction"));
    }
}

QCoro::Task<bool> SalesTransactionController::loadTransactionLines(const POSTransaction &transaction)
{
    const QPointer<SalesTransactionController> self(this);
    const POSProfileData profile = m_session->profileData();
    AppLocalizations &localizations = *AppLocalizations::instance();
    QStringList missing;
    for (const POSTransactionItem &stored : transaction.items) {
        const std::optional<POSItem> item = co_await m_itemService->getItemById(profile.priceList, stored.id);
        if (!self) {
            co_return false;
        }
        if (!item) {
            missing.append(localizations.valueOfFormat(QStringLiteral("item_not_found_format"), {stored.id}));
            continue;
        }
        POSCart &cart = currentTransaction().cart;
        const auto line = SalesTransactionRules::heldTransactionLine(*item, stored, profile, int(cart.lines().size()));
        cart.setDiscountPercent(transaction.grandTotalDiscountPercentage);
        // Lines held apart (a discount on one of them) resume apart, each with its own quantity.
        cart.addLine(line, false);
    }
    if (!missing.isEmpty()) {
        co_await showError(missing.join(u'\n'));
        co_return false;
    }
    co_return true;
}

QCoro::Task<> SalesTransactionController::reloadMasterData(bool forceFullReload)
{
    const std::shared_ptr<TransactionBaseState> before = state();
    const POSProfileData profile = m_session->profileData();
    // The screen may close while the server or a dialog answers: the controller is gone then.
    const QPointer<SalesTransactionController> self(this);
    const int held = co_await m_transactionManager->getNumActiveHeldTransactions(profile.maximumTransactionHoldingTimeMinutes);
    if (!self) {
        co_return;
    }
    if (held != 0) {
        const QString message = AppLocalizations::instance()->valueOfFormat(
            QStringLiteral("clear_held_transactions_confirmation_format"), {QString::number(held)});
        const bool confirmed = co_await m_dialogs.confirm(message, translated("clear_held_transactions"), translated("cancel"));
        if (!self || !confirmed) {
            co_return;
        }
    }
    // The state is loaded afresh below, with its customer's balance.
    const bool cleared = co_await clearCurrentTransaction(true, std::nullopt, true, true);
    if (!self || !cleared) {
        co_return;
    }
    co_await m_dialogs.showMasterDataLoader(profile.posProfileId, forceFullReload);
    if (!self) {
        co_return;
    }

    before->busy->setValue(true);
    const auto clearBusy = qScopeGuard([before] { before->busy->setValue(false); });
    std::optional<QString> problem;
    try {
        const bool profileLoaded = co_await m_session->reloadProfileData();
        if (!self) {
            co_return;
        }
        if (!profileLoaded) {
            setProfileMissing();
            co_return;
        }
        problem = validateMasterData(m_session->profileData());
        clearTransaction(true, std::nullopt);
        co_await enterLoadedState();
    } catch (const std::logic_error &) {
        throw;
    } catch (const std::exception &error) {
        problem = QString::fromUtf8(error.what());
    }
    if (self && problem) {
        co_await showError(*problem);
    }
}

QCoro::Task<> SalesTransactionController::toggleOnlineMode()
{
    // A stored sale whose online submission failed goes offline as it is, never entered a second time;
    // a sale that must go online is never released to the synchronisation, which would not take it.
    if (const auto created = std::dynamic_pointer_cast<TransactionCreatedState>(state());
        created && currentTransaction().isOnline() && !created->transaction.forceOnline) {
        co_await submitStoredSaleOffline(created);
        co_return;
    }
    // Clearing reads the new transaction's customer balance, from the server once online.
    co_await clearCurrentTransactionAndReload(false, !currentTransaction().isOnline());
}

QCoro::Task<bool> SalesTransactionController::onlineOnlyGuard(QString message)
{
    if (currentTransaction().isOnline()) {
        co_return true;
    }
    co_await showOfflineOrErrorDialog(std::move(message), std::nullopt);
    co_return false;
}
