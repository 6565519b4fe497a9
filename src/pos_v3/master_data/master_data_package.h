#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>

#include <expected>

/// One entry of an item package, in archive order.
struct PackageEntry {
    QString name;
    bool isDirectory = false;
    QByteArray content;

    bool operator==(const PackageEntry &) const = default;
};

/// Packages are downloaded from an address the server names; their decoded size is capped so that a
/// hostile or broken archive cannot exhaust the memory.
constexpr qint64 DefaultPackageSizeLimit = qint64(1) << 30;

/// The entries of a package, or why it cannot be read.
using DecodedPackage = std::expected<QList<PackageEntry>, QString>;

/// Decodes the ZIP archive at path on a worker thread: its entries, or an error when the archive is
/// unreadable or its entries together decode to more than maxTotalBytes.
[[nodiscard]] QFuture<DecodedPackage> decodePackage(QString path, qint64 maxTotalBytes);
