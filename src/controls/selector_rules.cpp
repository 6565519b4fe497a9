/*
 * Decides the selectors' shortcut action and list height from the arguments alone.
 */
#include "selector_rules.h"

SelectorKeyAction::Action SelectorKeyAction::of(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    if (!modifiers.testFlag(Qt::AltModifier) || autoRepeat || key != Qt::Key_S) {
        return None;
    }
    return modifiers.testFlag(Qt::ShiftModifier) ? FocusFirstRow : FocusSearch;
}

qreal selectorListHeight(bool landscape, qreal screenHeight, qreal statusBarHeight, qreal bottomBarHeight,
                         qreal keyboardHeight)
{
    if (landscape) {
        return screenHeight * 0.55;
    }
    // A 1000 high screen with bars of 40 and 60 and a 300 keyboard leaves 1000 - 40 - 60 - 200 -
    // 300 = 400.
    return screenHeight - statusBarHeight - bottomBarHeight - screenHeight / 5 - keyboardHeight;
}
