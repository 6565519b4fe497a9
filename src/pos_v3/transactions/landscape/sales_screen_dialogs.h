#pragma once

#include "pos_v3/services/cart_service.h"
#include "pos_v3/services/customer_service.h"
#include "pos_v3/transactions/sales_transaction_dialogs.h"

#include <QDate>
#include <QObject>
#include <QPromise>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>

/**
 * @class SalesScreenDialogs
 * What the sales controller and its services show, in the running client: errors, questions, the
 * offline-or-error dialog and the approval warning through the shared dialogs; toasts and notices through
 * the shared toasts; the date picker and the portrait line editor as requests that the sales screen
 * draws and answers by their id.
 */
class SalesScreenDialogs : public QObject, public SalesTransactionDialogs, public CustomerDialogs
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the POS modules")

public:
    /// Runs the master-data loader for a profile (the POS modules' launcher, cancelling offered).
    using MasterDataLoader = std::function<QCoro::Task<>(QString posProfileId, bool forceFullReload)>;

    SalesScreenDialogs(MasterDataLoader masterDataLoader, QObject *parent);

    // SalesTransactionDialogs and CustomerDialogs.
    QCoro::Task<> showErrorDialog(QString message) override;
    QCoro::Task<> showOfflineOrErrorDialog(QString message, bool forceOnlineMode, std::function<QCoro::Task<>()> goOffline,
                                           std::optional<QString> errorCode) override;
    QCoro::Task<bool> confirm(QString message, QString proceedLabel, QString cancelLabel) override;
    QCoro::Task<bool> confirmApproval(QString warningMessage, std::function<QCoro::Task<bool>()> proceed) override;
    void showResettingOffers(std::function<void()> resetDiscounts) override;
    void showSnackBar(QString title, QString message) override;
    void showToast(QString message) override;
    QCoro::Task<std::optional<QDate>> pickDate(QDate first, QDate last, QDate initial) override;
    QCoro::Task<> showMasterDataLoader(QString posProfileId, bool forceFullReload) override;

    /// What the cart service shows, through these dialogs.
    [[nodiscard]] CartServiceDialogs &cartDialogs() { return m_cartDialogs; }

    /// The screen's answer to datePickerRequested: an invalid date when it closed without one.
    Q_INVOKABLE void datePicked(int id, QDate date);
    /// The screen closed the line editor of lineEditorRequested.
    Q_INVOKABLE void lineEditorClosed(int id);

Q_SIGNALS:
    void datePickerRequested(int id, QDate first, QDate last, QDate initial);
    /// The portrait line editor of the selected line.
    void lineEditorRequested(int id);

private:
    class CartDialogs : public CartServiceDialogs
    {
    public:
        explicit CartDialogs(SalesScreenDialogs &owner)
            : m_owner(owner)
        {
        }
        void showError(const QString &message) override;
        void showNoInternet() override;
        void showToast(const QString &message) override;
        void showSuccess(const QString &message) override;
        QCoro::Task<std::optional<bool>> confirm(QString message, QString firstAnswer, QString secondAnswer) override;
        QCoro::Task<> showLineEditor(CartService &service) override;

    private:
        SalesScreenDialogs &m_owner;
    };

    MasterDataLoader m_masterDataLoader;
    CartDialogs m_cartDialogs{*this};
    int m_nextId = 1;
    std::map<int, QPromise<QDate>> m_datePickers;
    std::map<int, QPromise<void>> m_lineEditors;
};
