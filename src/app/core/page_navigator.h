#pragma once

#include <QJSEngine>
#include <QObject>
#include <QPromise>
#include <QQmlEngine>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <map>
#include <memory>

/**
 * @class PageNavigator
 * The C++ side of the page navigation: roads decided in C++ (the shift gate, the master-data loader)
 * push a page and await the value it closes with. The root view pushes each requested page with
 * `Navigation.normalNavigate`, hands the pushed page over and reports the value it closed with. The
 * road goes on once the page item is gone, so that state holders the page binds may then be deleted.
 * QML sees it as the singleton PageNavigator; main (or a test) makes the one instance.
 */
class PageNavigator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// No default argument: QML must take the instance from create() (see AppLocalizations).
    explicit PageNavigator(QObject *parent);
    ~PageNavigator() override;

    static PageNavigator *instance();
    static PageNavigator *create(QQmlEngine *, QJSEngine *);

    /// Pushes the page with its initial properties and completes, once the page is destroyed, with the
    /// value it closed with (an invalid value when it was left by the back action or replaced, and at
    /// once when no view listens or the page could not be made).
    QCoro::Task<QVariant> push(QUrl page, QVariantMap properties);

    /// A holder a page binds stays with C++ (QML never collects it); it is gone after the page.
    template<typename T>
    static std::unique_ptr<T> keptFromView(std::unique_ptr<T> holder)
    {
        QJSEngine::setObjectOwnership(holder.get(), QJSEngine::CppOwnership);
        return holder;
    }

    /// The view pushed the page of this request (null: it could not be made).
    Q_INVOKABLE void pageShown(int id, QObject *page);
    /// The view closed the page of this request with this value.
    Q_INVOKABLE void pageClosed(int id, const QVariant &value);

Q_SIGNALS:
    void pageRequested(int id, const QUrl &page, const QVariantMap &properties);

private:
    struct OpenPage {
        QPromise<QVariant> promise;
        QVariant value;
    };
    void finish(int id);

    int m_nextId = 1;
    std::map<int, OpenPage> m_open;
};
