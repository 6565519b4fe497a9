#pragma once

#include <any>
#include <memory>
#include <typeindex>
#include <unordered_map>

/**
 * @class InstanceLocator
 * The shared instance registry: one instance per type, replaced as a whole by putOver.
 */
class InstanceLocator
{
public:
    /// The process-wide registry.
    [[nodiscard]] static InstanceLocator &instance();

    /// Removes whatever instance of S is registered and registers this one; returns it.
    template<typename S>
    std::shared_ptr<S> putOver(std::shared_ptr<S> instance)
    {
        m_instances.erase(typeid(S));
        m_instances.emplace(typeid(S), instance);
        return instance;
    }

    /// The registered instance of S, or null.
    template<typename S>
    [[nodiscard]] std::shared_ptr<S> find() const
    {
        const auto found = m_instances.find(typeid(S));
        return found == m_instances.end() ? nullptr : std::any_cast<std::shared_ptr<S>>(found->second);
    }

    /// Removes the instance of S, if one is registered, when it is this one.
    template<typename S>
    void remove(const std::shared_ptr<S> &instance)
    {
        if (find<S>() == instance) {
            m_instances.erase(typeid(S));
        }
    }

private:
    std::unordered_map<std::type_index, std::any> m_instances;
};
