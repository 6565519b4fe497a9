#pragma once

#include <QList>

#include <algorithm>
#include <optional>
#include <type_traits>
#include <utility>

/// The results of f for each element, in order.
template<typename Sequence, typename F>
[[nodiscard]] auto mapL(const Sequence &elements, F f)
{
    QList<std::decay_t<std::invoke_result_t<F &, const typename Sequence::value_type &>>> result;
    result.reserve(elements.size());
    for (const auto &element : elements) {
        result.append(f(element));
    }
    return result;
}

/// The concatenation, in order, of the lists f returns; an element for which f returns nothing adds nothing.
template<typename Sequence, typename F>
[[nodiscard]] auto mapManyL(const Sequence &elements, F f)
{
    using Returned = std::decay_t<std::invoke_result_t<F &, const typename Sequence::value_type &>>;
    typename Returned::value_type result;
    for (const auto &element : elements) {
        if (auto part = f(element)) {
            result.append(std::move(*part));
        }
    }
    return result;
}

/// Each key with the values of the elements that have it: keys in the order of their first appearance,
/// values in element order.
template<typename Sequence, typename KeyOf, typename ValueOf>
[[nodiscard]] auto aggregate(const Sequence &elements, KeyOf keyOf, ValueOf valueOf)
{
    using Element = typename Sequence::value_type;
    using Key = std::decay_t<std::invoke_result_t<KeyOf &, const Element &>>;
    using Value = std::decay_t<std::invoke_result_t<ValueOf &, const Element &>>;
    QList<std::pair<Key, QList<Value>>> groups;
    for (const auto &element : elements) {
        Key key = keyOf(element);
        auto group = std::find_if(groups.begin(), groups.end(), [&key](const auto &each) { return each.first == key; });
        if (group == groups.end()) {
            groups.append(std::pair<Key, QList<Value>>(std::move(key), QList<Value>()));
            group = std::prev(groups.end());
        }
        group->second.append(valueOf(element));
    }
    return groups;
}

/// A new list with the elements in reverse order.
template<typename T>
[[nodiscard]] QList<T> reversedL(const QList<T> &elements)
{
    return QList<T>(elements.crbegin(), elements.crend());
}
