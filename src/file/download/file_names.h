#pragma once

#include <QString>

#include <optional>

/**
 * The one rule for a file name that comes from outside (a server's address or header, a server's id
 * joined with an extension): only its last path component is kept, control characters are dropped and
 * surrounding blanks trimmed, so that the name can never leave the folder it is written into. None when
 * nothing usable remains: empty, "." or "..".
 */
[[nodiscard]] std::optional<QString> plainFileName(const QString &name);
