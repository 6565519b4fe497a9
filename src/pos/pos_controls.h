#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

/**
 * @class PosControls
 * The rules of the small input controls of the POS screens, for their views: the titled amount field
 * (`POSAmountWidget`), the titled text field, the titled selector and the date chooser's range.
 */
class PosControls : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// What a titled selector does with the chooser's answer.
    enum SelectorOutcome {
        /// Closed, or nothing returned: the selection stays and nobody is told.
        KeepSelection,
        /// The selected item was chosen again: the selection is cleared.
        ClearSelection,
        /// Another item was chosen: it becomes the selection.
        TakeChoice,
    };
    Q_ENUM(SelectorOutcome)

    using QObject::QObject;

    /// The amount a field's text reads as (trimmed, an optional minus sign, digits and one point; Arabic
    /// digits and "٫" as well).
    [[nodiscard]] static std::optional<double> readAmount(const QString &text);
    /// The amount field's message: `validationMessage` (or "invalid_amount") for a text that is not a
    /// number, or a negative one where negatives are not allowed; `emptyMessage`, when given, for a blank
    /// one; the ceiling's message for a number beyond it (Money::Ceiling); empty when valid.
    Q_INVOKABLE [[nodiscard]] static QString amountError(const QString &text, bool allowNegative,
                                                         const QString &validationMessage = {},
                                                         const QString &emptyMessage = {});
    /// A count field's message: `validationMessage` (or "invalid_count") for a text that is not a whole
    /// number of 0 or more, the count ceiling's message beyond it (Money::countCeilingMessage); empty when
    /// valid or blank.
    Q_INVOKABLE [[nodiscard]] static QString countError(const QString &text, const QString &validationMessage = {});
    /// Why a number field does not take a key: with it, the field's text (its selection replaced by
    /// `typed`) would no longer be digits with at most one point, after a minus sign where `allowNegative`.
    /// Empty for a key it takes and for a key that types nothing into a field (a chord with Control, Alt or
    /// Meta; Return, Tab, Backspace and the other control keys).
    Q_INVOKABLE [[nodiscard]] static QString refusedTyping(const QString &text, int selectionStart, int selectionEnd,
                                                           const QString &typed, int modifiers, bool allowNegative);
    /// As refusedTyping, for the clipboard's text pasted over the selection.
    Q_INVOKABLE [[nodiscard]] static QString refusedPaste(const QString &text, int selectionStart, int selectionEnd,
                                                          bool allowNegative);
    /// What the amount field reports for its text: the amount read, or `nullValue`.
    Q_INVOKABLE [[nodiscard]] static double reportedAmount(const QString &text, double nullValue = 0);
    /// The text a submitted amount field is rewritten to: the reported amount with `decimals` decimals (2,
    /// or 0 for a field of whole numbers). The text stays as it is, with its message, when that amount is
    /// no number to write (a `nullValue` of minus infinity), lies beyond the ceiling, or is not whole in a
    /// field of whole numbers.
    Q_INVOKABLE [[nodiscard]] static QString submittedAmountText(const QString &text, double nullValue = 0,
                                                                 int decimals = 2);
    /// The titled text field's message: "empty_field" when blank, "max_length_is" and 500 when longer.
    Q_INVOKABLE [[nodiscard]] static QString fieldError(const QString &text);
    /// A quantity in plain number form: 4 shows as "4.0", 2.5 as "2.5".
    Q_INVOKABLE [[nodiscard]] static QString plainNumber(double value);
    Q_INVOKABLE [[nodiscard]] static SelectorOutcome selectorOutcome(const QString &selectedId, bool hasSelection,
                                                                     const QStringList &returnedIds);
    /// The date chooser reaches back to 1 January of the year before `today`, and not past `today`: that
    /// first day's start in local time (a bare date would reach QML as midnight UTC).
    Q_INVOKABLE [[nodiscard]] static QDateTime firstSelectableDate(QDate today = QDate::currentDate());
};
