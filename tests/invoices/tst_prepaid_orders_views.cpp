// The prepaid-order list over the real cubit against the fake site: an order chosen by keyboard closes
// the list before it is loaded, a failed page is refreshed by its button, both orientations and Arabic.

#include "pos_v3/prepayments/prepayments_cubit.h"

#include "app/core/app_localizations.h"
#include "fake_site.h"
#include "fake_site_orders.h"
#include "pos_v3/pos_client.h"
#include "test_environment.h"
#include "test_waits.h"
#include "view_harness.h"
#include "view_items.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
const QUrl ListUrl(u"qrc:/qt/qml/VexaSell/Prepayments/PrepaidOrders.qml"_s);
} // namespace

// init() gives a test its own site and cubit, and open() then loads the list page with the cubit
// as its controller property. Items are looked up by object name among the shown ones, so an empty
// lookup is how a test states that something is not on screen. The cubit's close signal and its
// load callback both write to m_events, which makes their order comparable.
class TestPrepaidOrdersViews : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    std::optional<FakeSite> m_site;
    std::unique_ptr<PrepaymentsCubit> m_cubit;
    std::unique_ptr<ViewHarness> m_harness;
    QStringList m_events;

    QQuickItem *item(const QString &objectName) const { return findShownItem(m_harness->window().contentItem(), objectName); }

    // Needs the cubit from init(), as the page receives a bare pointer to it. A failed QVERIFY
    // here returns from open() alone, not from the test that called it.
    void open(QSize size)
    {
        m_harness = std::make_unique<ViewHarness>();
        m_harness->window().resize(size);
        QVERIFY(m_harness->load(ListUrl, {{u"controller"_s, QVariant::fromValue(m_cubit.get())}}));
    }

    // Gives false when no shown item has the name, so callers wrap it in QVERIFY.
    bool press(const QString &objectName, Qt::Key key)
    {
        QQuickItem *control = item(objectName);
        if (!control) {
            return false;
        }
        // The key is sent to the window, which passes it to the item with the focus; without this
        // line it would reach whatever held the focus before.
        control->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&m_harness->window(), key);
        return true;
    }

private Q_SLOTS:
    void initTestCase() { m_environment.closeErrorDialogsWhenShown(); }

    void init()
    {
        // The environment lives as long as the test object, so the language set by
        // arabicMirrorsTheSearchRow() would otherwise carry over into the next test.
        m_environment.localizations().updateLanguageAndReloadApp(u"en"_s);
        m_site.emplace();
        addOrderEndpoints(*m_site);
        QVERIFY(m_site->start());
        m_events.clear();
        auto client = std::make_shared<const POSClient>(m_site->url(), u"token"_s);
        m_cubit = std::make_unique<PrepaymentsCubit>(client, u"Main POS"_s, [this](QString orderId) -> QCoro::Task<> {
            m_events << u"load "_s + orderId;
            co_return;
        });
        connect(m_cubit.get(), &PrepaymentsCubit::closeRequested, this, [this] { m_events << u"close"_s; });
    }

    void cleanup()
    {
        // Users go before what they use: the page points at the cubit, and the cubit's client was
        // built on the site's address.
        m_harness.reset();
        m_cubit.reset();
        m_site.reset();
    }

    void anOrderChosenByKeyboardClosesTheListFirst_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("landscape") << QSize(1280, 800);
        QTest::newRow("portrait") << QSize(400, 800);
    }

    void anOrderChosenByKeyboardClosesTheListFirst()
    {
        QFETCH(QSize, size);
        open(size);
        // The card depends on an answer from the site, so it is polled for rather than expected
        // right after open().
        QTRY_VERIFY(item(u"orderCard_SO-0003"_s));
        QCOMPARE(item(u"orderPrepayment"_s)->property("text").toString(), u"Prepayment Paid"_s);
        QVERIFY(press(u"orderCard_SO-0003"_s, Qt::Key_Return));
        // Comparing the whole list checks the order and also that neither event has come twice.
        QTRY_COMPARE(m_events, (QStringList{u"close"_s, u"load SO-0003"_s}));
        QVERIFY(!item(u"orderStop_SO-0003"_s));
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void anOrderCardHasTwoCellsARowUpright_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("cellsPerRow");
        QTest::newRow("landscape") << QSize(1280, 800) << 3;
        QTest::newRow("portrait") << QSize(400, 800) << 2;
    }

    void anOrderCardHasTwoCellsARowUpright()
    {
        QFETCH(QSize, size);
        QFETCH(int, cellsPerRow);
        open(size);
        QTRY_VERIFY(item(u"orderCard_SO-0003"_s));
        QCOMPARE(item(u"orderCells"_s)->property("columns").toInt(), cellsPerRow);
        QVERIFY(!item(u"orderMobile"_s)->property("value").toString().isEmpty());
        // Its prepayment of 24.00 paid the whole order.
        QCOMPARE(item(u"orderOutstanding"_s)->property("value").toString(), u"0.00 SAR"_s);
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void aFailedPageIsRefreshedByItsButton()
    {
        // Scripted before open(), because the page asks for its orders by itself. One answer is
        // queued, so the request made by the button gets the regular orders again.
        m_site->script("GET", u"/api/method/vexa_pos.api.search_orders"_s,
                       {FakeResponse::applicationError(417, u"ValidationError"_s, u"Profile closed"_s)});
        open(QSize(1280, 800));
        QTRY_VERIFY(item(u"prepaidError"_s));
        QCOMPARE(item(u"prepaidError"_s)->property("text").toString(), u"Profile closed"_s);
        QVERIFY(press(u"prepaidRefresh"_s, Qt::Key_Space));
        QTRY_VERIFY(item(u"orderCard_SO-0003"_s));
        QVERIFY(!item(u"prepaidError"_s));
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void arabicMirrorsTheSearchRow()
    {
        open(QSize(1280, 800));
        // Looks the item up at each call and maps its origin to the scene, so both comparisons use
        // current positions. The item must be shown, as the pointer is used unchecked.
        const auto x = [this](const QString &name) { return item(name)->mapToScene({}).x(); };
        QVERIFY(x(u"prepaidSearchField"_s) < x(u"prepaidRefresh"_s));
        m_environment.localizations().updateLanguageAndReloadApp(u"ar"_s);
        // Makes the engine evaluate the page's translated bindings again, as the page was loaded
        // while the language was English.
        m_harness->engine().retranslate();
        m_harness->settle();
        QVERIFY(x(u"prepaidSearchField"_s) > x(u"prepaidRefresh"_s));
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }
};

QTEST_MAIN(TestPrepaidOrdersViews)
#include "tst_prepaid_orders_views.moc"
