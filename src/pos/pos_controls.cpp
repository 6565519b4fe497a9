/*
 * Decides what the POS input controls accept, which message they show and what they write back.
 * Amounts are read by readAmount, which adds a leading minus to what DecimalText::parse takes, and
 * the error and submit functions build on its result. Typing and pasting are judged beforehand, on
 * the text the edit would produce. The functions are static and keep no state, so a view passes
 * text, selection and rules with each call.
 */
#include "pos_controls.h"

#include "decimal_text.h"

#include "api/models/money.h"
#include "app/core/app_localizations.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace
{
constexpr qsizetype MaximumFieldLength = 500;
/// The longest refused text a refusal quotes whole.
constexpr qsizetype QuotedLength = 12;

QString refusal(const QString &text, int selectionStart, int selectionEnd, const QString &typed, bool allowNegative)
{
    // The two selection ends may come in either order or lie outside the text; sorting and
    // clamping keep left() and mid() in range. With "12.5", a selection from 3 to 1 and "7" typed,
    // start is 1 and end is 3, so the text tested is "175".
    const auto start = std::clamp<qsizetype>(std::min(selectionStart, selectionEnd), 0, text.size());
    const auto end = std::clamp<qsizetype>(std::max(selectionStart, selectionEnd), start, text.size());
    if (DecimalText::isTypable(text.left(start) + typed + text.mid(end), allowNegative)) {
        return {};
    }
    const QString quoted = typed.size() > QuotedLength ? typed.left(QuotedLength) + u'\u2026' : typed;
    return localizedFormat(allowNegative ? QStringLiteral("signed_figure_refused_format")
                                         : QStringLiteral("figure_refused_format"),
                           {quoted});
}
} // namespace

std::optional<double> PosControls::readAmount(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The sign is taken off because parse accepts none: "-5" is read as 5 and negated, while "--5"
    // still leaves "-5" and gives no value.
    const bool negative = trimmed.startsWith(u'-');
    const auto value = DecimalText::parse(negative ? trimmed.mid(1) : trimmed);
    if (!value) {
        return std::nullopt;
    }
    return negative ? -*value : *value;
}

QString PosControls::amountError(const QString &text, bool allowNegative, const QString &validationMessage,
                                 const QString &emptyMessage)
{
    const auto value = readAmount(text);
    // Tested before the sign, so a number beyond the ceiling gets this message whatever
    // `allowNegative` says.
    if (value && Money::aboveCeiling(*value)) {
        return Money::ceilingMessage();
    }
    // "-0" passes even where negatives are not allowed, as minus zero compares equal to 0.
    if (value && (allowNegative || *value >= 0)) {
        return {};
    }
    if (!emptyMessage.isEmpty() && text.trimmed().isEmpty()) {
        return emptyMessage;
    }
    return validationMessage.isEmpty() ? localized(QStringLiteral("invalid_amount")) : validationMessage;
}

QString PosControls::countError(const QString &text, const QString &validationMessage)
{
    // A blank count is valid, unlike a blank amount, so it has to leave before readAmount finds no
    // value in it.
    if (text.trimmed().isEmpty()) {
        return {};
    }
    const auto value = readAmount(text);
    if (value && Money::aboveCeiling(*value)) {
        return Money::countCeilingMessage();
    }
    // Whole is judged by value, not by spelling: "3.0" passes and "3.5" does not.
    if (value && *value >= 0 && std::trunc(*value) == *value) {
        return {};
    }
    return validationMessage.isEmpty() ? localized(QStringLiteral("invalid_count")) : validationMessage;
}

QString PosControls::refusedTyping(const QString &text, int selectionStart, int selectionEnd, const QString &typed,
                                   int modifiers, bool allowNegative)
{
    // What a text field inserts: printable text, never with Control (a chord) or Alt and Meta (the
    // screens' shortcuts).
    constexpr int chords = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const bool printable = std::ranges::all_of(typed, [](QChar c) { return c.isPrint(); });
    // all_of is true for an empty text, so a key that types nothing needs its own test.
    if (typed.isEmpty() || (modifiers & chords) != 0 || !printable) {
        return {};
    }
    return refusal(text, selectionStart, selectionEnd, typed, allowNegative);
}

QString PosControls::refusedPaste(const QString &text, int selectionStart, int selectionEnd, bool allowNegative)
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QString pasted = clipboard ? clipboard->text() : QString();
    return pasted.isEmpty() ? QString() : refusal(text, selectionStart, selectionEnd, pasted, allowNegative);
}

double PosControls::reportedAmount(const QString &text, double nullValue)
{
    return readAmount(text).value_or(nullValue);
}

QString PosControls::submittedAmountText(const QString &text, double nullValue, int decimals)
{
    const double amount = reportedAmount(text, nullValue);
    if (!std::isfinite(amount) || Money::aboveCeiling(amount) || (decimals == 0 && std::trunc(amount) != amount)) {
        return text;
    }
    if (decimals == 0) {
        // A field holding "-0" reads as minus zero, which number() would write with its sign.
        return amount == 0 ? QStringLiteral("0") : QString::number(amount, 'f', 0);
    }
    return DecimalText::fixed(amount);
}

QString PosControls::fieldError(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return localized(QStringLiteral("empty_field"));
    }
    // Counts the UTF-16 units of the trimmed text: 500 pass, 501 do not, and blanks at the ends
    // are free.
    if (trimmed.size() > MaximumFieldLength) {
        return localized(QStringLiteral("max_length_is")) + QString::number(MaximumFieldLength);
    }
    return {};
}

PosControls::SelectorOutcome PosControls::selectorOutcome(const QString &selectedId, bool hasSelection,
                                                          const QStringList &returnedIds)
{
    if (returnedIds.isEmpty()) {
        return KeepSelection;
    }
    // Only the first returned id counts. `hasSelection` is asked as well, so that an id equal to a
    // leftover `selectedId` is still taken when nothing is selected.
    return hasSelection && returnedIds.constFirst() == selectedId ? ClearSelection : TakeChoice;
}

QDateTime PosControls::firstSelectableDate(QDate today)
{
    // startOfDay gives the day's first valid local moment, which is later than midnight where a
    // clock change skips it.
    return QDate(today.year() - 1, 1, 1).startOfDay();
}

QString PosControls::plainNumber(double value)
{
    return DecimalText::plain(value);
}
