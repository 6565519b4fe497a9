#include "master_data_package.h"

#include <QtConcurrent/QtConcurrentRun>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

using namespace Qt::StringLiterals;

namespace
{
/// Why a package cannot be read; caught before it leaves the worker.
struct PackageError {
    QString message;
};

[[noreturn]] void fail(const QString &message)
{
    throw PackageError{message};
}

/// Reads the whole archive on the calling thread (QuaZip objects stay on the thread that made them).
QList<PackageEntry> readArchive(const QString &path, qint64 maxTotalBytes)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip)) {
        fail(u"Cannot open the package "_s + path + u" as a ZIP archive"_s);
    }
    QList<PackageEntry> entries;
    qint64 total = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        PackageEntry entry;
        entry.name = zip.getCurrentFileName();
        entry.isDirectory = entry.name.endsWith(u'/');
        if (!entry.isDirectory) {
            QuaZipFile file(&zip);
            if (!file.open(QIODevice::ReadOnly)) {
                fail(u"Cannot read the package entry "_s + entry.name);
            }
            // The sizes in the archive's headers are the sender's word; count what really comes out.
            char buffer[64 * 1024];
            for (qint64 read = file.read(buffer, sizeof buffer); read != 0; read = file.read(buffer, sizeof buffer)) {
                if (read < 0) {
                    fail(u"Cannot read the package entry "_s + entry.name);
                }
                total += read;
                if (total > maxTotalBytes) {
                    fail(u"The package is larger than "_s + QString::number(maxTotalBytes) + u" bytes"_s);
                }
                entry.content.append(buffer, read);
            }
            file.close();
            if (file.getZipError() != UNZ_OK) {
                fail(u"The package entry "_s + entry.name + u" is damaged"_s);
            }
        }
        entries.append(std::move(entry));
    }
    if (zip.getZipError() != UNZ_OK) {
        fail(u"The package "_s + path + u" is damaged"_s);
    }
    return entries;
}
} // namespace

QFuture<DecodedPackage> decodePackage(QString path, qint64 maxTotalBytes)
{
    return QtConcurrent::run([path = std::move(path), maxTotalBytes]() -> DecodedPackage {
        try {
            return readArchive(path, maxTotalBytes);
        } catch (const PackageError &error) {
            return std::unexpected(error.message);
        }
    });
}
