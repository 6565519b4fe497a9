/*
 * Keeps one discount as a single value plus the side it was given on, and derives the other side
 * on demand. The owner's setters store a value and rewrite both texts. An edit, while the input is
 * enabled, goes through parsing, the ceiling and the cap, and ends in changed(). The signals go
 * out once the state is set, so a slot that reads the amount, the percent or the refusal gets the
 * new one.
 */
#include "discount_input.h"

#include "pos/decimal_text.h"

#include "api/models/money.h"

#include <algorithm>

namespace
{
double shareOf(double percent, double base)
{
    return percent * base / 100;
}
} // namespace

DiscountInput::DiscountInput(double base, bool capAtBase, QObject *parent)
    : QObject(parent)
    , m_base(base)
    , m_capAtBase(capAtBase)
    , m_percentRule(shareOf)
    , m_value(0)
{
    showTexts();
}

void DiscountInput::setPercentRule(PercentRule rule)
{
    m_percentRule = rule;
    showTexts();
}

void DiscountInput::setAllowed(bool allowed)
{
    if (allowed == m_allowed) {
        return;
    }
    // enabled() depends on the base too, so the signal follows the combined result: allowing input
    // on a base of 0 stays silent.
    const bool before = enabled();
    m_allowed = allowed;
    if (before != enabled()) {
        Q_EMIT enabledChanged();
    }
}

double DiscountInput::amount() const
{
    // Written as a negation so that a NaN base also counts as nothing to discount.
    if (!(m_base > 0)) {
        return 0;
    }
    return m_source == Source::Amount ? m_value : m_percentRule(m_value, m_base);
}

double DiscountInput::percent() const
{
    if (!(m_base > 0)) {
        return 0;
    }
    return m_source == Source::Percent ? m_value : m_value / m_base * 100;
}

void DiscountInput::setBase(double base)
{
    if (base == m_base) {
        return;
    }
    const bool before = enabled();
    // Read before m_base changes, because percent() divides by it: an amount of 10 on 200 is 5 %,
    // so a new base of 300 makes it 15. While the old base is not above 0 this reads 0, and the
    // new base starts without a discount.
    const double kept = percent();
    m_base = base;
    setValue(Source::Percent, kept);
    showTexts();
    if (before != enabled()) {
        Q_EMIT enabledChanged();
    }
}

void DiscountInput::setAmount(double amount)
{
    setValue(Source::Amount, amount);
    showTexts();
}

void DiscountInput::setPercent(double percent)
{
    setValue(Source::Percent, percent);
    showTexts();
}

void DiscountInput::setValue(Source source, double value)
{
    m_source = source;
    m_value = value;
}

void DiscountInput::showTexts()
{
    // Rewriting both texts removes the refused figure from its field, so its refusal goes with it.
    m_refusal.clear();
    // A negative discount that came with a line is kept as it is, but a field never shows below zero.
    m_amountText = DecimalText::fixed(std::max(0.0, amount()));
    m_percentText = DecimalText::fixed(std::max(0.0, percent()));
    Q_EMIT textsChanged();
}

void DiscountInput::resetToZero(Field typed)
{
    setValue(typed == AmountField ? Source::Amount : Source::Percent, 0);
    showTexts();
    // Sent after the texts are replaced, so that the selection covers the new "0.00".
    Q_EMIT selectAllRequested(typed);
}

bool DiscountInput::refuseBeyondCeiling(Field typed, const QString &text, double value)
{
    if (!Money::aboveCeiling(value)) {
        return false;
    }
    // The stored source and value are left alone here, so amount() and percent() still give the
    // last discount taken.
    m_refusal = Money::ceilingMessage();
    m_amountText = typed == AmountField ? text : QString();
    m_percentText = typed == PercentField ? text : QString();
    Q_EMIT textsChanged();
    Q_EMIT changed();
    return true;
}

void DiscountInput::editAmount(const QString &text)
{
    if (!enabled()) {
        return;
    }
    const auto typed = DecimalText::parse(text);
    // The ceiling is tested before the cap: a figure beyond it is refused even where the cap would
    // have lowered it to the base.
    if (typed && refuseBeyondCeiling(AmountField, text, *typed)) {
        return;
    }
    if (!typed) {
        resetToZero(AmountField);
        Q_EMIT changed();
        return;
    }
    // With the cap, 500 typed on a base of 300 stores 300 and shows "300.00" and "100.00".
    if (m_capAtBase && *typed > m_base) {
        setValue(Source::Amount, m_base);
        showTexts();
        Q_EMIT selectAllRequested(AmountField);
    } else {
        // The typed text stays as it is: rewriting it would move the cursor under the user's fingers.
        setValue(Source::Amount, *typed);
        m_refusal.clear();
        m_amountText = text;
        m_percentText = DecimalText::fixed(percent());
        Q_EMIT textsChanged();
    }
    Q_EMIT changed();
}

void DiscountInput::editPercent(const QString &text)
{
    if (!enabled()) {
        return;
    }
    const auto typed = DecimalText::parse(text);
    if (typed && refuseBeyondCeiling(PercentField, text, *typed)) {
        return;
    }
    if (!typed) {
        resetToZero(PercentField);
        Q_EMIT changed();
        return;
    }
    if (m_capAtBase && *typed > 100) {
        setValue(Source::Percent, 100);
        showTexts();
        Q_EMIT selectAllRequested(PercentField);
    } else {
        // With the default rule, 3.3 on a base of 300 puts "9.90" in the amount field beside the
        // untouched "3.3".
        setValue(Source::Percent, *typed);
        m_refusal.clear();
        m_percentText = text;
        m_amountText = DecimalText::fixed(amount());
        Q_EMIT textsChanged();
    }
    Q_EMIT changed();
}

bool DiscountInput::focusFirstTime(Field field)
{
    // A reference, so that the assignment below marks the field's own flag; nothing resets it.
    bool &focused = field == AmountField ? m_amountFocused : m_percentFocused;
    if (focused) {
        return false;
    }
    focused = true;
    return true;
}
