/*
 * Judges the amount entered for a checkout's selected payment method and stores it in the
 * transaction's payment list. edit() takes typed text, writes its value to the method's entry,
 * announces the write and has the rules judge it; refresh() goes the other way and turns the
 * stored amount back into text. Both end in evaluate(), which replaces the outcome that the
 * remaining amount, validity and message are read from, then emits changed(). forSales() ties this
 * to a sales controller, whose payment signal must be ignored while the panel itself is writing.
 */
#include "payment_amount_panel.h"

#include "checkout_amounts.h"

#include "api/models/money.h"
#include "app/core/app_localizations.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/transactions/sales_transaction_controller.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace
{
/// Change is owed when more is paid than is due, and given in cash only.
const QString NonCashAboveRemaining = QStringLiteral(QT_TR_NOOP("non_cash_above_remaining_format"));

// The title falls back to the id. A method without an id counts as non-cash, so it can never give
// change.
PaymentAmountRules::Method ruleMethod(const LocalizedObject &method)
{
    const QString id = method.id.value_or(QString());
    return {.title = method.title.value_or(id), .cash = id == "Cash"_L1, .cents = Cents::of(method.amount)};
}
} // namespace

namespace PaymentAmountRules
{
// Refuses the same texts as evaluate() does, so an amount the rules count as 0 is also stored as
// 0. The ceiling is tested before the conversion to cents.
double paidAmount(const QString &paidText)
{
    const auto paid = Cents::read(paidText);
    return paid && !Money::aboveCeiling(*paid) ? Cents::toAmount(Cents::of(*paid)) : 0;
}

// The checks run in a fixed order and the first that fails names the error: ceiling, unreadable or
// zero, allowed maximum, non-cash excess, then short payment. The remaining amount is set before
// them, so a refused outcome still carries it.
Outcome evaluate(const Input &input)
{
    const auto paid = Cents::read(input.paidText);
    const bool aboveCeiling = paid && Money::aboveCeiling(*paid);
    // A refused text pays nothing: no figure is made of it.
    const qint64 paidCents = paid && !aboveCeiling ? Cents::of(*paid) : 0;
    qint64 othersCents = 0;
    for (const Method &other : input.others) {
        othersCents += other.cents;
    }
    // An amount due of -12.50 is counted as 1250 cents, like 12.50.
    const qint64 dueCents = Cents::of(std::abs(input.amountDue));
    Outcome outcome;
    // With 1000 due, 400 on the others and 700 typed, this is 100: change. With 500 typed it is
    // -100: still missing.
    outcome.remainingCents = othersCents + paidCents - dueCents;
    const auto refuse = [&outcome](QString key, QStringList arguments = {}) {
        outcome.errorKey = std::move(key);
        outcome.errorArguments = std::move(arguments);
        return outcome;
    };
    // This has to come before the next check: the paid cents were set to 0 for such a text, which
    // would otherwise be reported as a plain invalid amount.
    if (aboveCeiling) {
        return refuse(QStringLiteral(QT_TR_NOOP("amount_above_ceiling_format")),
                      {DoubleExtensionHelper::asFixed(Money::Ceiling)});
    }
    // Zero is refused too, even when the other methods already cover the amount due.
    if (!paid || paidCents <= 0) {
        return refuse(QStringLiteral(QT_TR_NOOP("invalid_amount")));
    }
    // The limit itself is accepted; only a cent more is refused.
    if (input.maxAllowedAmount && paidCents > Cents::of(*input.maxAllowedAmount)) {
        return refuse(QStringLiteral(QT_TR_NOOP("invalid_amount")));
    }
    // Change is given in cash only: a method other than cash takes no more, as it is typed, than remains
    // after the others, and whatever was typed where, such methods together never pay more than is due,
    // so any change comes out of the cash handed over. The most named is what remains after the others.
    qint64 nonCashCents = input.selected.cash ? 0 : paidCents;
    for (const Method &other : input.others) {
        nonCashCents += other.cash ? 0 : other.cents;
    }
    const bool overPaid = nonCashCents > dueCents;
    std::optional<Method> over;
    // Due 1000, cash 800 on another method, card 300: typed on the card, the 100 over refuses it.
    // Read back from storage, the same split passes, since the non-cash sum of 300 is within the
    // amount due and the 100 comes out of the cash.
    if (!input.selected.cash && (input.typed ? outcome.remainingCents > 0 : overPaid)) {
        over = input.selected;
        over->cents = paidCents;
    } else if (overPaid) {
        // The selected method is cash: one of the others holds what is over.
        const auto holdsNonCash = [](const Method &method) { return !method.cash && method.cents > 0; };
        // With cash selected, the non-cash sum comes from the others alone. A sum above the amount
        // due needs at least one positive entry, so the search finds one and its result is
        // dereferenced without an end check.
        over = *std::ranges::find_if(input.others, holdsNonCash);
    }
    if (over) {
        // In the example of 800 cash and 300 on the card, the most is 300 - 100 = 200. Had the
        // cash been 1200, 300 - 500 would be negative, so the figure stops at 0.
        const qint64 most = std::max<qint64>(0, over->cents - outcome.remainingCents);
        const QString mostText = CurrencyAmount::text(Cents::toAmount(most), input.currencyTitle).trimmed();
        return refuse(NonCashAboveRemaining, {over->title, mostText});
    }
    if (!input.allowShortAmount && outcome.remainingCents < 0) {
        return refuse(QStringLiteral(QT_TR_NOOP("short_amount")));
    }
    return outcome;
}
} // namespace PaymentAmountRules

