#pragma once

#include <QObject>

/**
 * @class ObservableDouble
 * One amount that several holders share and views observe (a customer's unpaid total).
 */
class ObservableDouble : public QObject
{
    Q_OBJECT
    /// @brief The current amount.
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)

public:
    explicit ObservableDouble(double value = 0, QObject *parent = nullptr)
        : QObject(parent)
        , m_value(value)
    {
    }

    [[nodiscard]] double value() const { return m_value; }
    void setValue(double value)
    {
        if (value == m_value) {
            return;
        }
        m_value = value;
        Q_EMIT valueChanged(value);
    }

Q_SIGNALS:
    void valueChanged(double value);

private:
    double m_value;
};

/**
 * @class ObservableBool
 * One flag that several holders share and views observe (an offer's selection).
 */
class ObservableBool : public QObject
{
    Q_OBJECT
    /// @brief The current flag.
    Q_PROPERTY(bool value READ value WRITE setValue NOTIFY valueChanged)

public:
    explicit ObservableBool(bool value = false, QObject *parent = nullptr)
        : QObject(parent)
        , m_value(value)
    {
    }

    [[nodiscard]] bool value() const { return m_value; }
    void setValue(bool value)
    {
        if (value == m_value) {
            return;
        }
        m_value = value;
        Q_EMIT valueChanged(value);
    }

Q_SIGNALS:
    void valueChanged(bool value);

private:
    bool m_value;
};
