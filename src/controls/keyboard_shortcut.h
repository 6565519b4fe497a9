#pragma once

#include <QKeyEvent>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <utility>
#include <vector>

/**
 * @class KeyboardShortcut
 * A logical key with the exact states of Shift, Alt and Control that must be held when it is pressed.
 * Keys of the numeric keypad are keys of their own (`keypad`): the keypad "+" is not the main keyboard's.
 * A symbol that is typed with Shift on some layouts ("+" is Shift and "=" on many) matches whether Shift is
 * held or not, since the key itself already says which character was typed.
 */
struct KeyboardShortcut {
    Q_GADGET
    QML_VALUE_TYPE(keyboardShortcut)
    /// @brief The key, a Qt.Key value; letters by their upper-case key.
    Q_PROPERTY(int key MEMBER key)
    Q_PROPERTY(bool shift MEMBER shift)
    Q_PROPERTY(bool alt MEMBER alt)
    Q_PROPERTY(bool control MEMBER control)
    /// @brief True for a key of the numeric keypad.
    Q_PROPERTY(bool keypad MEMBER keypad)

public:
    int key = 0;
    bool shift = false;
    bool alt = false;
    bool control = false;
    bool keypad = false;

    bool operator==(const KeyboardShortcut &) const = default;
};

/// What a shortcut is matched against: a key event as the window delivered it.
struct RawKeyEvent {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    bool release = false;
    bool autoRepeat = false;

    [[nodiscard]] static RawKeyEvent from(const QKeyEvent &event);
};

/// Whether a key event is handled (not passed on to other handlers) or ignored.
enum class KeyEventResult { Handled, Ignored };

/// An ordered table of shortcuts; the first entry that matches wins.
using ShortcutMap = std::vector<std::pair<KeyboardShortcut, std::function<void()>>>;

/// Only the press of a key that is not an auto-repeat matches, so that a shortcut acts however its keys
/// are let go (a symbol's key released after Shift names another symbol); key, keypad and the three
/// modifier states must be the shortcut's (the meta key plays no part).
[[nodiscard]] bool match(const RawKeyEvent &event, const KeyboardShortcut &shortcut);

/// Runs the action of the first entry that matches the event: Handled; Ignored when none does.
KeyEventResult matchShortcuts(const ShortcutMap &table, const RawKeyEvent &event);

/**
 * @class ShortcutEntry
 * One row of a `KeyboardShortcuts` table in QML; `activated` runs when its key is pressed.
 */
class ShortcutEntry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int key READ key WRITE setKey NOTIFY changed)
    Q_PROPERTY(bool shift READ shift WRITE setShift NOTIFY changed)
    Q_PROPERTY(bool alt READ alt WRITE setAlt NOTIFY changed)
    Q_PROPERTY(bool control READ control WRITE setControl NOTIFY changed)
    Q_PROPERTY(bool keypad READ keypad WRITE setKeypad NOTIFY changed)
    /// @brief The whole shortcut as one value.
    Q_PROPERTY(KeyboardShortcut shortcut READ shortcut NOTIFY changed)

public:
    using QObject::QObject;

    [[nodiscard]] int key() const { return m_shortcut.key; }
    void setKey(int key);
    [[nodiscard]] bool shift() const { return m_shortcut.shift; }
    void setShift(bool shift);
    [[nodiscard]] bool alt() const { return m_shortcut.alt; }
    void setAlt(bool alt);
    [[nodiscard]] bool control() const { return m_shortcut.control; }
    void setControl(bool control);
    [[nodiscard]] bool keypad() const { return m_shortcut.keypad; }
    void setKeypad(bool keypad);
    [[nodiscard]] KeyboardShortcut shortcut() const { return m_shortcut; }

Q_SIGNALS:
    void changed();
    void activated();

private:
    KeyboardShortcut m_shortcut;
};

/**
 * @class KeyboardShortcuts
 * A screen's shortcut table in QML. It watches the key events that reach its target item (by default its
 * parent): those of the target and those that an item inside it left unhandled. The first matching entry
 * runs and the press is accepted; anything else goes on as before.
 *
 *     KeyboardShortcuts {
 *         ShortcutEntry { key: Qt.Key_S; control: true; onActivated: cubit.save() }
 *         ShortcutEntry { key: Qt.Key_Plus; onActivated: cart.increase() }
 *         ShortcutEntry { key: Qt.Key_Plus; keypad: true; onActivated: cart.increase() }
 *     }
 */
class KeyboardShortcuts : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)
    /// @brief While false the table lets every key pass.
    Q_PROPERTY(bool enabled MEMBER m_enabled NOTIFY enabledChanged)
    Q_PROPERTY(QQmlListProperty<ShortcutEntry> entries READ entries)
    Q_CLASSINFO("DefaultProperty", "entries")

public:
    explicit KeyboardShortcuts(QObject *parent = nullptr);

    [[nodiscard]] QQuickItem *target() const { return m_target; }
    void setTarget(QQuickItem *target);
    [[nodiscard]] QQmlListProperty<ShortcutEntry> entries();

    /// Matches one key event against the table: true when an entry ran.
    Q_INVOKABLE bool handle(int key, int modifiers, bool release, bool autoRepeat);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void targetChanged();
    void enabledChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QQuickItem> m_target;
    bool m_enabled = true;
    QList<ShortcutEntry *> m_entries;
};
