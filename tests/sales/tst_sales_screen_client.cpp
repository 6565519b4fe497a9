// The sales screen's secondary roads in the real client window against the demo site, by keyboard: the
// offers of a sale applied; the notes, the review mark and a due date, chosen by keys or by the mouse
// wheel, stored with the sale; a cart line replaced by its alternative; a sale held and resumed from the
// held sales' dialog; an order's prepayment paid at the cashier; a sale of a user who also takes payment
// handed to the cashier as an order, which comes back to be paid, the customer's credit figures staying
// the server's; a credit invoice and a prepaid order
// that stay read-only, held and resumed too; the checkout's proposed amount and the refusals said; the
// portrait column pulled by mouse, key and touch, a cashier's orders read again; a scan typed while the
// screen is busy after "new" or a hold, kept until it is ready, and one into a submitted sale or a
// read-only cart refused in words; every way out, the window's close too, asks before it drops a sale.
// Each road in a landscape window in English and in a portrait window in Arabic.

#include "api/api_calls.h"
#include "app/core/app_localizations.h"
#include "app/core/toasts.h"
#include "fake_draft_invoices.h"
#include "fake_site_orders.h"
#include "fake_sync_ledger.h"
#include "notices_shown.h"
#include "pos_demo_site.h"
#include "pos_v3/components/customers/customer_information_cards.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/transactions/sales_transaction_states.h"
#include "sales_screen_steps.h"
#include "test_environment.h"
#include "test_waits.h"

#include <QTest>

#include <future>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace
{
const QString Password = u"secret"_s;

/// The sale that reached the server.
std::optional<POSTransaction> submittedSale(SalesTransactionController &sales)
{
    auto state = std::dynamic_pointer_cast<TransactionSubmittedState>(sales.currentTransaction().state.value());
    return state ? std::optional(state->transaction) : std::nullopt;
}
} // namespace

