// The transaction discount dialog against the real sales controller, cart service and cart: its limits,
// the supervisor's code, and a discount applied as typed and as shown.

#include "pos_v3/components/cart/pos_discount_details_controller.h"

#include "sales_screen.h"

#include "app/core/event_bus.h"
#include "fake_reachability.h"
#include "fake_site.h"
#include "one_time_code_answers.h"
#include "pos_v3/transactions/pos_events.h"
#include "test_environment.h"
#include "test_waits.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestTransactionDiscount : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    FakeSite m_site;
    std::unique_ptr<AppOfflineController> m_offline;
    OneTimeCodeAnswers m_codes{m_environment.dialogs()};
    int m_databaseNumber = 0;

    /// A sale of `total` in ITEM-1 at 10, with the maximum discount amount and the bypass setting.
    std::unique_ptr<SalesScreen> sale(double total, double maximum, bool bypass)
    {
        SalesScreenOptions options;
        options.profile.allowSupervisorToBypassInvoiceGrandTotalDiscount = bypass;
        options.items = {salesItem()};
        auto sales = std::make_unique<SalesScreen>(m_site.url(), *m_offline, u"discount-%1"_s.arg(++m_databaseNumber),
                                                   options);
        if (total > 0) {
            sales->addSeparateLine(salesItem(), total / 10);
        }
        sales->controller->currentTransaction().maxDiscountAmount.setValue(maximum);
        return sales;
    }

    static QString refusal(const QString &limit)
    {
        return localizedFormat(u"exceeded_max_discount"_s, {limit});
    }

