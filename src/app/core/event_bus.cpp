/*
 * Delivers typed events synchronously to the subscribers listed under their type. Each
 * subscription is a token holding the type and an id, with which cancel removes the entry again.
 * Tokens reach the bus through a weak pointer to m_self, so one that outlives the bus cancels
 * without touching it.
 */
#include "event_bus.h"

#include <algorithm>

EventSubscription::EventSubscription(std::weak_ptr<EventBus *> bus, std::type_index type, quint64 id)
    : m_bus(std::move(bus))
    , m_type(type)
    , m_id(id)
{
}

// Id 0 marks a token without a subscription; leaving it in the source keeps the source's
// destructor from ending the moved one.
EventSubscription::EventSubscription(EventSubscription &&other) noexcept
    : m_bus(std::move(other.m_bus))
    , m_type(other.m_type)
    , m_id(std::exchange(other.m_id, 0))
{
}

EventSubscription &EventSubscription::operator=(EventSubscription &&other) noexcept
{
    if (this != &other) {
        // The subscription held so far ends before the other one is taken over.
        cancel();
        m_bus = std::move(other.m_bus);
        m_type = other.m_type;
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

EventSubscription::~EventSubscription()
{
    cancel();
}

void EventSubscription::cancel()
{
    if (m_id == 0) {
        return;
    }
    if (const auto bus = m_bus.lock()) {
        (*bus)->remove(m_type, m_id);
    }
    m_id = 0;
}

EventBus::EventBus()
    : m_self(std::make_shared<EventBus *>(this))
{
}

EventBus::~EventBus() = default;

void EventBus::deliver(std::type_index type, const void *event)
{
    const auto found = m_subscribers.find(type);
    if (found == m_subscribers.end()) {
        return;
    }
    // A subscriber may subscribe or cancel while the event is delivered: deliver to those present at
    // the start that are still subscribed.
    std::vector<quint64> ids;
    for (const Subscriber &subscriber : found->second) {
        ids.push_back(subscriber.id);
    }
    for (const quint64 id : ids) {
        // Looked up afresh for each id, since a handler may have changed the list: with ids 1, 2
        // and 3, if 1 cancels 2, only 3 follows.
        const auto &current = m_subscribers[type];
        const auto subscriber = std::find_if(current.begin(), current.end(), [id](const Subscriber &each) {
            return each.id == id;
        });
        if (subscriber != current.end()) {
            // Called through a copy, because a handler that cancels itself destroys the stored
            // function while it runs.
            const auto deliverTo = subscriber->deliver;
            deliverTo(event);
        }
    }
}

EventSubscription EventBus::add(std::type_index type, std::function<void(const void *)> deliver)
{
    const quint64 id = m_nextId++;
    m_subscribers[type].push_back(Subscriber{id, std::move(deliver)});
    return EventSubscription(m_self, type, id);
}

void EventBus::remove(std::type_index type, quint64 id)
{
    auto &subscribers = m_subscribers[type];
    std::erase_if(subscribers, [id](const Subscriber &each) { return each.id == id; });
}

EventBus &eventBus()
{
    static EventBus bus;
    return bus;
}
