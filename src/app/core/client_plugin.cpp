/*
 * Loads plugin libraries by name and remembers their root objects, so a repeated request returns
 * the same pointer without a new search.
 */
#include "client_plugin.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QPluginLoader>

using namespace Qt::StringLiterals;

std::expected<QObject *, QString> loadClientPlugin(const QString &name)
{
    static QMutex mutex;
    static QHash<QString, QObject *> loaded;
    // Held during the load too, so two threads asking for one name cannot both load it.
    const QMutexLocker lock(&mutex);
    if (QObject *root = loaded.value(name)) {
        return root;
    }
    // A bare name is looked for on the library paths, with the platform's prefix and suffix.
    QPluginLoader loader(name);
    if (loader.fileName().isEmpty()) {
        return std::unexpected(u"The library \""_s + name + u"\" is not on "_s
                               + QCoreApplication::libraryPaths().join(u", "_s));
    }
    QObject *root = loader.instance();
    if (!root) {
        return std::unexpected(u"Cannot load the library \""_s + name + u"\": "_s + loader.errorString());
    }
    // Only successes are remembered; a name that failed is tried again at the next call.
    loaded.insert(name, root);
    return root;
}
