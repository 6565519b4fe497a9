#include "pos_controls.h"

#include "decimal_text.h"

#include "api/models/money.h"
#include "app/core/app_localizations.h"

#include <cmath>

namespace
{
constexpr qsizetype MaximumFieldLength = 500;
} // namespace

std::optional<double> PosControls::readAmount(const QString &text)
{
    const QString trimmed = text.trimmed();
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
    if (value && Money::aboveCeiling(*value)) {
        return Money::ceilingMessage();
    }
    if (value && (allowNegative || *value >= 0)) {
        return {};
    }
    if (!emptyMessage.isEmpty() && text.trimmed().isEmpty()) {
        return emptyMessage;
    }
    return validationMessage.isEmpty() ? localized(QStringLiteral("invalid_amount")) : validationMessage;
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
    return hasSelection && returnedIds.constFirst() == selectedId ? ClearSelection : TakeChoice;
}

QDateTime PosControls::firstSelectableDate(QDate today)
{
    return QDate(today.year() - 1, 1, 1).startOfDay();
}

QString PosControls::plainNumber(double value)
{
    return DecimalText::plain(value);
}
