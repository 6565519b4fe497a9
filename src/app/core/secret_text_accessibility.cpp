/*
 * Gives secret text inputs an accessible interface whose value and text ranges are built from a
 * mask. The factory judges an item each time Qt asks it for an interface; an input that is not
 * secret yet is left to Qt Quick and judged once more from the event loop. SecretTextAccessible
 * holds no copy of the field's state: it reads the item's properties by name on each call.
 * Offsets, cursor and selection are those of the real field, so the mask must have exactly as many
 * characters as the field.
 */
#include "secret_text_accessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace
{
/// The Accessible attached object of an item (its "name", "description", "ignored"), if QML made one.
const QObject *accessibleAttached(const QQuickItem *item)
{
    for (const QObject *child : item->children()) {
        // The class is private to Qt Quick, so it is matched by its name instead of a cast.
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0) {
            return child;
        }
    }
    return nullptr;
}

/// The accessible items under an item, as Qt Quick lists them: items without an interface are looked
/// through.
void accessibleChildren(const QQuickItem *item, QList<QQuickItem *> *children)
{
    for (QQuickItem *child : item->childItems()) {
        // The descent stops at a child with an interface, since whatever lies below belongs to
        // that child. A button inside a plain, interface-less item is thus listed as if it stood
        // directly under the field.
        if (QAccessible::queryAccessibleInterface(child)) {
            children->append(child);
        } else {
            accessibleChildren(child, children);
        }
    }
}

// Adapter between one text input and Qt's accessibility, valid only while the item lives and is in
// a window. The text and action sides are separate base classes, which Qt reaches through
// interface_cast().
class SecretTextAccessible : public QAccessibleObject, public QAccessibleTextInterface, public QAccessibleActionInterface
{
public:
    explicit SecretTextAccessible(QQuickItem *item)
        : QAccessibleObject(item)
    {
    }

    // The cast holds because the constructor accepts nothing but a QQuickItem.
    QQuickItem *item() const { return static_cast<QQuickItem *>(object()); }

    // The base check must come first: once the item is destroyed, item() is null and cannot be
    // asked for its window.
    bool isValid() const override { return QAccessibleObject::isValid() && item()->window(); }
    QWindow *window() const override { return item()->window(); }

