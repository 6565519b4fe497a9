/*
 * Holds one text per unit and checks it on demand. wholeCount() decides for the error shown, for
 * valid() and for the sum, so the three agree on what a count is. After construction
 * setCountText() is the only writer: it changes one row and reports validity only when it flips.
 * counts() then turns the texts into a total through the units' conversion factors.
 */
#include "line_units_model.h"

#include "api/models/money.h"
#include "app/core/app_localizations.h"

#include <QRegularExpression>

#include <algorithm>

LineUnitsModel::LineUnitsModel(QList<ItemUnitOfMeasurement> units, const QMap<QString, int> &counts, QObject *parent)
    : QAbstractListModel(parent)
{
    // Sorted once, before the rows are made, so a row number keeps meaning the same unit; units
    // with equal factors keep the order they came in.
    std::ranges::stable_sort(units, std::ranges::greater{}, &ItemUnitOfMeasurement::conversionFactor);
    for (auto &unit : units) {
        // A stored 0 shows as "0", whereas a unit without an entry gets an empty field.
        const QString text = counts.contains(unit.unitOfMeasurement) ? QString::number(counts.value(unit.unitOfMeasurement))
                                                                      : QString();
        m_rows.append({std::move(unit), text});
    }
}

int LineUnitsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant LineUnitsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case UnitNameRole:
        return row.unit.unitOfMeasurement;
    case CountTextRole:
        return row.text;
    case ErrorRole:
        if (row.text.isEmpty() || wholeCount(row.text)) {
            return QString();
        }
        // Read as a double because the digits may be too many for an int: such a count gets the
        // ceiling's message, while "abc" reads as 0 and gets the other one.
        return Money::aboveCeiling(row.text.toDouble()) ? Money::countCeilingMessage()
                                                        : localized(QStringLiteral("invalid_count"));
    default:
        return {};
    }
}

QHash<int, QByteArray> LineUnitsModel::roleNames() const
{
    return {{UnitNameRole, "unitName"}, {CountTextRole, "countText"}, {ErrorRole, "error"}};
}

std::optional<int> LineUnitsModel::wholeCount(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    if (!digits.match(text).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const int count = text.toInt(&ok);
    // toInt() fails on overflow, so a number too large for an int gives no count either.
    return ok && !Money::aboveCeiling(count) ? std::optional(count) : std::nullopt;
}

bool LineUnitsModel::valid() const
{
    return std::ranges::all_of(m_rows, [](const Row &row) { return row.text.isEmpty() || wholeCount(row.text); });
}

void LineUnitsModel::setCountText(int row, const QString &text)
{
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).text == text) {
        return;
    }
    // Taken before the text is replaced, to compare with the state after it.
    const bool wasValid = valid();
    m_rows[row].text = text;
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, {CountTextRole, ErrorRole});
    if (wasValid != valid()) {
        Q_EMIT validChanged();
    }
}

std::optional<LineUnitsModel::Counts> LineUnitsModel::counts() const
{
    if (!valid()) {
        return std::nullopt;
    }
    Counts result;
    double total = 0;
    for (const Row &row : m_rows) {
        // The dereference relies on the valid() check above, which lets through only empty texts
        // and whole counts.
        const int count = row.text.isEmpty() ? 0 : *wholeCount(row.text);
        result.perUnit.insert(row.unit.unitOfMeasurement, count);
        // 2 at a factor of 10 and 3 at a factor of 1 add up to 23.
        total += count * row.unit.conversionFactor;
    }
    result.total = DoubleExtensionHelper::toPrecision(total);
    return result;
}
