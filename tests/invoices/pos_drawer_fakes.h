/*
 * Answers the drawer's requests by adding a short text to one shared list, so a test can compare
 * what was asked and in which order, while one flag decides whether the requests to leave the page
 * succeed.
 */
#pragma once

// The hosting screen of the POS drawer, keeping what the drawer asked of it.

#include "pos_v3/pos_home/pos_drawer_model.h"

#include <QStringList>

struct FakeHost : PosDrawerHost {
    QStringList calls;
    /// The hosting page agrees to go.
    bool leaves = true;

    void showFeatureNotSupported() override { calls << QStringLiteral("not supported"); }
    void closeDrawer() override { calls << QStringLiteral("drawer closed"); }
    QCoro::Task<bool> closeHostingPage() override
    {
        // A refusal reads the same here and in goHome(), so "page stays" alone does not tell which
        // was asked.
        calls << (leaves ? QStringLiteral("page closed") : QStringLiteral("page stays"));
        co_return leaves;
    }
    QCoro::Task<bool> goHome() override
    {
        calls << (leaves ? QStringLiteral("home") : QStringLiteral("page stays"));
        co_return leaves;
    }
    QCoro::Task<> reloadMasterData(bool fullReload) override
    {
        calls << (fullReload ? QStringLiteral("full reload") : QStringLiteral("reload"));
        co_return;
    }
    QCoro::Task<> toggleOnlineMode() override
    {
        calls << QStringLiteral("toggle");
        co_return;
    }
    QCoro::Task<> openDatabaseViewer(QString databasePath) override
    {
        // Section -1 is what follows the last slash: "/tmp/x/pos.db" gives "database pos.db",
        // whatever the directory.
        calls << QStringLiteral("database ") + databasePath.section(u'/', -1);
        co_return;
    }
    QCoro::Task<> openCloseShift() override
    {
        calls << QStringLiteral("close shift");
        co_return;
    }
    QCoro::Task<> showLossOfSales() override
    {
        calls << QStringLiteral("loss of sales");
        co_return;
    }
};
