#include "master_data_package.h"

#include "app/core/client_plugin.h"

#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

QFuture<DecodedEntry> decodePackageEntry(QString path, int index, qint64 maxBytes)
{
    // Loaded here, on the caller's thread; the reader itself runs on a worker.
    const std::expected<PackageReader *, QString> reader = clientPlugin<PackageReader>(u"vexa_zip_packages"_s);
    if (!reader) {
        return QtFuture::makeReadyFuture(DecodedEntry(std::unexpected(reader.error())));
    }
    return QtConcurrent::run([reader = *reader, path = std::move(path), index, maxBytes] {
        return reader->readEntry(path, index, maxBytes);
    });
}
