/*
 * Takes the transaction discount from the dialog's fields to the cart. The input holds what is
 * typed, and its signals mark the dialog as changed, drop the last save's refusal and refresh the
 * message. The button and Ctrl+S both reach save(), which starts onSave() as a coroutine: it
 * checks the rounded amount against the limits, waits for a supervisor's code where one is needed,
 * and hands the percent to the cart service before asking the dialog to close.
 */
#include "pos_discount_details_controller.h"

#include "pos/decimal_text.h"

#include "api/models/money.h"
#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/services/cart_service.h"
#include "pos_v3/transactions/sales_transaction_controller.h"

#include <QPointer>
#include <QScopeGuard>

POSDiscountDetailsController::POSDiscountDetailsController(SalesTransactionController &sales, QObject *parent)
    : QObject(parent)
    , m_sales(sales)
    , m_currencyTitle(sales.profileData().currency.title)
    , m_total(sales.currentTransaction().cart.total())
    , m_maximum(sales.computeMaxDiscount())
    , m_bypassAllowed(sales.profileData().allowSupervisorToBypassInvoiceGrandTotalDiscount)
{
    // Not capped at the base: an amount above the total stays as typed, and onSave() refuses it.
    m_input = new DiscountInput(m_total, false, this);
    m_input->setPercentRule(&POSCart::discountOf);
    m_input->setPercent(sales.currentTransaction().cart.discountPercent());
    connect(m_input, &DiscountInput::changed, this, [this] {
        // Once set, m_changed stays true, so typing the old figure again still leaves something to
        // save.
        if (!m_changed) {
            m_changed = true;
            Q_EMIT changedChanged();
        }
        refuse(QString());
    });
    connect(m_input, &DiscountInput::textsChanged, this, &POSDiscountDetailsController::messageChanged);
    m_shortcuts.emplace_back(KeyboardShortcut{.key = Qt::Key_S, .control = true}, [this] { save(); });
}

bool POSDiscountDetailsController::handleKey(int key, int modifiers, bool release, bool autoRepeat)
{
    const RawKeyEvent event{key, Qt::KeyboardModifiers(modifiers), release, autoRepeat};
    return matchShortcuts(m_shortcuts, event) == KeyEventResult::Handled;
}

void POSDiscountDetailsController::setSaving(bool saving)
{
    if (saving != m_saving) {
        m_saving = saving;
        Q_EMIT savingChanged();
    }
}

QString POSDiscountDetailsController::message() const
{
    // The input's refusal goes first, since it concerns the figure now in the field; m_refusal
    // comes from a save.
    return m_input->refusal().isEmpty() ? m_refusal : m_input->refusal();
}

void POSDiscountDetailsController::refuse(const QString &refusal)
{
    if (refusal != m_refusal) {
        m_refusal = refusal;
        Q_EMIT messageChanged();
    }
}

void POSDiscountDetailsController::save()
{
    runDetached(onSave());
}

QCoro::Task<> POSDiscountDetailsController::onSave()
{
    // m_saving also stops a second Ctrl+S while the supervisor's code is awaited.
    if (!m_changed || m_saving || !m_input->refusal().isEmpty()) {
        co_return;
    }
    // This object may be gone when the awaited check returns, so the guard and the resumed code
    // test self before they touch a member.
    const QPointer<POSDiscountDetailsController> self(this);
    setSaving(true);
    // Clears the saving state on every way out, each early co_return included.
    const auto done = qScopeGuard([self] {
        if (self) {
            self->setSaving(false);
        }
    });
    // What the cart will apply: the typed discount, to the cent.
    const double applied = DoubleExtensionHelper::toPrecision(m_input->amount());
    // Both sides are rounded alike, so a discount of the whole total is not refused over a
    // floating-point remainder.
    const bool aboveTotal = applied > DoubleExtensionHelper::toPrecision(m_total);
    const QString totalRefusal = localizedFormat(QStringLiteral("exceeded_max_discount"), {DecimalText::fixed(m_total)});
    bool approved = false;
    // A maximum of 0 or less sets no limit of its own. With a maximum of 50, a total of 200 and
    // bypass allowed, 50 passes, 60 asks for a code and 210 is refused without asking.
    if (m_maximum > 0 && applied > m_maximum) {
        if (!m_bypassAllowed) {
            refuse(localizedFormat(QStringLiteral("exceeded_max_discount"),
                                   {DecimalText::fixed(m_maximum) + u' ' + m_currencyTitle}));
            co_return;
        }
        if (aboveTotal) {
            refuse(totalRefusal);
            co_return;
        }
        const QString feature = QString::fromLatin1(CartService::SupervisorFeature);
        approved = co_await m_sales.userSession().checkTOTPFeature(feature);
        // self is tested first, before anything of this object is used. Without approval the
        // dialog stays open with the discount as typed.
        if (!self || !approved) {
            co_return;
        }
    }
    if (aboveTotal) {
        refuse(totalRefusal);
        co_return;
    }
    SalesTransactionViewModel &transaction = m_sales.currentTransaction();
    if (approved) {
        transaction.isDiscountApproved.setValue(true);
        transaction.approvedDiscountAmount.setValue(applied);
    }
    m_sales.cartService().setDiscountPercent(m_input->percent());
    Q_EMIT closeRequested();
}
