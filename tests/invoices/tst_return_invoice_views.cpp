// The return screen over the real controller against the fake site: part of an invoice returned by
// keyboard (a line removed, a quantity lowered), validated, refunded in cash, created, submitted and
// printed; a typed quantity read by the POS number rule; a line in its editor; the pick slip; both
// orientations, Arabic, and an invoice that cannot be loaded.

#include "app/core/app_localizations.h"
#include "app/core/toasts.h"
#include "pos_v3/components/return_invoice_lines.h"
#include "pos_v3/invoices/invoice_card.h"
#include "pos_v3/invoices/pos_return_invoice_controller.h"
#include "pos_v3/invoices/return_invoice_screen_dialogs.h"

#include "return_invoice_fixture.h"
#include "test_environment.h"
#include "test_waits.h"
#include "view_harness.h"
#include "view_items.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <tuple>

using namespace Qt::StringLiterals;

namespace
{
const QUrl ScreenUrl(u"qrc:/qt/qml/VexaSell/Pos/POSReturnInvoiceScreen.qml"_s);


InvoiceCardData card(const QString &id)
{
    InvoiceCardData card;
    card.id = id;
    card.statusTitle = u"Paid"_s;
    card.customerName = u"Hala Pharmacy"_s;
    card.grandTotal = 45;
    card.currency = u"SAR"_s;
    card.returnable = true;
    return card;
}
} // namespace

class TestReturnInvoiceViews : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    std::optional<FakeSite> m_site;
    std::optional<FakeDraftInvoices> m_drafts;
    std::optional<FakeInvoiceDesk> m_desk;
    std::unique_ptr<AppOfflineController> m_offline;
    std::unique_ptr<FakePrinter> m_printer;
    std::unique_ptr<ReturnInvoiceScreenDialogs> m_dialogs;
    std::shared_ptr<POSSession> m_session;
    std::unique_ptr<POSReturnInvoiceController> m_controller;
    std::unique_ptr<ReturnInvoiceLines> m_lines;
    std::unique_ptr<ViewHarness> m_harness;
    int m_storeNumber = 0;

    UserSessionData user() const
    {
        UserSessionData user;
        user.site = m_site->url();
        user.token = u"token"_s;
        user.userId = u"cashier@example.com"_s;
        return user;
    }

    void openSession(double cash, const POSProfileData &profile = ReturnFixture::profile())
    {
        const POSOpenShift shift = ReturnFixture::shift(cash);
        auto database = std::make_shared<POSDatabaseController>(u"return-views-%1"_s.arg(++m_storeNumber));
        m_session = std::make_shared<POSSession>(shift, profile, database);
        auto items = waitForTask(database->getPOSItemRepository());
        waitForTask(items.saveItems({ReturnFixture::item(1), ReturnFixture::item(2), ReturnFixture::item(4)}));
        auto shifts = waitForTask(database->getPOSShiftRepository());
        waitForTask(shifts.createShift(user().userId, shift));
    }

    /// The screen of an invoice at a window size, its controller started as the opener starts it.
    void open(const QString &invoiceId, QSize size)
    {
        m_dialogs = std::make_unique<ReturnInvoiceScreenDialogs>();
        m_controller = std::make_unique<POSReturnInvoiceController>(
            invoiceId, false, m_session, user(),
            POSReturnInvoiceController::Services{*m_offline, m_printer->service, *m_dialogs});
        m_lines = std::make_unique<ReturnInvoiceLines>(*m_controller, m_session, user());
        m_harness = std::make_unique<ViewHarness>();
        m_harness->window().resize(size);
        QVERIFY(m_harness->load(ScreenUrl, {{u"controller"_s, QVariant::fromValue(m_controller.get())},
                                            {u"lines"_s, QVariant::fromValue(m_lines.get())},
                                            {u"card"_s, QVariant::fromValue(card(invoiceId))}}));
        m_controller->start();
    }

    QQuickItem *item(const QString &objectName) const { return findShownItem(m_harness->window().contentItem(), objectName); }

    /// Focuses a control and presses a key on it, as a keyboard user does.
    bool press(const QString &objectName, Qt::Key key = Qt::Key_Space)
    {
        QQuickItem *control = item(objectName);
        if (!control || !control->isEnabled()) {
            return false;
        }
        control->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&m_harness->window(), key);
        QTest::qWait(20);
        return true;
    }

    QString text(const QString &objectName) const
    {
        const QQuickItem *found = item(objectName);
        return found ? found->property("text").toString() : QString();
    }

    /// Types over a field's text, as a keyboard user does (without Enter).
    void typeOver(const QString &objectName, const QString &typed)
    {
        item(objectName)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&m_harness->window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&m_harness->window(), Qt::Key_Backspace);
        for (const QChar c : typed) {
            QTest::sendKeyEvent(QTest::Click, &m_harness->window(), Qt::Key_unknown, c, Qt::NoModifier);
        }
    }

    void turn(QSize size)
    {
        m_harness->window().resize(size);
        m_harness->root()->setSize(QSizeF(size));
        m_harness->settle();
    }

