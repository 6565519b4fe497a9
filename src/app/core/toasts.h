#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QQmlEngine>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <map>

class QTimer;

/**
 * @class Toasts
 * The notices shown without a dialog and without waiting for the user, drawn by the toast overlay above
 * every screen (so they survive a change of screen), each for 2 seconds:
 * - `showToast(text)`: a short text in a dark rounded label low on the screen;
 * - `top(kind, message, topMargin)`: a banner near the top in the colour of its kind (success, error,
 *   neutral), 120 below the top unless a margin is given; a tap closes it at once;
 * - `showSnackbar(title, message)`: a titled notification at the top, dismissed by a swipe.
 *
 * Made once by main, like AppDialogs; C++ calls `Toasts::instance()`, QML the `Toasts` singleton. The
 * overlay lists the shown notices (this model; a new notice of a form replaces the one of that form still
 * shown, so that notices never pile up in one place) and reports a dismissal with `dismiss(id)`. A notice
 * that goes is first marked `leaving` for the 256 ms of its closing animation, then removed.
 */
class Toasts : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Form { TextToast, Banner, Snackbar };
    Q_ENUM(Form)
    /// The kinds of banner.
    enum AppBotToastEnum { Success, Error, Neutral };
    Q_ENUM(AppBotToastEnum)

    enum Role { NoticeIdRole = Qt::UserRole + 1, FormRole, KindRole, TitleRole, MessageRole, TopMarginRole, ColorRole,
                IconRole, LeavingRole };

    static constexpr int DefaultTopMargin = 120;

    /// No default argument: QML must take the instance from create() (see AppLocalizations).
    explicit Toasts(QObject *parent);
    ~Toasts() override;

    static Toasts *instance();
    static Toasts *create(QQmlEngine *, QJSEngine *);

    static constexpr std::chrono::milliseconds AnimationDuration{256};

    /// How long a notice stays (2 seconds; tests shorten it).
    void setShownFor(std::chrono::milliseconds duration) { m_shownFor = duration; }

    Q_INVOKABLE void showToast(const QString &text);
    /// A banner; a negative top margin means the default, 120.
    Q_INVOKABLE void top(AppBotToastEnum kind, const QString &message, int topMargin = -1);
    Q_INVOKABLE void showSnackbar(const QString &title, const QString &message);
    /// Closes a notice (its time is up, a tap on a banner, a swipe on a notification).
    Q_INVOKABLE void dismiss(int noticeId);

    /// "AppBotToastEnum." and the kind's name.
    [[nodiscard]] static QString kindText(AppBotToastEnum kind);
    [[nodiscard]] static QColor kindColor(AppBotToastEnum kind);
    [[nodiscard]] static QUrl kindIcon(AppBotToastEnum kind);
    /// The banner's start and end margins: 40 % of the width each in a landscape window, else 60.
    Q_INVOKABLE [[nodiscard]] static qreal bannerSideMargin(qreal windowWidth, qreal windowHeight);
    /// The top of a notice meant to stand at `notice` in an area `areaHeight` high, where it leaves the
    /// control that takes the keys (`control`) uncovered: where meant when it covers none of it, else just
    /// above or below the control, whichever lies nearer and inside the area; where meant when neither does.
    Q_INVOKABLE [[nodiscard]] static qreal clearOf(const QRectF &notice, const QRectF &control, qreal areaHeight);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    struct Notice {
        int id = 0;
        Form form = TextToast;
        AppBotToastEnum kind = Neutral;
        QString title;
        QString message;
        int topMargin = DefaultTopMargin;
        bool leaving = false;
    };

    void show(Notice notice);
    void remove(int id);

    QList<Notice> m_notices;
    std::map<int, QTimer *> m_timers;
    std::chrono::milliseconds m_shownFor{2000};
    int m_nextId = 1;
};
