#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <expected>
#include <optional>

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

/// An entry of a package (none past the last one) and the number of entries the archive lists.
struct PackageRead {
    std::optional<PackageEntry> entry;
    int entryCount = 0;
};

/// A read entry, or why it cannot be read.
using DecodedEntry = std::expected<PackageRead, QString>;

/// Decodes the entry at index of the ZIP archive at path on a worker thread, so that a package is held
/// one entry at a time: the entry, none when the archive has no more entries, or an error when the
/// archive is unreadable or the entry decodes to more than maxBytes.
[[nodiscard]] QFuture<DecodedEntry> decodePackageEntry(QString path, int index, qint64 maxBytes);
