#pragma once

#include <QString>

class SqlConnection;

/// Builds a POS database file of an earlier version: today's schema with the later steps undone,
/// stamped with that version. Versions 6 to 58.
void buildSchemaVersion(SqlConnection &connection, int version);
