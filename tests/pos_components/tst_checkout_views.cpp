// The checkout views over the real sales controller, in both orientations and in Arabic, by keyboard
// only: the payment cards, the paid amount and what remains, the totals, and the held sales.

#include "app/core/app_localizations.h"
#include "pos_v3/components/checkout/held_transactions_dialog.h"
#include "pos_v3/components/checkout/order_hand_over.h"
#include "pos_v3/components/checkout/payment_amount_panel.h"
#include "pos_v3/components/checkout/payment_method_selector.h"
#include "pos_v3/components/checkout/pricing_summary.h"

#include "sales_screen_fixture.h"
#include "test_environment.h"
#include "test_waits.h"
#include "view_harness.h"

#include "pos_v3/managers/pos_transaction_manager.h"
#include "pos_v3/transactions/held_transaction_cubit.h"
#include "pos_v3/transactions/sales_transaction_rules.h"

#include <QAccessible>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace
{
// Stacks the three checkout views in one column, as the smallest page on which Tab can travel from
// the cards to the paid amount. The properties are required, so the page loads only when the test
// hands in all three objects.
const QByteArray CheckoutSnippet = R"qml(
import QtQuick
import QtQuick.Layouts
import VexaSell.Pos
ColumnLayout {
    id: root
    required property PaymentAmountPanel panel
    required property PaymentMethodSelector selector
    required property PricingSummary summary
    width: parent ? parent.width : 400
    PricingSummaryView { objectName: "summaryView"; summary: root.summary; currencyId: "SAR"; currencyTitle: "SAR"; Layout.fillWidth: true }
    PaymentMethodCards { objectName: "cards"; selector: root.selector; Layout.fillWidth: true }
    PaymentAmountView { objectName: "paymentView"; panel: root.panel; currencyId: "SAR"; currencyTitle: "SAR"; Layout.fillWidth: true }
})qml";

// The tests read texts as a screen reader would. A null item, or one without an accessible
// interface, gives an empty string, so the comparison fails with a message instead of crashing.
QString accessibleName(QQuickItem *item)
{
    QAccessibleInterface *accessible = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

/// An item by its name through the visual tree (a repeater's delegates are not its QObject children).
QQuickItem *itemNamed(QQuickItem *under, const QString &name)
{
    // Goes depth first: a child is checked by name before its own children are searched, and the
    // first match ends the search. The starting item itself is not considered.
    for (QQuickItem *child : under->childItems()) {
        if (child->objectName() == name) {
            return child;
        }
        if (QQuickItem *found = itemNamed(child, name)) {
            return found;
        }
    }
    return nullptr;
}

/// Whether an item of that name stands on screen (the harness also finds hidden ones).
bool shown(const ViewHarness &harness, const QString &name)
{
    // isVisible() is false also when a parent is hidden. A missing item counts as not shown, so a
    // negated check passes whether the view hides the item or does not create it.
    QQuickItem *item = harness.find(name);
    return item && item->isVisible();
}

void press(QQuickWindow &window, Qt::Key key)
{
    QTest::keyClick(&window, key);
    // Lets the event loop run for a moment, so that bindings and focus changes set off by the key
    // are done before the next check.
    QTest::qWait(20);
}

void typeKeys(QQuickWindow &window, const char *text)
{
    // Sends one key click per character up to the closing zero. The text goes to whatever has the
    // focus and is added at the cursor, so a caller who wants to replace the field must select its
    // content first.
    for (; *text; ++text) {
        QTest::keyClick(&window, *text);
    }
    QTest::qWait(20);
}

// Starts from the fixture's item and changes the code, price and unit, so the title stays that of
// the fixture. The pick slip rows below expect it after the code.
CartLinePtr lineOf(const QString &code, double rate, double quantity)
{
    POSItem item = salesItem();
    item.id = code;
    item.priceListRate = rate;
    item.uoms = {{code, u"Unit"_s, 1}};
    const POSProfileData profile = salesProfile();
    auto line = CartLine::fromItem(SalesTransactionRules::lineTaxesFor(item, profile), profile.currency, item, 0, 0,
                                   {.uoms = item.uoms});
    line->setEnteredQuantity(quantity);
    return line;
}

// Finishes at once, so a coroutine that waits for the error dialog goes on without a user to close
// it.
struct NoHeldDialogs : HeldTransactionDialogs {
    QCoro::Task<> showErrorDialog(QString) override { co_return; }
};
} // namespace

