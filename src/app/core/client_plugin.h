#pragma once

#include <QObject>
#include <QString>

#include <expected>

/// The root object of the client's plugin library of the name (found on the application's library
/// paths: beside the program first). Parts that only some screens use live in such libraries, so that
/// the start does not load what the first screen never needs. A plugin, once loaded, stays loaded.
[[nodiscard]] std::expected<QObject *, QString> loadClientPlugin(const QString &name);

/// The plugin's implementation of Interface (declared with Q_DECLARE_INTERFACE), or why there is none.
template<typename Interface>
[[nodiscard]] std::expected<Interface *, QString> clientPlugin(const QString &name)
{
    const std::expected<QObject *, QString> root = loadClientPlugin(name);
    if (!root) {
        return std::unexpected(root.error());
    }
    if (auto *implementation = qobject_cast<Interface *>(*root)) {
        return implementation;
    }
    return std::unexpected(QStringLiteral("The library \"%1\" is not the one this program expects").arg(name));
}
