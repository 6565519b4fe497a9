/*
 * Shows QML in a real window, drives it with simulated clicks and keys, and gathers the problems
 * that turn up. A load compiles and creates the object, then hands it to adopt, which replaces the
 * previous root, fits it to the window and lets events run. Problems end in one list: the engine's
 * warnings signal and a process-wide message handler both feed it, and failed loads add their
 * errors directly. Items are looked up by objectName at the time of each click or typing, which
 * return false when no shown item matches.
 */
#include "view_harness.h"

#include "app/core/qml_setup.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QTest>

#include "vexa_qml_plugins.h"

using namespace Qt::StringLiterals;

namespace
{
// The newest harness gets the warnings; the handler is installed once, so harnesses may overlap.
QList<ViewHarness *> s_harnesses;
QtMessageHandler s_previousHandler = nullptr;
bool s_handlerInstalled = false;

// QML reports some problems only through the message handler (console.warn, binding loops).
void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Debug and info messages, such as those of console.log, are not counted as problems. The list
    // can be empty here because the handler stays installed after the last harness is gone.
    if (!s_harnesses.isEmpty() && type != QtDebugMsg && type != QtInfoMsg) {
        const QByteArray category(context.category ? context.category : "");
        if (category.startsWith("qml") || category.startsWith("js") || category.startsWith("qt.qml")) {
            s_harnesses.constLast()->recordWarning(message);
        }
    }
    if (s_previousHandler) {
        s_previousHandler(type, context, message);
    }
}
} // namespace

ViewHarness::ViewHarness()
    : m_window(std::make_unique<QQuickWindow>())
{
    configureQmlEngine(m_engine);
    m_engine.setOutputWarningsToStandardError(true);
    QObject::connect(&m_engine, &QQmlEngine::warnings, [this](const QList<QQmlError> &errors) {
        for (const auto &error : errors) {
            recordWarning(error.toString());
        }
    });
    m_window->resize(1280, 800);
    m_window->show();
    s_harnesses.append(this);
    // Installing twice would make s_previousHandler point at recordMessage itself, which would
    // then call itself without end.
    if (!s_handlerInstalled) {
        s_previousHandler = qInstallMessageHandler(recordMessage);
        s_handlerInstalled = true;
    }
}

ViewHarness::~ViewHarness()
{
    // Leaving the list first keeps messages raised during the teardown away from this harness. The
    // root has no QObject parent to delete it, and it must go before the window and engine it
    // lives in.
    s_harnesses.removeOne(this);
    delete m_root;
}

// Takes ownership of the object. One that is not an Item is deleted and the earlier root stays;
// otherwise the earlier root is deleted, so pointers kept from a previous load dangle. The size is
// set once and does not follow a later resize of the window.
QQuickItem *ViewHarness::adopt(QObject *object)
{
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        m_warnings << u"The loaded root is not an Item"_s;
        delete object;
        return nullptr;
    }
    delete m_root;
    m_root = item;
    item->setParentItem(m_window->contentItem());
    item->setSize(m_window->size());
    settle();
    return item;
}

QQuickItem *ViewHarness::load(const QUrl &url, const QVariantMap &initialProperties)
{
    QQmlComponent component(&m_engine, url);
    // Qt 6.4 crashes when a component that failed to compile is asked for its object.
    QObject *object = component.isError() ? nullptr : component.createWithInitialProperties(initialProperties);
    if (!object) {
        for (const auto &error : component.errors()) {
            // Printed too: a test that only checks the load's result would otherwise not say why.
            qWarning().noquote() << error.toString();
            // Added by hand, since qWarning logs under the category "default", which recordMessage
            // passes over.
            m_warnings << error.toString();
        }
        return nullptr;
    }
    return adopt(object);
}

QQuickItem *ViewHarness::loadData(const QByteArray &qml, const QVariantMap &initialProperties)
{
    QQmlComponent component(&m_engine);
    // Relative imports in the snippet resolve against this URL, and its errors are reported under
    // it.
    component.setData(qml, QUrl(u"qrc:/test/Snippet.qml"_s));
    // Qt 6.4 crashes when a component that failed to compile is asked for its object.
    QObject *object = component.isError() ? nullptr : component.createWithInitialProperties(initialProperties);
    if (!object) {
        for (const auto &error : component.errors()) {
            // Printed too: a test that only checks the load's result would otherwise not say why.
            qWarning().noquote() << error.toString();
            m_warnings << error.toString();
        }
        return nullptr;
    }
    return adopt(object);
}

QObject *ViewHarness::findObject(const QString &objectName) const
{
    // findChild looks only below an object, so the root's own name is compared first. The root is
    // a visual child of the content item but not its QObject child, so the last search alone would
    // miss it.
    if (m_root) {
        if (m_root->objectName() == objectName) {
            return m_root;
        }
        if (auto *found = m_root->findChild<QObject *>(objectName)) {
            return found;
        }
    }
    return m_window->contentItem()->findChild<QObject *>(objectName);
}

QQuickItem *ViewHarness::find(const QString &objectName) const
{
    // The item tree, which also holds what views and popups made (delegates have no QObject parent).
    QQuickItem *hidden = nullptr;
    QList<QQuickItem *> items{m_window->contentItem()};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (item->objectName() == objectName) {
            // The walk is breadth first. A shown match ends it at once, while the first hidden one
            // is kept in case no shown one follows.
            if (item->isVisible()) {
                return item;
            }
            hidden = hidden ? hidden : item;
        }
        items.append(item->childItems());
    }
    if (hidden) {
        return hidden;
    }
    const auto children = m_window->contentItem()->findChildren<QQuickItem *>(objectName);
    return children.isEmpty() ? qobject_cast<QQuickItem *>(findObject(objectName)) : children.constFirst();
}

bool ViewHarness::click(const QString &objectName)
{
    return click(find(objectName));
}

bool ViewHarness::click(QQuickItem *item)
{
    if (!item || !item->isVisible() || !item->isEnabled()) {
        return false;
    }
    // An item of 80 x 30 at (100, 40) in the scene is clicked at (140, 55). True then means only
    // that the click was sent: an item lying on top may take it.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(static_cast<QWindow *>(m_window.get()), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    settle();
    return true;
}

bool ViewHarness::typeText(const QString &objectName, const QString &text)
{
    QQuickItem *item = find(objectName);
    if (!item || !item->isVisible()) {
        return false;
    }
    item->forceActiveFocus();
    item->setProperty("text", QString());
    for (const QChar c : text) {
        // The character travels as the event's text with an unknown key code, so this does not
        // trigger handlers for Return or shortcuts.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(m_window.get(), &press);
        QCoreApplication::sendEvent(m_window.get(), &release);
    }
    settle();
    return true;
}

void ViewHarness::settle(int milliseconds)
{
    QTest::qWait(milliseconds);
}

QStringList ViewHarness::warnings() const
{
    return m_warnings;
}

void ViewHarness::recordWarning(const QString &text)
{
    m_warnings << text;
}

void ViewHarness::clearWarnings()
{
    m_warnings.clear();
}
