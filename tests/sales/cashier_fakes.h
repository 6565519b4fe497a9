/*
 * Stands in for the sale and the dialogs so that cashier code can run without a screen, a server
 * or a store. Inputs are public fields set beforehand; calls leave their traces in counters and
 * lists that can be read afterwards. The sale keeps its cart, customer and invoice id private, so
 * these change only through the overridden methods, and clearing resets them together. The
 * coroutines finish without waiting on outside work, except that the printing dialog awaits the
 * callback it is given.
 */
#pragma once

// The sales controller, the sales screen and the printer as the cashier and approval holders see them.

#include "app/core/event_bus.h"
#include "printer_fakes.h"
#include "pos_v3/transactions/cashier/cashier_dialogs.h"
#include "pos_v3/transactions/cashier/cashier_sale.h"
#include "pos_v3/transactions/pos_events.h"

#include <QStringList>

#include <deque>
#include <stdexcept>

/// The current sale of a sales controller: a cart, a customer and an invoice id, with every call kept.
class FakeCashierSale : public CashierSale
{
public:
    // The printer gets no browser, so its service renders through FakeRenderer and the pages hold
    // plain HTML.
    explicit FakeCashierSale(const AppLocalizations &localizations)
        : printer(localizations)
    {
        profile.posProfileId = QStringLiteral("Main POS");
        profile.defaultCustomer = POSCustomer{.id = QStringLiteral("Walk-in"), .title = QStringLiteral("Walk-in")};
        profile.defaultTransactionType = QStringLiteral("Cash");
        // The title repeats the id, so a looked-up ITEM-000003 is also titled ITEM-000003.
        for (const char *code : {"ITEM-000003", "ITEM-000004", "ITEM-000007"}) {
            POSItem item;
            item.id = QString::fromLatin1(code);
            item.title = item.id;
            catalogue.append(item);
        }
    }

    const POSProfileData &profileData() const override { return profile; }
    QString shiftId() const override { return QStringLiteral("SHIFT-1"); }
    QString userId() const override { return QStringLiteral("sara@example.com"); }
    QString token() const override { return QStringLiteral("tok-1"); }
    PosEnums::SalesOperationMode operationMode() const override { return mode; }

    // Hands out the live cart, not a copy: lines added through this reference are the ones a later
    // clear removes.
    POSCart &cart() override { return m_cart; }
    std::optional<POSCustomer> customer() const override { return m_customer; }
    std::optional<QString> invoiceId() const override { return m_invoiceId; }
    void updateInvoiceId(QString id) override { m_invoiceId = std::move(id); }
    std::optional<DraftInvoiceOut> draftInvoice() const override { return std::nullopt; }
    bool allowPickingLocation() const override { return pickingLocation; }
    QList<LocalizedObject> paymentMethods() const override { return payments; }
    std::optional<TitledItem> selectedSalesPerson() const override { return salesPerson; }
    std::optional<QString> dueDate() const override { return std::nullopt; }

    QCoro::Task<> setCustomerWithBalance(POSCustomer customer) override
    {
        m_customer = std::move(customer);
        co_return;
    }
    QCoro::Task<> updateCustomer(std::optional<POSCustomer> customer) override
    {
        // An empty optional removes the customer, which setCustomerWithBalance cannot do.
        m_customer = std::move(customer);
        co_return;
    }
    void updateSalesPerson(TitledItem person) override { salesPerson = std::move(person); }
    QCoro::Task<> clearCurrentTransactionAndReload() override
    {
        ++clears;
        m_cart.replaceLines({});
        m_cart.resetTransactionDiscount();
        m_customer.reset();
        m_invoiceId.reset();
        // Fired last, so a listener that reads the sale finds the cart, customer and invoice id
        // already empty. The sales person, payment methods and mode survive a clear.
        eventBus().fire(TransactionClearedEvent{});
        co_return;
    }
    QCoro::Task<bool> clearSaleForOrder() override
    {
        // Counted before the answer is read, so a refusal is counted too. The cart is not
        // consulted: an empty one also raises the count.
        ++clearQuestions;
        if (!clearForOrder) {
            co_return false;
        }
        // An accepted question goes through the ordinary clear, so it raises both clearQuestions
        // and clears by one and fires the event; a refusal leaves the sale untouched.
        co_await clearCurrentTransactionAndReload();
        co_return true;
    }
    void resetOffers() override { ++offerResets; }
    bool askForMissingBatchOrSerial() override { return false; }

