/*
 * Filters options by the typed text and reports the user's choice. The matches are kept as indexes
 * into the full list, so a shown row can be traced back to its option. Tap, Enter and focus loss
 * all end in choose, which updates the text before it emits optionChosen.
 */
#include "auto_complete_model.h"

#include "app_theme/string_extensions.h"

AutoCompleteModel::AutoCompleteModel(QObject *parent)
    : QObject(parent)
{
}

void AutoCompleteModel::setOptions(const QStringList &options)
{
    if (options == m_options) {
        return;
    }
    m_options = options;
    // The old indexes refer to the previous list, so they are rebuilt before any signal lets a
    // listener read shownOptions.
    m_shown = matchingOptions(m_text);
    setHighlightedIndex(0);
    Q_EMIT optionsChanged();
}

void AutoCompleteModel::setText(const QString &text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    m_shown = matchingOptions(m_text);
    setHighlightedIndex(0);
    Q_EMIT textChanged();
    Q_EMIT optionsChanged();
}

QStringList AutoCompleteModel::shownOptions() const
{
    QStringList texts;
    for (int index : m_shown) {
        texts.append(m_options.at(index));
    }
    return texts;
}

QList<int> AutoCompleteModel::matchingOptions(const QString &text) const
{
    QList<int> matching;
    for (int index = 0; index < m_options.size(); ++index) {
        if (text.isEmpty() || StringExtensions::containsIgnoreCase(m_options.at(index), text)) {
            matching.append(index);
        }
    }
    return matching;
}

std::optional<int> AutoCompleteModel::settledOption(const QString &text) const
{
    // Nothing typed chooses nothing, even where one option is all there is.
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const QList<int> matching = matchingOptions(text);
    if (matching.size() == 1) {
        return matching.front();
    }
    // An exact match must be unique: with "Pan" and "pan" both listed, typing "PAN" settles on
    // none.
    std::optional<int> exact;
    for (int index : matching) {
        if (StringExtensions::equalsIgnoreCase(m_options.at(index), text)) {
            if (exact) {
                return std::nullopt;
            }
            exact = index;
        }
    }
    return exact;
}

void AutoCompleteModel::highlightNext()
{
    if (!m_shown.isEmpty()) {
        setHighlightedIndex(int((m_highlightedIndex + 1) % m_shown.size()));
    }
}

void AutoCompleteModel::highlightPrevious()
{
    if (!m_shown.isEmpty()) {
        // Adding the size first keeps the sum from going negative: from row 0 of 3, (0 + 3 - 1) %
        // 3 gives 2, the last row.
        setHighlightedIndex(int((m_highlightedIndex + m_shown.size() - 1) % m_shown.size()));
    }
}

void AutoCompleteModel::select(int row)
{
    if (row >= 0 && row < m_shown.size()) {
        choose(m_shown.at(row));
    }
}

void AutoCompleteModel::submit()
{
    // With nothing shown, the highlight 0 fails select's range check, so no signal is sent.
    select(m_highlightedIndex);
}

void AutoCompleteModel::settle()
{
    choose(settledOption(m_text));
}

void AutoCompleteModel::choose(std::optional<int> option)
{
    if (option) {
        // setText filters again and resets the highlight; the option is held by value, so
        // rebuilding m_shown does not affect it.
        setText(m_options.at(*option));
    }
    // With no option the typed text stays and -1 is reported.
    Q_EMIT optionChosen(option.value_or(-1));
}

void AutoCompleteModel::setHighlightedIndex(int index)
{
    if (index != m_highlightedIndex) {
        m_highlightedIndex = index;
        Q_EMIT highlightedIndexChanged();
    }
}