// The source's methods, selected and amountDue callbacks are called from here through refresh(),
// so they must be set and usable already. A language change needs only the signal, because
// message() translates each time it is read.
PaymentAmountPanel::PaymentAmountPanel(Source source, Options options, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_options(options)
{
    if (AppLocalizations *localizations = AppLocalizations::instance()) {
        connect(localizations, &AppLocalizations::languageChanged, this, &PaymentAmountPanel::changed);
    }
    refresh();
}

// Cuts the connections while the members their slots use still exist; the QObject base would drop
// them only after those members are destroyed.
PaymentAmountPanel::~PaymentAmountPanel()
{
    for (const auto &connection : std::as_const(m_followed)) {
        disconnect(connection);
    }
}

// The callbacks hold the controller by reference, so it must outlive the panel. The currency title
// and the options are read once here and do not follow later profile changes.
std::unique_ptr<PaymentAmountPanel> PaymentAmountPanel::forSales(SalesTransactionController &controller,
                                                                 QObject *parent)
{
    // Gives null in any state but a loaded one; the callbacks then answer with an empty list and
    // no method instead of failing.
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
        .currencyTitle = controller.session().profileData().currency.title,
        .written = [&controller] { Q_EMIT controller.paymentsChanged(); },
    };
    const POSProfileData &profile = controller.session().profileData();
    const Options options{.allowShortAmount = profile.allowPartialPayment
                              || controller.transactionType() == TransactionType::Returns};
    auto panel = std::make_unique<PaymentAmountPanel>(std::move(source), options, parent);
    PaymentAmountPanel *self = panel.get();
    // A new state brings its own cart and selection object, so the old connections are cut first.
    // Otherwise a replaced state that is still alive could go on refreshing the panel.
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
        // Without this guard the panel's own write would run refresh() in the middle of edit(): a
        // typed "5" would be rewritten as "5.00" under the cashier's hands and no longer count as
        // edited.
        if (!self->m_writing) {
            self->refresh();
        }
    });
    // The signal reports later states only; the current one has to be followed by hand.
    follow();
    return panel;
}

QString PaymentAmountPanel::remainingText() const
{
    return Cents::text(m_outcome.remainingCents);
}

// The sign matters here, unlike in the rules: a negative amount due hides the panel.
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
        // A refused text stores 0, so the amount of an earlier accepted text does not stay behind.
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
        // The flag covers just the notification, whose listeners run before the call returns. The
        // evaluation after it replaces the refresh that was held back.
        m_writing = true;
        m_source.written();
        m_writing = false;
    }
    evaluate();
}

// Drops whatever was typed, and with the edited flag cleared, most refusals show no message.
// Without a selected method the text is that of 0.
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
    // The selected object need not be the one in the list, so it is cleared separately. The
    // notification goes out after all amounts are 0, and without the writing flag, so a panel made
    // by forSales() refreshes from it.
    if (const PaymentMethodPtr selected = m_source.selected()) {
        selected->amount = 0;
    }
    m_source.written();
}

// What was typed is judged once it is typed; the split over the methods whenever it is refused, since the
// method whose amount is too much may not be the one shown.
QString PaymentAmountPanel::message() const
{
    // A field just refreshed to 0 is refused as an invalid amount, so valid() is false, yet
    // nothing is shown until the cashier edits it.
    if (m_outcome.errorKey.isEmpty() || (!m_edited && m_outcome.errorKey != NonCashAboveRemaining)) {
        return {};
    }
    return localizedFormat(m_outcome.errorKey, m_outcome.errorArguments);
}

// The selected method is left out by id because its amount reaches the rules as the paid text; a
// card with 700 would otherwise count as 1400. With none selected, every method is listed.
QList<PaymentAmountRules::Method> PaymentAmountPanel::otherMethods(const PaymentMethodPtr &selected) const
{
    QList<PaymentAmountRules::Method> others;
    for (const PaymentMethodPtr &method : m_source.methods()) {
        if (!selected || method->id != selected->id) {
            others.append(ruleMethod(*method));
        }
    }
    return others;
}

void PaymentAmountPanel::evaluate()
{
    const PaymentMethodPtr selected = m_source.selected();
    // With no method selected, a cash one stands in, so the limit on typed non-cash amounts does
    // not apply to the field. The selected method's own cents are passed along but not used by the
    // rules.
    m_outcome = PaymentAmountRules::evaluate({.paidText = m_paidText,
                                              .selected = selected ? ruleMethod(*selected)
                                                                   : PaymentAmountRules::Method{.cash = true},
                                              .others = otherMethods(selected),
                                              .typed = m_edited,
                                              .amountDue = m_source.amountDue(),
                                              .allowShortAmount = m_options.allowShortAmount,
                                              .maxAllowedAmount = m_options.maxAllowedAmount,
                                              .currencyTitle = m_source.currencyTitle});
    Q_EMIT changed();
}
