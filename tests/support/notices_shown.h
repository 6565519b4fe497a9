#pragma once

#include "app/core/toasts.h"

#include <QStringList>

/**
 * The message of every notice shown while it lives, read as the notice shows: a notice leaves the list
 * once its time is up, which a slow run can reach before the test looks.
 */
class NoticesShown
{
public:
    explicit NoticesShown(Toasts &toasts = *Toasts::instance())
    {
        QObject::connect(&toasts, &QAbstractItemModel::rowsInserted, &m_context,
                         [this, &toasts](const QModelIndex &, int first, int last) {
                             for (int row = first; row <= last; ++row) {
                                 m_messages.append(toasts.index(row).data(Toasts::MessageRole).toString());
                             }
                         });
    }

    [[nodiscard]] const QStringList &messages() const { return m_messages; }

private:
    QStringList m_messages;
    QObject m_context; // goes first, and the recording with it
};
