#include "payment_amount_panel.h"

#include "checkout_amounts.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/transactions/sales_transaction_controller.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace PaymentAmountRules
{
double paidAmount(const QString &paidText)
{
    const auto paid = Cents::read(paidText);
    return paid ? Cents::toAmount(Cents::of(*paid)) : 0;
}

Outcome evaluate(const Input &input)
{
    const auto paid = Cents::read(input.paidText);
    const qint64 paidCents = paid ? Cents::of(*paid) : 0;
    Outcome outcome;
    outcome.remainingCents = input.otherMethodsCents + paidCents - Cents::of(std::abs(input.amountDue));
    if (!paid || paidCents <= 0) {
        outcome.errorKey = QStringLiteral(QT_TR_NOOP("invalid_amount"));
    } else if (input.maxAllowedAmount && paidCents > Cents::of(*input.maxAllowedAmount)) {
        outcome.errorKey = QStringLiteral(QT_TR_NOOP("invalid_amount"));
    } else if (!input.allowShortAmount && outcome.remainingCents < 0) {
        outcome.errorKey = QStringLiteral(QT_TR_NOOP("short_amount"));
    }
    return outcome;
}
} // namespace PaymentAmountRules

PaymentAmountPanel::PaymentAmountPanel(Source source, Options options, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_options(options)
{
    refresh();
}

PaymentAmountPanel::~PaymentAmountPanel()
{
    for (const auto &connection : std::as_const(m_followed)) {
        disconnect(connection);
    }
}

std::unique_ptr<PaymentAmountPanel> PaymentAmountPanel::forSales(SalesTransactionController &controller,
                                                                 QObject *parent)
{
    const auto loaded = [&controller] { return std::dynamic_pointer_cast<LoadedState>(controller.state()); };
    Source source{
        .methods = [loaded] {
            const auto state = loaded();
            return state ? *state->paymentMethods : PaymentMethodList{};
        },
        .selected = [loaded] {
            const auto state = loaded();
            return state ? state->selectedPaymentMethod->value() : PaymentMethodPtr{};
        },
        .amountDue = [&controller] { return controller.currentTransaction().cart.outstandingAmount(); },
        .written = [&controller] { Q_EMIT controller.paymentsChanged(); },
    };
    const POSProfileData &profile = controller.session().profileData();
    const Options options{.allowShortAmount = profile.allowPartialPayment
                              || controller.transactionType() == TransactionType::Returns};
    auto panel = std::make_unique<PaymentAmountPanel>(std::move(source), options, parent);
    PaymentAmountPanel *self = panel.get();
    const auto follow = [self, &controller, loaded] {
        for (const auto &connection : std::as_const(self->m_followed)) {
            disconnect(connection);
        }
        self->m_followed.clear();
        POSCart &cart = controller.currentTransaction().cart;
        self->m_followed << connect(&cart, &POSCart::totalsChanged, self, &PaymentAmountPanel::refresh);
        if (const auto state = loaded()) {
            self->m_followed << connect(state->selectedPaymentMethod.get(), &ObservableBase::changed, self,
                                        &PaymentAmountPanel::refresh);
        }
        self->refresh();
    };
    connect(&controller, &SalesTransactionController::stateChanged, self, follow);
    connect(&controller, &SalesTransactionController::paymentsChanged, self, [self] {
        if (!self->m_writing) {
            self->refresh();
        }
    });
    follow();
    return panel;
}

QString PaymentAmountPanel::remainingText() const
{
    return Cents::text(m_outcome.remainingCents);
}

bool PaymentAmountPanel::shown() const
{
    return Cents::of(m_source.amountDue()) > 0;
}

void PaymentAmountPanel::edit(const QString &text)
{
    m_paidText = text;
    m_edited = true;
    const PaymentMethodPtr selected = m_source.selected();
    if (selected) {
        const double paid = PaymentAmountRules::paidAmount(text);
        // The entry of the selected method's id takes the amount; the selection itself when the list
        // has no such entry.
        PaymentMethodPtr target = selected;
        for (const PaymentMethodPtr &method : m_source.methods()) {
            if (method->id == selected->id) {
                target = method;
                break;
            }
        }
        target->amount = paid;
        m_writing = true;
        m_source.written();
        m_writing = false;
    }
    evaluate();
}

void PaymentAmountPanel::refresh()
{
    const PaymentMethodPtr selected = m_source.selected();
    m_paidText = Cents::text(Cents::of(selected ? selected->amount : 0));
    m_edited = false;
    evaluate();
}

void PaymentAmountPanel::leave()
{
    for (const PaymentMethodPtr &method : m_source.methods()) {
        method->amount = 0;
    }
    if (const PaymentMethodPtr selected = m_source.selected()) {
        selected->amount = 0;
    }
    m_source.written();
}

qint64 PaymentAmountPanel::otherMethodsCents() const
{
    const PaymentMethodPtr selected = m_source.selected();
    qint64 total = 0;
    for (const PaymentMethodPtr &method : m_source.methods()) {
        if (!selected || method->id != selected->id) {
            total += Cents::of(method->amount);
        }
    }
    return total;
}

void PaymentAmountPanel::evaluate()
{
    m_outcome = PaymentAmountRules::evaluate({.paidText = m_paidText,
                                              .otherMethodsCents = otherMethodsCents(),
                                              .amountDue = m_source.amountDue(),
                                              .allowShortAmount = m_options.allowShortAmount,
                                              .maxAllowedAmount = m_options.maxAllowedAmount});
    Q_EMIT changed();
}
