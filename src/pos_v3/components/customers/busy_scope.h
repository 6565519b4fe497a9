#pragma once

#include <functional>

/**
 * @class BusyScope
 * Raises an operation's busy flag for the life of the scope and lowers it on every way out, an exception
 * included. The setter is called again at the end, so it must check that its owner still exists.
 */
class BusyScope
{
public:
    explicit BusyScope(std::function<void(bool)> set)
        : m_set(std::move(set))
    {
        m_set(true);
    }
    ~BusyScope() { m_set(false); }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    std::function<void(bool)> m_set;
};
