#pragma once

#include <QString>

/// Creates the folder and its missing parents readable by the owner only (0700); folders that exist
/// keep their mode. False when a folder cannot be made.
[[nodiscard]] bool makePrivateFolder(const QString &path);

/**
 * Makes sure the file exists and no one but its owner can read or write it: a missing file is created
 * empty with mode 0600 (its missing folders as makePrivateFolder); an existing one loses every right of
 * others and keeps its owner's. False when the file cannot be created; a file of another owner keeps
 * its mode.
 */
[[nodiscard]] bool ensurePrivateFile(const QString &path);
