#pragma once

#include <QString>

/// What the till_process program sells, for the tests that check its database and the site.
inline const QString TillSiteName = QStringLiteral("till");
/// The database file of the till under its databases folder.
inline const QString TillDatabaseFile = QStringLiteral("POS-till.db");
inline const QString TillShiftId = QStringLiteral("SHIFT-1");
/// The stock of the one item before the first sale, and what each sale takes of it.
inline constexpr double TillStartingStock = 50;
inline constexpr double TillSaleQuantity = 3;
