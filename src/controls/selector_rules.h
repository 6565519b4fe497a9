#pragma once

#include <QObject>
#include <QtGlobal>
#include <QtQml/qqmlregistration.h>

/**
 * What the selectors do with a key event, press or release: Alt+S puts the focus into the search box,
 * Alt+Shift+S onto the first row; an auto-repeat or a key without Alt is left to others.
 * A selector's QML asks its model's `keyAction` from `Keys.onPressed` and `Keys.onReleased`.
 */
namespace SelectorKeyAction
{
Q_NAMESPACE
QML_ELEMENT

enum Action { None, FocusSearch, FocusFirstRow };
Q_ENUM_NS(Action)

[[nodiscard]] Action of(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);
} // namespace SelectorKeyAction

/// The height of a selector's list area: 0.55 of the screen height in landscape; in portrait the screen
/// height less the status bar, the bottom bar, a fifth of the screen and the on-screen keyboard.
[[nodiscard]] qreal selectorListHeight(bool landscape, qreal screenHeight, qreal statusBarHeight, qreal bottomBarHeight,
                                       qreal keyboardHeight);
