// The POS drawer in the real client against the fake site: on the sales screen, the returns screen and
// the payment entry, in landscape and in portrait (Arabic, mirrored), by keyboard and by pointer; each
// layout's entries, the database viewer showing rows of the site's database, a loss of sale recorded
// without an item, one feature opened from another's drawer and the close-shift entry, which asks first
// over a sale in the cart.

#include "app/app_state.h"
#include "client_under_test.h"
#include "fake_sync_ledger.h"
#include "one_time_code_answers.h"
#include "periphery_endpoints.h"
#include "pos_demo_site.h"
#include "pos_v3/database/pos_database_controller.h"
#include "root_window.h"
#include "sales_screen_steps.h"
#include "test_environment.h"
#include "test_waits.h"

#include <QAbstractItemModel>
#include <QQmlProperty>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
const QString Password = u"secret"_s;
const QString LossOfSalePath = u"/api/method/vexa_pos.api.create_loss_of_sale"_s;
const QStringList PosFeatures{u"VexaPOS_Sales"_s, u"VexaPOS_Return_Invoice"_s, u"VexaPOS_Returns"_s,
                              u"VexaPOS_Payment_Entry"_s};
} // namespace

class TestDrawerClient : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    std::optional<FakeSite> m_site;
    std::optional<FakeSyncLedger> m_ledger;
    int m_userNumber = 0;

    using Client = ClientUnderTest;

    bool signIn(Client &client, const QString &userId)
    {
        m_site->addUser(FakeUser::demo(userId, Password));
        return signInThroughForm(client.window, m_site->url(), userId, Password);
    }

    static bool mirrored(QQuickItem *item)
    {
        return QQmlProperty(item, u"LayoutMirroring.enabled"_s, qmlContext(item)).read().toBool();
    }

    /// Presses Return on the entry, as a keyboard user who reached it.
    static bool pressEntry(RootWindow &window, const QString &name)
    {
        QQuickItem *entry = window.find(name);
        if (!entry) {
            return false;
        }
        entry->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window.window, Qt::Key_Return);
        return true;
    }

    /// The drawer of the top screen, opened from its menu button by keyboard or pointer.
    static bool openDrawer(RootWindow &window, bool byPointer)
    {
        const bool pressed = byPointer ? window.click(u"posDrawerMenu"_s) : window.activateByKeyboard(u"posDrawerMenu"_s);
        return pressed && TestWaits::waitFor([&window] {
                   const QObject *drawer = window.window->findChild<QObject *>(u"posDrawer"_s);
                   return drawer && drawer->property("opened").toBool();
               });
    }

    /// The feature entries the open drawer offers, in order of the features.
    static QStringList offeredFeatures(RootWindow &window)
    {
        QStringList offered;
        for (const QString &code : PosFeatures) {
            if (window.find(u"drawerFeature_"_s + code)) {
                offered << code;
            }
        }
        return offered;
    }

    /// Which of the optional entries the open drawer shows.
    static QStringList optionalEntries(RootWindow &window)
    {
        QStringList shown;
        for (const QString &entry : {u"drawerReload"_s, u"drawerDatabase"_s, u"drawerOnline"_s, u"drawerCloseShift"_s,
                                     u"drawerLossOfSales"_s}) {
            if (window.find(entry)) {
                shown << entry;
            }
        }
        return shown;
    }

    static int cartLines(RootWindow &window)
    {
        QQuickItem *cart = window.find(u"cartList"_s);
        return cart ? cart->property("count").toInt() : 0;
    }

    static bool drawerClosed(RootWindow &window)
    {
        return TestWaits::waitFor([&window] {
            const QObject *drawer = window.window->findChild<QObject *>(u"posDrawer"_s);
            return !drawer || !drawer->property("visible").toBool();
        });
    }

    /// The viewer lists the site's tables; the shift table opened shows the open shift's row.
    static bool databaseRowsShown(RootWindow &window)
    {
        if (!TestWaits::waitFor([&window] { return window.topScreen() == "databaseViewerScreen"_L1; }, TestWaits::Bound)
            || !TestWaits::waitFor([&window] { return window.find(u"table_POSShiftEntity"_s) != nullptr; }, TestWaits::Bound)) {
            return false;
        }
        window.find(u"table_POSShiftEntity"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window.window, Qt::Key_Return);
        if (!TestWaits::waitFor([&window] { return window.topScreen() == "tableViewerScreen"_L1; })) {
            return false;
        }
        const bool rows = TestWaits::waitFor([&window] {
            QQuickItem *table = window.find(u"tableRows"_s);
            auto *model = table ? table->property("model").value<QAbstractItemModel *>() : nullptr;
            return model && model->rowCount() == 1;
        });
        // Back through the table page and the viewer.
        return rows && window.activateByKeyboard(u"tableViewerBack"_s)
            && TestWaits::waitFor([&window] { return window.topScreen() == "databaseViewerScreen"_L1; })
            && window.activateByKeyboard(u"appBarBack"_s);
    }

    /// The loss-of-sales form of the drawer: no item and no quantity; a reason and a description sent.
    bool recordLossOfSale(RootWindow &window, const QString &description)
    {
        if (!TestWaits::waitFor([&window] { return window.find(u"lossOfSalesReason"_s) != nullptr; }, TestWaits::Bound)
            || window.find(u"lossOfSalesQuantity"_s) || window.find(u"lossOfSalesItem"_s)) {
            return false;
        }
        window.typeByKeyboard(u"lossOfSalesReason"_s, u"Other"_s);
        QTest::keyClick(window.window, Qt::Key_Return);
        window.typeByKeyboard(u"lossOfSalesDescription"_s, description);
        if (!TestWaits::waitFor([&window] { return window.find(u"lossOfSalesSubmit"_s)->isEnabled(); })) {
            return false;
        }
        pressEntry(window, u"lossOfSalesSubmit"_s);
        if (!TestWaits::waitFor([&window] { return window.find(u"lossOfSalesReason"_s) == nullptr; }, TestWaits::Bound)) {
            return false;
        }
        const QList<RecordedRequest> requests = m_site->requests();
        return std::ranges::any_of(requests, [&description](const RecordedRequest &request) {
            return request.path == LossOfSalePath
                && request.body == QByteArray(R"({"item":null,"qty":null,"reason":"Other","description":")")
                       + description.toUtf8() + "\"}";
        });
    }

