#pragma once

#include <functional>
#include <vector>

class SqlConnection;

/// One upgrade of a database file from startVersion to endVersion, run inside the open's transaction.
struct MigrationStep {
    int startVersion = 0;
    int endVersion = 0;
    std::function<void(SqlConnection &)> migrate;
};

/// The upgrade steps of the POS database, from 6 to 7 up to 57 to 58, in order. Files of versions 1
/// to 5 hold neither the catalogue nor the profile tables that every later step alters, so no step
/// chain leads from them to the current schema: they are refused, naming their version.
[[nodiscard]] const std::vector<MigrationStep> &posMigrations();
