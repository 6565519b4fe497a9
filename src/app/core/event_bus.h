#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

class EventBus;

/**
 * @class EventSubscription
 * One subscription to the event bus; it ends when cancelled or destroyed (move it to keep it).
 */
class EventSubscription
{
public:
    EventSubscription() = default;
    EventSubscription(EventSubscription &&other) noexcept;
    EventSubscription &operator=(EventSubscription &&other) noexcept;
    EventSubscription(const EventSubscription &) = delete;
    EventSubscription &operator=(const EventSubscription &) = delete;
    ~EventSubscription();

    void cancel();

private:
    friend class EventBus;
    EventSubscription(std::weak_ptr<EventBus *> bus, std::type_index type, quint64 id);

    std::weak_ptr<EventBus *> m_bus;
    std::type_index m_type = typeid(void);
    quint64 m_id = 0;
};

/**
 * @class EventBus
 * The application's publish-and-subscribe channel for typed events (values whose names end in Event).
 * A fired event reaches every current subscriber of its type, in the order they subscribed.
 */
class EventBus
{
public:
    EventBus();
    ~EventBus();
    EventBus(const EventBus &) = delete;
    EventBus &operator=(const EventBus &) = delete;

    template<typename Event>
    void fire(const Event &event)
    {
        deliver(typeid(Event), &event);
    }

    /// The events of this type fired from now on, until the subscription ends.
    template<typename Event>
    [[nodiscard]] EventSubscription subscribe(std::function<void(const Event &)> handler)
    {
        return add(typeid(Event), [handler = std::move(handler)](const void *event) {
            handler(*static_cast<const Event *>(event));
        });
    }

private:
    friend class EventSubscription;
    struct Subscriber {
        quint64 id;
        std::function<void(const void *)> deliver;
    };

    void deliver(std::type_index type, const void *event);
    EventSubscription add(std::type_index type, std::function<void(const void *)> deliver);
    void remove(std::type_index type, quint64 id);

    std::unordered_map<std::type_index, std::vector<Subscriber>> m_subscribers;
    quint64 m_nextId = 1;
    std::shared_ptr<EventBus *> m_self;
};

/// The one application event bus, made on first use.
[[nodiscard]] EventBus &eventBus();
