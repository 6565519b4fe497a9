#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

/**
 * @class ScrollKeys
 * Scrolls a Flickable (a ListView, a ScrollView's view) by the keys that reach it unhandled: Up and Down
 * by a line, Page Up and Page Down by most of a page. A view that has the focus itself (a list walked
 * by its arrows) keeps its arrows; a view with nothing to scroll lets every key pass. The keys are those
 * that reach `target`, the view unless given (a form that keeps the focus itself, round its view).
 *
 *     ScrollView { id: scroll; ScrollKeys { view: scroll.contentItem } }
 */
class ScrollKeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)

public:
    /// How far Up and Down move, in pixels.
    static constexpr qreal LineStep = 40;

    /// What a view sees: where it stands and how much there is.
    struct Extent {
        qreal contentY = 0;
        qreal originY = 0;
        qreal contentHeight = 0;
        qreal height = 0;
    };

    explicit ScrollKeys(QObject *parent = nullptr);

    [[nodiscard]] QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    [[nodiscard]] QQuickItem *target() const { return m_target; }
    void setTarget(QQuickItem *target);

    /// The view's new top for the key, within its bounds; none when the key does not scroll it (another
    /// key, a modifier held, nothing to scroll).
    [[nodiscard]] static std::optional<qreal> scrolledTo(int key, Qt::KeyboardModifiers modifiers, const Extent &extent);

Q_SIGNALS:
    void viewChanged();
    void targetChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Listens to the target, or to the view without one.
    void listen(QQuickItem *from, QQuickItem *to);
    [[nodiscard]] QQuickItem *heard() const { return m_target ? m_target.data() : m_view.data(); }

    QPointer<QQuickItem> m_view;
    QPointer<QQuickItem> m_target;
};
