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

/// The upgrade steps of the POS database, 1 to 2 up to 56 to 57, in order.
[[nodiscard]] const std::vector<MigrationStep> &posMigrations();
