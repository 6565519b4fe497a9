#pragma once

#include <QBindable>
#include <QList>

/**
 * @class LoaderScope
 * The loading flags of one operation: start() raises a flag, finish() lowers every flag started, in
 * the order they were started (also on failure). The list is kept, so a second finish() lowers them again.
 */
class LoaderScope
{
public:
    void start(QBindable<bool> flag)
    {
        flag.setValue(true);
        m_flags.append(flag);
    }

    void finish()
    {
        for (QBindable<bool> &flag : m_flags) {
            flag.setValue(false);
        }
    }

private:
    QList<QBindable<bool>> m_flags;
};