class TestSalesScreenClient : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    /// A site of its own for each run, so that each finds the same orders; a run's site stays up until the
    /// end, so that what its client left on the way never meets a closed port.
    struct Site {
        FakeSyncLedger ledger;
        FakeSite site;
        FakeDraftInvoices drafts;
    };
    std::vector<std::unique_ptr<Site>> m_sites;
    int m_userNumber = 0;

    /// A client signed in to a fresh demo site, its window at the run's size and language, on the sales
    /// screen of the profile behind a new shift.
    struct Run {
        ClientUnderTest client;
        SalesTransactionController *sales = nullptr;
        SalesScreenController *screen = nullptr;

        explicit Run(TestEnvironment &environment)
            : client(environment)
        {
        }
        [[nodiscard]] RootWindow &window() { return client.window; }
        [[nodiscard]] const POSCart &cart() const { return sales->currentTransaction().cart; }
        [[nodiscard]] bool portrait() const { return client.window.window->width() < client.window.window->height(); }
    };

    FakeSite &site() { return m_sites.back()->site; }

    std::unique_ptr<Run> start(const QString &profile = u"Main POS"_s)
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        auto run = std::make_unique<Run>(m_environment);
        run->window().window->resize(size);
        const QString userId = u"screen-%1@example.com"_s.arg(++m_userNumber);
        site().addUser(FakeUser::demo(userId, Password));
        if (!signInThroughForm(run->window(), site().url(), userId, Password)) {
            qWarning() << "No sign-in";
            return nullptr;
        }
        run->sales = openSalesBehindANewShift(run->client, profile);
        run->screen = salesScreenOf(run->window());
        if (!run->sales || !run->screen || !TestWaits::waitFor([&] { return run->window().find(u"itemSearchField"_s) != nullptr
                                                                              || run->window().find(u"cashierSide"_s) != nullptr
                                                                              || run->window().find(u"ordersList"_s) != nullptr; }, TestWaits::Bound)) {
            return nullptr;
        }
        return run;
    }

    /// Waits until no notice lies over the screen, then tabs to the enabled control (through the whole
    /// screen: the catalogue's cards and the cart's rows come first) and presses the key.
    static bool activate(RootWindow &window, const QString &name, Qt::Key key = Qt::Key_Space)
    {
        // Each wait says why it gave up: a toast still up, the control missing or disabled, or off the Tab order.
        if (!TestWaits::waitFor([] { return Toasts::instance()->rowCount() == 0; }, TestWaits::Bound)) {
            qWarning() << "A toast stays up before" << name;
            return false;
        }
        if (!TestWaits::waitFor([&] { return window.find(name) && window.find(name)->isEnabled(); }, TestWaits::Bound)) {
            qWarning() << (window.find(name) ? "Disabled:" : "Not found:") << name;
            return false;
        }
        if (!window.tabTo(name, 300)) {
            qWarning() << "Not reached by Tab:" << name << "focus on"
                       << (window.window->activeFocusItem() ? window.window->activeFocusItem()->objectName() : QString());
            return false;
        }
        QTest::keyClick(window.window, key);
        return true;
    }

    /// Focuses the control and presses Return on it (rows and cards, which are not in the Tab order).
    static bool press(RootWindow &window, const QString &name)
    {
        if (!TestWaits::waitFor([&] { return window.find(name) && window.find(name)->isEnabled(); }, TestWaits::Bound)) {
            qWarning() << "Not found:" << name;
            return false;
        }
        window.find(name)->forceActiveFocus();
        QTest::keyClick(window.window, Qt::Key_Return);
        return true;
    }

    /// A floating action of the portrait screen: the floating button opened, then the entry.
    static bool floatingAction(RootWindow &window, const QString &name)
    {
        return press(window, u"expandableFabOpen"_s) && press(window, name);
    }

    /// Demo item 1 scanned for demo customer 2, and the sale validated by the server.
    static bool aValidatedSale(Run &run)
    {
        RootWindow &window = run.window();
        if (!scanCode(window, u"629000000001"_s) || !TestWaits::waitFor([&] { return run.cart().lines().size() == 1; }, TestWaits::Bound)
            || !salesScreenIdle(window) || !chooseDemoCustomer(window, 2) || !salesScreenIdle(window)) {
            qWarning() << "No sale";
            return false;
        }
        if (!run.sales->validated.value() && !salesChord(window, Qt::Key_V, Qt::AltModifier)) {
            return false;
        }
        return TestWaits::waitFor([&] { return run.sales->validated.value(); }, TestWaits::Bound) && salesScreenIdle(window);
    }

    /// The checkout opened by Alt+C and the amount paid in cash by keyboard.
    static bool checkoutAndPayInCash(Run &run, const QString &amount)
    {
        RootWindow &window = run.window();
        return TestWaits::waitFor([&] { return run.screen->canCheckout(); }, TestWaits::Bound)
            && salesChord(window, Qt::Key_C, Qt::AltModifier)
            && TestWaits::waitFor([&] { return window.find(u"paymentMethod_0"_s) != nullptr; })
            && activate(window, u"paymentMethod_0"_s) && window.typeByKeyboard(u"paidAmountField"_s, amount);
    }

    /// Turns the mouse wheel over the portrait column until the item stands wholly in its view (not under
    /// the action row), then clicks it.
    static bool clickInColumn(RootWindow &window, const QString &name)
    {
        QQuickItem *column = window.find(u"portraitScroll"_s);
        QQuickItem *item = window.find(name);
        if (!column || !item) {
            return false;
        }
        const QRectF view = column->mapRectToScene(QRectF(0, 0, column->width(), column->height()));
        for (int turn = 0; turn < 60; ++turn) {
            const QRectF at = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            if (view.contains(at)) {
                QTest::mouseClick(window.window, Qt::LeftButton, Qt::NoModifier, at.center().toPoint());
                return true;
            }
            const QPointF over = view.center();
            QWheelEvent wheel(over, window.window->mapToGlobal(over), QPoint(), QPoint(0, at.top() < view.top() ? 120 : -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(window.window, &wheel);
            QTest::qWait(50); // a hand's pace between notches; the loop reads where the row is now
        }
        return false;
    }

    /// The popup (a dialog, a sheet) of this name is open.
    static bool popupOpen(RootWindow &window, const QString &name)
    {
        const QObject *popup = window.window->findChild<QObject *>(name);
        return popup && popup->property("opened").toBool();
    }

    /// The keyboard focus lies inside the popup.
    static bool focusInside(RootWindow &window, const QString &popupName)
    {
        const QObject *popup = window.window->findChild<QObject *>(popupName);
        const auto *content = popup ? qvariant_cast<QQuickItem *>(popup->property("contentItem")) : nullptr;
        QQuickItem *focused = window.window->activeFocusItem();
        return content && (focused == content->parentItem() || content->parentItem()->isAncestorOf(focused));
    }

    /// The card of this invoice or order in the open approval dialog ("" while none shows it).
    static QString approvalCard(RootWindow &window, const QString &id)
    {
        for (int row = 0; QQuickItem *card = window.find(u"approvalCard_%1"_s.arg(row)); ++row) {
            if (card->property("values").toMap().value(u"id"_s).toString() == id) {
                return card->objectName();
            }
        }
        return {};
    }

    /// The approval dialog: from the floating button in portrait, the link in landscape.
    static bool openApprovals(Run &run)
    {
        RootWindow &window = run.window();
        return run.portrait() ? floatingAction(window, u"floatingAction_pending_for_approval"_s)
                              : activate(window, u"pendingForApproval"_s, Qt::Key_Return);
    }

    /// The message of the open error dialog ("" while none is open).
    static QString errorMessage(RootWindow &window)
    {
        const QObject *dialog = window.window->findChild<QObject *>(u"errorDialog"_s);
        return dialog && dialog->property("opened").toBool() ? dialog->property("message").toString() : QString();
    }

    /// The open error dialog closed by keyboard.
    static bool closeError(RootWindow &window)
    {
        return window.activateByKeyboard(u"errorDialogOk"_s, Qt::Key_Space)
            && TestWaits::waitFor([&window] { return errorMessage(window).isEmpty(); });
    }

    /// The cart shows its lines dimmed and takes no change; the catalogue and the customer rest too.
    static bool saleRests(Run &run)
    {
        RootWindow &window = run.window();
        QQuickItem *line = window.find(u"cartLine0"_s);
        QQuickItem *catalogue = window.find(u"salesCatalogue"_s);
        return run.screen->readOnlyCart() && line && !line->isEnabled() && line->opacity() == 0.5 && catalogue
            && !catalogue->isEnabled() && catalogue->opacity() == 0.5 && !run.screen->customers()->selectEnabled()
            && !run.screen->canChooseSalesPerson();
    }

    /// The sale of one line held (by its button, else by Ctrl+S), the screen left empty and editable, then
    /// resumed from the held sales' dialog.
    static bool holdAndResume(Run &run, bool byButton)
    {
        RootWindow &window = run.window();
        const bool held = byButton ? activate(window, u"holdButton"_s) : salesChord(window, Qt::Key_S, Qt::ControlModifier);
        if (!held || !TestWaits::waitFor([&] { return window.find(u"questionDialogAccept"_s) != nullptr; })
            || !window.activateByKeyboard(u"questionDialogAccept"_s, Qt::Key_Space)
            || !TestWaits::waitFor([&] { return run.cart().lines().isEmpty() && !run.screen->readOnlyCart(); })
            || !salesScreenIdle(window)) {
            qWarning() << "Not held";
            return false;
        }
        const bool listed = run.portrait() ? floatingAction(window, u"fabHeldTransactions"_s) : activate(window, u"heldTransactions"_s);
        return listed && TestWaits::waitFor([&] { return window.find(u"heldRow_0"_s) != nullptr; }, TestWaits::Bound)
            && press(window, u"heldRow_0"_s) && TestWaits::waitFor([&] { return run.cart().lines().size() == 1; }, TestWaits::Bound)
            && salesScreenIdle(window);
    }

    /// A scanner's code and Enter typed where the screen's keys rest: refused in words, nothing added.
    static bool scanIsRefused(Run &run, const QString &key)
    {
        const NoticesShown notices;
        const qsizetype lines = run.cart().lines().size();
        typeAsScanner(run.window().window, u"629000000001"_s);
        if (!TestWaits::waitFor([&] { return notices.messages().contains(localized(key)); }, TestWaits::Bound)) {
            qWarning() << "Not refused in words:" << notices.messages();
            return false;
        }
        return run.cart().lines().size() == lines;
    }

    /// The keyboard focus is on the item of this name or inside it.
    static bool focusIn(RootWindow &window, const QString &name)
    {
        QQuickItem *item = window.find(name);
        QQuickItem *focus = window.window->activeFocusItem();
        return item && focus && (focus == item || item->isAncestorOf(focus));
    }

    /// The item with the keyboard focus and the items round it, for a failure's message.
    static QString focusPath(RootWindow &window)
    {
        QStringList names;
        for (QQuickItem *item = window.window->activeFocusItem(); item; item = item->parentItem()) {
            names << QString::fromLatin1(item->metaObject()->className()) + u':' + item->objectName();
        }
        return names.join(u" < "_s);
    }

    /// The item stands wholly in the window and in every clipping area round it.
    static bool inSight(RootWindow &window, const QString &name) { return inSight(window, window.find(name)); }
    static bool inSight(RootWindow &window, const QQuickItem *item)
    {
        if (!item) {
            return false;
        }
        const QRectF shown = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (!QRectF(QPointF(), window.window->size()).contains(shown)) {
            return false;
        }
        for (QQuickItem *area = item->parentItem(); area; area = area->parentItem()) {
            const QRectF room = area->mapRectToScene(QRectF(0, 0, area->width(), area->height()));
            if (area->clip() && !room.adjusted(-0.5, -0.5, 0.5, 0.5).contains(shown)) {
                return false;
            }
        }
        return true;
    }

    /// The question of a way out answered by Enter on the button it offers first, staying: the sale is kept.
    static bool stayed(Run &run, qsizetype lines)
    {
        RootWindow &window = run.window();
        if (!TestWaits::waitFor([&] { return window.find(u"questionDialogReject"_s) && focusIn(window, u"questionDialogReject"_s); })) {
            qWarning() << "No question, or not on its safe answer";
            return false;
        }
        QTest::keyClick(window.window, Qt::Key_Return);
        return TestWaits::waitFor([&] { return !window.find(u"questionDialogReject"_s); })
            && window.topScreen() == u"salesTransactionScreen"_s && run.cart().lines().size() == lines;
    }

    static bool noWarnings(RootWindow &window)
    {
        if (!window.warnings.isEmpty()) {
            qWarning().noquote() << window.warnings.join(u'\n');
        }
        return window.warnings.isEmpty();
    }

private Q_SLOTS:
    void initTestCase() { setDatabasesPath(m_environment.tempPath()); }

    void init()
    {
        m_sites.push_back(std::make_unique<Site>());
        Site &fresh = *m_sites.back();
        fresh.drafts = addPosEndpoints(fresh.site);
        fresh.drafts.setInvoiceDesk(addOrderEndpoints(fresh.site));
        fresh.ledger.install(fresh.site);
        QVERIFY(fresh.site.start());
    }

    void cleanup() { m_environment.localizations().updateLanguageAndReloadApp(u"en"_s); }

    void layouts_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("landscape English") << QSize(1366, 768) << u"en"_s;
        QTest::newRow("portrait Arabic") << QSize(400, 800) << u"ar"_s;
    }

    /// Also the tall portrait window, in both languages.
    void allLayouts_data()
    {
        layouts_data();
        QTest::newRow("tall portrait English") << QSize(720, 1280) << u"en"_s;
        QTest::newRow("tall portrait Arabic") << QSize(720, 1280) << u"ar"_s;
    }

    void theOfferOfASaleIsApplied_data() { allLayouts_data(); }

    void theOfferOfASaleIsApplied()
    {
        auto run = start();
        QVERIFY(run);
        RootWindow &window = run->window();
        QVERIFY(aValidatedSale(*run));
        // Demo item 1 is offered a free gift: "show_offers" opens the list beside the cart (landscape) or
        // in a sheet from the floating button (portrait).
        QTRY_VERIFY_WITH_TIMEOUT(run->screen->offers()->canShow(), TestWaits::Bound);
        if (run->portrait()) {
            QVERIFY(floatingAction(window, u"fabShowOffers"_s));
            QTRY_VERIFY(popupOpen(window, u"offersSheet"_s));
            // The sheet keeps the keyboard once the fan has folded.
            QTRY_COMPARE(window.window->findChild<QQuickItem *>(u"expandableFab"_s)->property("progress").toReal(), 0.0);
            QVERIFY(focusInside(window, u"offersSheet"_s));
        } else {
            QVERIFY(activate(window, u"showOffersButton"_s));
        }
        QTRY_VERIFY(window.find(u"offerCard_0"_s));
        QCOMPARE(run->screen->offers()->appliedCount(), 0);
        QVERIFY(press(window, u"offerCard_0"_s));
        QVERIFY(activate(window, u"applyOffer"_s));
        // The server gives the gift as a line of its own; the count row tells the applied offer.
        QTRY_COMPARE_WITH_TIMEOUT(run->cart().lines().size(), 2, TestWaits::Bound);
        QTRY_COMPARE(run->screen->offers()->appliedCount(), 1);
        QCOMPARE(run->screen->offerSummaryText(), SalesOffers::summary(1, 1));
        // An applied offer takes no transaction discount on top.
        QTRY_VERIFY(!run->screen->canDiscount());
        if (run->portrait()) {
            QTRY_VERIFY(!popupOpen(window, u"offersSheet"_s));
            // The portrait totals are the plain summary column, never folded.
            QVERIFY(window.find(u"netTotalRow"_s));
            QVERIFY(window.find(u"grandTotalRow"_s));
            QVERIFY(!window.find(u"summaryFold"_s));
        } else {
            QVERIFY(window.find(u"offersList"_s));
        }
        QCOMPARE(window.find(u"offerSummary"_s)->property("text").toString(), SalesOffers::summary(1, 1));
        QVERIFY(!window.find(u"discountLink"_s)->isEnabled());
        QVERIFY(noWarnings(window));
    }

    void landscape_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("landscape English") << QSize(1366, 768) << u"en"_s;
    }

    void aNewCustomerRemovesTheOffersAndTheCashierIsTold_data() { landscape_data(); }

    /// Clearing the customer of a sale with an applied offer and a line discount: the notice stays up until
    /// "ok", the offer's gift goes only then and the cashier's discount never, the missing customer is said
    /// after it, and the next customer's sale is priced with the discount; held, the sale leaves no notice
    /// behind and keeps the cashier's line alone, and resumed and validated it has the site's gift once.
    void aNewCustomerRemovesTheOffersAndTheCashierIsTold()
    {
        auto run = start();
        QVERIFY(run);
        RootWindow &window = run->window();
        QVERIFY(aValidatedSale(*run));
        const double undiscounted = run->cart().grandTotal();

        QVERIFY(press(window, u"cartLine0"_s));
        QTRY_VERIFY(window.find(u"cartLineEditor"_s));
        QVERIFY(window.typeByKeyboard(u"editorDiscountPercent"_s, u"10"_s));
        QVERIFY(window.activateByKeyboard(u"editorSave"_s));
        QTRY_VERIFY(!window.find(u"cartLineEditor"_s));
        QVERIFY(salesScreenIdle(window));
        if (!run->sales->validated.value()) {
            QVERIFY(salesChord(window, Qt::Key_V, Qt::AltModifier));
        }
        QTRY_VERIFY_WITH_TIMEOUT(run->sales->validated.value(), TestWaits::Bound);
        QTRY_VERIFY_WITH_TIMEOUT(run->screen->offers()->canShow(), TestWaits::Bound);
        QVERIFY(activate(window, u"showOffersButton"_s));
        QTRY_VERIFY(window.find(u"offerCard_0"_s));
        QVERIFY(press(window, u"offerCard_0"_s));
        QVERIFY(activate(window, u"applyOffer"_s));
        QTRY_COMPARE_WITH_TIMEOUT(run->cart().lines().size(), 2, TestWaits::Bound);
        QTRY_COMPARE(run->screen->offers()->appliedCount(), 1);
        QVERIFY(salesScreenIdle(window));
        const double discount = run->cart().lines().constFirst()->enteredDiscountValue();
        QVERIFY(discount > 0);
        QVERIFY(run->cart().grandTotal() < undiscounted);

        const double discounted = run->cart().grandTotal();
        const auto gifts = [&run] {
            const auto isGift = [](const CartLinePtr &line) { return line->id() == demoItemCode(8); };
            return std::ranges::count_if(run->cart().lines(), isGift);
        };
        QCOMPARE(gifts(), 1);

        QVERIFY(activate(window, u"clearCustomerButton"_s));
        QTRY_COMPARE(errorMessage(window), localized(u"resetting_offers"_s));
        QCOMPARE(run->cart().lines().size(), 2);
        QCOMPARE(run->cart().lines().constFirst()->enteredDiscountValue(), discount);
        QVERIFY(closeError(window));
        QTRY_COMPARE(run->cart().lines().size(), 1);
        QCOMPARE(run->cart().lines().constFirst()->enteredDiscountValue(), discount);
        QTRY_COMPARE(errorMessage(window), localized(u"select_customer_first"_s));
        QVERIFY(closeError(window));

        QVERIFY(salesScreenIdle(window));
        QVERIFY(chooseDemoCustomer(window, 3));
        QVERIFY(salesScreenIdle(window));
        if (!run->sales->validated.value()) {
            QVERIFY(salesChord(window, Qt::Key_V, Qt::AltModifier));
        }
        QTRY_VERIFY_WITH_TIMEOUT(run->sales->validated.value(), TestWaits::Bound);
        // The server's draft keeps the offer applied and gives the gift again, free.
        QCOMPARE(run->cart().lines().size(), 2);
        QCOMPARE(gifts(), 1);
        QCOMPARE(run->cart().lines().constFirst()->enteredDiscountValue(), discount);
        QCOMPARE(run->cart().grandTotal(), discounted);
        QVERIFY(errorMessage(window).isEmpty());

        // Held, the sale takes its offers along: the empty sale after it has nothing to reset. It keeps the
        // cashier's line alone, and resumed and validated the site gives the gift again: one gift line.
        QVERIFY(holdAndResume(*run, true));
        QCOMPARE(errorMessage(window), QString());
        QCOMPARE(gifts(), 0);
        if (!run->sales->validated.value()) {
            QVERIFY(salesChord(window, Qt::Key_V, Qt::AltModifier));
        }
        QTRY_VERIFY_WITH_TIMEOUT(run->sales->validated.value(), TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));
        QCOMPARE(run->cart().lines().size(), 2);
        QCOMPARE(gifts(), 1);
        QCOMPARE(run->cart().lines().constFirst()->enteredDiscountValue(), discount);
        QCOMPARE(run->cart().grandTotal(), discounted);
        QVERIFY(noWarnings(window));
    }

    void notesAndAChosenDueDateGoWithTheSale_data() { layouts_data(); }

    void notesAndAChosenDueDateGoWithTheSale()
    {
        auto run = start();
        QVERIFY(run);
        RootWindow &window = run->window();
        QVERIFY(aValidatedSale(*run));
        const double due = run->cart().grandTotal();
        QVERIFY(checkoutAndPayInCash(*run, QString::number(due, 'f', 2)));

        // The notes typed, the review mark ticked, the due date chosen a year on in the date chooser.
        QVERIFY(window.typeByKeyboard(u"notesField"_s, u"Deliver after noon"_s));
        QVERIFY(activate(window, u"needsReview"_s));
        QTRY_VERIFY(run->screen->needsReview());
        QVERIFY(activate(window, u"dueDateBox"_s, Qt::Key_Return));
        QTRY_VERIFY(popupOpen(window, u"dateChooser"_s));
        QVERIFY(window.tabTo(u"yearWheel"_s));
        QTest::keyClick(window.window, Qt::Key_Down);
        QVERIFY(activate(window, u"dateChooserOk"_s));
        QTRY_VERIFY(!popupOpen(window, u"dateChooser"_s));
        const QString chosen = QDate::currentDate().addYears(1).toString(Qt::ISODate);
        QTRY_COMPARE(run->screen->dueDateText(), chosen);
        QCOMPARE(window.find(u"dueDateText"_s)->property("text").toString(), chosen);

        QVERIFY(activate(window, u"payButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(submittedSale(*run->sales), TestWaits::Bound);
        const POSTransaction sale = *submittedSale(*run->sales);
        QCOMPARE(sale.notes, std::optional(u"Deliver after noon"_s));
        QCOMPARE(sale.needsReview, std::optional(true));
        QVERIFY(sale.dueDate.has_value());
        QCOMPARE(sale.dueDate->left(10), chosen);
        QVERIFY(noWarnings(window));
    }

    void theDueDateTurnsByTheMouseWheel_data() { layouts_data(); }

    void theDueDateTurnsByTheMouseWheel()
    {
        auto run = start();
        QVERIFY(run);
        RootWindow &window = run->window();
        QVERIFY(aValidatedSale(*run));
        QVERIFY(checkoutAndPayInCash(*run, QString::number(run->cart().grandTotal(), 'f', 2)));

        QVERIFY(activate(window, u"dueDateBox"_s, Qt::Key_Return));
        QTRY_VERIFY(popupOpen(window, u"dateChooser"_s));
        QQuickItem *day = window.find(u"dayWheel"_s);
        // The dialog slides in: the wheels are turned once they stand still.
        QPointF standing;
        QTRY_VERIFY(std::exchange(standing, day->mapToScene(QPointF())) == day->mapToScene(QPointF()));
        // A notch down turns to the next value: the next year, a month on (back at December), a day on
        // (back at the month's end); from today, the earliest due date.
        const auto notch = [&window](const QString &wheel, int step) {
            QQuickItem *turned = window.find(wheel);
            const QPointF over = turned->mapToScene(QPointF(turned->width() / 2, turned->height() / 2));
            QWheelEvent event(over, window.window->mapToGlobal(over), QPoint(), QPoint(0, -120 * step), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(window.window, &event);
        };
        QDate chosen = QDate::currentDate().addYears(1);
        notch(u"yearWheel"_s, 1);
        QTRY_COMPARE(window.find(u"yearWheel"_s)->property("value").toInt(), chosen.year());
        const int monthStep = chosen.month() < 12 ? 1 : -1;
        chosen = chosen.addMonths(monthStep);
        notch(u"monthWheel"_s, monthStep);
        QTRY_COMPARE(window.find(u"monthWheel"_s)->property("value").toInt(), chosen.month());
        const int dayStep = chosen.day() < chosen.daysInMonth() ? 1 : -1;
        chosen = chosen.addDays(dayStep);
        notch(u"dayWheel"_s, dayStep);
        QTRY_COMPARE(day->property("value").toInt(), chosen.day());
        QVERIFY(window.click(u"dateChooserOk"_s));
        QTRY_VERIFY(!popupOpen(window, u"dateChooser"_s));
        QTRY_COMPARE(run->screen->dueDateText(), chosen.toString(Qt::ISODate));

        QVERIFY(activate(window, u"payButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(submittedSale(*run->sales), TestWaits::Bound);
        const POSTransaction sale = *submittedSale(*run->sales);
        QVERIFY(sale.dueDate.has_value());
        QCOMPARE(sale.dueDate->left(10), chosen.toString(Qt::ISODate));
        QVERIFY(noWarnings(window));
    }

    void portrait_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("portrait Arabic") << QSize(400, 800) << u"ar"_s;
        QTest::newRow("tall portrait English") << QSize(720, 1280) << u"en"_s;
    }

    void aSellerWritesNotesAndChoosesTheDueDateByMouse_data() { portrait_data(); }

    void aSellerWritesNotesAndChoosesTheDueDateByMouse()
    {
        // A seller has no checkout: the notes and the due date stand under the totals.
        auto run = start(u"Sales Desk"_s);
        QVERIFY(run);
        RootWindow &window = run->window();
        QVERIFY(chooseDemoCustomer(window, 2) && salesScreenIdle(window));
        QVERIFY(scanCode(window, u"629000000001"_s));
        QTRY_COMPARE_WITH_TIMEOUT(run->cart().lines().size(), 1, TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));
        QVERIFY(!run->screen->canCheckout());

        QVERIFY(window.typeByKeyboard(u"notesField"_s, u"Deliver after noon"_s));
        QVERIFY(clickInColumn(window, u"needsReview"_s));
        QTRY_VERIFY(run->screen->needsReview());
        QCOMPARE(run->sales->notes.value(), u"Deliver after noon"_s);

        // The date chooser by mouse: a click on next year, then on the day next to that one.
        QVERIFY(clickInColumn(window, u"dueDateBox"_s));
        QTRY_VERIFY(popupOpen(window, u"dateChooser"_s));
        QQuickItem *year = window.find(u"yearWheel"_s);
        QQuickItem *day = window.find(u"dayWheel"_s);
        // The dialog slides in: the wheels are clicked once they stand still.
        QPointF standing;
        QTRY_VERIFY(std::exchange(standing, day->mapToScene(QPointF())) == day->mapToScene(QPointF()));
        const auto clickRow = [&window](QQuickItem *wheel, int rows) {
            const QPointF centre = wheel->mapToScene(QPointF(wheel->width() / 2, wheel->height() / 2));
            QTest::mouseClick(window.window, Qt::LeftButton, Qt::NoModifier,
                              (centre + QPointF(0, rows * wheel->height() / 5)).toPoint());
        };
        const QDate nextYear = QDate::currentDate().addYears(1);
        clickRow(year, 1);
        QTRY_COMPARE(year->property("value").toInt(), nextYear.year());
        const int step = nextYear.day() < nextYear.daysInMonth() ? 1 : -1;
        clickRow(day, step);
        QTRY_COMPARE(day->property("value").toInt(), nextYear.day() + step);
        const QString chosen = nextYear.addDays(step).toString(Qt::ISODate);
        QVERIFY(window.click(u"dateChooserOk"_s));
        QTRY_VERIFY(!popupOpen(window, u"dateChooser"_s));
        QTRY_COMPARE(run->screen->dueDateText(), chosen);
        QCOMPARE(window.find(u"dueDateText"_s)->property("text").toString(), chosen);
        QVERIFY(noWarnings(window));
    }

    void aPortraitPullStartsOver_data() { portrait_data(); }

    void aPortraitPullStartsOver()
    {
        auto run = start();
        QVERIFY(run);
        RootWindow &window = run->window();
        // One page of six items, and the whole catalogue a click away.
        const auto limitedPage = [&run, &window] {
            return run->screen->items()->isLimited() && run->screen->items()->rowCount() == 6
                   && window.find(u"itemListSeeAll"_s) && window.find(u"itemListSeeAll"_s)->isVisible();
        };
        QTRY_VERIFY_WITH_TIMEOUT(limitedPage(), TestWaits::Bound);

        // The column pulled down by the mouse asks before it drops the sale, then starts over.
        QVERIFY(scanCode(window, u"629000000001"_s));
        QTRY_COMPARE_WITH_TIMEOUT(run->cart().lines().size(), 1, TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));
        // From a plain text of the column: a field there would take the drag as a selection.
        QQuickItem *credit = window.find(u"customerCredit"_s);
        const QPoint from = credit->mapToScene(QPointF(credit->width() / 2, credit->height() / 2)).toPoint();
        QTest::mousePress(window.window, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 12; ++step) {
            QTest::mouseMove(window.window, from + QPoint(0, step * 20), 16);
        }
        QTest::mouseRelease(window.window, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, 240), 16);
        QTRY_VERIFY(window.find(u"questionDialogAccept"_s));
        QVERIFY(window.activateByKeyboard(u"questionDialogAccept"_s, Qt::Key_Space));
        QTRY_COMPARE(run->cart().lines().size(), 0);
        QVERIFY(salesScreenIdle(window));
        QTRY_VERIFY_WITH_TIMEOUT(limitedPage(), TestWaits::Bound);

        // F5 does the same.
        QVERIFY(scanCode(window, u"629000000001"_s));
        QTRY_COMPARE_WITH_TIMEOUT(run->cart().lines().size(), 1, TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));
        QTest::keyClick(window.window, Qt::Key_F5);
        QTRY_VERIFY(window.find(u"questionDialogAccept"_s));
        QVERIFY(window.activateByKeyboard(u"questionDialogAccept"_s, Qt::Key_Space));
        QTRY_COMPARE(run->cart().lines().size(), 0);
        QVERIFY(noWarnings(window));
    }

    void aCashierPullsTheColumnByTouchAndTheOrdersAreReadAgain_data() { portrait_data(); }

    void aCashierPullsTheColumnByTouchAndTheOrdersAreReadAgain()
    {
        auto run = start(u"Cashier Desk"_s);
        QVERIFY(run);
        RootWindow &window = run->window();
        const auto searches = [this] {
            return std::ranges::count_if(site().requests(), [](const RecordedRequest &request) {
                return request.path.endsWith(u"search_orders"_s);
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(searches() > 0, TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));
        const auto before = searches();

        // A finger drags the column down from a plain text of it, past its top.
        QQuickItem *credit = window.find(u"customerCredit"_s);
        QVERIFY(credit);
        const QPoint from = credit->mapToScene(QPointF(credit->width() / 2, credit->height() / 2)).toPoint();
        static QPointingDevice *const finger = QTest::createTouchDevice();
        QTest::touchEvent(window.window, finger).press(0, from);
        for (int step = 1; step <= 12; ++step) {
            QTest::qWait(16); // a finger's pace
            QTest::touchEvent(window.window, finger).move(0, from + QPoint(0, step * 20));
        }
        QTest::touchEvent(window.window, finger).release(0, from + QPoint(0, 240));
        QTRY_VERIFY_WITH_TIMEOUT(searches() > before, TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));
        QVERIFY(noWarnings(window));
    }

    void aCartLineIsReplacedByItsAlternative_data() { layouts_data(); }

    void aCartLineIsReplacedByItsAlternative()
    {
        auto run = start();
        QVERIFY(run);
        RootWindow &window = run->window();
        QVERIFY(scanCode(window, u"629000000004"_s));
        QTRY_COMPARE_WITH_TIMEOUT(run->cart().lines().size(), 1, TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));
        QVERIFY(chooseDemoCustomer(window, 2));
        QVERIFY(salesScreenIdle(window));

        // Landscape: the row's swap cell; portrait: the swap icon of the line's editor in its sheet.
        if (run->portrait()) {
            QVERIFY(press(window, u"cartLine0"_s));
            QTRY_VERIFY(window.find(u"cartLineEditor"_s));
            QVERIFY(activate(window, u"editorReplace"_s));
        } else {
            QVERIFY(activate(window, u"cartLineReplace0"_s));
        }
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"alternativeReplace0"_s), TestWaits::Bound);
        QVERIFY(activate(window, u"alternativeReplace0"_s));
        QTRY_COMPARE_WITH_TIMEOUT(run->cart().lines().constFirst()->item().id, demoItemCode(5), TestWaits::Bound);
        QCOMPARE(run->cart().lines().size(), 1);
        // The dialog closes once the line is replaced.
        QTRY_VERIFY(!popupOpen(window, u"itemReplacementDialog"_s));
        QVERIFY(noWarnings(window));
    }

    void aSaleIsHeldAndResumed_data() { layouts_data(); }

    /// One box of demo item 4 (twelve at 9.00: 108.00) held and resumed is validated, paid and stored at
    /// 108.00, a box still.
    void aSaleIsHeldAndResumed()
    {
        auto run = start();
        QVERIFY(run);
        RootWindow &window = run->window();
        QVERIFY(scanCode(window, u"629000000004"_s));
        QTRY_COMPARE_WITH_TIMEOUT(run->cart().lines().size(), 1, TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));
        QVERIFY(chooseDemoCustomer(window, 3));
        QVERIFY(salesScreenIdle(window));
        // The box chosen in the line's editor by the arrow keys.
        QVERIFY(press(window, u"cartLine0"_s));
        QTRY_VERIFY(window.find(u"editorSave"_s));
        QVERIFY(chooseUnitAndSave(window, u"Box"_s));
        QVERIFY(salesScreenIdle(window));
        QTRY_COMPARE_WITH_TIMEOUT(run->cart().grandTotal(), 108.0, TestWaits::Bound);

        // Held by its button, after the question.
        QVERIFY(activate(window, u"holdButton"_s));
        QTRY_VERIFY(window.find(u"questionDialogAccept"_s));
        QVERIFY(window.activateByKeyboard(u"questionDialogAccept"_s, Qt::Key_Space));
        QTRY_COMPARE(run->cart().lines().size(), 0);
        QVERIFY(salesScreenIdle(window));

        // The held sales' dialog: from the floating button in portrait, the app bar in landscape.
        if (run->portrait()) {
            QVERIFY(floatingAction(window, u"fabHeldTransactions"_s));
        } else {
            QVERIFY(activate(window, u"heldTransactions"_s));
        }
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"heldRow_0"_s), TestWaits::Bound);
        QTRY_VERIFY(popupOpen(window, u"heldTransactionsDialog"_s));
        // The first held sale has the keyboard, marked as such: Enter resumes it.
        QTRY_COMPARE(window.window->activeFocusItem(), window.find(u"heldRow_0"_s));
        QVERIFY(window.find(u"heldRow_0"_s)->property("visualFocus").toBool());
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(run->cart().lines().size(), 1, TestWaits::Bound);
        QCOMPARE(run->cart().lines().constFirst()->item().id, demoItemCode(4));
        QCOMPARE(run->cart().lines().constFirst()->selectedUOM(), u"Box"_s);
        QTRY_VERIFY(!popupOpen(window, u"heldTransactionsDialog"_s));
        QCOMPARE(run->sales->currentTransaction().selectedCustomer.value()->title, u"Demo customer 3"_s);

        // The server is sent the box at its rate, and the sale is paid and stored at 108.00.
        QVERIFY(salesScreenIdle(window));
        if (!run->sales->validated.value()) {
            QVERIFY(salesChord(window, Qt::Key_V, Qt::AltModifier));
        }
        QTRY_VERIFY_WITH_TIMEOUT(run->sales->validated.value(), TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));
        QCOMPARE(run->cart().grandTotal(), 108.0);
        QVERIFY(checkoutAndPayInCash(*run, u"108.00"_s));
        QVERIFY(activate(window, u"payButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(submittedSale(*run->sales), TestWaits::Bound);
        const POSTransaction sold = *submittedSale(*run->sales);
        QCOMPARE(sold.grandTotal, 108.0);
        QCOMPARE(sold.items.constFirst().selectedUOM, std::optional(u"Box"_s));
        QCOMPARE(sold.items.constFirst().rate, 108.0);
        QCOMPARE(m_sites.back()->drafts.submitted().constLast().grandTotal, 108.0);
        // The submitted sale takes no more items: a scan is refused in words.
        QVERIFY(salesScreenIdle(window));
        QVERIFY(scanIsRefused(*run, u"sale_takes_no_items"_s));
        QVERIFY(noWarnings(window));
    }

    void aScanWhileTheScreenIsBusyLands_data() { layouts_data(); }

    /// A scanner's code and Enter, typed while the screen is busy reading the next sale's balance from a
    /// slow server, after "new" (Alt+N) and after a hold, land in the cart; a code nobody has is refused in
    /// words. An Enter on a control the busy screen leaves working is that control's.
    void aScanWhileTheScreenIsBusyLands()
    {
        auto run = start();
        QVERIFY(run);
        RootWindow &window = run->window();
        QVERIFY(scanCode(window, u"629000000001"_s));
        QTRY_COMPARE_WITH_TIMEOUT(run->cart().lines().size(), 1, TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));
        const QString balancePath = posEndpointPath(u"get_customer_balance"_s);
        const FakeSite::Handler balance = site().endpoint("GET", balancePath);
        site().addEndpoint("GET", balancePath, [balance](const RecordedRequest &request) {
            return balance(request).delayedBy(std::chrono::milliseconds(1500));
        });
        // The question answered, the scanner types while the screen reads the balance.
        const auto scanOnceBusy = [&](const QString &code) {
            if (!window.activateByKeyboard(u"questionDialogAccept"_s, Qt::Key_Space)
                || !TestWaits::waitFor([&] { return !window.find(u"questionDialogAccept"_s) && run->screen->busy(); }, TestWaits::Bound)) {
                return false;
            }
            typeAsScanner(window.window, code);
            return true;
        };
        const auto onlyLineIs = [&run](int item) {
            return run->cart().lines().size() == 1 && run->cart().lines().constFirst()->item().id == demoItemCode(item);
        };

        QVERIFY(salesChord(window, Qt::Key_N, Qt::AltModifier));
        QTRY_VERIFY(window.find(u"questionDialogAccept"_s));
        QVERIFY(scanOnceBusy(u"629000000002"_s));
        QTRY_VERIFY_WITH_TIMEOUT(onlyLineIs(2), TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));

        QVERIFY(activate(window, u"holdButton"_s));
        QTRY_VERIFY(window.find(u"questionDialogAccept"_s));
        QVERIFY(scanOnceBusy(u"629000000004"_s));
        QTRY_VERIFY_WITH_TIMEOUT(onlyLineIs(4), TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));

        const NoticesShown notices;
        QVERIFY(salesChord(window, Qt::Key_N, Qt::AltModifier));
        QTRY_VERIFY(window.find(u"questionDialogAccept"_s));
        QVERIFY(scanOnceBusy(u"629999999999"_s));
        QTRY_VERIFY_WITH_TIMEOUT(notices.messages().contains(localizedFormat(u"barcode_not_found_format"_s, {u"629999999999"_s})),
                                 TestWaits::Bound);
        QVERIFY(run->cart().lines().isEmpty());

        // An Enter on a control the busy screen leaves working (the bar's menu) is that control's at once,
        // never typed into the search once the screen is ready.
        QVERIFY(salesScreenIdle(window));
        QVERIFY(scanCode(window, u"629000000001"_s));
        QTRY_VERIFY_WITH_TIMEOUT(onlyLineIs(1), TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));
        // The balance comes only once the test lets it (or after a bound only a fault reaches).
        auto letBalanceGo = std::make_shared<std::promise<void>>();
        site().addEndpoint("GET", balancePath, [balance, held = letBalanceGo->get_future().share()](const RecordedRequest &request) {
            held.wait_for(std::chrono::seconds(30));
            return balance(request);
        });
        QVERIFY(salesChord(window, Qt::Key_N, Qt::AltModifier));
        QTRY_VERIFY(window.find(u"questionDialogAccept"_s));
        QVERIFY(window.activateByKeyboard(u"questionDialogAccept"_s, Qt::Key_Space));
        QTRY_VERIFY(!window.find(u"questionDialogAccept"_s) && run->screen->busy());
        QVERIFY(window.activateByKeyboard(u"posDrawerMenu"_s, Qt::Key_Return));
        QVERIFY(run->screen->busy());
        QTRY_VERIFY(popupOpen(window, u"posDrawer"_s));
        QTest::keyClick(window.window, Qt::Key_Escape);
        QTRY_VERIFY(!popupOpen(window, u"posDrawer"_s));
        letBalanceGo->set_value();
        QTRY_VERIFY_WITH_TIMEOUT(!run->screen->busy(), TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));
        QVERIFY(run->cart().lines().isEmpty());
        QVERIFY(!popupOpen(window, u"posDrawer"_s));
        QVERIFY(noWarnings(window));
    }

    void theCashierPaysAnOrdersPrepayment_data() { layouts_data(); }

    void theCashierPaysAnOrdersPrepayment()
    {
        auto run = start(u"Cashier Desk"_s);
        QVERIFY(run);
        RootWindow &window = run->window();
        // SO-0002 asks for a prepayment of 20: found by its number, loaded, its checkout needs no validation.
        QVERIFY(window.typeByKeyboard(u"ordersSearch"_s, u"SO-0002"_s));
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"orderCard_SO-0002"_s) && !window.find(u"orderCard_SO-0001"_s), TestWaits::Bound);
        QVERIFY(activate(window, u"orderCard_SO-0002"_s, Qt::Key_Return));
        QTRY_COMPARE_WITH_TIMEOUT(run->sales->currentTransaction().invoiceId.value(), std::optional(u"SO-0002"_s), TestWaits::Bound);
        QTRY_VERIFY(!window.find(u"cashierBusy"_s));
        QVERIFY(activate(window, u"checkoutButton"_s));
        QTRY_VERIFY(window.find(u"payButton"_s));
        QCOMPARE(window.find(u"payButton"_s)->property("text").toString(), localized(u"pay_advance"_s));
        QVERIFY(activate(window, u"paymentMethod_0"_s));
        QVERIFY(window.typeByKeyboard(u"paidAmountField"_s, u"20"_s));
        const auto paid = [this] {
            return std::ranges::count_if(site().requests(), [](const RecordedRequest &request) {
                return request.path.endsWith(u"pay_prepayment_request"_s);
            });
        };
        QVERIFY(activate(window, u"payButton"_s));
        QTRY_COMPARE_WITH_TIMEOUT(paid(), 1, TestWaits::Bound);
        // Paid once the server answered and the payment entry was stored: the order leaves the screen.
        QTRY_VERIFY_WITH_TIMEOUT(!run->screen->cashierSide()->orderLoaded(), TestWaits::Bound);
        QVERIFY(!run->sales->currentTransaction().invoiceId.value());
        QVERIFY(noWarnings(window));
    }

    void aSellerWhoTakesPaymentCreatesAnOrder_data() { layouts_data(); }

    void aSellerWhoTakesPaymentCreatesAnOrder()
    {
        auto run = start(u"Counter"_s);
        QVERIFY(run);
        RootWindow &window = run->window();
        QVERIFY(aValidatedSale(*run));
        // No order loaded: the checkout button hands the sale to the cashier as an order.
        QTRY_COMPARE(window.find(u"checkoutButton"_s)->property("text").toString(), localized(u"create_order"_s));
        QVERIFY(activate(window, u"checkoutButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"printingOptionsNo"_s), TestWaits::Bound);
        QVERIFY(activate(window, u"printingOptionsNo"_s));
        // The order comes back read-only, to be paid here: the checkout is the cashier's again.
        QTRY_COMPARE_WITH_TIMEOUT(run->sales->currentTransaction().invoiceId.value(), std::optional(u"SO-0013"_s), TestWaits::Bound);
        QTRY_COMPARE(run->cart().lines().size(), 1);
        QCOMPARE(run->cart().lines().constFirst()->item().id, demoItemCode(1));
        QVERIFY(run->screen->cashierSide()->readOnlyCart());
        QTRY_COMPARE(window.find(u"checkoutButton"_s)->property("text").toString(), localized(u"pos_checkout_landscape"_s));
        // A tap on the resting catalogue says what holds it: an order to be paid, which is not a prepaid one.
        QVERIFY(window.click(u"readOnlyCatalogue"_s));
        QTRY_COMPARE(errorMessage(window), localized(u"order_read_only"_s));
        QVERIFY(closeError(window));

        // Priced already, the order is never repriced: no discount link, and Alt+D opens no discount.
        QVERIFY(salesScreenIdle(window));
        QVERIFY(!run->screen->showDiscount());
        QVERIFY(!window.find(u"discountLink"_s) || !window.find(u"discountLink"_s)->isVisible());
        QVERIFY(salesChord(window, Qt::Key_D, Qt::AltModifier));
        QTest::qWait(300); // time for the dialog to open, were it wrongly opened
        QVERIFY(!popupOpen(window, u"transactionDiscountDialog"_s));
        QCOMPARE(run->cart().discountPercent(), 0.0);
        // Nor are the variants offered in portrait, whose floating button holds them.
        if (run->portrait()) {
            QVERIFY(press(window, u"expandableFabOpen"_s));
            QTRY_VERIFY(window.find(u"fabItemVariants"_s) && window.find(u"fabItemVariants"_s)->isVisible());
            QVERIFY(!window.find(u"fabItemVariants"_s)->isEnabled());
            QTest::keyClick(window.window, Qt::Key_Escape);
        }
        QCOMPARE(run->cart().lines().size(), 1);
        // Paid here: the customer's credit figures stay what the server answered (a limit of 1000), not
        // those of the customer the order names, who carries none.
        const QString serverCredit = localized(u"available_credit"_s) + u": 1000.00   "_s + localized(u"credit_limit"_s)
            + u": 1000.00"_s;
        QTRY_COMPARE(run->screen->customerCards()->creditText(), serverCredit);
        // The order is priced as the invoice that pays it before the checkout opens (Alt+V), and the sale is
        // paid, stored and sent under that invoice, never under the order's number.
        QVERIFY(!run->sales->validated.value());
        QVERIFY(!run->screen->canCheckout());
        QVERIFY(salesChord(window, Qt::Key_V, Qt::AltModifier));
        QTRY_VERIFY_WITH_TIMEOUT(run->sales->validated.value(), TestWaits::Bound);
        const QString invoice = run->sales->currentTransaction().invoiceId.value().value_or(QString());
        QVERIFY2(invoice.startsWith(u"SINV-"_s), qPrintable(invoice));
        QVERIFY(checkoutAndPayInCash(*run, QString::number(run->cart().grandTotal(), 'f', 2)));
        QVERIFY(activate(window, u"payButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(submittedSale(*run->sales), TestWaits::Bound);
        QTRY_VERIFY_WITH_TIMEOUT(salesScreenIdle(window), TestWaits::Bound);
        QCOMPARE(submittedSale(*run->sales)->serverId, std::optional(invoice));
        const SubmittedDraftInvoice booked = m_sites.back()->drafts.submitted().constLast();
        QCOMPARE(booked.invoiceId, invoice);
        QCOMPARE(booked.salesOrder, std::optional(u"SO-0013"_s));
        QCOMPARE(run->screen->customerCards()->creditText(), serverCredit);
        QVERIFY(noWarnings(window));
    }

    void aCreditInvoiceStaysReadOnlyWhenHeld_data() { layouts_data(); }

    void aCreditInvoiceStaysReadOnlyWhenHeld()
    {
        auto run = start(u"Counter"_s);
        QVERIFY(run);
        RootWindow &window = run->window();

        // A list the server cannot give says why, and is read again on request.
        ApiCalls::setRetryDelay([](int) { return std::chrono::milliseconds(1); });
        const auto retryDelay = qScopeGuard([] { ApiCalls::resetRetryDelay(); });
        site().script("GET", u"/api/method/vexa_pos.api.search_invoices"_s,
                      QList<FakeResponse>(4, FakeResponse::applicationError(500, u"ServerError"_s, u"Timed out"_s)));
        QVERIFY(openApprovals(*run));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"approvalError"_s) && window.find(u"approvalError"_s)->isVisible(), TestWaits::Bound);
        QCOMPARE(window.find(u"approvalError"_s)->property("text").toString(), u"Timed out"_s);
        site().reset(); // the server answers again
        QVERIFY(activate(window, u"approvalTryAgain"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!approvalCard(window, u"ACC-SINV-0004"_s).isEmpty(), TestWaits::Bound);
        QTRY_VERIFY(!approvalCard(window, u"ACC-SINV-0026"_s).isEmpty());

        // An invoice still waiting for its approval says so and loads nothing.
        const NoticesShown notices;
        QVERIFY(press(window, approvalCard(window, u"ACC-SINV-0004"_s)));
        QTRY_VERIFY(notices.messages().contains(localized(u"invoice_not_approved"_s)));
        QVERIFY(run->cart().lines().isEmpty());

        // The approved one is loaded read-only: its line, the catalogue, the customer and the sales person rest.
        QVERIFY(press(window, approvalCard(window, u"ACC-SINV-0026"_s)));
        QTRY_COMPARE_WITH_TIMEOUT(run->cart().lines().size(), 1, TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));
        QTRY_VERIFY(saleRests(*run));
        QVERIFY(scanIsRefused(*run, u"cart_read_only"_s));

        // Held (by Ctrl+S in landscape), it comes back read-only, and a scan is refused again.
        QVERIFY(holdAndResume(*run, run->portrait()));
        QCOMPARE(run->cart().lines().constFirst()->item().id, demoItemCode(2));
        QTRY_VERIFY(saleRests(*run));
        QVERIFY(scanIsRefused(*run, u"cart_read_only"_s));
        QVERIFY(noWarnings(window));
    }

    void aPrepaidOrderIsReadOnly_data() { layouts_data(); }

    void aPrepaidOrderIsReadOnly()
    {
        auto run = start(u"Counter"_s);
        QVERIFY(run);
        RootWindow &window = run->window();
        QVERIFY(activate(window, u"showPrepayments"_s, Qt::Key_Return));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"orderCard_SO-0012"_s), TestWaits::Bound);
        QVERIFY(press(window, u"orderCard_SO-0012"_s));
        QTRY_COMPARE_WITH_TIMEOUT(run->sales->currentTransaction().invoiceId.value(), std::optional(u"SO-0012"_s), TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));
        QTRY_VERIFY(saleRests(*run));
        // Its line keeps its quantity whatever the keys say.
        const double quantity = run->cart().lines().constFirst()->enteredQuantity();
        run->screen->cart()->increase(0);
        run->screen->cart()->remove(0);
        QCOMPARE(run->cart().lines().size(), 1);
        QCOMPARE(run->cart().lines().constFirst()->enteredQuantity(), quantity);

        // A tap on the resting catalogue says why.
        QVERIFY(window.click(u"readOnlyCatalogue"_s));
        QTRY_COMPARE(errorMessage(window), localized(u"prepaid_orders_read_only"_s));
        QVERIFY(closeError(window));

        // Held by Ctrl+S (its hold button rests while an order is loaded) and resumed, it is the same order
        // and still rests.
        QVERIFY(!window.find(u"holdButton"_s)->isEnabled());
        QVERIFY(holdAndResume(*run, false));
        QCOMPARE(run->sales->currentTransaction().invoiceId.value(), std::optional(u"SO-0012"_s));
        QCOMPARE(run->cart().lines().constFirst()->enteredQuantity(), quantity);
        QTRY_VERIFY(saleRests(*run));
        QVERIFY(noWarnings(window));
    }

    void aSaleIsMadeByKeysAloneAndNoWayOutLosesIt_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("landscape English") << QSize(1366, 768) << u"en"_s;
        QTest::newRow("tall portrait Arabic") << QSize(720, 1280) << u"ar"_s;
        QTest::newRow("portrait English") << QSize(400, 800) << u"en"_s;
    }

    void aSaleIsMadeByKeysAloneAndNoWayOutLosesIt()
    {
        QFETCH(QString, language);
        auto run = start();
        QVERIFY(run);
        RootWindow &window = run->window();
        const auto type = [&window](const QString &text) {
            for (const QChar c : text) {
                QTest::sendKeyEvent(QTest::Click, window.window, Qt::Key_unknown, c, Qt::NoModifier);
            }
        };
        const auto pieces = [&run](const QString &itemId) {
            double sum = 0;
            for (const CartLinePtr &line : run->cart().lines()) {
                sum += line->item().id == itemId ? line->enteredQuantity() : 0;
            }
            return sum;
        };

        // Straight after the master data's "ok", without a click, the keys are the screen's: a scan lands in
        // the item search. Ctrl+Right (Ctrl+Left right to left) at once, while the item goes to the cart and
        // the server validates, puts them on its cart row, and Enter opens its line.
        QTRY_VERIFY(focusIn(window, u"itemSearchField"_s));
        typeAsScanner(window.window, u"629000000002"_s);
        QTest::keyClick(window.window, language == "ar"_L1 ? Qt::Key_Left : Qt::Key_Right, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(run->cart().lines().size(), 1, TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));
        QTRY_VERIFY2(focusIn(window, u"cartLine0"_s), qPrintable(focusPath(window)));
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY(focusIn(window, u"editorQuantity"_s));
        QTest::keyClick(window.window, Qt::Key_Escape);
        QTRY_VERIFY(!window.find(u"cartLineEditor"_s));
        QCOMPARE(run->cart().lines().size(), 1);
        // Back in the search, Alt+T (a cart row's key) types nothing there.
        QVERIFY(salesChord(window, Qt::Key_F, Qt::AltModifier));
        QTRY_VERIFY(focusIn(window, u"itemSearchField"_s));
        QTest::keyClick(window.window, Qt::Key_T, Qt::AltModifier);
        QCOMPARE(window.find(u"itemSearchField"_s)->property("text").toString(), QString());

        // The customer chooser by keys: Alt+S, the customer's number, Enter on to its row, Enter takes it.
        QVERIFY(salesChord(window, Qt::Key_S, Qt::AltModifier));
        QTRY_VERIFY(focusIn(window, u"pagedSelectorSearch"_s));
        type(u"CUST-00002"_s);
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"customer_selector_list"_s)->property("count").toInt() == 1, TestWaits::Bound);
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY2(focusIn(window, u"customerRow_CUST-00002"_s), qPrintable(focusPath(window)));
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY(!window.find(u"customerSearchDialog"_s));
        QTRY_COMPARE(run->sales->currentTransaction().selectedCustomer.value()->id, u"CUST-00002"_s);
        QVERIFY(salesScreenIdle(window));
        QTRY_VERIFY(focusIn(window, u"itemSearchField"_s));

        // Part of the titles: Down goes into the results (Up back to the search), Enter adds the first one.
        type(u"item 3"_s);
        // The results of this search: the item itself first among others.
        QTRY_VERIFY_WITH_TIMEOUT(run->screen->items()->status() != PagedListModel::LoadingFirstPage
                                     && run->screen->items()->rowCount() > 1 && window.find(u"itemCard0"_s)
                                     && window.find(u"itemCard0"_s)->property("itemId").toString() == demoItemCode(3),
                                 TestWaits::Bound);
        QTest::keyClick(window.window, Qt::Key_Down);
        QTRY_VERIFY(focusIn(window, u"itemCard0"_s));
        QTest::keyClick(window.window, Qt::Key_Up);
        QTRY_VERIFY(focusIn(window, u"itemSearchField"_s));
        QTest::keyClick(window.window, Qt::Key_Down);
        QTRY_VERIFY(focusIn(window, u"itemCard0"_s));
        QCOMPARE(window.find(u"itemCard0"_s)->property("itemId").toString(), demoItemCode(3));
        const QString chosen = window.find(u"itemCard0"_s)->property("itemId").toString();
        const double before = pieces(chosen);
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY2_WITH_TIMEOUT(pieces(chosen) == before + 1, qPrintable(focusPath(window)), TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));

        // Ctrl+Right (Ctrl+Left right to left) reaches the cart, in either shape; "+" on a row keeps it.
        QTest::keyClick(window.window, language == "ar"_L1 ? Qt::Key_Left : Qt::Key_Right, Qt::ControlModifier);
        QTRY_VERIFY2(focusIn(window, u"cartLine0"_s), qPrintable(focusPath(window)));
        // The server's validation gives the sale lines of its own: the first line is read anew each time.
        const auto firstQuantity = [&run] { return run->cart().lines().constFirst()->enteredQuantity(); };
        const double quantity = firstQuantity();
        for (int press = 1; press <= 3; ++press) {
            QTest::keyClick(window.window, Qt::Key_Plus);
            QTRY_COMPARE_WITH_TIMEOUT(firstQuantity(), quantity + press, TestWaits::Bound);
            QVERIFY(salesScreenIdle(window));
            QTRY_VERIFY2(focusIn(window, u"cartLine0"_s), qPrintable(u"after \"+\" %1"_s.arg(press)));
        }

        // Enter on the row opens its editor at the quantity; Enter there saves, and the row has the keys again.
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY(focusIn(window, u"editorQuantity"_s));
        QTest::keyClick(window.window, Qt::Key_A, Qt::ControlModifier);
        type(u"7"_s);
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(firstQuantity(), 7.0, TestWaits::Bound);
        QTRY_VERIFY(!window.find(u"cartLineEditor"_s));
        QVERIFY(salesScreenIdle(window));
        QTRY_VERIFY2(focusIn(window, u"cartLine0"_s), qPrintable(focusPath(window)));

        // Tab brings "cancel" and "save" into sight, however short the window; Escape cancels the edit.
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY(focusIn(window, u"editorQuantity"_s));
        type(u"9"_s);
        for (const QString &button : {u"editorCancel"_s, u"editorSave"_s}) {
            QVERIFY2(window.tabTo(button, 40), qPrintable(button));
            QTRY_VERIFY2(inSight(window, button), qPrintable(button));
        }
        QTest::keyClick(window.window, Qt::Key_Escape);
        QTRY_VERIFY(!window.find(u"cartLineEditor"_s));
        QCOMPARE(firstQuantity(), 7.0);
        QVERIFY(salesScreenIdle(window));

        // A batch-tracked item's editor, the tallest, opens at its batch; Tab brings "cancel" and "save" into
        // sight too, and Escape takes the new line back out.
        const qsizetype linesBefore = run->cart().lines().size();
        QVERIFY(salesChord(window, Qt::Key_F, Qt::AltModifier));
        QTRY_VERIFY(focusIn(window, u"itemSearchField"_s));
        // The scanner's code goes to an empty search, not after the title word left there.
        QTest::keyClick(window.window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window.window, Qt::Key_Backspace);
        typeAsScanner(window.window, u"629000000010"_s);
        QTRY_VERIFY_WITH_TIMEOUT(focusIn(window, u"editorBatch"_s), TestWaits::Bound);
        // The batch typed makes an edit "save" takes.
        type(u"B-10-1"_s);
        QTRY_VERIFY(window.find(u"editorSave"_s)->isEnabled());
        for (const QString &button : {u"editorCancel"_s, u"editorSave"_s}) {
            QVERIFY2(window.tabTo(button, 40), qPrintable(button));
            QTRY_VERIFY2(inSight(window, button), qPrintable(button));
        }
        QTest::keyClick(window.window, Qt::Key_Escape);
        QTRY_VERIFY(!window.find(u"cartLineEditor"_s));
        QTRY_COMPARE(run->cart().lines().size(), linesBefore);
        QVERIFY(salesScreenIdle(window));

        // A click on a control at rest leaves the keys with the screen.
        QQuickItem *resting = nullptr;
        const auto buttons = window.find(u"salesTransactionScreen"_s)->findChildren<QQuickItem *>();
        for (QQuickItem *button : buttons) {
            if (!resting && button->inherits("QQuickAbstractButton") && button->isVisible() && !button->isEnabled()
                && inSight(window, button)) {
                resting = button;
            }
        }
        QVERIFY(resting);
        QTest::mouseClick(window.window, Qt::LeftButton, Qt::NoModifier,
                          resting->mapToScene(QPointF(resting->width() / 2, resting->height() / 2)).toPoint());
        QTest::keyClick(window.window, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(focusIn(window, u"itemSearchField"_s));

        // Every way out asks first, on the answer that stays, which keeps the sale: the back arrow, the
        // drawer's home; Alt+Backspace leaves once the cashier agrees.
        const qsizetype lines = run->cart().lines().size();
        QVERIFY(window.activateByKeyboard(u"appBarBack"_s, Qt::Key_Space));
        QVERIFY(stayed(*run, lines));
        QVERIFY(window.activateByKeyboard(u"posDrawerMenu"_s, Qt::Key_Space));
        QTRY_VERIFY(popupOpen(window, u"posDrawer"_s));
        QVERIFY(window.tabTo(u"drawerHome"_s));
        QTest::keyClick(window.window, Qt::Key_Return);
        QVERIFY(stayed(*run, lines));
        // The window's close (a window manager's close button) asks the same; staying keeps it open.
        window.window->close();
        QVERIFY(stayed(*run, lines));
        QVERIFY(window.window->isVisible());
        const QString keysBeforeLeaving = focusPath(window);
        QVERIFY(salesChord(window, Qt::Key_Backspace, Qt::AltModifier));
        QTRY_VERIFY2(window.find(u"questionDialogAccept"_s), qPrintable(keysBeforeLeaving));
        QVERIFY(window.activateByKeyboard(u"questionDialogAccept"_s, Qt::Key_Space));
        QTRY_VERIFY2_WITH_TIMEOUT(!window.find(u"questionDialogAccept"_s),
                                  qPrintable(keysBeforeLeaving + u"\nnow: "_s + focusPath(window)), TestWaits::Bound);
        QTRY_VERIFY2_WITH_TIMEOUT(!window.find(u"salesTransactionScreen"_s),
                                  qPrintable(keysBeforeLeaving + u"\n"_s + window.warnings.join(u'\n')), TestWaits::Bound);
        QVERIFY(noWarnings(window));
    }

    void theCheckoutProposesTheAmountDueAndRefusalsAreSaid_data() { layouts_data(); }

    void theCheckoutProposesTheAmountDueAndRefusalsAreSaid()
    {
        auto run = start();
        QVERIFY(run);
        RootWindow &window = run->window();
        QVERIFY(aValidatedSale(*run));
        // Portrait: the cart is a table under its titles, the line's rate with its currency.
        if (run->portrait()) {
            QTRY_VERIFY(window.find(u"portraitCartHeader"_s));
            QCOMPARE(window.find(u"cartLineRate0"_s)->property("text").toString(),
                     QString::number(run->cart().lines().constFirst()->chargedRate(), 'f', 2) + u' '
                         + run->screen->currencyTitle());
        }

        // The discount dialog: the percent takes the keys first; a discount above the maximum is refused,
        // in words in the dialog itself (a toast would lie under its shade).
        QVERIFY(activate(window, u"discountLink"_s, Qt::Key_Return));
        QTRY_VERIFY(popupOpen(window, u"transactionDiscountDialog"_s));
        QTRY_COMPARE(window.window->activeFocusItem(), window.find(u"transactionDiscountPercent"_s));
        QVERIFY(window.typeByKeyboard(u"transactionDiscountPercent"_s, u"90"_s));
        QVERIFY(activate(window, u"transactionDiscountSave"_s));
        QTRY_VERIFY(window.find(u"transactionDiscountMessage"_s));
        QVERIFY(window.find(u"transactionDiscountMessage"_s)->property("text").toString().startsWith(
            localizedFormat(u"exceeded_max_discount"_s, {QString()}).chopped(1)));
        QVERIFY(popupOpen(window, u"transactionDiscountDialog"_s));
        QCOMPARE(run->cart().discountPercent(), 0.0);
        QVERIFY(activate(window, u"transactionDiscountCancel"_s));
        QTRY_VERIFY(!popupOpen(window, u"transactionDiscountDialog"_s));

        // Cash proposes the amount due and takes the keys, the amount selected.
        const double due = run->cart().grandTotal();
        QVERIFY(TestWaits::waitFor([&] { return run->screen->canCheckout(); }, TestWaits::Bound));
        QVERIFY(salesChord(window, Qt::Key_C, Qt::AltModifier));
        QTRY_VERIFY(window.find(u"paymentMethod_0"_s));
        QCOMPARE(window.find(u"payButton"_s)->property("text").toString(), localized(u"create"_s));
        QVERIFY(activate(window, u"paymentMethod_0"_s));
        QTRY_COMPARE(window.window->activeFocusItem(), window.find(u"paidAmountField"_s));
        QTRY_COMPARE(window.find(u"paidAmountField"_s)->property("text").toString(), QString::number(due, 'f', 2));
        QCOMPARE(window.find(u"paidAmountField"_s)->property("selectedText").toString(), QString::number(due, 'f', 2));

        // One more unit in the checkout (paid for with room to spare): "create" rests until the server has
        // priced the change.
        QVERIFY(window.typeByKeyboard(u"paidAmountField"_s, QString::number(due * 3, 'f', 2)));
        QTRY_VERIFY(window.find(u"payButton"_s)->isEnabled());
        const QString draftPath = posEndpointPath(u"create_update_validate_draft_invoice"_s);
        const FakeSite::Handler pricing = site().endpoint("POST", draftPath);
        site().addEndpoint("POST", draftPath, [pricing](const RecordedRequest &request) {
            return pricing(request).delayedBy(std::chrono::milliseconds(1500));
        });
        window.find(u"cartLine0"_s)->forceActiveFocus();
        QTest::keyClick(window.window, Qt::Key_Plus);
        QTRY_COMPARE(run->cart().lines().constFirst()->enteredQuantity(), 2.0);
        QVERIFY(!window.find(u"payButton"_s)->isEnabled());
        QVERIFY(!run->sales->validated.value());
        QTRY_VERIFY_WITH_TIMEOUT(run->sales->validated.value(), TestWaits::Bound);
        QTRY_VERIFY(window.find(u"payButton"_s)->isEnabled());
        site().addEndpoint("POST", draftPath, pricing);

        // Offline, the sale's discount is refused before its dialog opens.
        QVERIFY(activate(window, u"editButton"_s));
        QTRY_COMPARE(run->screen->stateName(), u"loaded"_s);
        QVERIFY(activate(window, u"onlineToggle"_s));
        QTRY_VERIFY(window.find(u"questionDialogAccept"_s));
        QVERIFY(window.activateByKeyboard(u"questionDialogAccept"_s, Qt::Key_Space));
        QTRY_VERIFY_WITH_TIMEOUT(!run->screen->online(), TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));
        run->screen->openDiscount();
        QTRY_COMPARE(errorMessage(window), localized(u"discount_only_available_online"_s));
        QVERIFY(!popupOpen(window, u"transactionDiscountDialog"_s));
        QVERIFY(closeError(window));
        QVERIFY(noWarnings(window));
    }
};

QTEST_MAIN(TestSalesScreenClient)
#include "tst_sales_screen_client.moc"
