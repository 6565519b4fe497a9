#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

/**
 * @class AutoCompleteModel
 * The type-ahead field's rules over its options' display texts. The view binds `text` to the field, lists
 * `shownOptions` under it with the row `highlightedIndex` marked (arrow keys call `highlightNext` and
 * `highlightPrevious`), and calls `select(row)` on a tap, `submit()` on Enter and `settle()` when the
 * field loses the focus. Each of them reports through `optionChosen(index)`: the chosen option's index in
 * `options`, or −1 for none; the view then puts `text` into the field.
 *
 * Options match when their text contains the typed text, case ignored; an empty text shows them all.
 * Leaving the field settles on the one matching option; where several match, an option whose text equals
 * the typed text (case ignored) still settles ("Pan" beside "Panadol"), otherwise none. An empty field
 * settles on none.
 */
class AutoCompleteModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// @brief The display text of every option, in order.
    Q_PROPERTY(QStringList options READ options WRITE setOptions NOTIFY optionsChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    /// @brief The texts of the options that match, in order.
    Q_PROPERTY(QStringList shownOptions READ shownOptions NOTIFY optionsChanged)
    Q_PROPERTY(int highlightedIndex READ highlightedIndex NOTIFY highlightedIndexChanged)

public:
    explicit AutoCompleteModel(QObject *parent = nullptr);

    [[nodiscard]] QStringList options() const { return m_options; }
    void setOptions(const QStringList &options);
    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString &text);
    [[nodiscard]] QStringList shownOptions() const;
    [[nodiscard]] int highlightedIndex() const { return m_highlightedIndex; }

    /// The indexes in `options` of the options that match a text.
    [[nodiscard]] QList<int> matchingOptions(const QString &text) const;
    /// The option that leaving the field with this text settles on.
    [[nodiscard]] std::optional<int> settledOption(const QString &text) const;

    Q_INVOKABLE void highlightNext();
    Q_INVOKABLE void highlightPrevious();
    /// Takes the shown row's option.
    Q_INVOKABLE void select(int row);
    /// Enter: takes the highlighted option; with no option there nothing changes.
    Q_INVOKABLE void submit();
    /// Focus lost: settles on one option or reports none.
    Q_INVOKABLE void settle();

Q_SIGNALS:
    void optionsChanged();
    void textChanged();
    void highlightedIndexChanged();
    void optionChosen(int index);

private:
    void choose(std::optional<int> option);
    void setHighlightedIndex(int index);

    QStringList m_options;
    QString m_text;
    QList<int> m_shown;
    int m_highlightedIndex = 0;
};
