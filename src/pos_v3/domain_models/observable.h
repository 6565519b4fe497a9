#pragma once

#include <QObject>

#include <utility>

/**
 * @class ObservableBase
 * The change signal of Observable<T>, which as a template cannot declare signals itself.
 */
class ObservableBase : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();
};

/**
 * @class Observable
 * One value that several holders share (through a shared pointer) and views observe: setting an equal
 * value tells nobody.
 */
template<typename T>
class Observable : public ObservableBase
{
public:
    explicit Observable(T value = T())
        : m_value(std::move(value))
    {
    }

    [[nodiscard]] const T &value() const { return m_value; }
    void setValue(T value)
    {
        if (value == m_value) {
            return;
        }
        m_value = std::move(value);
        Q_EMIT changed();
    }

private:
    T m_value;
};
