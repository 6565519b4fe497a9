/*
 * Delays search requests while the user types, keeping the raw box text apart from the field's
 * own, possibly trimmed, text. An edit updates both and restarts the timer; a timeout, a submit or
 * a clear ends in the same reporting step, which stops the timer before it emits. Once the user
 * has edited or cleared the field, initial texts are ignored.
 */
#include "listing_search_field.h"

ListingSearchField::ListingSearchField(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(DefaultDelay);
    connect(&m_timer, &QTimer::timeout, this, [this] { report(reported()); });
}

void ListingSearchField::setInitialText(const QString &text)
{
    // A binding to the listing's search text must not rewrite what the user is typing.
    if (m_edited) {
        return;
    }
    setBoxText(text);
    setText(text);
}

void ListingSearchField::setTrim(bool trim)
{
    if (trim != m_trim) {
        m_trim = trim;
        Q_EMIT trimChanged();
    }
}

void ListingSearchField::setDelay(int milliseconds)
{
    if (milliseconds != m_timer.interval()) {
        m_timer.setInterval(milliseconds);
        Q_EMIT delayChanged();
    }
}

void ListingSearchField::edit(const QString &text)
{
    m_edited = true;
    setBoxText(text);
    setText(reported());
    // Starting a running timer restarts it: with the 800 ms delay, keys at 0 and 500 ms give one
    // report, at 1300 ms.
    m_timer.start();
}

void ListingSearchField::submit()
{
    report(reported());
}

void ListingSearchField::clear()
{
    // Clearing counts as an edit; otherwise the bound initial text could fill the box again.
    m_edited = true;
    setBoxText({});
    setText({});
    report({});
}

QString ListingSearchField::reported() const
{
    return m_trim ? m_boxText.trimmed() : m_boxText;
}

void ListingSearchField::setText(const QString &text)
{
    // With trim on, replacing "a" by blanks makes the text empty and so empties the box. Blanks
    // typed while the text is already empty return here and stay in the box.
    if (text == m_text) {
        return;
    }
    m_text = text;
    Q_EMIT textChanged();
    if (m_text.isEmpty()) {
        setBoxText({});
    }
}

void ListingSearchField::setBoxText(const QString &text)
{
    if (text != m_boxText) {
        m_boxText = text;
        Q_EMIT boxTextChanged();
    }
}

void ListingSearchField::report(const QString &text)
{
    m_timer.stop();
    Q_EMIT searchRequested(text);
}
