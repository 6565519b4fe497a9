// What each POS screen's drawer offers in each layout, by operation mode and transaction type.

#include "pos_v3/pos_home/pos_screen_drawer.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestPosScreenDrawer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void salesDrawersFollowTheTransactionAndTheMode_data()
    {
        QTest::addColumn<TransactionType>("type");
        QTest::addColumn<SalesOperationMode>("mode");
        QTest::addColumn<QString>("landscapeCode");
        QTest::addColumn<bool>("lossOfSales");
        QTest::newRow("sale") << TransactionType::Sales << SalesOperationMode::Sales << u"VexaPOS_Sales"_s << true;
        QTest::newRow("return") << TransactionType::Returns << SalesOperationMode::SimplePOS << u"VexaPOS_Returns"_s
                                << true;
        QTest::newRow("cashier") << TransactionType::Sales << SalesOperationMode::Cashier << u"VexaPOS_Sales"_s << false;
        QTest::newRow("cashier and sales") << TransactionType::Returns << SalesOperationMode::CashierAndSales
                                           << u"VexaPOS_Returns"_s << true;
    }

    void salesDrawersFollowTheTransactionAndTheMode()
    {
        QFETCH(TransactionType, type);
        QFETCH(SalesOperationMode, mode);
        QFETCH(QString, landscapeCode);
        QFETCH(bool, lossOfSales);
        const PosScreenDrawer::Layouts layouts = PosScreenDrawer::salesLayouts(type, mode);

        // Landscape: the app bar has reload, the online switch, the database and close shift.
        const PosDrawerModel::Settings &landscape = layouts.landscape;
        QCOMPARE(landscape.currentFeatureCode, landscapeCode);
        QVERIFY(!landscape.hasReload && !landscape.hasOnlineToggle && !landscape.showViewDatabase
                && !landscape.showCloseShift);
        QCOMPARE(landscape.showAddLossOfSales, lossOfSales);

        // Portrait leaves sales out for a return too, and the drawer carries everything.
        const PosDrawerModel::Settings &portrait = layouts.portrait;
        QCOMPARE(portrait.currentFeatureCode, u"VexaPOS_Sales"_s);
        QVERIFY(portrait.hasReload && portrait.hasOnlineToggle && portrait.showViewDatabase && portrait.showCloseShift);
        QCOMPARE(portrait.showAddLossOfSales, lossOfSales);
    }
};

QTEST_MAIN(TestPosScreenDrawer)
#include "tst_pos_screen_drawer.moc"