class TestCheckoutViews : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    FakeSite m_site;
    std::optional<SalesScreenFixture> m_screen;

    // The language belongs to m_environment, which outlives the single test. What one row sets
    // would still hold in the next, hence the return to English in cleanup().
    void useLanguage(const QString &code) { m_environment.localizations().updateLanguageAndReloadApp(code); }

private Q_SLOTS:
    void init() { m_screen.emplace(m_site); }

    void cleanup()
    {
        // The screen goes first, so the switch of language takes place with no screen left from
        // the test.
        m_screen.reset();
        useLanguage(u"en"_s);
    }

    void payingByKeyboard_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("landscape") << QSize(1280, 800) << u"en"_s;
        QTest::newRow("portrait") << QSize(400, 800) << u"en"_s;
        QTest::newRow("landscape, Arabic") << QSize(1280, 800) << u"ar"_s;
        QTest::newRow("portrait, Arabic") << QSize(400, 800) << u"ar"_s;
    }

    void payingByKeyboard()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        const bool arabic = language == u"ar"_s;
        // Orientation is taken from the window's proportions, as the rows name it: 1280 x 800 is
        // landscape, 400 x 800 is portrait.
        const bool landscape = size.width() > size.height();
        // Set before the screen is opened and the views are loaded, so their texts are made in
        // this language from the start.
        useLanguage(language);
        SalesTransactionController &controller = m_screen->open({salesItem()});
        POSCart &cart = controller.currentTransaction().cart;
        cart.addLine(lineOf(u"ITEM-1"_s, 10.1, 2), false);
        cart.addLine(lineOf(u"ITEM-2"_s, 0.1, 1), false);

        // These objects are declared ahead of both harnesses and so outlive the QML that refers to
        // them.
        auto panel = PaymentAmountPanel::forSales(controller);
        auto cards = PaymentMethodSelector::forSales(controller);
        auto summary = PricingSummary::forSales(controller, true);
        // Made now, before any amount exists, and shown only at the end. It has to follow the
        // controller meanwhile to read 5.00 there.
        auto rebuiltPanel = PaymentAmountPanel::forSales(controller);
        // The variants carry plain pointers; the objects stay owned by the variables above.
        QVariantMap inputs{{u"panel"_s, QVariant::fromValue(panel.get())},
                           {u"selector"_s, QVariant::fromValue(cards.get())},
                           {u"summary"_s, QVariant::fromValue(summary.get())}};
        {
            // The block ends the first window's life before the second is built, as a layout
            // switch does.
            ViewHarness harness;
            harness.window().resize(size);
            QVERIFY2(harness.loadData(CheckoutSnippet, inputs), qPrintable(harness.warnings().join(u"\n"_s)));
            harness.settle();

            // The totals, named with their amounts; folding exists only in landscape.
            QQuickItem *grand = harness.find(u"grandTotalRow"_s);
            QVERIFY(grand);
            // 2 x 10.10 + 0.10 = 20.30. The name joins the label and the amount, so a screen
            // reader says both in one go.
            QCOMPARE(accessibleName(grand), (arabic ? u"الإجمالي الكلي"_s : u"Grand total"_s) + u" 20.30 SAR"_s);
            QCOMPARE(harness.find(u"summaryFold"_s)->isVisible(), landscape);
            if (landscape) {
                QVERIFY(harness.find(u"netTotalRow"_s)->isVisible());
                // Focus is set directly, since only the keys matter here: Return folds the totals,
                // Space opens them again, so both act as the same toggle.
                harness.find(u"summaryFold"_s)->forceActiveFocus();
                press(harness.window(), Qt::Key_Return);
                QVERIFY(!harness.find(u"netTotalRow"_s)->isVisible());
                press(harness.window(), Qt::Key_Space);
                QVERIFY(harness.find(u"netTotalRow"_s)->isVisible());
            }

            // The cards: Return chooses, Tab goes on to the next card and then to the paid amount.
            QQuickItem *cash = itemNamed(harness.window().contentItem(), u"paymentMethod_0"_s);
            QQuickItem *card = itemNamed(harness.window().contentItem(), u"paymentMethod_1"_s);
            QVERIFY(cash && card);
            // The radio role tells assistive technology that one of the cards is chosen at a time,
            // which the checks of "checked" below confirm.
            QCOMPARE(QAccessible::queryAccessibleInterface(cash)->role(), QAccessible::RadioButton);
            cash->forceActiveFocus();
            press(harness.window(), Qt::Key_Return);
            QVERIFY(cash->property("checked").toBool());
            // The first choice proposes the amount due; the cashier takes it back here, to split the payment.
            QCOMPARE(controller.totalPaymentsAmount(), 20.3);
            // Goes through the panel and not the keyboard, so the focus stays on the cash card and
            // the next Tab starts from there.
            panel->edit(u"0"_s);
            QCOMPARE(controller.totalPaymentsAmount(), 0.0);
            press(harness.window(), Qt::Key_Tab);
            QCOMPARE(harness.window().activeFocusItem(), card);
            // Key_Enter is the keypad's key, apart from the Key_Return used on the first card; a
            // cashier may use either.
            press(harness.window(), Qt::Key_Enter);
            QVERIFY(card->property("checked").toBool());
            QVERIFY(!cash->property("checked").toBool());
            // Right to left, the first card sits at the right.
            const qreal cashX = cash->mapToScene({}).x();
            // Scene coordinates put both cards on one scale, whatever items they are nested in.
            const qreal cardX = card->mapToScene({}).x();
            // The comparison is strict, so the cards must differ in x in the narrow portrait
            // window too; stacked one above the other they would fail.
            QVERIFY2(arabic ? cashX > cardX : cashX < cardX, "the payment cards did not follow the text direction");

            press(harness.window(), Qt::Key_Tab);
            QQuickItem *field = harness.find(u"paidAmountField"_s);
            QCOMPARE(harness.window().activeFocusItem(), field);
            // Selects the amount already in the field, so the digits replace it instead of being
            // added to it.
            QTest::keyClick(&harness.window(), Qt::Key_A, Qt::ControlModifier);
            typeKeys(harness.window(), "15");
            harness.settle();
            QVERIFY(harness.find(u"paidAmountMessage"_s)->isVisible());
            QCOMPARE(accessibleName(harness.find(u"paidAmountMessage"_s)),
                     arabic ? u"المبلغ المدفوع أقل من المبلغ المستحق."_s
                            : u"The paid amount is less than the amount due."_s);
            // Added to the "15" already there, with no selection, to make 15.3. This works only if
            // the field leaves the text alone while it is being typed: rewritten as "15.00" it
            // would turn into something else.
            typeKeys(harness.window(), ".3");
            harness.settle();
            // 15.30 on the card and nothing in cash against 20.30 leaves -5.00.
            QCOMPARE(panel->remainingText(), u"-5.00"_s);
            // Only the end is compared, because the label in front depends on the language.
            QVERIFY(accessibleName(harness.find(u"remainingAmount"_s)).endsWith(u"-5.00 SAR"_s));
            QCOMPARE(controller.totalPaymentsAmount(), 15.3);
            // The rest in cash: nothing remains, and the figure never reads "-0.00".
            cash->forceActiveFocus();
            press(harness.window(), Qt::Key_Space);
            // Two Tabs, since the focus starts on the first card: one to the second card, one to
            // the field.
            press(harness.window(), Qt::Key_Tab);
            press(harness.window(), Qt::Key_Tab);
            QCOMPARE(harness.window().activeFocusItem(), field);
            QTest::keyClick(&harness.window(), Qt::Key_A, Qt::ControlModifier);
            // 15.30 by card and 5.00 in cash make 20.30, the exact due.
            typeKeys(harness.window(), "5");
            harness.settle();
            QVERIFY(!harness.find(u"paidAmountMessage"_s)->isVisible());
            // The leading space matters: "-0.00 SAR" also ends in "0.00 SAR" and would pass
            // without it.
            QVERIFY(accessibleName(harness.find(u"remainingAmount"_s)).endsWith(u" 0.00 SAR"_s));
            QVERIFY(!accessibleName(harness.find(u"remainingAmount"_s)).contains(u"-0.00"_s));
            QVERIFY(panel->valid());
            // The card shows what was put on the other method.
            QVERIFY(accessibleName(card).endsWith(u"15.30 SAR"_s));
            VIEW_HARNESS_VERIFY_CLEAN(harness);
        }

        // A layout switch makes the views anew: the typed amounts are still there.
        ViewHarness rebuilt;
        // Swaps width and height, so a row that began in landscape ends in portrait and the other
        // way round.
        rebuilt.window().resize(size.transposed());
        // Replaces only the panel under its existing key. The selector and the summary are the
        // ones that served the first window.
        inputs.insert(u"panel"_s, QVariant::fromValue(rebuiltPanel.get()));
        QVERIFY(rebuilt.loadData(CheckoutSnippet, inputs));
        rebuilt.settle();
        // The cashier typed "5"; read back from the payment, the amount appears with its two
        // decimals.
        QCOMPARE(rebuilt.find(u"paidAmountField"_s)->property("text").toString(), u"5.00"_s);
        QCOMPARE(controller.totalPaymentsAmount(), 20.3);
        VIEW_HARNESS_VERIFY_CLEAN(rebuilt);
    }

    void pickSlipPreviewView_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::newRow("English, landscape") << u"en"_s << QSize(1000, 600);
        QTest::newRow("Arabic, portrait") << u"ar"_s << QSize(400, 800);
    }

    // Goes through the states of the preview: rows without printing, printing off and on, and no
    // rows at all. Each has its own preview and its own harness, so nothing carries over between
    // them.
    void pickSlipPreviewView()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        useLanguage(language);
        const QUrl url(u"qrc:/qt/qml/VexaSell/Pos/PickSlipPreviewView.qml"_s);
        const CartLinePtr shelf = lineOf(u"ITEM-1"_s, 10, 2);
        // Only this line gets a location. The other one stays without, to bring out the "N/A"
        // text.
        shelf->updatePickingLocation(TitledItem{u"A-01"_s, u"Shelf A-01"_s});
        const CartLinePtr unplaced = lineOf(u"ITEM-2"_s, 5, 1.5);

        // Without a print callback: the rows and no print button; a line without a location reads "N/A" in
        // the user's language, in words of its own (not those of "out of stock").
        {
            PickSlipPreview preview({shelf, unplaced}, {});
            ViewHarness harness;
            harness.window().resize(size);
            QQuickItem *root = harness.load(url, {{u"preview"_s, QVariant::fromValue(&preview)}});
            QVERIFY(root);
            // The rows may appear some time after loading, so the test waits for the last one
            // before it reads either.
            QTRY_VERIFY(harness.find(u"pickSlipRow_1"_s));
            // A row's name is the code, title, quantity and location in that order, the quantity
            // with one decimal: 2 reads "2.0".
            QCOMPARE(accessibleName(harness.find(u"pickSlipRow_0"_s)), u"ITEM-1, Paracetamol 500, 2.0, Shelf A-01"_s);
            const QString none = language == "ar"_L1 ? u"غير محدد"_s : u"N/A"_s;
            QCOMPARE(accessibleName(harness.find(u"pickSlipRow_1"_s)), u"ITEM-2, Paracetamol 500, 1.5, "_s + none);
            QVERIFY(localized(u"NA"_s) != localized(u"out_of_stock"_s));
            QVERIFY(!shown(harness, u"printPickSlip"_s));
            QVERIFY(!shown(harness, u"pickSlipEmpty"_s));
            VIEW_HARNESS_VERIFY_CLEAN(harness);
        }
        // With one: the button prints by keyboard, and only while printing is enabled.
        int printed = 0;
        // The counter lives outside the loop and the disabled case comes first. It must be 0 after
        // that pass and 1 after the second; a print from the disabled button would show at once.
        for (const bool enabled : {false, true}) {
            PickSlipPreview preview({shelf}, {.isPrintPickSlipEnabled = enabled, .onPrintPickSlip = [&printed] { ++printed; }});
            ViewHarness harness;
            harness.window().resize(size);
            QVERIFY(harness.load(url, {{u"preview"_s, QVariant::fromValue(&preview)}}));
            QTRY_VERIFY(harness.find(u"printPickSlip"_s));
            QCOMPARE(harness.find(u"printPickSlip"_s)->isEnabled(), enabled);
            // Focus is requested for the disabled button as well, so that Return gets its chance
            // to print and has to do nothing.
            harness.find(u"printPickSlip"_s)->forceActiveFocus();
            press(harness.window(), Qt::Key_Return);
            QCOMPARE(printed, enabled ? 1 : 0);
            VIEW_HARNESS_VERIFY_CLEAN(harness);
        }
        // No lines: "no_items".
        PickSlipPreview empty({}, {});
        ViewHarness harness;
        QVERIFY(harness.load(url, {{u"preview"_s, QVariant::fromValue(&empty)}}));
        QTRY_VERIFY(shown(harness, u"pickSlipEmpty"_s));
        // Passes whether the row does not exist or is merely hidden; what counts is that the
        // message stands alone.
        QVERIFY(!shown(harness, u"pickSlipRow_0"_s));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void heldSalesView_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << u"en"_s;
        QTest::newRow("Arabic") << u"ar"_s;
    }

    // Builds the held sales dialog over a real manager and cubit with nothing put on hold, then
    // checks its empty state, its layout and closing it by keyboard.
    void heldSalesView()
    {
        QFETCH(QString, language);
        useLanguage(language);
        // Called for the session it opens, which the manager and the cubit below work on; the
        // controller it returns is not needed.
        m_screen->open({salesItem()});
        POSTransactionManager manager(*m_screen->session, m_screen->user());
        // This and the dialogs object are handed to the cubit, so they are declared before it and
        // destroyed after it.
        Observable<QString> notes;
        NoHeldDialogs dialogs;
        // The callback that receives a transaction does nothing, as the list stays empty and there
        // is no sale to take up.
        HeldTransactionCubit cubit(
            notes, [](POSTransaction) -> QCoro::Task<> { co_return; }, manager, *m_screen->session,
            TransactionType::Sales, m_screen->user(), dialogs);
        HeldTransactionsDialog dialog(cubit);

        ViewHarness harness;
        QQuickItem *root = harness.load(QUrl(u"qrc:/qt/qml/VexaSell/Pos/HeldTransactionsView.qml"_s),
                                        {{u"dialog"_s, QVariant::fromValue(&dialog)}});
        QVERIFY(root);
        // The content is not ready right after loading, so the test waits for it to settle on
        // Empty before it looks at the message.
        QTRY_COMPARE(dialog.content(), HeldTransactionsDialog::Empty);
        harness.settle();
        QQuickItem *message = harness.find(u"heldMessage"_s);
        QVERIFY(message->isVisible());
        QCOMPARE(accessibleName(message), language == u"ar"_s ? u"لا توجد مبيعات معلقة"_s : u"No held sales"_s);
        QVERIFY(!harness.find(u"expiredHeldNotice"_s)->isVisible());
        // In the dialog's height the title and the message stay together at the top, "close" at the bottom.
        root->setSize(QSizeF(528, 560));
        // Positions are read only after the layout has taken over the new height.
        harness.settle();
        const QQuickItem *title = harness.find(u"heldTitle"_s);
        const QQuickItem *close = harness.find(u"heldClose"_s);
        QCOMPARE(title->y(), 0.0);
        // Allows at most 20 pixels below the title. A layout that shares the spare height of 560
        // among its items would push the message further down.
        QVERIFY2(message->y() < title->height() + 20, qPrintable(QString::number(message->y())));
        // The lower edge of the button meets the lower edge of the dialog exactly, with no margin
        // of its own.
        QCOMPARE(close->y() + close->height(), root->height());

        // The signal is declared in QML and has no C++ member to point to, so it has to be named
        // by its text.
        QSignalSpy closing(root, SIGNAL(closeRequested()));
        harness.find(u"heldClose"_s)->forceActiveFocus();
        press(harness.window(), Qt::Key_Return);
        // Exactly one request: a press handled by both the button and the dialog around it would
        // count twice.
        QCOMPARE(closing.size(), 1);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }
};

QTEST_MAIN(TestCheckoutViews)
#include "tst_checkout_views.moc"