    QCoro::Task<std::optional<POSItem>> findItem(QString itemCode) override
    {
        // Misses are kept as well: ITEM-000005 lands in lookedUp and yields nullopt. A hit needs
        // the exact id and returns a copy, so changing it leaves the catalogue as it was.
        lookedUp << itemCode;
        const auto found = std::ranges::find(catalogue, itemCode, &POSItem::id);
        co_return found == catalogue.end() ? std::nullopt : std::optional(*found);
    }
    QCoro::Task<ApiResult<DraftInvoiceOut>> validateForCashier(CashierValidationRequest request) override
    {
        // Recorded before the queue is checked, so the request that finds no answer can still be
        // inspected. The exception reaches the caller when it awaits the task.
        validations.push_back(request);
        if (validationAnswers.empty()) {
            throw std::logic_error("no validation answer left");
        }
        // Copied out before pop_front destroys the element. Answers are used first in, first out:
        // with two queued, the third validation throws.
        auto answer = validationAnswers.front();
        validationAnswers.pop_front();
        co_return answer;
    }

    QCoro::Task<QString> createTransaction(POSTransaction transaction) override
    {
        transactions.append(transaction);
        // Each transaction gets the same id, so two of them can be told apart in transactions but
        // not by id in storeCalls.
        co_return QStringLiteral("local-1");
    }
    QCoro::Task<> markNonDraft(QString id) override
    {
        // Shares one list with markSyncedOrSubmitted, which keeps the order of the two calls
        // visible: "nonDraft local-1", then "submitted local-1".
        storeCalls << u"nonDraft " + id;
        co_return;
    }
    QCoro::Task<> markSyncedOrSubmitted(QString id, QDateTime) override
    {
        storeCalls << u"submitted " + id;
        co_return;
    }
    QCoro::Task<bool> addPaymentEntry(POSPaymentEntry entry) override
    {
        // Kept even when storePayments is false, so a rejected entry still shows up in
        // paymentEntries.
        paymentEntries.append(entry);
        co_return storePayments;
    }

    PrinterService &printerService() override { return printer.service; }

    POSProfileData profile;
    PosEnums::SalesOperationMode mode = PosEnums::SalesOperationMode::CashierAndSales;
    QList<POSItem> catalogue;
    bool pickingLocation = false;
    QList<LocalizedObject> payments;
    std::optional<TitledItem> salesPerson;
    // Needs one entry for each validation expected, queued before the call.
    std::deque<ApiResult<DraftInvoiceOut>> validationAnswers;
    std::vector<CashierValidationRequest> validations;
    QStringList lookedUp;
    QList<POSTransaction> transactions;
    QStringList storeCalls;
    QList<POSPaymentEntry> paymentEntries;
    bool storePayments = true;
    int clears = 0;
    /// The answer to the question before an order replaces a sale with lines.
    bool clearForOrder = true;
    int clearQuestions = 0;
    int offerResets = 0;
    FakePrinter printer;

private:
    POSCart m_cart;
    std::optional<POSCustomer> m_customer;
    std::optional<QString> m_invoiceId;
};

/// The sales screen's dialogs: answers set beforehand, every dialog kept.
class FakeCashierDialogs : public CashierDialogs
{
public:
    QCoro::Task<> showPrintingOptions(QString title, QString, std::function<QCoro::Task<>()> print,
                                      std::function<void()> no) override
    {
        printingTitles << title;
        if (choosePrint) {
            // Exactly one of the two callbacks runs, and it must not be empty. Awaiting print
            // means the dialog's task ends only after printing has, and passes on what printing
            // throws.
            co_await print();
        } else {
            no();
        }
    }
    QCoro::Task<bool> confirmApproval(QString warning) override
    {
        approvalWarnings << warning;
        co_return approve;
    }
    QCoro::Task<bool> confirmStopOrder() override
    {
        ++stopConfirmations;
        co_return confirmStop;
    }
    QCoro::Task<> showErrorDialog(QString message) override
    {
        errors << message;
        co_return;
    }
    void showToast(QString message) override { toasts << message; }
    // Joined into one string: title "Saved" and message "Done" are kept as "Saved: Done".
    void showSnackbar(QString title, QString message) override { snackbars << title + u": " + message; }

    // The defaults take the agreeing path through each dialog; set one to false before the call to
    // exercise a refusal.
    bool choosePrint = true;
    bool approve = true;
    bool confirmStop = true;
    QStringList printingTitles;
    QStringList approvalWarnings;
    int stopConfirmations = 0;
    QStringList errors;
    QStringList toasts;
    QStringList snackbars;
};
