#pragma once

#include <QByteArray>
#include <QString>
#include <QtPlugin>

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

/**
 * @interface PackageReader
 * Reads the entries of ZIP archives. It lives in the plugin library "vexa_zip_packages", which (with the
 * ZIP libraries behind it) loads with the first package, not with the program.
 */
class PackageReader
{
public:
    virtual ~PackageReader() = default;

    /// The entry at index of the archive at path (none past the last one), or an error when the archive
    /// is unreadable or the entry decodes to more than maxBytes. Safe on any thread.
    [[nodiscard]] virtual DecodedEntry readEntry(const QString &path, int index, qint64 maxBytes) const = 0;
};

#define VexaPackageReader_iid "app.vexasell.PackageReader/1"
Q_DECLARE_INTERFACE(PackageReader, VexaPackageReader_iid)
