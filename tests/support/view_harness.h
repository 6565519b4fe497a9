#pragma once

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QVariantMap>

#include <memory>

/**
 * @class ViewHarness
 * Loads one QML screen offscreen in a real window, finds its items by objectName and drives them.
 * Every QML warning or error (binding errors, type errors, failed loads) is recorded; a test ends
 * with QVERIFY2(harness.warnings().isEmpty(), …) — see VIEW_HARNESS_VERIFY_CLEAN.
 */
class ViewHarness
{
public:
    ViewHarness();
    ~ViewHarness();

    [[nodiscard]] QQmlEngine &engine() { return m_engine; }
    [[nodiscard]] QQuickWindow &window() { return *m_window; }

    /// Loads a screen from a URL (e.g. "qrc:/qt/qml/VexaSell/App/LogHistoryScreen.qml"); null on failure.
    QQuickItem *load(const QUrl &url, const QVariantMap &initialProperties = {});
    /// Loads a QML snippet (for testing one control).
    QQuickItem *loadData(const QByteArray &qml, const QVariantMap &initialProperties = {});

    [[nodiscard]] QQuickItem *root() const { return m_root; }

    /// An item with this objectName anywhere in the window (also in popups and views), a shown one first.
    [[nodiscard]] QQuickItem *find(const QString &objectName) const;
    template<typename T>
    [[nodiscard]] T *find(const QString &objectName) const
    {
        return qobject_cast<T *>(find(objectName));
    }
    /// Every object (also non-visual, like popups) with this objectName.
    [[nodiscard]] QObject *findObject(const QString &objectName) const;

    /// Clicks an item in its centre; false when it is not found or not visible.
    bool click(const QString &objectName);
    bool click(QQuickItem *item);
    /// Focuses a text field, replaces its text by typing.
    bool typeText(const QString &objectName, const QString &text);
    /// Lets pending events, bindings and animations settle.
    void settle(int milliseconds = 50);

    [[nodiscard]] QStringList warnings() const;
    void clearWarnings();
    void recordWarning(const QString &text);

private:
    QQuickItem *adopt(QObject *object);

    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_root = nullptr;
    QStringList m_warnings;
};

#define VIEW_HARNESS_VERIFY_CLEAN(harness)                                                                   \
    QVERIFY2((harness).warnings().isEmpty(), qPrintable((harness).warnings().join(QLatin1Char('\n'))))