private Q_SLOTS:
    void initTestCase()
    {
        setDatabasesPath(m_environment.tempPath());
        m_environment.closeErrorDialogsWhenShown();
    }

    void init()
    {
        m_environment.localizations().updateLanguageAndReloadApp(u"en"_s);
        m_site.emplace();
        m_drafts.emplace();
        m_drafts->install(*m_site);
        m_desk = addOrderEndpoints(*m_site);
        m_drafts->setInvoiceDesk(*m_desk);
        m_site->addEndpoint("GET", posEndpointPath(u"get_item_picking_locations"_s), [](const RecordedRequest &) {
            const QJsonObject shelf{{u"id"_s, u"A-01"_s}, {u"title"_s, u"Shelf A-01"_s}, {u"qty"_s, 12}};
            return FakeResponse::envelope(QJsonObject{{u"locations"_s, QJsonArray{shelf}}});
        });
        QVERIFY(m_site->start());
        m_offline = onlineController();
        m_printer = std::make_unique<FakePrinter>(*AppLocalizations::instance());
    }

    void cleanup()
    {
        m_harness.reset();
        m_lines.reset();
        m_controller.reset();
        m_dialogs.reset();
        m_session.reset();
        m_offline.reset();
        m_site.reset();
    }

    void partOfAnInvoiceIsReturnedByKeyboard_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("landscape") << QSize(1280, 800);
        QTest::newRow("portrait") << QSize(400, 800);
    }

    void partOfAnInvoiceIsReturnedByKeyboard()
    {
        QFETCH(QSize, size);
        openSession(100);
        open(u"ACC-SINV-0006"_s, size);
        QTRY_VERIFY(item(u"returnLine_1"_s));
        QCOMPARE(text(u"returnCustomer"_s), u"Hala Pharmacy"_s);
        QCOMPARE(text(u"appBarTitle"_s), u"ACC-SINV-0006"_s);
        QVERIFY(!item(u"returnSubmit"_s));
        QVERIFY(!item(u"returnCreate"_s)->isEnabled()); // not validated yet

        // A line removed, the other lowered from 4 to 2; + stops at what is left to return.
        QVERIFY(press(u"returnLineRemove_1"_s));
        QTRY_VERIFY(!item(u"returnLine_1"_s));
        QVERIFY(press(u"returnLineIncrease_0"_s, Qt::Key_Return));
        QCOMPARE(m_controller->cart()->lines().constFirst()->enteredQuantity(), 4.0);
        QVERIFY(press(u"returnLineDecrease_0"_s));
        QVERIFY(press(u"returnLineDecrease_0"_s, Qt::Key_Enter));
        QCOMPARE(text(u"returnLineQuantity_0"_s), u"2"_s);

        QVERIFY(press(u"returnValidate"_s));
        QTRY_VERIFY(m_controller->isValidated());
        QTRY_VERIFY(item(u"returnCreate"_s)->isEnabled());
        // The totals in the profile's currency.
        QCOMPARE(text(u"grandTotalRow"_s), u"12.00 "_s + m_controller->currencyTitle());

        // The refund in cash: the amount due fills the method.
        QTRY_VERIFY(item(u"returnMethod_Cash"_s));
        QVERIFY(press(u"returnMethod_Cash"_s));
        QTRY_COMPARE(m_controller->selectedPaymentMethodId(), u"Cash"_s);
        const QString refund = u"12.00 "_s + m_controller->currencyTitle();
        QVERIFY2(text(u"returnMethod_Cash"_s).endsWith(refund), qPrintable(text(u"returnMethod_Cash"_s)));
        QVERIFY2(text(u"returnAmountDue"_s).endsWith(refund), qPrintable(text(u"returnAmountDue"_s)));

        // Creating stores and submits it, then prints its receipt once.
        QVERIFY(press(u"returnCreate"_s, Qt::Key_Return));
        QTRY_VERIFY(m_controller->state().isSubmitted());
        QTRY_VERIFY(!m_controller->state().isBusy);
        QCOMPARE(m_printer->dialog.documents.size(), 1);
        QVERIFY(!item(u"returnValidate"_s));
        QCOMPARE(text(u"returnPrint"_s), u"Reprint (1)"_s);
        // The cashier sees the number the server gave the return.
        QVERIFY(!m_controller->state().returnNumber.isEmpty());
        QCOMPARE(text(u"returnNumber"_s), u"Return number: "_s + m_controller->state().returnNumber);
        QVERIFY(!item(u"returnLineRemove_0"_s)->isEnabled()); // the stored return is final
        QCOMPARE(m_desk->returnedQuantity(u"ACC-SINV-0006"_s, u"row-1"_s), 2.0);
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void theReturnReasonIsClearedByItsButton()
    {
        POSProfileData profile = ReturnFixture::profile();
        profile.requireReturnReason = true;
        openSession(100, profile);
        open(u"ACC-SINV-0006"_s, QSize(1280, 800));
        QTRY_VERIFY(item(u"returnReasonField"_s));
        QVERIFY(!item(u"returnReasonFieldClear"_s));
        typeOver(u"returnReasonField"_s, u"Damaged box"_s);
        QCOMPARE(m_controller->returnReason(), u"Damaged box"_s);
        QVERIFY(press(u"returnReasonFieldClear"_s));
        QCOMPARE(m_controller->returnReason(), QString());
        QCOMPARE(text(u"returnReasonField"_s), QString());
        QVERIFY(!item(u"returnReasonFieldClear"_s));
        // The focus has gone on, past the field.
        QVERIFY(m_harness->window().activeFocusItem());
        QVERIFY(!item(u"returnReasonField"_s)->hasActiveFocus());
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void aDiscountedReturnShowsItsTotalAndDiscount_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("landscape") << QSize(1280, 800);
        QTest::newRow("portrait") << QSize(400, 800);
    }

    void aDiscountedReturnShowsItsTotalAndDiscount()
    {
        QFETCH(QSize, size);
        openSession(100);
        open(u"ACC-SINV-0010"_s, size);
        QTRY_VERIFY(item(u"returnLine_0"_s));
        // One item at 9.00 with 10 % off the invoice: the discount line says its percent, in green.
        const QString currency = u" "_s + m_controller->currencyTitle();
        QTRY_COMPARE(text(u"totalRow"_s), u"9.00"_s + currency);
        QCOMPARE(text(u"discountRow"_s), u"0.90"_s + currency);
        QCOMPARE(text(u"discountRowLabel"_s), u"Discount \u2022 10.00%"_s);
        QCOMPARE(item(u"discountRowLabel"_s)->property("color").value<QColor>(), QColor(0x48, 0xA5, 0x3A));
        QCOMPARE(text(u"grandTotalRow"_s), u"8.10"_s + currency);
        // What is still to be returned: the whole of an invoice not yet paid.
        QCOMPARE(text(u"outstandingRow"_s), u"8.10"_s + currency);
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void aSteppedLineKeepsTheKeyboard()
    {
        // Validated on every change, the server's lines replace the cart's, and the rows with them: the
        // step pressed by keys keeps the focus in the new row, and Tab goes on within the line.
        POSProfileData profile = ReturnFixture::profile();
        profile.validateOnChange = true;
        openSession(100, profile);
        open(u"ACC-SINV-0006"_s, QSize(1280, 800));
        QTRY_VERIFY(item(u"returnLine_0"_s));
        const QPointer<QQuickItem> row = item(u"returnLine_0"_s);
        const auto focused = [this] {
            const QQuickItem *focus = m_harness->window().activeFocusItem();
            return focus ? focus->objectName() : QString();
        };
        QVERIFY(press(u"returnLineDecrease_0"_s));
        QTRY_VERIFY(m_controller->isValidated());
        QTRY_VERIFY(!row);
        QTRY_COMPARE(focused(), u"returnLineDecrease_0"_s);
        QTest::keyClick(&m_harness->window(), Qt::Key_Tab);
        QCOMPARE(focused(), u"returnLineQuantity_0"_s);
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void aLineTakenDownToZeroStaysAndComesBack_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("landscape") << QSize(1366, 768);
        QTest::newRow("portrait") << QSize(720, 1280);
    }

    void aLineTakenDownToZeroStaysAndComesBack()
    {
        // Item 1: 4 sold at 6.00; item 2: 3 sold at 7.00.
        QFETCH(QSize, size);
        openSession(100);
        open(u"ACC-SINV-0006"_s, size);
        QTRY_VERIFY(item(u"returnLine_1"_s));
        for (int step = 0; step < 4; ++step) {
            QVERIFY(press(u"returnLineDecrease_0"_s));
        }
        // At 0 the row stays, with its step buttons, and says so; "−" again changes nothing.
        QVERIFY(item(u"returnLine_0"_s));
        QCOMPARE(text(u"returnLineQuantity_0"_s), u"0"_s);
        QVERIFY(press(u"returnLineDecrease_0"_s));
        QCOMPARE(text(u"returnLineQuantity_0"_s), u"0"_s);
        QCOMPARE(m_controller->cart()->lines().size(), 2);
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);

        // Validated, only the other line is sent; the line at 0 keeps its place among the server's lines.
        const auto sentLines = [this] {
            QStringList lines;
            for (const RecordedRequest &request : m_site->requests()) {
                if (request.path.endsWith(u"create_update_validate_draft_invoice"_s)) {
                    lines = {};
                    const QJsonArray items = QJsonDocument::fromJson(request.body)[u"items"_s].toArray();
                    for (const QJsonValue &line : items) {
                        lines << line[u"returned_line_id"_s].toString();
                    }
                }
            }
            return lines;
        };
        QVERIFY(press(u"returnValidate"_s));
        QTRY_VERIFY(m_controller->isValidated());
        QCOMPARE(sentLines(), QStringList{u"row-2"_s});
        QTRY_VERIFY(item(u"returnLine_1"_s));
        QCOMPARE(text(u"returnLineQuantity_0"_s), u"0"_s);
        QCOMPARE(text(u"returnLineQuantity_1"_s), u"3"_s);
        QCOMPARE(text(u"grandTotalRow"_s), u"21.00 "_s + m_controller->currencyTitle());

        // "+" brings it back; validated again, both lines go.
        QVERIFY(press(u"returnLineIncrease_0"_s));
        QCOMPARE(text(u"returnLineQuantity_0"_s), u"1"_s);
        QVERIFY(press(u"returnValidate"_s));
        QTRY_VERIFY(m_controller->isValidated());
        QCOMPARE(sentLines(), (QStringList{u"row-1"_s, u"row-2"_s}));
        QTRY_COMPARE(text(u"grandTotalRow"_s), u"27.00 "_s + m_controller->currencyTitle());

        // Down to 0 again and created: the return holds the other line alone, stored, sent and booked.
        QVERIFY(press(u"returnLineDecrease_0"_s));
        QVERIFY(press(u"returnValidate"_s));
        QTRY_VERIFY(m_controller->isValidated());
        QTRY_VERIFY(item(u"returnMethod_Cash"_s));
        QVERIFY(press(u"returnMethod_Cash"_s));
        QTRY_VERIFY(item(u"returnCreate"_s) && item(u"returnCreate"_s)->isEnabled());
        QVERIFY(press(u"returnCreate"_s, Qt::Key_Return));
        QTRY_VERIFY(m_controller->state().isSubmitted());
        QCOMPARE(sentLines(), QStringList{u"row-2"_s});
        QCOMPARE(m_controller->transaction()->items.size(), 1);
        QCOMPARE(m_desk->returnedQuantity(u"ACC-SINV-0006"_s, u"row-1"_s), 0.0);
        QCOMPARE(m_desk->returnedQuantity(u"ACC-SINV-0006"_s, u"row-2"_s), 3.0);
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void aRefusedRefundsMessageLeaves()
    {
        // Paid 45 in one payment: 40 in cash and 10 by card add up to more than is due.
        openSession(100);
        open(u"ACC-SINV-0006"_s, QSize(1366, 768));
        QTRY_VERIFY(item(u"returnLine_0"_s));
        QVERIFY(press(u"returnValidate"_s));
        QTRY_VERIFY(item(u"returnCreate"_s) && item(u"returnCreate"_s)->isEnabled());
        const auto refund = [this](const QString &method, const QString &amount) {
            QVERIFY(press(u"returnMethod_"_s + method));
            QTRY_COMPARE(m_controller->selectedPaymentMethodId(), method);
            typeOver(u"returnAmountField"_s, amount);
            QTest::keyClick(&m_harness->window(), Qt::Key_Return);
        };
        const auto toasts = [] {
            QStringList shown;
            const Toasts *all = Toasts::instance();
            for (int row = 0; row < all->rowCount(); ++row) {
                if (!all->index(row).data(Toasts::LeavingRole).toBool()) {
                    shown << all->index(row).data(Toasts::MessageRole).toString();
                }
            }
            return shown;
        };
        refund(u"Cash"_s, u"40"_s);
        refund(u"Card"_s, u"10"_s);
        QVERIFY(press(u"returnCreate"_s, Qt::Key_Return));
        const QString above = AppLocalizations::instance()->valueOfFormat(u"refunds_above_due_format"_s, {u"45.00"_s});
        QTRY_COMPARE(toasts(), QStringList{above});
        QCOMPARE(m_controller->state().step, ReturnInvoiceState::Step::Loaded);

        // Mended and returned: the screen says so no longer.
        refund(u"Card"_s, u"5"_s);
        QVERIFY(press(u"returnCreate"_s, Qt::Key_Return));
        QTRY_VERIFY(m_controller->state().isSubmitted());
        QTRY_VERIFY_WITH_TIMEOUT(!toasts().contains(above), TestWaits::Bound);
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void theRefundCountsAsItIsTyped()
    {
        openSession(100);
        open(u"ACC-SINV-0006"_s, QSize(400, 800));
        QTRY_VERIFY(item(u"returnLine_0"_s));
        QVERIFY(press(u"returnValidate"_s));
        QTRY_VERIFY(item(u"returnCreate"_s) && item(u"returnCreate"_s)->isEnabled());
        QTRY_VERIFY(item(u"returnMethod_Cash"_s));
        QVERIFY(press(u"returnMethod_Cash"_s));
        QTRY_COMPARE(text(u"returnAmountField"_s), u"45.00"_s);
        const auto cash = [this] {
            const QList<POSPaymentMethod> &methods = m_controller->availablePaymentMethods();
            const auto found = std::ranges::find(methods, std::optional(u"Cash"_s), &POSPaymentMethod::id);
            return found == methods.end() ? -1 : found->amount;
        };
        const auto typeInField = [this](const QString &typed) {
            item(u"returnAmountField"_s)->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(&m_harness->window(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(&m_harness->window(), Qt::Key_Backspace);
            for (const QChar c : typed) {
                QTest::sendKeyEvent(QTest::Click, &m_harness->window(), Qt::Key_unknown, c, Qt::NoModifier);
            }
        };

        // Without Enter: each text counts as typed, an empty field as nothing refunded (and, as in every
        // amount field, not as an amount). One above the method's maximum stays as typed, on the field and
        // the method's row, and names the limit; the message goes once the amount is mended.
        const QString atMost = AppLocalizations::instance()->valueOfFormat(u"refund_at_most_format"_s,
                                                                           {u"45.00"_s, u"Cash"_s});
        // One beyond the ceiling is refused in its words and written nowhere: the method's row never shows it.
        const QString huge = u"1"_s + QString(20, u'0');
        const QList<std::tuple<QString, double, QString>> typings{
            {u"20"_s, 20, QString()}, {u"46"_s, 46, atMost}, {u"12.5"_s, 12.5, QString()},
            {QString(), 0, localized(u"invalid_amount"_s)},
            {huge, 0, localizedFormat(u"amount_above_ceiling_format"_s, {u"999999999.99"_s})}};
        for (const auto &[typed, stored, message] : typings) {
            typeInField(typed);
            QCOMPARE(text(u"returnAmountField"_s), typed);
            QCOMPARE(cash(), stored);
            QCOMPARE(item(u"returnAmountFieldError"_s) ? text(u"returnAmountFieldError"_s) : QString(), message);
        }
        QVERIFY2(!text(u"returnMethod_Cash"_s).contains(huge), qPrintable(text(u"returnMethod_Cash"_s)));
        // While the field holds a refused amount the return is neither validated nor created.
        typeInField(u"99"_s);
        QVERIFY(text(u"returnMethod_Cash"_s).contains(u"99.00"_s));
        QVERIFY(press(u"returnCreate"_s, Qt::Key_Return));
        QTest::qWait(100); // time for a step, were one wrongly taken
        QCOMPARE(m_controller->state().step, ReturnInvoiceState::Step::Loaded);

        // Enter writes the amount with two decimals; the return is refunded so.
        typeInField(u"30"_s);
        QTest::keyClick(&m_harness->window(), Qt::Key_Return);
        QCOMPARE(text(u"returnAmountField"_s), u"30.00"_s);
        QVERIFY(press(u"returnCreate"_s, Qt::Key_Return));
        QTRY_VERIFY(m_controller->state().isSubmitted());
        QCOMPARE(cash(), 30.0);
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
        // The screen closes at once, while the receipt's document may still be on its way.
    }

    void landscapePutsTheRefundBesideTheLinesAndArabicMirrorsIt()
    {
        openSession(100);
        open(u"ACC-SINV-0006"_s, QSize(1280, 800));
        QTRY_VERIFY(item(u"returnLine_0"_s));
        const auto x = [this](const QString &name) { return item(name)->mapToScene({}).x(); };
        QVERIFY(x(u"returnValidate"_s) < x(u"returnCustomer"_s));
        QVERIFY(!item(u"returnClose"_s));

        m_environment.localizations().updateLanguageAndReloadApp(u"ar"_s);
        m_harness->engine().retranslate();
        m_harness->settle();
        QVERIFY2(x(u"returnValidate"_s) > x(u"returnCustomer"_s), "the side pane did not move to the right");
        // The invoice card's actions start at its right-hand side too.
        const QQuickItem *invoice = item(u"invoiceCard_ACC-SINV-0006"_s);
        QVERIFY(x(u"invoicePrint_ACC-SINV-0006"_s) > invoice->mapToScene({}).x() + invoice->width() / 2);
        QCOMPARE(text(u"returnValidate"_s), AppLocalizations::instance()->translate(u"validate"_s));

        // Turned to portrait, the buttons go to the bottom bar with "close".
        m_harness->window().resize(400, 800);
        m_harness->root()->setSize(QSizeF(400, 800));
        m_harness->settle();
        QVERIFY(item(u"returnClose"_s));
        QVERIFY(item(u"returnValidate"_s)->mapToScene({}).y() > item(u"returnLine_0"_s)->mapToScene({}).y());
        // Each line says the unit it was sold in, in the cashier's language.
        QCOMPARE(text(u"returnLineUnit_0"_s), AppLocalizations::instance()->translate(u"unit"_s) + u": Unit"_s);
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void aTypedQuantityIsReadByThePosNumberRule()
    {
        openSession(100);
        open(u"ACC-SINV-0006"_s, QSize(1280, 800));
        QTRY_VERIFY(item(u"returnLine_0"_s));
        const CartLinePtr line = m_controller->cart()->lines().constFirst();
        const QString outside = u"Enter a quantity above zero and at most 4.0."_s;
        // Typed text, the line's quantity after Enter, the message under the line.
        const QList<std::tuple<QString, double, QString>> typings{
            {u"2"_s, 2, {}},
            {u"1.5"_s, 1.5, {}},
            {u"\u0663"_s, 3, {}},                 // an Arabic-Indic digit
            {u"1\u066B5"_s, 1.5, {}},             // the Arabic decimal separator
            {u"1,000"_s, 1.5, outside},            // the comma cannot be typed: 1000
            {u"abc"_s, 1.5, u"Enter the quantity."_s}, // nor can letters
            {u"9"_s, 1.5, outside},
            {u"0"_s, 1.5, outside},
            {QString(), 1.5, u"Enter the quantity."_s},
            {u"4"_s, 4, {}},
        };
        for (const auto &[typed, quantity, message] : typings) {
            typeOver(u"returnLineQuantity_0"_s, typed);
            QTest::keyClick(&m_harness->window(), Qt::Key_Return);
            QVERIFY2(line->enteredQuantity() == quantity, qPrintable(typed));
            QCOMPARE(text(u"returnLineQuantityError_0"_s), message);
            QVERIFY(std::isfinite(m_controller->cart()->grandTotal()));
        }
        // A step button shows the line's own quantity again, without the message.
        typeOver(u"returnLineQuantity_0"_s, u"x"_s);
        QTest::keyClick(&m_harness->window(), Qt::Key_Return);
        QVERIFY(press(u"returnLineDecrease_0"_s));
        QCOMPARE(text(u"returnLineQuantity_0"_s), u"3"_s);
        QCOMPARE(text(u"returnLineQuantityError_0"_s), QString());
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void aLineOpensInItsEditorWithTheRateTheProfileAllows()
    {
        POSProfileData profile = ReturnFixture::profile();
        profile.allowItemRateEditOnReturnInvoice = true;
        profile.allowUserToEditDiscount = true;
        openSession(100, profile);
        open(u"ACC-SINV-0006"_s, QSize(400, 800));
        QTRY_VERIFY(item(u"returnLine_0"_s));
        const CartLinePtr line = m_controller->cart()->lines().constFirst();

        // The item of a line opens its editor in a sheet: the rate may change, a return's discount not.
        QVERIFY(press(u"returnLineOpen_0"_s));
        QTRY_VERIFY(item(u"cartLineEditor"_s));
        QCOMPARE(m_controller->selectedLine(), 0);
        QVERIFY(item(u"editorRate"_s)->isEnabled());
        QVERIFY(!m_lines->editor()->discount()->enabled());

        // More than is left to return keeps the editor open with the reason.
        typeOver(u"editorQuantity"_s, u"7"_s);
        QVERIFY(press(u"editorSave"_s));
        QTRY_COMPARE(m_lines->editor()->quantityError(), u"Enter a quantity above zero and at most 4.0."_s);
        QCOMPARE(line->enteredQuantity(), 4.0);

        // A returned line is never worth more than it was sold for: a rate above it is refused in words.
        typeOver(u"editorQuantity"_s, u"3"_s);
        QSignalSpy toasts(m_lines->editor(), &CartLineDetailsController::toastRequested);
        typeOver(u"editorRate"_s, u"20"_s);
        QVERIFY(press(u"editorSave"_s));
        QTRY_COMPARE(toasts.size(), 1);
        QCOMPARE(toasts.constFirst().constFirst().toString(),
                 u"A returned item cannot be worth more than it was sold for (6.00)."_s);
        QVERIFY(item(u"cartLineEditor"_s));
        QCOMPARE(line->enteredRate(), 6.0);
        QCOMPARE(line->enteredQuantity(), 4.0);

        // A lower rate is a discount on the line; saved, the sheet closes and the return needs validating again.
        typeOver(u"editorRate"_s, u"5.5"_s);
        QVERIFY(press(u"editorSave"_s));
        QTRY_VERIFY(!item(u"cartLineEditor"_s));
        QCOMPARE(line->enteredQuantity(), 3.0);
        QCOMPARE(line->enteredDiscountValue(), 0.5);
        QCOMPARE(m_controller->selectedLine(), -1);
        QVERIFY(!m_controller->isValidated());

        // Left without a save, the line stays selected; turned to landscape, its editor takes the side pane.
        QVERIFY(press(u"returnLineOpen_1"_s));
        QTRY_VERIFY(item(u"cartLineEditor"_s));
        QTest::keyClick(&m_harness->window(), Qt::Key_Escape);
        QTRY_VERIFY(!item(u"cartLineEditor"_s));
        QCOMPARE(m_controller->selectedLine(), 1);
        turn(QSize(1280, 800));
        QTRY_VERIFY(item(u"returnSideEditor"_s));
        QVERIFY(item(u"cartLineEditor"_s));
        QVERIFY(!item(u"returnValidate"_s));
        QVERIFY(press(u"editorCancel"_s));
        QTRY_VERIFY(item(u"returnValidate"_s));
        QCOMPARE(m_controller->selectedLine(), -1);
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void aProfileThatDoesNotSayAllowsNoRateEdit()
    {
        openSession(100); // allowItemRateEditOnReturnInvoice unset
        open(u"ACC-SINV-0006"_s, QSize(400, 800));
        QTRY_VERIFY(item(u"returnLine_0"_s));
        QVERIFY(press(u"returnLineOpen_0"_s));
        QTRY_VERIFY(item(u"cartLineEditor"_s));
        QVERIFY(!m_lines->editor()->rateEditable());
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void thePickSlipPrintsOnceTheReturnIsValidated_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("dialogTitle");
        QTest::newRow("landscape, English") << QSize(1366, 768) << u"en"_s << u"Print — Pick slip "_s;
        QTest::newRow("portrait, Arabic") << QSize(400, 800) << u"ar"_s << u"طباعة — قائمة الالتقاط "_s;
    }

    void thePickSlipPrintsOnceTheReturnIsValidated()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        QFETCH(QString, dialogTitle);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        POSProfileData profile = ReturnFixture::profile();
        profile.enableLocationBasedItemPicking = true;
        openSession(100, profile);
        open(u"ACC-SINV-0006"_s, size);
        QTRY_VERIFY(item(u"returnLine_1"_s));
        const bool landscape = size.width() > size.height();
        QCOMPARE(item(u"returnLinePickingLocation_0"_s) != nullptr, landscape);
        if (landscape) {
            // A line's picking location, named as such, chosen from its item's locations.
            QCOMPARE(text(u"returnLinePickingLocation_0"_s), u"Picking location: N/A"_s);
            QVERIFY(press(u"returnLinePickingLocation_0"_s));
            QTRY_VERIFY(item(u"pickingLocation0"_s));
            QVERIFY(press(u"pickingLocation0"_s));
            QTRY_COMPARE(m_lines->pickingLocationTitle(0), u"Shelf A-01"_s);
            QVERIFY(press(u"itemDialogClose"_s));
            QTRY_VERIFY(!item(u"pickingLocationsDialog"_s));
            QCOMPARE(text(u"returnLinePickingLocation_0"_s), u"Picking location: Shelf A-01"_s);
            QTRY_COMPARE(m_harness->window().activeFocusItem()->objectName(), u"returnLinePickingLocation_0"_s);
        }

        // Before the server validated the return the preview shows the lines but does not print.
        QVERIFY(press(u"returnPreviewPickSlip"_s));
        QTRY_VERIFY(item(u"pickSlipRow_1"_s));
        // Its rows are shown within the list and the window.
        const auto within = [this](const QString &inner, const QString &outer) {
            const QQuickItem *a = item(inner);
            const QQuickItem *b = item(outer);
            return a && b
                && b->mapRectToScene(QRectF(0, 0, b->width(), b->height()))
                       .contains(a->mapRectToScene(QRectF(0, 0, a->width(), a->height())));
        };
        QTRY_VERIFY(within(u"pickSlipRow_1"_s, u"pickSlipRows"_s));
        QTRY_VERIFY(within(u"pickSlipRows"_s, u"returnInvoiceScreen"_s)); // once the sheet has slid in
        QVERIFY(!item(u"printPickSlip"_s)->isEnabled());
        QTest::keyClick(&m_harness->window(), Qt::Key_Escape);
        QTRY_VERIFY(!item(u"pickSlipRow_0"_s));

        QVERIFY(press(u"returnValidate"_s));
        QTRY_VERIFY(m_controller->isValidated());
        QVERIFY(press(u"returnPreviewPickSlip"_s));
        QTRY_VERIFY(item(u"printPickSlip"_s) && item(u"printPickSlip"_s)->isEnabled());
        QVERIFY(press(u"printPickSlip"_s));
        QTRY_VERIFY(!item(u"pickSlipRow_0"_s));
        QTRY_COMPARE(m_printer->dialog.documents.size(), 1);
        // The print dialog says what it prints: the pick slip of the validated return.
        QCOMPARE(m_printer->dialog.titles, QStringList{dialogTitle + m_controller->draftInvoiceId().value_or(QString())});
        QTRY_VERIFY(!m_controller->isPickSlipLoading());
        const bool fetched = std::ranges::any_of(m_site->requests(), [](const RecordedRequest &request) {
            return request.path.endsWith("_pick_slip.pdf"_L1);
        });
        QVERIFY(fetched);
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void portraitTabWalksTheScreenFromTheTopDown()
    {
        openSession(100);
        open(u"ACC-SINV-0006"_s, QSize(400, 800));
        QTRY_VERIFY(item(u"returnLine_1"_s));
        QQuickWindow &window = m_harness->window();
        auto *body = qobject_cast<QQuickItem *>(item(u"returnBody"_s)->property("contentItem").value<QObject *>());
        const QRectF inWindow(QPointF(0, 0), window.size());

        // Each control Tab reaches in the scrolling body lies below the one before and is scrolled into sight.
        item(u"returnBack"_s)->forceActiveFocus(Qt::TabFocusReason);
        qreal lastCentre = -1;
        QStringList reached;
        for (int presses = 0; presses < 40; ++presses) {
            QTest::keyClick(&window, Qt::Key_Tab);
            QQuickItem *focused = window.activeFocusItem();
            QVERIFY(focused);
            if (!body->isAncestorOf(focused)) {
                break;
            }
            reached << focused->objectName();
            const qreal centre = focused->mapToItem(body, QPointF(0, focused->height() / 2)).y();
            QVERIFY2(centre >= lastCentre - 1, qPrintable(reached.join(u", "_s)));
            lastCentre = centre;
            m_harness->settle();
            const QRectF shown = focused->mapRectToScene(QRectF(0, 0, focused->width(), focused->height()));
            QVERIFY2(inWindow.contains(shown), qPrintable(focused->objectName()));
        }
        for (const QString &control : {u"returnLineOpen_0"_s, u"returnLineDecrease_1"_s, u"returnPreviewPickSlip"_s}) {
            QVERIFY2(reached.contains(control), qPrintable(reached.join(u", "_s)));
        }
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void anInvoiceThatCannotBeLoadedShowsWhy()
    {
        openSession(100);
        open(u"ACC-SINV-9999"_s, QSize(1280, 800));
        QTRY_VERIFY(!text(u"returnLoadError"_s).isEmpty());
        QVERIFY(!item(u"returnValidate"_s));
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }
};

QTEST_MAIN(TestReturnInvoiceViews)
#include "tst_return_invoice_views.moc"