private Q_SLOTS:
    void initTestCase()
    {
        setDatabasesPath(m_environment.tempPath());
        QVERIFY(m_site.start());
        m_offline = std::make_unique<AppOfflineController>(std::make_unique<ConnectivitySource>(),
                                                           std::make_unique<FakeReachabilityChecker>(),
                                                           ReachabilitySettings{}, nullptr);
    }

    void init()
    {
        m_codes.answer = OneTimeCodeAnswers::closeDialog();
        m_codes.asked.clear();
    }

    void theLimits_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<bool>("bypass");
        QTest::addColumn<bool>("codeEntered");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("asked");
        QTest::addColumn<double>("applied");
        QTest::addColumn<bool>("approved");

        QTest::newRow("above the maximum") << 200.0 << 30.0 << false << false << u"p:20"_s << refusal(u"30.00 SAR"_s) << 0
                                           << 0.0 << false;
        QTest::newRow("up to the maximum") << 200.0 << 30.0 << false << false << u"a:30"_s << QString() << 0 << 30.0
                                           << false;
        QTest::newRow("a cent above, code refused") << 200.0 << 30.0 << true << false << u"a:30.01"_s << QString() << 1
                                                    << 0.0 << false;
        QTest::newRow("above, code entered") << 200.0 << 30.0 << true << true << u"p:20"_s << QString() << 1 << 40.0
                                             << true;
        QTest::newRow("no maximum") << 100.0 << 0.0 << false << false << u"a:100"_s << QString() << 0 << 100.0 << false;
        QTest::newRow("above the total") << 100.0 << 0.0 << false << false << u"p:150"_s << refusal(u"100.00"_s) << 0
                                         << 0.0 << false;
        // Nobody is asked for a discount that the total refuses anyway, and nothing is approved.
        QTest::newRow("above the total and the maximum") << 100.0 << 30.0 << true << true << u"a:120"_s
                                                         << refusal(u"100.00"_s) << 0 << 0.0 << false;
        // The amount typed is the amount applied: 10 on 700 is not 10.01 through "1.43" %.
        QTest::newRow("amount of 10 on 700") << 700.0 << 10.0 << false << false << u"a:10"_s << QString() << 0 << 10.0
                                             << false;
        QTest::newRow("percent of 3.333 on 300") << 300.0 << 0.0 << false << false << u"p:3.333"_s << QString() << 0
                                                 << 10.0 << false;
    }

    void theLimits()
    {
        QFETCH(double, total);
        QFETCH(double, maximum);
        QFETCH(bool, bypass);
        QFETCH(bool, codeEntered);
        QFETCH(QString, edit);
        QFETCH(QString, message);
        QFETCH(double, applied);
        QFETCH(bool, approved);
        if (codeEntered) {
            m_codes.answer = OneTimeCodeAnswers::enterCurrentCode(SupervisorKey, 3600);
        }
        auto sales = sale(total, maximum, bypass);
        POSCart &cart = sales->cart();
        int changes = 0;
        const EventSubscription subscription =
            eventBus().subscribe<TransactionChangedEvent>([&](const TransactionChangedEvent &) { ++changes; });
        POSDiscountDetailsController dialog(*sales->controller);
        QSignalSpy closed(&dialog, &POSDiscountDetailsController::closeRequested);
        if (edit.startsWith(u"a:"_s)) {
            dialog.input()->editAmount(edit.mid(2));
        } else {
            dialog.input()->editPercent(edit.mid(2));
        }
        waitForTask(dialog.onSave());

        QCOMPARE(dialog.message(), message);
        QTEST(static_cast<int>(m_codes.asked.size()), "asked");
        QCOMPARE(cart.discountValue(), applied);
        QCOMPARE(cart.grandTotal(), total - applied);
        QCOMPARE(closed.size(), applied > 0 ? 1 : 0);
        QCOMPARE(changes, applied > 0 ? 1 : 0);
        const SalesTransactionViewModel &transaction = sales->controller->currentTransaction();
        QCOMPARE(transaction.isDiscountApproved.value(), approved);
        QCOMPARE(transaction.approvedDiscountAmount.value(), approved ? applied : 0.0);
    }

    void thePreviewIsWhatIsApplied_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("otherField");
        // 5 % of 20.50 is 1.025: the half cent goes up, in the dialog as in the cart.
        QTest::newRow("5 % of 20.50") << u"p:5"_s << u"1.03"_s;
        QTest::newRow("1.03 of 20.50") << u"a:1.03"_s << u"5.02"_s;
    }

    void thePreviewIsWhatIsApplied()
    {
        QFETCH(QString, edit);
        QFETCH(QString, otherField);
        auto sales = sale(20.5, 0, false);
        QCOMPARE(sales->cart().total(), 20.5);
        POSDiscountDetailsController dialog(*sales->controller);
        if (edit.startsWith(u"a:"_s)) {
            dialog.input()->editAmount(edit.mid(2));
            QCOMPARE(dialog.input()->percentText(), otherField);
        } else {
            dialog.input()->editPercent(edit.mid(2));
            QCOMPARE(dialog.input()->amountText(), otherField);
        }
        waitForTask(dialog.onSave());
        QCOMPARE(sales->cart().discountValue(), 1.03);
        QCOMPARE(sales->cart().grandTotal(), 19.47);
    }

    void opensOnTheCurrentDiscountAndSavesOnlyAfterAnEdit()
    {
        auto sales = sale(200, 0, false);
        sales->cart().setDiscountPercent(5);
        // The server's amount of an earlier percent.
        sales->cart().setDiscountAmount(7);
        POSDiscountDetailsController dialog(*sales->controller);
        QCOMPARE(dialog.input()->amountText(), u"10.00"_s);
        QCOMPARE(dialog.input()->percentText(), u"5.00"_s);
        QCOMPARE(dialog.currencyTitle(), u"SAR"_s);
        QSignalSpy closed(&dialog, &POSDiscountDetailsController::closeRequested);

        const int ctrlS = Qt::ControlModifier;
        QVERIFY(dialog.handleKey(Qt::Key_S, ctrlS, false, false));
        QVERIFY(!dialog.handleKey(Qt::Key_S, ctrlS | Qt::ShiftModifier, false, false));
        QVERIFY(!dialog.handleKey(Qt::Key_S, Qt::NoModifier, false, false));
        QCOMPARE(closed.size(), 0);

        dialog.input()->editAmount(u"20"_s);
        QVERIFY(dialog.changed());
        QVERIFY(dialog.handleKey(Qt::Key_S, ctrlS, false, false));
        QTRY_COMPARE(closed.size(), 1);
        QCOMPARE(sales->cart().discountPercent(), 10.0);
        // The new percent wins over the old percent's amount.
        QCOMPARE(sales->cart().discountValue(), 20.0);
    }

    void anEmptyTotalTakesNoDiscount()
    {
        auto sales = sale(0, 0, false);
        POSDiscountDetailsController dialog(*sales->controller);
        QVERIFY(!dialog.input()->enabled());
        dialog.input()->editPercent(u"10"_s);
        QCOMPARE(dialog.input()->percentText(), u"0.00"_s);
        QVERIFY(!dialog.changed());
        waitForTask(dialog.onSave());
        QCOMPARE(sales->cart().discountPercent(), 0.0);
    }
};

QTEST_MAIN(TestTransactionDiscount)
#include "tst_transaction_discount.moc"
