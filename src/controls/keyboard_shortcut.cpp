/*
 * Turns key presses into actions by comparing them with a table in which the first match wins.
 * `KeyboardShortcuts` installs itself as an event filter on its target; `eventFilter()` reduces a
 * key event to a `RawKeyEvent`, `handle()` builds the table from the entries, and
 * `matchShortcuts()` runs the matching action, which emits the entry's `activated`.
 */
#include "keyboard_shortcut.h"

namespace
{
// Punctuation and symbols: on many layouts they need Shift ("+" is Shift and "="), and the key already
// names the character typed, so Shift tells nothing more about them.
bool isShiftedSymbol(int key)
{
    // Qt's key codes equal the ASCII codes here: the ranges leave out the space, digits and
    // letters, for which Shift still counts.
    return (key >= 0x21 && key <= 0x2f) || (key >= 0x3a && key <= 0x40) || (key >= 0x5b && key <= 0x60)
        || (key >= 0x7b && key <= 0x7e);
}

// `data` is the address of `m_entries` given in `entries()`, so the cast here and in the next
// three functions must name that list's exact type. Only pointers are kept; clearing deletes no
// entry.
void appendEntry(QQmlListProperty<ShortcutEntry> *list, ShortcutEntry *entry)
{
    static_cast<QList<ShortcutEntry *> *>(list->data)->append(entry);
}

qsizetype entryCount(QQmlListProperty<ShortcutEntry> *list)
{
    return static_cast<QList<ShortcutEntry *> *>(list->data)->size();
}

ShortcutEntry *entryAt(QQmlListProperty<ShortcutEntry> *list, qsizetype index)
{
    return static_cast<QList<ShortcutEntry *> *>(list->data)->at(index);
}

void clearEntries(QQmlListProperty<ShortcutEntry> *list)
{
    static_cast<QList<ShortcutEntry *> *>(list->data)->clear();
}
} // namespace

RawKeyEvent RawKeyEvent::from(const QKeyEvent &event)
{
    return {event.key(), event.modifiers(), event.type() == QEvent::KeyRelease, event.isAutoRepeat()};
}

bool match(const RawKeyEvent &event, const KeyboardShortcut &shortcut)
{
    if (event.release || event.autoRepeat || event.key != shortcut.key) {
        return false;
    }
    if (event.modifiers.testFlag(Qt::KeypadModifier) != shortcut.keypad) {
        return false;
    }
    // For `Qt::Key_Plus` Shift is ignored, but `Qt::Key_S` with `shift` false does not match Shift
    // and S; Alt and Control are compared exactly for both.
    const bool shiftMatches = isShiftedSymbol(shortcut.key) || event.modifiers.testFlag(Qt::ShiftModifier) == shortcut.shift;
    return shiftMatches && event.modifiers.testFlag(Qt::AltModifier) == shortcut.alt
        && event.modifiers.testFlag(Qt::ControlModifier) == shortcut.control;
}

KeyEventResult matchShortcuts(const ShortcutMap &table, const RawKeyEvent &event)
{
    for (const auto &[shortcut, action] : table) {
        if (match(event, shortcut)) {
            action();
            return KeyEventResult::Handled;
        }
    }
    return KeyEventResult::Ignored;
}

void ShortcutEntry::setKey(int key)
{
    if (m_shortcut.key != key) {
        m_shortcut.key = key;
        Q_EMIT changed();
    }
}

void ShortcutEntry::setShift(bool shift)
{
    if (m_shortcut.shift != shift) {
        m_shortcut.shift = shift;
        Q_EMIT changed();
    }
}

void ShortcutEntry::setAlt(bool alt)
{
    if (m_shortcut.alt != alt) {
        m_shortcut.alt = alt;
        Q_EMIT changed();
    }
}

void ShortcutEntry::setControl(bool control)
{
    if (m_shortcut.control != control) {
        m_shortcut.control = control;
        Q_EMIT changed();
    }
}

void ShortcutEntry::setKeypad(bool keypad)
{
    if (m_shortcut.keypad != keypad) {
        m_shortcut.keypad = keypad;
        Q_EMIT changed();
    }
}

KeyboardShortcuts::KeyboardShortcuts(QObject *parent)
    : QObject(parent)
{
}

void KeyboardShortcuts::setTarget(QQuickItem *target)
{
    if (m_target == target) {
        return;
    }
    if (m_target) {
        m_target->removeEventFilter(this);
    }
    m_target = target;
    if (m_target) {
        m_target->installEventFilter(this);
    }
    Q_EMIT targetChanged();
}

QQmlListProperty<ShortcutEntry> KeyboardShortcuts::entries()
{
    return {this, &m_entries, &appendEntry, &entryCount, &entryAt, &clearEntries};
}

// Runs once QML has set the properties, so a `target` given there wins over the parent; a parent
// that is no `QQuickItem` leaves the target null.
void KeyboardShortcuts::componentComplete()
{
    if (!m_target) {
        setTarget(qobject_cast<QQuickItem *>(parent()));
    }
}

bool KeyboardShortcuts::handle(int key, int modifiers, bool release, bool autoRepeat)
{
    if (!m_enabled) {
        return false;
    }
    // Built anew for each event, so a changed or added entry counts from the next key on, and a
    // handler that alters the entries does not disturb the loop over the table.
    ShortcutMap table;
    for (ShortcutEntry *entry : std::as_const(m_entries)) {
        table.emplace_back(entry->shortcut(), [entry = QPointer(entry)] {
            if (entry) {
                Q_EMIT entry->activated();
            }
        });
    }
    return matchShortcuts(table, {key, Qt::KeyboardModifiers(modifiers), release, autoRepeat}) == KeyEventResult::Handled;
}

bool KeyboardShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const RawKeyEvent key = RawKeyEvent::from(*static_cast<QKeyEvent *>(event));
        if (handle(key.key, key.modifiers.toInt(), key.release, key.autoRepeat)) {
            event->accept();
            // True keeps the event from the target itself. Releases never match, so the release of
            // a handled press still gets through.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
