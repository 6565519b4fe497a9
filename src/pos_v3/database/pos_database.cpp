#include "pos_database.h"

#include "database_error.h"
#include "pos_schema.h"

#include <QFileInfo>

#include <map>

using namespace Qt::StringLiterals;

namespace
{
/// Open connections by absolute path, for the life of the process.
std::map<QString, std::shared_ptr<SqlConnection>> &openConnections()
{
    static std::map<QString, std::shared_ptr<SqlConnection>> connections;
    return connections;
}

/// The steps from version to the current one, in order; a gap or a missing end fails naming the version.
std::vector<const MigrationStep *> upgradePath(int version, const std::vector<MigrationStep> &steps)
{
    std::vector<const MigrationStep *> path;
    int reached = version;
    while (reached < POSSchema::Version) {
        const auto next = std::find_if(steps.begin(), steps.end(),
                                       [reached](const MigrationStep &step) { return step.startVersion == reached; });
        if (next == steps.end() || next->endVersion <= reached) {
            throw DatabaseError(u"The local database is at version %1 and cannot be upgraded to version %2."_s
                                    .arg(version)
                                    .arg(POSSchema::Version));
        }
        path.push_back(&*next);
        reached = next->endVersion;
    }
    if (reached != POSSchema::Version) {
        throw DatabaseError(u"The local database is at version %1 and cannot be upgraded to version %2."_s
                                .arg(version)
                                .arg(POSSchema::Version));
    }
    return path;
}

void createOrUpgrade(SqlConnection &connection, const std::vector<MigrationStep> &steps)
{
    connection.execute(u"PRAGMA foreign_keys = ON"_s);
    const int version = connection.userVersion();
    if (version == POSSchema::Version) {
        return;
    }
    // A newer build made this file: lowering its version would hide columns and steps this build
    // does not know of, so the file is refused and left as it is.
    if (version > POSSchema::Version) {
        throw DatabaseError(u"The local database was made by a newer version of VexaSell (database version %1; "
                            "this version reads version %2). Please update VexaSell."_s
                                .arg(version)
                                .arg(POSSchema::Version));
    }
    const auto path = version == 0 ? std::vector<const MigrationStep *>() : upgradePath(version, steps);
    connection.inTransaction(
        [&] {
            if (version == 0) {
                POSSchema::create(connection);
            }
            for (const MigrationStep *step : path) {
                step->migrate(connection);
            }
            connection.setUserVersion(POSSchema::Version);
        },
        TransactionMode::Exclusive);
}
} // namespace

POSDatabase::POSDatabase(std::shared_ptr<SqlConnection> connection)
    : m_connection(std::move(connection))
{
}

std::shared_ptr<POSDatabase> POSDatabase::open(const QString &path, const std::vector<MigrationStep> &steps)
{
    const QString key = QFileInfo(path).absoluteFilePath();
    auto &connections = openConnections();
    auto open = connections.find(key);
    if (open == connections.end()) {
        auto connection = std::make_shared<SqlConnection>(key);
        createOrUpgrade(*connection, steps);
        open = connections.emplace(key, std::move(connection)).first;
    }
    return std::shared_ptr<POSDatabase>(new POSDatabase(open->second));
}
