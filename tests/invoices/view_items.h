#pragma once

// Items of a loaded screen as a user meets them: repeated ones (in repeaters, list views and popups)
// hang in the visual tree only, so they are looked up there.

#include <QQuickItem>
#include <QString>

inline QQuickItem *findShownItem(QQuickItem *parent, const QString &objectName)
{
    for (QQuickItem *child : parent->childItems()) {
        if (child->objectName() == objectName && child->isVisible()) {
            return child;
        }
        if (QQuickItem *found = findShownItem(child, objectName)) {
            return found;
        }
    }
    return nullptr;
}
