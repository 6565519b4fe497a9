#pragma once

#include <QObject>

/**
 * @class CallCancellation
 * Lets the owner of a long run (the master-data load) stop the calls it started: cancel() aborts every
 * request that carries it, at once, also in the middle of an answer. Cancelling is for good.
 */
class CallCancellation : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void cancel();
    [[nodiscard]] bool isCancelled() const { return m_cancelled; }

Q_SIGNALS:
    /// Emitted once, by the first cancel().
    void cancelled();

private:
    bool m_cancelled = false;
};
