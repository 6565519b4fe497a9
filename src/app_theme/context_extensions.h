#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

/// The window's logical size and what screens decide from it; a square window is portrait.
struct ScreenMeasures {
    QSizeF size;

    [[nodiscard]] bool isLandscape() const { return size.width() > size.height(); }
    [[nodiscard]] bool isPortrait() const { return !isLandscape(); }
    [[nodiscard]] bool isPhone() const { return size.width() < 600; }
    [[nodiscard]] bool isSmallTablet() const { return size.width() >= 600 && size.width() < 720; }
    [[nodiscard]] bool isLargeTablet() const { return size.width() >= 720; }
    [[nodiscard]] bool isTablet() const { return isSmallTablet() || isLargeTablet(); }
};

/**
 * @class ContextExtensions
 * The measures of the window an item is shown in, attached to any item and updated live on resize:
 *
 *     Loader { sourceComponent: ContextExtensions.isLandscape ? landscapeLayout : portraitLayout }
 *
 * Sizes are logical pixels (what QML works in). A desktop window has no status or bottom bar, so both
 * insets are 0. An item that is not in a window yet reads a zero size (portrait).
 */
class ContextExtensions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Attached to items: ContextExtensions.isLandscape")
    QML_ATTACHED(ContextExtensions)
    Q_PROPERTY(qreal pixelRatio READ pixelRatio NOTIFY changed)
    Q_PROPERTY(QSizeF size READ size NOTIFY changed)
    Q_PROPERTY(qreal width READ width NOTIFY changed)
    Q_PROPERTY(qreal height READ height NOTIFY changed)
    Q_PROPERTY(qreal statusBarHeight READ statusBarHeight CONSTANT)
    Q_PROPERTY(qreal bottomBarHeight READ bottomBarHeight CONSTANT)
    Q_PROPERTY(bool isLandscape READ isLandscape NOTIFY changed)
    Q_PROPERTY(bool isPortrait READ isPortrait NOTIFY changed)
    /// @brief Narrower than 600.
    Q_PROPERTY(bool isPhone READ isPhone NOTIFY changed)
    /// @brief From 600 to below 720 wide.
    Q_PROPERTY(bool isSmallTablet READ isSmallTablet NOTIFY changed)
    /// @brief 720 wide or more.
    Q_PROPERTY(bool isLargeTablet READ isLargeTablet NOTIFY changed)
    Q_PROPERTY(bool isTablet READ isTablet NOTIFY changed)

public:
    explicit ContextExtensions(QObject *parent);

    static ContextExtensions *qmlAttachedProperties(QObject *object);

    [[nodiscard]] qreal pixelRatio() const;
    [[nodiscard]] QSizeF size() const { return m_measures.size; }
    [[nodiscard]] qreal width() const { return m_measures.size.width(); }
    [[nodiscard]] qreal height() const { return m_measures.size.height(); }
    [[nodiscard]] static qreal statusBarHeight() { return 0; }
    [[nodiscard]] static qreal bottomBarHeight() { return 0; }
    [[nodiscard]] bool isLandscape() const { return m_measures.isLandscape(); }
    [[nodiscard]] bool isPortrait() const { return m_measures.isPortrait(); }
    [[nodiscard]] bool isPhone() const { return m_measures.isPhone(); }
    [[nodiscard]] bool isSmallTablet() const { return m_measures.isSmallTablet(); }
    [[nodiscard]] bool isLargeTablet() const { return m_measures.isLargeTablet(); }
    [[nodiscard]] bool isTablet() const { return m_measures.isTablet(); }

Q_SIGNALS:
    void changed();

private:
    void followWindow(QQuickWindow *window);
    void update();

    QPointer<QQuickWindow> m_window;
    ScreenMeasures m_measures;
};
