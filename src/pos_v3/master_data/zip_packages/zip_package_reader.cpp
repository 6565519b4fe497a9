// The plugin library "vexa_zip_packages": the ZIP reading of item packages.

#include "package_reader.h"

#include <QObject>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

using namespace Qt::StringLiterals;

namespace
{
/// Why a package cannot be read; caught before it leaves the reader.
struct PackageError {
    QString message;
};

[[noreturn]] void fail(const QString &message)
{
    throw PackageError{message};
}

/// Reads one entry of the archive on the calling thread (QuaZip objects stay on the thread that made them).
PackageRead readPackageEntry(const QString &path, int index, qint64 maxBytes)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip)) {
        fail(u"Cannot open the package "_s + path + u" as a ZIP archive"_s);
    }
    bool found = zip.goToFirstFile();
    for (int skipped = 0; found && skipped < index; ++skipped) {
        found = zip.goToNextFile();
    }
    if (zip.getZipError() != UNZ_OK) {
        fail(u"The package "_s + path + u" is damaged"_s);
    }
    PackageRead read{std::nullopt, zip.getEntriesCount()};
    if (!found) {
        return read;
    }
    PackageEntry &entry = read.entry.emplace();
    entry.name = zip.getCurrentFileName();
    entry.isDirectory = entry.name.endsWith(u'/');
    if (entry.isDirectory) {
        return read;
    }
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(u"Cannot read the package entry "_s + entry.name);
    }
    // The sizes in the archive's headers are the sender's word; count what really comes out.
    char buffer[64 * 1024];
    for (qint64 size = file.read(buffer, sizeof buffer); size != 0; size = file.read(buffer, sizeof buffer)) {
        if (size < 0) {
            fail(u"Cannot read the package entry "_s + entry.name);
        }
        if (entry.content.size() + size > maxBytes) {
            fail(u"The package is larger than its limit"_s);
        }
        entry.content.append(buffer, size);
    }
    file.close();
    if (file.getZipError() != UNZ_OK) {
        fail(u"The package entry "_s + entry.name + u" is damaged"_s);
    }
    return read;
}
} // namespace

class ZipPackageReader : public QObject, public PackageReader
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VexaPackageReader_iid)
    Q_INTERFACES(PackageReader)

public:
    DecodedEntry readEntry(const QString &path, int index, qint64 maxBytes) const override
    {
        try {
            return readPackageEntry(path, index, maxBytes);
        } catch (const PackageError &error) {
            return std::unexpected(error.message);
        }
    }
};

#include "zip_package_reader.moc"
