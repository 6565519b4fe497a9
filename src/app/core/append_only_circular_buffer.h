/*
 * Stores items in a vector that grows up to the capacity and is then overwritten in a circle. The
 * write position names the slot the next append fills; once the ring is full, that slot also holds
 * the oldest item. Indexing and the iterators translate from age order to slots through it, so
 * callers never see the wrap. A capacity must be set before the first append.
 */
#pragma once

#include <QString>

#include <stdexcept>
#include <vector>

/**
 * @class AppendOnlyCircularBuffer
 * A ring of fixed capacity that keeps the newest items: once full, each append overwrites the oldest.
 * Indexes and iteration run from the oldest held item to the newest.
 */
template<typename T>
class AppendOnlyCircularBuffer
{
public:
    /// Fails when the index is below 0 or not below the number of held items.
    class IndexError : public std::out_of_range
    {
    public:
        IndexError()
            : std::out_of_range("index out of range")
        {
        }
        [[nodiscard]] static QString argumentName() { return QStringLiteral("index"); }
    };

    AppendOnlyCircularBuffer() = default;
    explicit AppendOnlyCircularBuffer(int maxSize) { setMaxSize(maxSize); }

    /// The capacity is written once; a second write fails with an error naming "maxSize".
    void setMaxSize(int maxSize)
    {
        // Zero stands for "not set yet", which is why a capacity of zero is refused below; a
        // refused value leaves the capacity open to be set again.
        if (m_maxSize != 0) {
            throw std::logic_error("maxSize can only be set once");
        }
        if (maxSize <= 0) {
            throw std::invalid_argument("maxSize must be positive");
        }
        m_maxSize = maxSize;
        m_items.reserve(static_cast<size_t>(maxSize));
    }

    [[nodiscard]] int maxSize() const { return m_maxSize; }
    [[nodiscard]] int length() const { return static_cast<int>(m_items.size()); }
    [[nodiscard]] bool isEmpty() const { return m_items.empty(); }
    [[nodiscard]] int writePosition() const { return m_writePosition; }

    void append(T item)
    {
        if (m_maxSize == 0) {
            throw std::logic_error("maxSize is not set");
        }
        // While the ring fills, the write position equals the length and the item is added at the
        // end; once full, it replaces the oldest.
        if (m_writePosition < length() || length() == m_maxSize) {
            m_items[static_cast<size_t>(m_writePosition)] = std::move(item);
        } else {
            m_items.push_back(std::move(item));
        }
        if (++m_writePosition == m_maxSize) {
            m_writePosition = 0;
        }
    }

    [[nodiscard]] const T &operator[](int index) const
    {
        if (index < 0 || index >= length()) {
            throw IndexError();
        }
        // With capacity 3, appending a, b, c, d puts d in slot 0 and leaves the write position at
        // 1, so index 0 reads slot (0 + 1) % 3 = 1, which is b.
        const int position = isFull() ? (index + m_writePosition) % m_maxSize : index;
        return m_items[static_cast<size_t>(position)];
    }

    class const_iterator
    {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = const T &;
        using pointer = const T *;
        using iterator_category = std::forward_iterator_tag;

        const_iterator() = default;
        const_iterator(const AppendOnlyCircularBuffer *buffer, int index)
            : m_buffer(buffer)
            , m_index(index)
        {
        }
        // Goes through the checked operator[], so dereferencing end() throws IndexError. An append
        // to a full ring shifts which item an existing iterator refers to.
        reference operator*() const { return (*m_buffer)[m_index]; }
        pointer operator->() const { return &(*m_buffer)[m_index]; }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int)
        {
            auto copy = *this;
            ++m_index;
            return copy;
        }
        bool operator==(const const_iterator &other) const = default;

    private:
        const AppendOnlyCircularBuffer *m_buffer = nullptr;
        int m_index = 0;
    };

    [[nodiscard]] const_iterator begin() const { return {this, 0}; }
    [[nodiscard]] const_iterator end() const { return {this, length()}; }

private:
    // Also true while no capacity is set, but operator[] has thrown by then, so its modulo never
    // divides by zero.
    [[nodiscard]] bool isFull() const { return length() == m_maxSize; }

    int m_maxSize = 0;
    int m_writePosition = 0;
    std::vector<T> m_items;
};
