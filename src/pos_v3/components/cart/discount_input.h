#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/**
 * @class DiscountInput
 * A discount entered either as an amount or as a percent of a base amount, in two linked fields: typing
 * in one rewrites the other with two decimals. The field the user typed in last holds the discount, at
 * the precision typed; the other only shows it, so finishing a field never re-reads a rounded text and
 * what is applied is what was typed (an amount of 10 on 300 stays 10, not 9.99 through "3.33" %).
 *
 * A cart line caps the discount at its base (100 %); the transaction discount accepts any amount and
 * leaves the limits to its dialog's save. While the base is not above 0 there is nothing to discount:
 * the input takes no edit and shows 0.00 in both fields, so no percent of a zero base is ever computed.
 *
 * A text that does not read as a number (emptied, a second point) turns the discount into 0: both fields
 * show "0.00" and the typed field asks to select its whole text, so the next key replaces it. A figure
 * beyond the ceiling (Money::Ceiling) is refused in words (`refusal`): it stays as typed, the other field
 * is left blank rather than shown overflowed, and the discount stays what it was until a figure is taken.
 */
class DiscountInput : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the line editor or the transaction discount dialog")
    Q_PROPERTY(QString amountText READ amountText NOTIFY textsChanged)
    Q_PROPERTY(QString percentText READ percentText NOTIFY textsChanged)
    /// @brief The fields take input: the owner allows it and the base is above 0.
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    /// @brief Why the typed figure is not taken (one beyond the ceiling); empty otherwise.
    Q_PROPERTY(QString refusal READ refusal NOTIFY textsChanged)

public:
    enum Field { AmountField, PercentField };
    Q_ENUM(Field)

    /// How a percent of a base becomes an amount.
    using PercentRule = double (*)(double percent, double base);

    /// `capAtBase`: a discount above the base becomes the base (the line editor's rule). It starts at 0.
    DiscountInput(double base, bool capAtBase, QObject *parent = nullptr);
    /// The amount a percent gives, by the rule of whoever applies the discount, so that the amount shown
    /// is the one applied (by default percent × base / 100, unrounded).
    void setPercentRule(PercentRule rule);

    [[nodiscard]] QString amountText() const { return m_amountText; }
    [[nodiscard]] QString percentText() const { return m_percentText; }
    [[nodiscard]] QString refusal() const { return m_refusal; }
    [[nodiscard]] bool enabled() const { return m_allowed && m_base > 0; }
    void setAllowed(bool allowed);

    [[nodiscard]] double base() const { return m_base; }
    /// The discount amount as typed, or as the typed percent gives it.
    [[nodiscard]] double amount() const;
    /// The percent as typed, or as the typed amount gives it; 0 while the base is not above 0.
    [[nodiscard]] double percent() const;
    /// A new base keeps the percent: the amount follows it (a larger unit, a batch price).
    void setBase(double base);
    /// Shows a discount given by its amount or by its percent, as an edit would, but reports no change.
    void setAmount(double amount);
    void setPercent(double percent);

    /// The user changed the amount field.
    Q_INVOKABLE void editAmount(const QString &text);
    /// The user changed the percent field.
    Q_INVOKABLE void editPercent(const QString &text);
    /// The field gained the focus: true the first time only, for each field.
    Q_INVOKABLE bool focusFirstTime(Field field);

Q_SIGNALS:
    void textsChanged();
    void enabledChanged();
    /// After every recomputation that an edit caused.
    void changed();
    /// The field's text was replaced and is to be selected whole.
    void selectAllRequested(DiscountInput::Field field);

private:
    enum class Source { Amount, Percent };
    void setValue(Source source, double value);
    void showTexts();
    void resetToZero(Field typed);
    /// A typed figure beyond the ceiling, kept as typed with its refusal; false for any other.
    bool refuseBeyondCeiling(Field typed, const QString &text, double value);

    double m_base;
    bool m_capAtBase;
    PercentRule m_percentRule;
    bool m_allowed = true;
    Source m_source = Source::Amount;
    double m_value;
    QString m_amountText;
    QString m_percentText;
    QString m_refusal;
    bool m_amountFocused = false;
    bool m_percentFocused = false;
};
