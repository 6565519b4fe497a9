/*
 * Runs each notice through its life as a row of a list model, driven by one timer per notice. The
 * public entry points fill in a Notice for show(), which retires the shown notice of the same
 * form, appends the row and starts the timer. dismiss() marks the row as leaving and points the
 * same timer at remove(), which drops both row and timer. Rows shift when earlier ones go, so
 * timers and callers name a notice by id, not by row.
 */
#include "toasts.h"

#include <QJSEngine>
#include <QMetaEnum>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{
Toasts *s_instance = nullptr;
}

Toasts::Toasts(QObject *parent)
    : QAbstractListModel(parent)
{
    // The first object made becomes the instance; a later one leaves the pointer alone, and its
    // destructor does too.
    if (!s_instance) {
        s_instance = this;
    }
}

Toasts::~Toasts()
{
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

Toasts *Toasts::instance()
{
    return s_instance;
}

Toasts *Toasts::create(QQmlEngine *, QJSEngine *)
{
    // Without C++ ownership the QML engine would delete the object it gets here. Nothing is made
    // here, so the instance must exist before QML first asks for it.
    QJSEngine::setObjectOwnership(s_instance, QJSEngine::CppOwnership);
    return s_instance;
}

void Toasts::showToast(const QString &text)
{
    show({.form = TextToast, .message = text});
}

void Toasts::top(AppBotToastEnum kind, const QString &message, int topMargin)
{
    show({.form = Banner, .kind = kind, .message = message, .topMargin = topMargin < 0 ? DefaultTopMargin : topMargin});
}

void Toasts::showSnackbar(const QString &title, const QString &message)
{
    show({.form = Snackbar, .title = title, .message = message});
}

void Toasts::show(Notice notice)
{
    // One match is enough, since every earlier show() already retired its predecessor of that
    // form. dismiss() only flags the row, so the old notice and the new one share the list until
    // the closing animation ends.
    for (const Notice &shown : std::as_const(m_notices)) {
        if (shown.form == notice.form && !shown.leaving) {
            dismiss(shown.id);
            break;
        }
    }
    notice.id = m_nextId++;
    const int row = int(m_notices.size());
    beginInsertRows({}, row, row);
    m_notices.append(notice);
    endInsertRows();

    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, id = notice.id] { dismiss(id); });
    timer->start(m_shownFor);
    m_timers[notice.id] = timer;
}

void Toasts::dismiss(int noticeId)
{
    const auto notice = std::ranges::find(m_notices, noticeId, &Notice::id);
    // A tap and the timeout may both ask for the same notice; the second request must not restart
    // the closing animation.
    if (notice == m_notices.end() || notice->leaving) {
        return;
    }
    notice->leaving = true;
    const QModelIndex index = this->index(int(notice - m_notices.begin()));
    Q_EMIT dataChanged(index, index, {LeavingRole});
    QTimer *timer = m_timers.at(noticeId);
    // The timer now has to lead to remove() instead of dismiss(). Restarting it drops the time
    // left: a banner tapped after 500 ms is gone at about 756 ms, not at 2000.
    disconnect(timer, &QTimer::timeout, this, nullptr);
    connect(timer, &QTimer::timeout, this, [this, noticeId] { remove(noticeId); });
    timer->start(AnimationDuration);
}

void Toasts::remove(int id)
{
    const auto notice = std::ranges::find(m_notices, id, &Notice::id);
    if (notice != m_notices.end()) {
        const int row = int(notice - m_notices.begin());
        beginRemoveRows({}, row, row);
        m_notices.removeAt(row);
        endRemoveRows();
    }
    if (const auto timer = m_timers.find(id); timer != m_timers.end()) {
        // This runs inside the timer's own timeout signal, so deleting it directly would destroy
        // the sender while it is still emitting.
        timer->second->deleteLater();
        m_timers.erase(timer);
    }
}

QString Toasts::kindText(AppBotToastEnum kind)
{
    return u"AppBotToastEnum."_s + QString::fromLatin1(QMetaEnum::fromType<AppBotToastEnum>().valueToKey(kind));
}

QColor Toasts::kindColor(AppBotToastEnum kind)
{
    switch (kind) {
    case Success:
        return QColor(0xFF48A53A);
    case Error:
        return QColor(0xFFF31717);
    case Neutral:
        break;
    }
    return QColor(0xFF9E9E9E);
}

QUrl Toasts::kindIcon(AppBotToastEnum kind)
{
    // Neutral shares the error icon; only its grey colour sets it apart.
    return kind == Success ? QUrl(u"qrc:/assets/success_toast_icon.svg"_s) : QUrl(u"qrc:/assets/error_toast_icon.svg"_s);
}

qreal Toasts::bannerSideMargin(qreal windowWidth, qreal windowHeight)
{
    // A 1000 × 600 window gives 400 on each side and leaves 200 for the banner; a square window
    // counts as portrait.
    return windowWidth > windowHeight ? windowWidth * 0.4 : 60;
}

qreal Toasts::clearOf(const QRectF &notice, const QRectF &control, qreal areaHeight)
{
    if (!notice.intersects(control)) {
        return notice.top();
    }
    constexpr qreal Gap = 8;
    const qreal above = control.top() - Gap - notice.height();
    const qreal below = control.bottom() + Gap;
    const bool aboveFits = above >= 0;
    const bool belowFits = below + notice.height() <= areaHeight;
    if (aboveFits && belowFits) {
        // The two overlap here, so the notice's top lies between both candidates and neither
        // distance is negative; a tie goes above. A notice at 120, 50 high, over a control from
        // 150 to 190 could move to 92 or 198, and takes 92.
        return notice.top() - above <= below - notice.top() ? above : below;
    }
    return aboveFits ? above : belowFits ? below : notice.top();
}

int Toasts::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_notices.size());
}

QVariant Toasts::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Notice &notice = m_notices.at(index.row());
    switch (role) {
    case NoticeIdRole:
        return notice.id;
    case FormRole:
        return notice.form;
    case KindRole:
        return notice.kind;
    case TitleRole:
        return notice.title;
    case Qt::DisplayRole:
    case MessageRole:
        return notice.message;
    case TopMarginRole:
        return notice.topMargin;
    case ColorRole:
        return kindColor(notice.kind);
    case IconRole:
        return kindIcon(notice.kind);
    case LeavingRole:
        return notice.leaving;
    default:
        return {};
    }
}

QHash<int, QByteArray> Toasts::roleNames() const
{
    return {{NoticeIdRole, "noticeId"}, {FormRole, "form"},           {KindRole, "kind"},   {TitleRole, "title"},
            {MessageRole, "message"},   {TopMarginRole, "topMargin"}, {ColorRole, "color"}, {IconRole, "iconSource"},
            {LeavingRole, "leaving"}};
}