private Q_SLOTS:
    void init()
    {
        setDatabasesPath(m_environment.tempPath());
        m_site.emplace();
        addPosEndpoints(*m_site);
        addPeripheryEndpoints(*m_site);
        m_ledger.emplace();
        m_ledger->install(*m_site);
        QVERIFY(m_site->start());
    }

    void cleanup()
    {
        m_environment.localizations().updateLanguageAndReloadApp(u"en"_s);
        m_ledger.reset();
        m_site.reset();
    }

    void theDrawerServesEveryPosScreen_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("landscape, English") << QSize(1280, 800) << u"en"_s;
        QTest::newRow("till, Arabic") << QSize(1366, 768) << u"ar"_s;
        QTest::newRow("portrait, Arabic") << QSize(400, 800) << u"ar"_s;
    }

    void theDrawerServesEveryPosScreen()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        const bool landscape = size.width() > size.height();
        const bool arabic = language == "ar"_L1;
        m_environment.localizations().updateLanguageAndReloadApp(language);
        Client client(m_environment);
        RootWindow &window = client.window;
        window.window->resize(size);
        QVERIFY(signIn(client, u"drawer-%1@example.com"_s.arg(++m_userNumber)));

        // The sales screen behind a new shift.
        QVERIFY(window.activateByKeyboard(u"feature_VexaPOS_Sales"_s));
        QTRY_COMPARE(window.topScreen(), u"openShiftScreen"_s);
        QTRY_VERIFY(window.find(u"profile_Main POS"_s));
        QVERIFY(window.activateByKeyboard(u"profile_Main POS"_s));
        QTRY_VERIFY(window.find(u"openingAmount_Cash"_s));
        QVERIFY(window.activateByKeyboard(u"start_shift_button"_s));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"master_data_loader_ok_button"_s), TestWaits::Bound);
        QVERIFY(window.activateByKeyboard(u"master_data_loader_ok_button"_s));
        QTRY_COMPARE(window.topScreen(), u"salesTransactionScreen"_s);

        // Opened by keyboard: the user, profile and shift, the other features, this layout's entries; in
        // Arabic it opens from the right and reads from the right.
        QVERIFY(openDrawer(window, false));
        const QObject *drawer = window.window->findChild<QObject *>(u"posDrawer"_s);
        QCOMPARE(drawer->property("edge").toInt(), int(arabic ? Qt::RightEdge : Qt::LeftEdge));
        QCOMPARE(mirrored(window.find(u"drawerHome"_s)), arabic);
        QCOMPARE(offeredFeatures(window), (QStringList{u"VexaPOS_Return_Invoice"_s, u"VexaPOS_Returns"_s,
                                                       u"VexaPOS_Payment_Entry"_s}));
        const QStringList portraitEntries{u"drawerReload"_s, u"drawerDatabase"_s, u"drawerOnline"_s,
                                          u"drawerCloseShift"_s, u"drawerLossOfSales"_s};
        QCOMPARE(optionalEntries(window), landscape ? QStringList{u"drawerLossOfSales"_s} : portraitEntries);
        // Escape dismisses it and gives the focus back to its button.
        QTest::keyClick(window.window, Qt::Key_Escape);
        QVERIFY(drawerClosed(window));
        QTRY_VERIFY(window.find(u"posDrawerMenu"_s)->hasActiveFocus());

        // The site's database: from the landscape app bar, from the portrait drawer.
        if (landscape) {
            // The bar's entry just before the menu button, which has the focus.
            QTest::keyClick(window.window, Qt::Key_Tab, Qt::ShiftModifier);
            QTRY_VERIFY(window.find(u"viewDatabase"_s)->hasActiveFocus());
            QTest::keyClick(window.window, Qt::Key_Return);
        } else {
            QVERIFY(openDrawer(window, true));
            QVERIFY(pressEntry(window, u"drawerDatabase"_s));
        }
        QVERIFY(databaseRowsShown(window));
        QTRY_COMPARE(window.topScreen(), u"salesTransactionScreen"_s);

        // A loss of sale without an item, from the drawer opened by pointer.
        QVERIFY(openDrawer(window, true));
        QVERIFY(window.click(u"drawerLossOfSales"_s));
        QVERIFY(drawerClosed(window));
        QVERIFY(recordLossOfSale(window, u"Asked for a size we do not sell"_s));
        QCOMPARE(window.topScreen(), u"salesTransactionScreen"_s);

        // With a sale in the cart, closing the shift (from the portrait drawer, the landscape app bar) asks first,
        // as every way out does; the question opens on "cancel": Enter keeps the sale on its screen. "proceed"
        // opens the close-shift screen, and left without closing, the sale is still there.
        const auto closeShift = [&window, landscape](bool byPointer) {
            if (landscape) {
                return byPointer ? window.click(u"closeShift"_s) : window.activateByKeyboard(u"closeShift"_s);
            }
            return openDrawer(window, byPointer) && pressEntry(window, u"drawerCloseShift"_s);
        };
        QVERIFY(scanCode(window, demoItemCode(1)));
        QTRY_COMPARE_WITH_TIMEOUT(cartLines(window), 1, TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));
        QVERIFY(closeShift(true));
        QTRY_VERIFY(window.find(u"questionDialogReject"_s) && window.find(u"questionDialogReject"_s)->hasActiveFocus());
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY(!window.find(u"questionDialogReject"_s));
        QCOMPARE(window.topScreen(), u"salesTransactionScreen"_s);
        QVERIFY(closeShift(false));
        QTRY_VERIFY(window.find(u"questionDialogAccept"_s));
        QVERIFY(window.activateByKeyboard(u"questionDialogAccept"_s, Qt::Key_Space));
        QTRY_COMPARE(window.topScreen(), u"closeShiftScreen"_s);
        QVERIFY(window.activateByKeyboard(u"appBarBack"_s));
        QTRY_COMPARE(window.topScreen(), u"salesTransactionScreen"_s);
        QCOMPARE(cartLines(window), 1);

        // Another feature: the sales screen goes first, once its sale may go; the payment entry opens behind the
        // open shift.
        QVERIFY(openDrawer(window, true));
        QVERIFY(window.click(u"drawerFeature_VexaPOS_Payment_Entry"_s));
        QTRY_VERIFY(window.find(u"questionDialogAccept"_s));
        QVERIFY(window.activateByKeyboard(u"questionDialogAccept"_s, Qt::Key_Space));
        QTRY_COMPARE(window.topScreen(), u"paymentEntryScreen"_s);
        QTRY_VERIFY(!window.window->findChild<QObject *>(u"salesTransactionScreen"_s));
        QCOMPARE(mirrored(window.find(u"paymentEntryScreen"_s)), arabic);
        QVERIFY(openDrawer(window, false));
        QCOMPARE(offeredFeatures(window),
                 (QStringList{u"VexaPOS_Sales"_s, u"VexaPOS_Return_Invoice"_s, u"VexaPOS_Returns"_s}));
        QCOMPARE(optionalEntries(window),
                 landscape ? QStringList() : (QStringList{u"drawerDatabase"_s, u"drawerCloseShift"_s}));

        // The returns ask for the supervisor's code: cancelled, the drawer is closed and the payment
        // entry stays; given, the payment entry goes and the returns screen opens.
        QVERIFY(pressEntry(window, u"drawerFeature_VexaPOS_Returns"_s));
        QTRY_VERIFY(window.find(u"oneTimeCodeInput"_s) && window.find(u"oneTimeCodeInput"_s)->hasActiveFocus());
        // The feature is named in the client's language, not with the server's title.
        QCOMPARE(window.find(u"oneTimeCodeFeature"_s)->property("text").toString(),
                 m_environment.localizations().translate(u"return_item"_s));
        QVERIFY(drawerClosed(window));
        QVERIFY(pressEntry(window, u"oneTimeCodeClose"_s));
        QTRY_VERIFY(!window.find(u"oneTimeCodeInput"_s));
        QCOMPARE(window.topScreen(), u"paymentEntryScreen"_s);
        QVERIFY(openDrawer(window, true));
        QVERIFY(window.click(u"drawerFeature_VexaPOS_Returns"_s));
        QTRY_VERIFY(window.find(u"oneTimeCodeInput"_s) && window.find(u"oneTimeCodeInput"_s)->hasActiveFocus());
        const QString code = OneTimeCodeAnswers::codeStillCurrentWhenTyped({u"JBSWY3DPEHPK3PXP"_s, 30});
        for (const QChar c : code) {
            QTest::sendKeyEvent(QTest::Click, window.window, Qt::Key_unknown, c, Qt::NoModifier);
        }
        QTRY_COMPARE(window.topScreen(), u"salesTransactionScreen"_s);
        QTRY_VERIFY(!window.window->findChild<QObject *>(u"paymentEntryScreen"_s));
        QVERIFY(openDrawer(window, false));
        QCOMPARE(offeredFeatures(window),
                 landscape ? (QStringList{u"VexaPOS_Sales"_s, u"VexaPOS_Return_Invoice"_s, u"VexaPOS_Payment_Entry"_s})
                           : (QStringList{u"VexaPOS_Return_Invoice"_s, u"VexaPOS_Returns"_s, u"VexaPOS_Payment_Entry"_s}));
        QCOMPARE(optionalEntries(window), landscape ? QStringList{u"drawerLossOfSales"_s} : portraitEntries);

        if (!landscape) {
            // The close-shift entry opens the close-shift screen; left without closing, the screen stays.
            QVERIFY(pressEntry(window, u"drawerCloseShift"_s));
            QTRY_COMPARE(window.topScreen(), u"closeShiftScreen"_s);
            QVERIFY(window.activateByKeyboard(u"appBarBack"_s));
            QTRY_COMPARE(window.topScreen(), u"salesTransactionScreen"_s);
            QVERIFY(openDrawer(window, false));
        }

        // Home leaves every POS page.
        QVERIFY(pressEntry(window, u"drawerHome"_s));
        QTRY_COMPARE(window.topScreen(), u"homeScreen"_s);
        QVERIFY2(window.warnings.isEmpty(), qPrintable(window.warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestDrawerClient)
#include "tst_drawer_client.moc"
