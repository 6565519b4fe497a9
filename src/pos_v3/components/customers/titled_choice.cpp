/*
 * Keeps a form row's choices as shared items, so that the selector and the selection refer to the
 * same objects and a change can be told by comparing pointers.
 */
#include "titled_choice.h"

TitledChoice::TitledChoice(QList<TitledItem> choices, std::optional<TitledItem> selected, bool enabled, QObject *parent)
    : QObject(parent)
    , m_enabled(enabled)
{
    for (TitledItem &choice : choices) {
        m_choices.append(std::make_shared<const TitledItem>(std::move(choice)));
    }
    if (selected) {
        // The stored selection may be missing from the choices (a group the profile no longer allows).
        const auto found = std::ranges::find(m_choices, selected->id, [](const TitledItemRef &item) { return item->id; });
        // The pointer from the list is preferred over a copy, because openSelector compares
        // pointers: picking the same item again must not count as a change.
        m_selected = found != m_choices.end() ? *found : std::make_shared<const TitledItem>(*selected);
    } else if (!m_choices.isEmpty()) {
        m_selected = m_choices.constFirst();
    }
}

std::optional<TitledItem> TitledChoice::selected() const
{
    return m_selected ? std::optional(*m_selected) : std::nullopt;
}

GenericSelectorModel *TitledChoice::openSelector(bool landscape)
{
    if (!m_enabled) {
        return nullptr;
    }
    // The old selector is deleted from the event loop, as the view may still be using it during
    // this call.
    if (m_selector) {
        m_selector->deleteLater();
    }
    m_selector = new GenericSelectorModel(false, landscape, {}, this);
    m_selector->setItems(m_choices, m_selected ? QList<TitledItemRef>{m_selected} : QList<TitledItemRef>());
    connect(m_selector, &GenericSelectorModel::chosen, this, [this, selector = m_selector] {
        // The captured QPointer turns null if its selector is gone; an empty selection leaves the
        // current choice in place.
        const QList<TitledItemRef> chosen = selector ? selector->selection() : QList<TitledItemRef>();
        if (!chosen.isEmpty() && chosen.constFirst() != m_selected) {
            m_selected = chosen.constFirst();
            Q_EMIT selectionChanged();
        }
    });
    return m_selector;
}
