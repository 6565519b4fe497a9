#include "pos_migrations.h"

const std::vector<MigrationStep> &posMigrations()
{
    static const std::vector<MigrationStep> steps;
    return steps;
}
