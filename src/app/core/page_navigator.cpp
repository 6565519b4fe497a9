/*
 * Lets a C++ coroutine open a page and wait for its result. push() files a promise under a fresh
 * id and emits pageRequested; the view answers with pageShown(), and pageClosed() merely stores
 * the value. The promise completes in finish(), once the page object is destroyed.
 */
#include "page_navigator.h"

#include "logging.h"

#include <QCoroFuture>
#include <QJSEngine>
#include <QMetaMethod>

using namespace Qt::StringLiterals;

namespace
{
PageNavigator *s_instance = nullptr;
}

PageNavigator::PageNavigator(QObject *parent)
    : QObject(parent)
{
    if (!s_instance) {
        s_instance = this;
    }
}

PageNavigator::~PageNavigator()
{
    if (s_instance == this) {
        s_instance = nullptr;
    }
    // Roads still waiting end as if their pages were left.
    for (auto &[id, open] : m_open) {
        open.promise.addResult(QVariant());
        open.promise.finish();
    }
}

PageNavigator *PageNavigator::instance()
{
    return s_instance;
}

PageNavigator *PageNavigator::create(QQmlEngine *, QJSEngine *)
{
    // Otherwise the engine would take ownership of the singleton and delete it.
    QJSEngine::setObjectOwnership(s_instance, QJSEngine::CppOwnership);
    return s_instance;
}

QCoro::Task<QVariant> PageNavigator::push(QUrl page, QVariantMap properties)
{
    // With no listener, nothing would ever finish the promise and the caller would wait forever.
    if (!isSignalConnected(QMetaMethod::fromSignal(&PageNavigator::pageRequested))) {
        makeLogger(u"PageNavigator"_s).error(u"No view pushes pages: "_s + page.toString());
        co_return QVariant();
    }
    const int id = m_nextId++;
    QFuture<QVariant> closed = m_open[id].promise.future();
    m_open[id].promise.start();
    // The future is taken beforehand because a directly connected view may call pageShown() with
    // null during this emit, which erases the entry.
    Q_EMIT pageRequested(id, page, properties);
    const QVariant value = co_await closed;
    co_return value;
}

void PageNavigator::pageShown(int id, QObject *page)
{
    if (!page) {
        finish(id);
        return;
    }
    connect(page, &QObject::destroyed, this, [this, id] { finish(id); });
}

void PageNavigator::pageClosed(int id, const QVariant &value)
{
    const auto open = m_open.find(id);
    if (open != m_open.end()) {
        open->second.value = value;
    }
}

void PageNavigator::finish(int id)
{
    const auto open = m_open.find(id);
    if (open == m_open.end()) {
        return;
    }
    OpenPage page = std::move(open->second);
    m_open.erase(open);
    page.promise.addResult(page.value);
    page.promise.finish();
}