    QAccessibleInterface *parent() const override
    {
        // The climb stops below the window's content item, so a field with no accessible ancestor
        // in between reports the window itself as its parent.
        const QQuickItem *top = item()->window() ? item()->window()->contentItem() : nullptr;
        for (QQuickItem *up = item()->parentItem(); up && up != top; up = up->parentItem()) {
            if (QAccessibleInterface *found = QAccessible::queryAccessibleInterface(up)) {
                return found;
            }
        }
        return QAccessible::queryAccessibleInterface(item()->window());
    }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QQuickItem *> items = children();
        // The list is rebuilt on each call, so an index holds only as long as the item tree stays
        // the same.
        return index >= 0 && index < items.size() ? QAccessible::queryAccessibleInterface(items.at(index)) : nullptr;
    }
    int childCount() const override { return int(children().size()); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // An object that is no item casts to null, which the list never contains, so the answer is
        // -1 for it too.
        return child ? int(children().indexOf(qobject_cast<QQuickItem *>(child->object()))) : -1;
    }
    QAccessibleInterface *focusChild() const override
    {
        for (QQuickItem *child : children()) {
            if (child->hasActiveFocus()) {
                return QAccessible::queryAccessibleInterface(child);
            }
        }
        return nullptr;
    }

    QString text(QAccessible::Text kind) const override
    {
        const QObject *attached = accessibleAttached(item());
        switch (kind) {
        case QAccessible::Name: {
            // Qt Quick reads no name of a password field back; its hint then names it.
            const QString name = attached ? attached->property("name").toString() : QString();
            return name.isEmpty() ? item()->property("placeholderText").toString() : name;
        }
        case QAccessible::Description:
            return attached ? attached->property("description").toString() : QString();
        case QAccessible::Value:
            return mask();
        default:
            return {};
        }
    }

    QRect rect() const override { return screenRect(QRectF(0, 0, item()->width(), item()->height())); }

    QAccessible::Role role() const override { return QAccessible::EditableText; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        // Set whatever the echo mode, so a field that currently shows its password is still
        // announced as a password field.
        state.passwordEdit = true;
        state.editable = !item()->property("readOnly").toBool();
        state.readOnly = !state.editable;
        state.selectableText = true;
        state.focusable = item()->activeFocusOnTab();
        state.focused = item()->hasActiveFocus();
        state.disabled = !item()->isEnabled();
        state.invisible = !item()->isVisible();
        state.offscreen = state.invisible;
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface) {
            // Each base has its own address inside the object, so the pointer must be converted to
            // the requested base before it becomes void; returning plain "this" would hand out the
            // wrong address.
            return static_cast<QAccessibleTextInterface *>(this);
        }
        if (type == QAccessible::ActionInterface) {
            return static_cast<QAccessibleActionInterface *>(this);
        }
        return nullptr;
    }

    // Text: only the mask, one dot per character.
    void selection(int index, int *start, int *end) const override
    {
        *start = 0;
        *end = 0;
        // A text input has at most one selection, so any other index leaves the empty range 0 to
        // 0.
        if (index == 0 && selectionCount() == 1) {
            *start = item()->property("selectionStart").toInt();
            *end = item()->property("selectionEnd").toInt();
        }
    }
    int selectionCount() const override
    {
        // Equal ends mean a bare cursor: 3 to 3 counts as no selection, 3 to 5 as one.
        return item()->property("selectionStart").toInt() != item()->property("selectionEnd").toInt() ? 1 : 0;
    }
    // Replaces the present selection, as the field can hold only one.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { QMetaObject::invokeMethod(item(), "deselect"); }
    void setSelection(int, int start, int end) override { QMetaObject::invokeMethod(item(), "select", Q_ARG(int, start), Q_ARG(int, end)); }
    int cursorPosition() const override { return item()->property("cursorPosition").toInt(); }
    void setCursorPosition(int position) override { item()->setProperty("cursorPosition", position); }
    QString text(int start, int end) const override
    {
        const QString all = mask();
        const qsizetype from = std::clamp<qsizetype>(start, 0, all.size());
        // A negative end means up to the last character. For a mask of five, (-2, 9) becomes 0 to
        // 5, and (3, 1) becomes 3 to 3, which is empty; clamping the end to at least the start
        // keeps the length from going negative.
        const qsizetype to = end < 0 ? all.size() : std::clamp<qsizetype>(end, from, all.size());
        return all.sliced(from, to - from);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override
    {
        // Only single characters have a neighbour; for larger units the whole mask is one piece
        // with nothing before it.
        if (boundary == QAccessible::CharBoundary && offset > 0) {
            return textAtOffset(offset - 1, boundary, start, end);
        }
        *start = *end = 0;
        return {};
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override
    {
        // With five characters, offset 3 gives the character at 4, while offset 4 gives an empty
        // text and the range 5 to 5.
        if (boundary == QAccessible::CharBoundary && offset + 1 < characterCount()) {
            return textAtOffset(offset + 1, boundary, start, end);
        }
        *start = *end = characterCount();
        return {};
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override
    {
        // The mask has no words or lines: everything but a single character is the whole of it.
        const int count = characterCount();
        // With five characters, offset 2 gives the range 2 to 3, and offset 5 gives 5 to 5, an
        // empty text.
        if (boundary == QAccessible::CharBoundary) {
            *start = std::clamp(offset, 0, count);
            *end = std::min(*start + 1, count);
        } else {
            *start = 0;
            *end = count;
        }
        return text(*start, *end);
    }
    int characterCount() const override { return item()->property("length").toInt(); }
    QRect characterRect(int offset) const override
    {
        QRectF rectangle;
        // Invoked by name, like the other calls on the field; if the call fails, the rectangle
        // stays empty.
        QMetaObject::invokeMethod(item(), "positionToRectangle", Q_RETURN_ARG(QRectF, rectangle), Q_ARG(int, offset));
        return screenRect(rectangle);
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        if (!item()->window()) {
            return -1;
        }
        // Goes from screen to window to item coordinates, the reverse of screenRect(). Without a
        // window the first step is impossible, hence the -1 above.
        const QPointF local = item()->mapFromScene(item()->window()->mapFromGlobal(point));
        int position = -1;
        QMetaObject::invokeMethod(item(), "positionAt", Q_RETURN_ARG(int, position), Q_ARG(qreal, local.x()),
                                  Q_ARG(qreal, local.y()));
        return position;
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *start, int *end) const override
    {
        *start = offset;
        *end = offset;
        return {};
    }

    // Actions: focus, as Qt Quick offers on text fields.
    QStringList actionNames() const override { return {QAccessibleActionInterface::setFocusAction()}; }
    void doAction(const QString &name) override
    {
        if (name == QAccessibleActionInterface::setFocusAction()) {
            item()->forceActiveFocus(Qt::OtherFocusReason);
        }
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QList<QQuickItem *> children() const
    {
        QList<QQuickItem *> items;
        accessibleChildren(item(), &items);
        return items;
    }

    /// A rectangle of the item on the screen (in the scene while the item has no window yet: an empty
    /// rectangle would tell the accessibility bus that the field has no extent at all).
    QRect screenRect(const QRectF &local) const
    {
        const QRectF scene = item()->mapRectToScene(local);
        const QPoint origin = item()->window() ? item()->window()->mapToGlobal(scene.topLeft().toPoint())
                                               : scene.topLeft().toPoint();
        return QRect(origin, scene.size().toSize());
    }

    QString mask() const
    {
        const QString character = item()->property("passwordCharacter").toString();
        // One UTF-16 unit is repeated so that the mask length equals characterCount(): length 4
        // with "*" gives "****". An empty password character would make the mask empty, so a
        // bullet replaces it.
        return (character.isEmpty() ? u"\u2022"_s : character.left(1)).repeated(characterCount());
    }
};

QAccessibleInterface *secretTextFactory(const QString &, QObject *object)
{
    // Tests the whole inheritance chain, so controls derived from the text input match as well,
    // and the cast below relies on it.
    if (!object || !object->inherits("QQuickTextInput")) {
        return nullptr;
    }
    auto *item = static_cast<QQuickItem *>(object);
    if (isSecretTextInput(item)) {
        // Qt's accessibility cache takes ownership of the new interface and deletes it.
        return new SecretTextAccessible(item);
    }
    // Qt Quick announces a field as soon as QML gives it an Accessible property, possibly before its
    // echo mode and hints are set. Its own interface serves the field meanwhile; should the field turn
    // out to be secret, that interface is dropped, and the next question comes back here.
    QTimer::singleShot(0, item, [item] {
        // The item is also the timer's context object, so this does not run after the item is
        // destroyed and the captured pointer is valid here.
        if (!isSecretTextInput(item)) {
            return;
        }
        QAccessibleInterface *current = QAccessible::queryAccessibleInterface(item);
        // The query above may itself have come back to this factory and made the masked interface
        // already; that one is kept.
        if (current && !dynamic_cast<SecretTextAccessible *>(current)) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
        }
    });
    return nullptr;
}
} // namespace

// Any one of the three marks is enough. A field with a sensitive or hidden hint therefore stays
// secret when its echo mode is switched to normal to show the password.
bool isSecretTextInput(const QObject *object)
{
    if (!object || !object->inherits("QQuickTextInput")) {
        return false;
    }
    const auto hints = Qt::InputMethodHints(object->property("inputMethodHints").toInt());
    return hints.testFlag(Qt::ImhSensitiveData) || hints.testFlag(Qt::ImhHiddenText)
        || object->property("echoMode").toInt() != 0;
}

// Interfaces made earlier stay in Qt's cache, so a field queried before this call keeps the one it
// has.
void installSecretTextAccessibility()
{
    // Qt Quick's factory answers only for the class name "QQuickItem"; this one answers for the text
    // input classes below it, which are asked first.
    QAccessible::installFactory(&secretTextFactory);
}
