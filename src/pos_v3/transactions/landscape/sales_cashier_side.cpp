/*
 * Joins the cashier workflow to one sales screen. The constructor makes the cashier and
 * credit-approval cubits and the controls that work on them, and forwards the state changes of
 * both cubits as one changed() signal, on which the view reads the show and read-only conditions
 * again. The cubits' questions come back through the CashierDialogs methods, which pass them to
 * the application's dialogs and toasts or, for printing, to the view. The dialogs opened from here
 * refer to the cubits, so the destructor takes everything down in a fixed order.
 */
#include "sales_cashier_side.h"

#include "app/core/app_dialogs.h"
#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "app/core/instance_locator.h"
#include "app/core/logging.h"
#include "app/core/toasts.h"
#include "pos_v3/invoices/return_screen_opener.h"
#include "pos_v3/pos_client.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/services/cart_service.h"
#include "pos_v3/transactions/cashier/cashier_cubit.h"
#include "pos_v3/transactions/cashier/credit_approval_transaction_cubit.h"
#include "pos_v3/transactions/sales_transaction_controller.h"
#include "pos_v3/transactions/sales_transaction_states.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QPromise>

using namespace Qt::StringLiterals;
using SalesTransactionType = CashierEnums::SalesTransactionType;
using Mode = PosEnums::SalesOperationMode;

namespace
{
// The texts are taken by value because a coroutine keeps its parameters across the wait, while a
// reference could outlive the caller's string.
QCoro::Task<bool> askQuestion(QString message, QString acceptKey, QString rejectKey,
                              AppDialogs::DefaultAnswer defaultAnswer = AppDialogs::DefaultAnswer::Accept)
{
    AppDialogs *dialogs = AppDialogs::instance();
    // With no dialogs to ask, the answer is a refusal, so no caller goes ahead unasked.
    if (!dialogs) {
        co_return false;
    }
    auto question = dialogs->showQuestionDialog(QString(), std::move(message), localized(acceptKey), localized(rejectKey),
                                                defaultAnswer);
    const bool accepted = co_await std::move(question);
    co_return accepted;
}

/// Clears the sale without a question, keeping the held ones.
QCoro::Task<> clearWithoutAsking(SalesTransactionController *controller)
{
    co_await controller->clearCurrentTransactionAndReload(false, std::nullopt, false, false);
}
} // namespace

