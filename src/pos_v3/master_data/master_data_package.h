#pragma once

#include "zip_packages/package_reader.h"

#include <QFuture>
#include <QString>

/// Decodes the entry at index of the ZIP archive at path on a worker thread, so that a package is held
/// one entry at a time: the entry, none when the archive has no more entries, or an error when the
/// archive is unreadable or the entry decodes to more than maxBytes.
[[nodiscard]] QFuture<DecodedEntry> decodePackageEntry(QString path, int index, qint64 maxBytes);
