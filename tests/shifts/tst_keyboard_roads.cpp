// A cashier's day by keys alone in the real client window against the fake site: Enter in the opening
// cash starts the shift, Enter in the transaction discount saves it, and Escape leaves the pages a desktop
// user expects it to leave, with the focus where the next key belongs.

#include "shift_site.h"

#include "app/core/app_localizations.h"
#include "client_under_test.h"
#include "fake_sync_ledger.h"
#include "pos_demo_site.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/services/cart_service.h"
#include "pos_v3/transactions/sales_transaction_controller.h"
#include "root_window.h"
#include "sales_screen_steps.h"
#include "test_environment.h"
#include "test_waits.h"

#include <QPointer>
#include <QQmlProperty>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestKeyboardRoads : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    std::optional<FakeSite> m_site;
    std::optional<FakeSyncLedger> m_ledger;

    /// Escape on the page on top, wherever the focus rests on it; true once `to` is on top.
    static bool escapeTo(RootWindow &window, const QString &to)
    {
        QTest::keyClick(window.window, Qt::Key_Escape);
        return TestWaits::waitFor([&] { return window.topScreen() == to; }, TestWaits::Bound);
    }

private Q_SLOTS:
    void initTestCase()
    {
        setDatabasesPath(m_environment.tempPath());
        m_site.emplace();
        addPosEndpoints(*m_site);
        m_ledger.emplace();
        m_ledger->install(*m_site);
        m_site->addUser(FakeUser::demo(u"keys@example.com"_s, u"secret"_s));
        QVERIFY(m_site->start());
    }

    void aTillDayByKeysAlone()
    {
        // The catalogue starts over with each scan while its grid may still be creating a card.
        QTest::failOnWarning(QRegularExpression(u"DelegateModel::cancel"_s));
        ClientUnderTest client(m_environment);
        RootWindow &window = client.window;
        QSignalSpy controllers(&client.modules.modules, &PosModules::salesControllerMade);
        QVERIFY(signInThroughForm(window, m_site->url(), u"keys@example.com"_s, u"secret"_s));

        // Enter in the opening cash starts the shift.
        QVERIFY(window.activateByKeyboard(u"feature_VexaPOS_Sales"_s));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"profile_Main POS"_s), TestWaits::Bound);
        QVERIFY(window.activateByKeyboard(u"profile_Main POS"_s));
        QTRY_VERIFY(window.find(u"openingAmount_Cash"_s));
        QVERIFY(window.typeByKeyboard(u"openingAmount_Cash"_s, u"150"_s));
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"master_data_loader_ok_button"_s), TestWaits::Bound);
        QVERIFY(window.activateByKeyboard(u"master_data_loader_ok_button"_s));
        QTRY_COMPARE_WITH_TIMEOUT(window.topScreen(), u"salesTransactionScreen"_s, TestWaits::Bound);
        QCOMPARE(controllers.size(), 1);
        auto *sales = qobject_cast<SalesTransactionController *>(controllers.at(0).at(0).value<QObject *>());
        QVERIFY(sales);
        const auto cart = [sales]() -> const POSCart & { return sales->currentTransaction().cart; };

        // On a till's screen each scanned line comes into the cart's sight.
        window.window->resize(1366, 768);
        QTRY_COMPARE(window.window->size(), QSize(1366, 768));
        const QList<int> items{1, 2, 3, 4, 6, 7, 8};
        for (qsizetype scanned = 0; scanned < items.size(); ++scanned) {
            QVERIFY(salesScreenIdle(window));
            QVERIFY(scanCode(window, u"629%1"_s.arg(items.at(scanned), 9, 10, QChar(u'0'))));
            QTRY_COMPARE(cart().lines().size(), scanned + 1);
            const auto inSight = [&window, scanned] {
                QQuickItem *list = window.find(u"cartList"_s);
                QQuickItem *line = window.find(u"cartLine%1"_s.arg(scanned));
                if (!list || !line) {
                    return false;
                }
                const QRectF shown = line->mapRectToItem(list, QRectF(0, 0, line->width(), line->height()));
                return shown.top() >= -0.5 && shown.bottom() <= list->height() + 0.5;
            };
            QTRY_VERIFY2(inSight(), qPrintable(u"line %1"_s.arg(scanned)));
        }

        // A till's cart has room for several lines under the customer's cards and above the open totals.
        QQuickItem *cartList = window.find(u"cartList"_s);
        QVERIFY2(cartList->height() >= 3.5 * window.find(u"cartLine0"_s)->height(),
                 qPrintable(QString::number(cartList->height())));

        // From the scan field, where the focus rests after a scan, Ctrl+Right reaches the cart and Ctrl+Left
        // the item list; Alt+T on a line selects it (its editor takes the catalogue's place), and
        // Ctrl+Escape lets it go.
        const auto focusIn = [&window](const QString &name) {
            QQuickItem *item = window.find(name);
            QQuickItem *focus = window.window->activeFocusItem();
            return item && focus && (focus == item || item->isAncestorOf(focus));
        };
        CartService &lines = sales->cartService();
        window.find(u"itemSearchField"_s)->forceActiveFocus();
        QTest::keyClick(window.window, Qt::Key_Right, Qt::ControlModifier);
        QTRY_VERIFY(focusIn(u"cartList"_s));
        QTRY_VERIFY(focusIn(u"cartLine0"_s));
        QTest::keyClick(window.window, Qt::Key_T, Qt::AltModifier);
        QTRY_COMPARE(lines.selectedCartLine.value(), cart().lines().constFirst());
        QTRY_VERIFY(window.find(u"cartLineEditor"_s));
        QVERIFY(salesChord(window, Qt::Key_Escape, Qt::ControlModifier));
        QTRY_VERIFY(!lines.selectedCartLine.value());
        QTRY_VERIFY(window.find(u"itemSearchField"_s));
        window.find(u"itemSearchField"_s)->forceActiveFocus();
        QTest::keyClick(window.window, Qt::Key_Left, Qt::ControlModifier);
        QTRY_VERIFY(focusIn(u"itemList"_s));

        // The card the keys reached is marked; scrolled out of sight, Enter brings it back before it adds.
        const QPointer<QQuickItem> card = window.find(u"itemCard0"_s);
        QTRY_VERIFY(card && card->hasActiveFocus());
        QCOMPARE(QQmlProperty::read(card, u"background.border.width"_s).toInt(), 2);
        QQuickItem *grid = window.find(u"itemList"_s);
        for (int step = 0; step < 12; ++step) {
            QTest::keyClick(window.window, Qt::Key_Down, Qt::ControlModifier);
        }
        QTRY_VERIFY(card->y() + card->height() < grid->property("contentY").toReal());
        const auto pieces = [&cart] {
            double sum = 0;
            for (const CartLinePtr &line : cart().lines()) {
                sum += line->enteredQuantity();
            }
            return sum;
        };
        const double before = pieces();
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY(card->y() >= grid->property("contentY").toReal() - 0.5);
        QCOMPARE(pieces(), before);
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_COMPARE(pieces(), before + 1);

        // Its item is batch-tracked: the line's editor opens with the focus in the batch, and the expiry
        // dates beside it open by keys.
        QTRY_VERIFY(window.find(u"cartLineEditor"_s));
        QTRY_VERIFY(focusIn(u"editorBatch"_s));
        QTest::keyClick(window.window, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(focusIn(u"editorExpiryDate"_s));
        const auto expiryListShown = [&window] { return window.find(u"autoCompleteOption_0"_s) != nullptr; };
        QTRY_VERIFY(expiryListShown());
        QTest::keyClick(window.window, Qt::Key_Escape);
        QTRY_VERIFY(!expiryListShown());
        QTest::keyClick(window.window, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(expiryListShown());
        QTest::keyClick(window.window, Qt::Key_Escape);
        QTRY_VERIFY(!expiryListShown());
        QVERIFY(salesChord(window, Qt::Key_Escape, Qt::ControlModifier));
        QTRY_VERIFY(!window.find(u"cartLineEditor"_s));
        QVERIFY(salesScreenIdle(window));

        // In portrait the totals stay in sight, and the floating button covers neither the cart nor an amount.
        window.window->resize(400, 800);
        QTRY_COMPARE(window.window->size(), QSize(400, 800));
        QTRY_VERIFY(window.find(u"expandableFabOpen"_s));
        const auto sceneRect = [&window](const QString &name) {
            QQuickItem *item = window.find(name);
            return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
        };
        const QRectF shown(QPointF(0, 0), window.window->size());
        QTRY_VERIFY(shown.contains(sceneRect(u"grandTotalRow"_s)));
        const QRectF fab = sceneRect(u"expandableFabOpen"_s);
        for (const QString &name : {u"portraitScroll"_s, u"grandTotalRow"_s, u"netTotalRow"_s}) {
            QVERIFY2(!fab.intersects(sceneRect(name)), qPrintable(name));
        }
        window.window->resize(1366, 768);
        QTRY_COMPARE(window.window->size(), QSize(1366, 768));

        // Enter in the transaction discount saves it and closes the dialog.
        QVERIFY(salesScreenIdle(window));
        QVERIFY(salesChord(window, Qt::Key_D, Qt::AltModifier));
        QTRY_VERIFY(window.find(u"transactionDiscountPercent"_s));
        QVERIFY(window.typeByKeyboard(u"transactionDiscountPercent"_s, u"5"_s));
        const double typed = window.find(u"transactionDiscountPercent"_s)->property("text").toDouble();
        QVERIFY(typed > 0);
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY(!window.find(u"transactionDiscountDialog"_s));
        QCOMPARE(cart().discountPercent(), typed);

        // Escape leaves the logs, and the keys are back in the item search, where they were.
        QVERIFY(salesScreenIdle(window));
        QVERIFY(salesChord(window, Qt::Key_L, Qt::AltModifier | Qt::ShiftModifier));
        QTRY_COMPARE(window.topScreen(), u"logHistoryScreen"_s);
        QVERIFY(escapeTo(window, u"salesTransactionScreen"_s));
        QTRY_VERIFY(focusIn(u"itemSearchField"_s));

        // Escape leaves a counted amount from its field, which keeps what was typed. (The close-shift button
        // is reached by Tab past the catalogue and every line of the cart; the sale in the cart is asked for
        // first.)
        QVERIFY(window.tabTo(u"closeShift"_s, 300));
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY(window.find(u"questionDialogAccept"_s));
        QVERIFY(window.activateByKeyboard(u"questionDialogAccept"_s, Qt::Key_Space));
        QTRY_COMPARE(window.topScreen(), u"closeShiftScreen"_s);
        QTRY_VERIFY(window.find(u"shiftAmount_Cash"_s));
        QVERIFY(window.activateByKeyboard(u"shiftAmount_Cash"_s));
        QTRY_COMPARE(window.topScreen(), u"closeShiftAmountsScreen"_s);
        QVERIFY(window.typeByKeyboard(u"closingAmountField"_s, u"150"_s));
        QVERIFY(escapeTo(window, u"closeShiftScreen"_s));
        QTRY_COMPARE(window.find(u"grandTotal"_s)->property("text").toString(), u"150.00"_s);
        QVERIFY2(window.warnings.isEmpty(), qPrintable(window.warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestKeyboardRoads)
#include "tst_keyboard_roads.moc"