// The build order matters: the client comes before the cubits that share it, and the cashier cubit
// before the controls that get a reference to it. The signals are connected last, so a state
// change during the building does not reach changed().
SalesCashierSide::SalesCashierSide(SalesTransactionController &controller, Screen screen, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_screen(std::move(screen))
{
    const UserSessionData &user = controller.userSession();
    m_client = std::make_shared<const POSClient>(user.site, user.token);
    m_cashier = std::make_unique<CashierCubit>(
        CashierCubit::Services{controller, m_client, *this, *AppLocalizations::instance(), QDir::tempPath()});
    m_approvals = std::make_unique<CreditApprovalTransactionCubit>(controller, m_client);
    controller.setCashier(m_cashier.get());
    m_transactionType = std::make_unique<TransactionTypeSwitch>(*m_cashier, true);
    m_sendToCashier = std::make_unique<SendToCashierButton>(
        *m_cashier, SendToCashierButton::Actions{
                        .press = [this] { runDetached(handOver()); },
                        // A seller's sale goes to the cashier and the next one starts here; a seller who
                        // also takes payment keeps it, as the order that comes back read-only to be paid.
                        .sent =
                            [this] {
                                if (m_controller.operationMode() != Mode::CashierAndSales) {
                                    runDetached(m_controller.clearCurrentTransactionAndReload(false, std::nullopt, false));
                                }
                            },
                        .allowed = [this] {
                            // A loaded order that asks for a prepayment may be handed over even
                            // when the screen is not ready or the sale not validated; without such
                            // an order both conditions must hold.
                            const auto &order = m_cashier->state().orderDetails;
                            return m_screen.readyAndValidated() || (order && order->hasPrepaymentRequest());
                        }});
    m_creditFacility = std::make_unique<SubmitCreditFacilityButton>(controller, *m_cashier);
    m_salesPersons = std::make_unique<SalesPersonPicker>(controller);
    // Asked once, when the screen is made. If showPOSItem() is true, m_landscapeSide stays null
    // for good, so users of landscapeSide() must accept null.
    if (!controller.showPOSItem()) {
        m_landscapeSide = std::make_unique<LandscapeCashierSide>(LandscapeCashierSide::Services{
            .cashier = *m_cashier,
            .closeOffersList = [this] { m_screen.closeOffersList(); },
            .openReturn = [this](InvoiceOut invoice) { return openReturn(std::move(invoice)); },
            .clearTransaction = [this] { return clearWithoutAsking(&m_controller); },
            .refreshItems = [this] { m_screen.refreshItems(); },
            .showError = [this](QString message) { return showErrorDialog(std::move(message)); },
        });
    }
    connect(m_cashier.get(), &CashierCubit::stateChanged, this, &SalesCashierSide::changed);
    connect(m_approvals.get(), &CreditApprovalTransactionCubit::stateChanged, this, &SalesCashierSide::changed);
    // A credit-approval invoice that could not be loaded is told to the cashier; the sale stays as it was.
    connect(m_approvals.get(), &CreditApprovalTransactionCubit::stateChanged, this, [this] {
        const auto &state = m_approvals->state();
        // stateChanged fires for other parts of the state too, so the status is compared with the
        // last one seen. Going from loading to error shows one dialog; further signals while the
        // status is still error show none, and a new load that fails shows one again.
        if (state.getInvoiceDetailsStatus != m_invoiceLoadStatus) {
            m_invoiceLoadStatus = state.getInvoiceDetailsStatus;
            if (m_invoiceLoadStatus == PosEnums::RequestStatus::error) {
                runDetached(showErrorDialog(state.getInvoiceDetailsErrorMessage.value_or(localized(u"error"_s))));
            }
        }
    });
    connect(m_sendToCashier.get(), &SendToCashierButton::errorRequested, this,
            [this](const QString &message) { runDetached(showErrorDialog(message)); });
    connect(m_sendToCashier.get(), &SendToCashierButton::toastRequested, this,
            [this](const QString &key) { showToast(localized(key)); });
    connect(m_creditFacility.get(), &SubmitCreditFacilityButton::errorRequested, this,
            [this](const QString &message) { runDetached(showErrorDialog(message)); });
}

// The dialogs and controls hold references to the cubits, so they go before the cubits do. Left to
// the QObject parent, the dialogs would be deleted only after the unique_ptr members, when what
// they refer to is gone.
SalesCashierSide::~SalesCashierSide()
{
    // Finishes the promise that showPrintingOptions is waiting on; otherwise that coroutine would
    // stay suspended.
    if (m_printingAnswer) {
        m_printingAnswer(false);
    }
    // The QPointers are null for a dialog that was never opened or is already deleted, and
    // deleting null does nothing.
    delete m_approvalDialog.data();
    delete m_pickSlip.data();
    delete m_prepayments.data();
    m_landscapeSide.reset();
    // The controller lives on after this object and was given a plain pointer to the cubit, so the
    // pointer is withdrawn while the cubit still exists.
    m_controller.setCashier(nullptr);
    m_salesPersons.reset();
    m_creditFacility.reset();
    m_sendToCashier.reset();
    m_transactionType.reset();
    m_approvals->close();
    runDetached(m_cashier->close());
}

bool SalesCashierSide::showTransactionType() const
{
    const Mode mode = m_controller.operationMode();
    return mode == Mode::Sales || mode == Mode::CashierAndSales;
}

bool SalesCashierSide::showSendToCashier() const
{
    return m_controller.operationMode() == Mode::Sales && !showCreditFacility();
}

bool SalesCashierSide::showCreditFacility() const
{
    return m_cashier->state().selectedTransactionType == SalesTransactionType::creditFacility;
}

bool SalesCashierSide::showSalesPerson() const
{
    return m_controller.showSalesPerson();
}

bool SalesCashierSide::showApprovals() const
{
    return m_controller.transactionType() == TransactionType::Sales;
}

bool SalesCashierSide::showPickSlip() const
{
    return m_controller.allowPickingLocation();
}

bool SalesCashierSide::orderLoaded() const
{
    return m_cashier->state().orderDetails.has_value();
}

bool SalesCashierSide::showPrepayments() const
{
    const Mode mode = m_controller.operationMode();
    return m_controller.transactionType() == TransactionType::Sales && (mode == Mode::Sales || mode == Mode::CashierAndSales);
}

bool SalesCashierSide::showCashierOrders() const
{
    return m_landscapeSide && m_controller.isCashier();
}

bool SalesCashierSide::readOnlyCart() const
{
    // Either cubit alone is enough: the cashier side for a loaded order, the approvals for a
    // credit-approval invoice.
    return m_cashier->state().isReadOnlyCart || m_approvals->state().isReadOnlyCart;
}

QString SalesCashierSide::readOnlyReasonKey() const
{
    const CashierState &state = m_cashier->state();
    if (!state.isReadOnlyCart) {
        return u"cart_read_only"_s;
    }
    return state.orderDetails && state.orderDetails->hasPrepaymentRequest() ? u"prepaid_orders_read_only"_s
                                                                            : u"order_read_only"_s;
}

bool SalesCashierSide::busy() const
{
    const CashierState &state = m_cashier->state();
    return state.isLoading() || state.isPrinting()
        || m_approvals->state().getInvoiceDetailsStatus == PosEnums::RequestStatus::loading;
}

bool SalesCashierSide::payingAdvance() const
{
    return m_cashier->state().isPayingAdvance();
}

bool SalesCashierSide::prepaymentUnpaid() const
{
    const CashierState &state = m_cashier->state();
    return state.orderDetails && state.orderDetails->hasPrepaymentRequest() && !state.isPrepaymentPaid();
}

bool SalesCashierSide::checkoutCreatesOrder() const
{
    return m_controller.operationMode() == Mode::CashierAndSales && !m_cashier->state().canCheckout()
        && !m_approvals->state().invoiceOut.has_value();
}

void SalesCashierSide::createOrder()
{
    runDetached(handOver());
}

void SalesCashierSide::recheck()
{
    m_sendToCashier->recheck();
    Q_EMIT changed();
}

QCoro::Task<> SalesCashierSide::handOver()
{
    const SalesTransactionViewModel &sale = m_controller.currentTransaction();
    // Without a loaded state there are no payment methods to send, so the hand-over ends here
    // without a message.
    const auto loaded = sale.loadedState();
    if (!loaded) {
        co_return;
    }
    QList<LocalizedObject> payments;
    // The methods are copied out now, because the dialog below can suspend this coroutine before
    // the list is used.
    for (const auto &method : *loaded->paymentMethods) {
        payments.append(*method);
    }
    const bool hasCustomer = sale.selectedCustomer.value().has_value();
    // A missing customer is told to the user but does not end the hand-over: the call below still
    // runs, with hasCustomer passed as false.
    if (!hasCustomer) {
        // The screen may close while the dialog is up: the cashier side and the sale are gone then.
        const QPointer<SalesCashierSide> self(this);
        co_await showErrorDialog(localized(u"select_customer_first"_s));
        if (!self) {
            co_return;
        }
    }
    co_await m_cashier->sendToCashier(sale.cart.lines().isEmpty(), m_controller.transactionType() == TransactionType::Returns,
                                      hasCustomer, m_controller.operationMode() == Mode::CashierAndSales, payments);
}

ApprovalDialog *SalesCashierSide::openApprovals()
{
    // One dialog at a time. The QPointer turns null when the dialog is deleted, and only then does
    // the next call build a new one.
    if (!m_approvalDialog) {
        m_approvalDialog = new ApprovalDialog(*m_approvals, *m_cashier, m_controller.operationMode(),
                                              m_controller.showOverDueTransactions(), m_controller.showApprovalDiscount(), this);
    }
    return m_approvalDialog;
}

void SalesCashierSide::closeApprovals()
{
    if (m_approvalDialog) {
        m_approvalDialog->deleteLater();
    }
}

PickSlipPreview *SalesCashierSide::openPickSlip()
{
    // A preview that is still open is replaced, because the print permission and the loading flag
    // are plain values read at this moment and do not follow later changes.
    closePickSlip();
    const bool validated = m_controller.validated.value();
    PickSlipPreview::Options options{
        .isPickSlipLoading = m_cashier->state().printingPickSlipStatus == CashierCubit::Status::loading,
        .isPrintPickSlipEnabled = validated,
        // The preview closes before the slip prints: the server's PDF, else the profile's template.
        .onPrintPickSlip =
            [this] {
                // closePickSlip only schedules the deletion, so the preview that owns this
                // callback still exists until the callback has returned.
                closePickSlip();
                // The draft is optional; when the controller has none to give, nothing is printed.
                if (auto answer = m_controller.draftInvoice()) {
                    runDetached(m_cashier->printPickSlip(*std::move(answer)));
                }
            },
        .onTap = m_screen.chooseLocation,
    };
    m_pickSlip = new PickSlipPreview(m_controller.currentTransaction().cart.lines(), std::move(options), this);
    return m_pickSlip;
}

void SalesCashierSide::closePickSlip()
{
    if (m_pickSlip) {
        m_pickSlip->deleteLater();
        // Cleared at once, without waiting for the deferred deletion, so a new preview can be
        // stored right after.
        m_pickSlip = nullptr;
    }
}

PrepaymentsCubit *SalesCashierSide::openPrepayments()
{
    closePrepayments();
    // Not a coroutine: the list is gone before the order it hands over has been loaded.
    auto loadOrder = [this](QString orderId) { return m_cashier->loadOrder(std::move(orderId)); };
    m_prepayments = new PrepaymentsCubit(m_client, m_controller.profileData().posProfileId, loadOrder, this);
    return m_prepayments;
}

void SalesCashierSide::closePrepayments()
{
    if (m_prepayments) {
        m_prepayments->deleteLater();
        m_prepayments = nullptr;
    }
}

QCoro::Task<> SalesCashierSide::openReturn(InvoiceOut invoice)
{
    const auto opener = InstanceLocator::instance().find<ReturnScreenOpener>();
    // With no opener registered the task logs a warning and completes normally, so its caller is
    // not left waiting.
    if (!opener) {
        makeLogger(u"SalesCashierSide"_s).warning(u"No return screen to open for "_s + invoice.id);
        co_return;
    }
    co_await opener->openReturn(m_controller.sharedSession(), m_controller.userSession(), InvoiceCardData::of(invoice), true);
}

void SalesCashierSide::printingOptionsAnswered(bool print)
{
    // The callback is taken out before it is called, so a second answer finds nothing and the
    // promise cannot be finished twice.
    if (auto answer = std::exchange(m_printingAnswer, nullptr)) {
        answer(print);
    }
}

// Turns a question drawn by the view into something a coroutine can wait for: the promise's future
// is awaited here, and printingOptionsAnswered fulfils it through m_printingAnswer. Then either
// print or no runs, and the view is told when that is done.
QCoro::Task<> SalesCashierSide::showPrintingOptions(QString title, QString message, std::function<QCoro::Task<>()> print,
                                                    std::function<void()> no)
{
    QPointer<SalesCashierSide> self(this);
    // Shared because std::function needs a callable that can be copied, while a QPromise can only
    // be moved.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> answer = promise->future();
    m_printingAnswer = [promise](bool printing) {
        promise->addResult(printing);
        promise->finish();
    };
    // Sent after m_printingAnswer is set, so a view that answers from within this signal is heard.
    Q_EMIT printingOptionsRequested(title, message);
    const bool printing = co_await answer;
    // The destructor answers false as well; this test keeps the callbacks from running for a
    // screen that has gone.
    if (!self) {
        co_return;
    }
    if (printing) {
        co_await print();
    } else {
        no();
    }
    // print() waits too, and the screen may close meanwhile, so the guard is tested again.
    if (self) {
        Q_EMIT printingOptionsFinished();
    }
}

QCoro::Task<bool> SalesCashierSide::confirmApproval(QString warningMessage)
{
    return askQuestion(std::move(warningMessage), u"proceed"_s, u"cancel"_s);
}

QCoro::Task<bool> SalesCashierSide::confirmStopOrder()
{
    // The default answer is Reject, unlike confirmApproval, which takes askQuestion's Accept.
    return askQuestion(localized(u"stop_order_message"_s), u"stop"_s, u"no"_s, AppDialogs::DefaultAnswer::Reject);
}

QCoro::Task<> SalesCashierSide::showErrorDialog(QString message)
{
    // Without dialogs the task completes at once and the message is dropped; callers that wait for
    // it simply go on.
    if (AppDialogs *dialogs = AppDialogs::instance()) {
        co_await dialogs->showErrorDialog(std::move(message));
    }
}

void SalesCashierSide::showToast(QString message)
{
    if (Toasts *toasts = Toasts::instance()) {
        toasts->showToast(message);
    }
}

void SalesCashierSide::showSnackbar(QString title, QString message)
{
    if (Toasts *toasts = Toasts::instance()) {
        toasts->showSnackbar(title, message);
    }
}
