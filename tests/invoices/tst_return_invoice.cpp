// Returns of the fake site's invoices through the return controller, as the return screen drives it,
// over a real store: loading, line limits, the refund, validation, storing, submission and printing.

#include "pos_v3/invoices/pos_return_invoice_controller.h"

#include "return_invoice_fixture.h"

#include "app/core/event_bus.h"
#include "pos_v3/database/repositories/pos_transaction_repository.h"
#include "pos_v3/managers/pos_transaction_manager.h"
#include "pos_v3/invoices/return_invoice_events.h"
#include "test_environment.h"
#include "test_waits.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>

using namespace Qt::StringLiterals;
using Step = ReturnInvoiceEnums::ReturnStep;

namespace
{
// Validations and submissions both post here; is_submit in the body tells them apart.
const QString DraftInvoicePath = u"/api/method/vexa_pos.api.create_update_validate_draft_invoice"_s;

// Looks the expected text up by its key, so a check does not depend on the wording.
QString translated(const char *key)
{
    return AppLocalizations::instance()->translate(QString::fromLatin1(key));
}
} // namespace

// A test opens a session over a new store, then a controller for one invoice, and usually goes on
// to change lines, validate, choose a payment method and create the return. Creating stores the
// return, submits it and, once accepted, prints it. The checks compare the controller's state with
// the bodies the site recorded, the local store and the quantities the desk counts as returned.
// waitForTask runs a coroutine to its end, so polling is needed just where a change starts a
// validation by itself.
class TestReturnInvoice : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    std::optional<FakeSite> m_site;
    std::optional<FakeDraftInvoices> m_drafts;
    std::optional<FakeInvoiceDesk> m_desk;
    std::unique_ptr<AppOfflineController> m_offline;
    std::unique_ptr<FakePrinter> m_printer;
    FakeReturnDialogs m_dialogs;
    std::shared_ptr<POSSession> m_session;
    std::unique_ptr<POSReturnInvoiceController> m_controller;
    // Not reset between tests, so a new session gets a database name that no earlier one in this
    // run has used.
    int m_storeNumber = 0;

    // Reads the site's address at the call, so it needs the site that init() starts.
    UserSessionData user() const
    {
        UserSessionData user;
        user.site = m_site->url();
        user.token = u"token"_s;
        user.userId = u"cashier@example.com"_s;
        return user;
    }

    /// A session over a new store with the demo items and the open shift whose till holds `cash`.
    void openSession(double cash, POSProfileData profile = ReturnFixture::profile(), ProfileUser role = {true, true})
    {
        // The default role may enter refunds; ProfileUser{false, true} is the sales user, who may
        // not.
        const POSOpenShift shift = ReturnFixture::shift(cash, role);
        auto database = std::make_shared<POSDatabaseController>(u"returns-%1"_s.arg(++m_storeNumber));
        m_session = std::make_shared<POSSession>(shift, profile, database);
        auto items = waitForTask(database->getPOSItemRepository());
        // The items must be in the store before an invoice is opened: an invoice with an item
        // missing here, such as item 7 on ACC-SINV-0004, does not load.
        waitForTask(items.saveItems({ReturnFixture::item(1), ReturnFixture::item(2), ReturnFixture::item(3),
                                     ReturnFixture::item(4)}));
        auto shifts = waitForTask(database->getPOSShiftRepository());
        // The shift goes into the store as well as the session, under the same user id that the
        // controller is given.
        waitForTask(shifts.createShift(user().userId, shift));
    }

    POSReturnInvoiceController &open(const QString &invoiceId)
    {
        // Replaces the controller of an earlier open(), so references returned by that call are
        // dead from here on.
        m_controller = std::make_unique<POSReturnInvoiceController>(
            invoiceId, false, m_session, user(),
            POSReturnInvoiceController::Services{*m_offline, m_printer->service, m_dialogs});
        // A failed load does not fail here. It shows in state().step, which stays at Loading, and
        // in the error text.
        waitForTask(m_controller->initialize(false));
        return *m_controller;
    }

    // Reads the local store, not the site. The index must be one of the items saved by
    // openSession(), as the result is used unchecked. Items 1 to 3 start with 100.
    double stock(int index) const
    {
        auto items = waitForTask(m_session->dbController().getPOSItemRepository());
        return waitForTask(items.tryGetById(QString(), ReturnFixture::itemCode(index)))->quantity;
    }

    // Returns of the shift whether or not the server has accepted them; completedReturns() is the
    // narrower view.
    std::vector<POSTransaction> storedReturns() const
    {
        auto transactions = waitForTask(m_session->dbController().getPOSTransactionRepository());
        return waitForTask(transactions.getShiftTransactions(u"SHIFT-0001"_s));
    }

    // Holds the returns that count for the shift: one whose submission failed or that waits for
    // approval is in storedReturns() but not here.
    std::vector<POSTransaction> completedReturns() const
    {
        auto transactions = waitForTask(m_session->dbController().getPOSTransactionRepository());
        return waitForTask(transactions.getCompletedShiftTransactions(u"SHIFT-0001"_s));
    }

    // Bodies in the order the site recorded them, validations and submissions alike, so an
    // unchanged size shows that a step sent nothing.
    QList<QJsonObject> draftBodies() const
    {
        QList<QJsonObject> bodies;
        for (const RecordedRequest &request : m_site->requests()) {
            if (request.path == DraftInvoicePath) {
                bodies.append(QJsonDocument::fromJson(request.body).object());
            }
        }
        return bodies;
    }

    /// ACC-SINV-0006 (4 of item 1 at 6 and 3 of item 2 at 7, paid 45 in cash) with 2 of item 1 left in
    /// the cart, validated and refunded in cash.
    POSReturnInvoiceController &validatedPartialReturn()
    {
        POSReturnInvoiceController &controller = open(u"ACC-SINV-0006"_s);
        // Removing row 1 leaves item 1 at row 0, so the next line addresses it: 2 at 6.00 makes a
        // refund of 12.00.
        controller.removeItem(1);
        controller.setLineQuantity(0, 2);
        waitForTask(controller.validate());
        // Comes after the validation, and choosing the method fills in the refund due, here 12.00.
        // Tests that want another amount type over it.
        controller.selectPaymentMethod(u"Cash"_s);
        return controller;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before a session opens its database, so the stores land in the temporary directory.
        setDatabasesPath(m_environment.tempPath());
        m_environment.closeErrorDialogsWhenShown();
    }

    void init()
    {
        m_site.emplace();
        m_drafts.emplace();
        m_drafts->install(*m_site);
        m_desk = addOrderEndpoints(*m_site);
        // Links the two fakes: a submitted return raises the desk's returned quantities, and a
        // validation is refused when it exceeds what the desk has left. The desk must exist first,
        // so this follows addOrderEndpoints().
        m_drafts->setInvoiceDesk(*m_desk);
        QVERIFY(m_site->start());
        m_offline = onlineController();
        m_printer = std::make_unique<FakePrinter>(*AppLocalizations::instance());
    }

    void cleanup()
    {
        // The controller was given the offline controller, the printer's service and the dialogs
        // to work with, so it goes before them.
        m_controller.reset();
        m_session.reset();
        m_offline.reset();
        m_site.reset();
        // The dialogs are a plain member that records errors, toasts and approvals; without a new
        // one they would count in the next test.
        m_dialogs = FakeReturnDialogs();
    }

    void partOfAnInvoiceIsReturnedSubmittedAndPrinted()
    {
        openSession(100);
        // Built here instead of through open(), so that the model tester is attached to the
        // payment methods before initialize() runs.
        m_controller = std::make_unique<POSReturnInvoiceController>(
            u"ACC-SINV-0006"_s, false, m_session, user(),
            POSReturnInvoiceController::Services{*m_offline, m_printer->service, m_dialogs});
        QAbstractItemModelTester tester(m_controller->paymentMethods(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        waitForTask(m_controller->initialize(false));
        POSReturnInvoiceController &controller = *m_controller;
        QCOMPARE(controller.state().step, Step::Loaded);
        QVERIFY(!controller.state().isBusy);
        QCOMPARE(controller.customerTitle(), u"Hala Pharmacy"_s);
        QCOMPARE(controller.cart()->lines().size(), 2);
        // The ceiling is what was sold less what was already returned: nothing has come back yet,
        // so 4 and 3.
        QCOMPARE(controller.maxReturnQuantity(0), 4.0);
        QCOMPARE(controller.maxReturnQuantity(1), 3.0);
        QVERIFY(controller.showPayment());
        // The invoice is loaded but not validated, and creation waits for the validation.
        QVERIFY(!controller.canCreate());

        // Some lines, some quantities: the + stops at what was sold.
        QSignalSpy changes(&controller, &POSReturnInvoiceController::validatedChanged);
        controller.removeItem(1);
        controller.incrementLineQuantity(0);
        QCOMPARE(controller.cart()->lines().constFirst()->enteredQuantity(), 4.0);
        controller.decrementLineQuantity(0);
        controller.decrementLineQuantity(0);
        QCOMPARE(controller.cart()->lines().constFirst()->enteredQuantity(), 2.0);

        waitForTask(controller.validate());
        QVERIFY(m_dialogs.errors.isEmpty());
        QVERIFY(controller.isValidated());
        // The server names the draft at the first validation; the submission below sends the same
        // name back.
        QCOMPARE(controller.draftInvoiceId(), std::optional(u"SINV-0001"_s));
        // 2 of item 1 at 6.00, as item 2 has been removed.
        QCOMPARE(controller.cart()->grandTotal(), 12.0);
        QCOMPARE(controller.amountToReturn(), 12.0);

        // The only payment of the invoice: the refund due fills the chosen method.
        controller.selectPaymentMethod(u"Cash"_s);
        QCOMPARE(controller.availablePaymentMethods().constFirst().amount, 12.0);
        // A refund typed above its limit stays as typed and says the limit. It is never sent: a validation
        // sends it as nothing refunded, and the return is not created.
        controller.typeAmount(u"13"_s);
        const QString atMost = AppLocalizations::instance()->valueOfFormat(u"refund_at_most_format"_s,
                                                                           {u"12.00"_s, u"Cash"_s});
        QCOMPARE(controller.amountError(), atMost);
        QCOMPARE(controller.availablePaymentMethods().constFirst().amount, 13.0);
        waitForTask(controller.validate());
        QCOMPARE(draftBodies().constLast().value(u"payments"_s)[0][u"paid_amount"_s].toDouble(), 0.0);
        QCOMPARE(controller.amountError(), atMost);
        // Kept to show that the refused creation sends nothing. The refusal is a toast and not an
        // error dialog, and the step stays at Loaded.
        const qsizetype sent = draftBodies().size();
        waitForTask(controller.createTransaction());
        QCOMPARE(m_dialogs.toasts, QStringList{atMost});
        QCOMPARE(draftBodies().size(), sent);
        QCOMPARE(controller.state().step, Step::Loaded);
        // Mended, the message goes.
        controller.typeAmount(u"12"_s);
        QCOMPARE(controller.amountError(), QString());
        waitForTask(controller.createTransaction());
        QVERIFY2(m_dialogs.errors.isEmpty(), qPrintable(m_dialogs.errors.join(u'\n')));

        QCOMPARE(controller.state().step, Step::Submitted);
        // createTransaction() prints as well once the return is submitted, so no call to
        // printReceipt() is needed for the first copy.
        QCOMPARE(controller.state().printCount, 1);
        QVERIFY(!controller.state().isBusy);
        QCOMPARE(m_printer->dialog.documents.size(), 1);
        QVERIFY(m_printer->dialog.documents.constFirst().startsWith("%PDF"));

        const QList<QJsonObject> bodies = draftBodies();
        // The first validation, the one made while 13 was typed, and the submission. The refused
        // creation in between added none.
        QCOMPARE(bodies.size(), 3);
        for (const QJsonObject &body : bodies) {
            QVERIFY(body.value(u"is_return"_s).toBool());
            QCOMPARE(body.value(u"returned_invoice_id"_s).toString(), u"ACC-SINV-0006"_s);
            QCOMPARE(body.value(u"items"_s).toArray().size(), 1);
            // Ties the returned line to the line that was sold, which is how the desk counts row-1
            // further down.
            QCOMPARE(body.value(u"items"_s)[0][u"returned_line_id"_s].toString(), u"row-1"_s);
        }
        QVERIFY(!bodies.at(0).value(u"is_submit"_s).toBool());
        QVERIFY(!bodies.at(1).value(u"is_submit"_s).toBool());
        const QJsonObject submission = bodies.at(2);
        QVERIFY(submission.value(u"is_submit"_s).toBool());
        QVERIFY(submission.value(u"request_approval"_s).toBool());
        QCOMPARE(submission.value(u"invoice"_s).toString(), u"SINV-0001"_s);
        QCOMPARE(submission.value(u"payments"_s)[0][u"payment_method"_s].toString(), u"Cash"_s);
        QCOMPARE(submission.value(u"payments"_s)[0][u"paid_amount"_s].toDouble(), 12.0);

        // Stored once, for online submission only, and counted in the shift; the stock came back once.
        const auto stored = storedReturns();
        // The store gives a std::vector, and QCOMPARE wants the same type on both sides, hence
        // size_t.
        QCOMPARE(stored.size(), size_t(1));
        QVERIFY(stored.front().forceOnline);
        QCOMPARE(stored.front().transactionType, TransactionType::Returns);
        QCOMPARE(stored.front().returnedInvoiceId, std::optional(u"ACC-SINV-0006"_s));
        QCOMPARE(stored.front().grandTotal, 12.0);
        QCOMPARE(completedReturns().size(), size_t(1));
        // The site receives the id under which the return is stored locally, so a repeated
        // submission can be matched to it.
        QCOMPARE(m_drafts->submitted().constFirst().localId, stored.front().posTransactionId.value());
        // Item 1 goes from 100 to 102; item 2 was taken out of the return and stays at 100.
        QCOMPARE(stock(1), 102.0);
        QCOMPARE(stock(2), 100.0);
        QCOMPARE(m_desk->returnedQuantity(u"ACC-SINV-0006"_s, u"row-1"_s), 2.0);

        // The invoice now offers what is left of it.
        POSReturnInvoiceController &again = open(u"ACC-SINV-0006"_s);
        // 4 sold less the 2 just returned leaves 2, while the second line still has its 3.
        QCOMPARE(again.maxReturnQuantity(0), 2.0);
        QCOMPARE(again.maxReturnQuantity(1), 3.0);
    }

    void reprintNeedsTheRightAndACancelledPrintDoesNotCount()
    {
        openSession(100);
        POSReturnInvoiceController &controller = validatedPartialReturn();
        // Cancelling the print dialog affects the printing alone: the return is still submitted,
        // and the label still offers a first print.
        m_printer->dialog.accept = false;
        waitForTask(controller.createTransaction());
        QCOMPARE(controller.state().step, Step::Submitted);
        QCOMPARE(controller.state().printCount, 0);
        QCOMPARE(controller.state().printLabel(), u"print"_s);

        m_printer->dialog.accept = true;
        waitForTask(controller.printReceipt());
        // The cancelled print was not counted, so this one is the first and needs no reprint
        // right.
        QCOMPARE(controller.state().printCount, 1);
        // The user holds no reprint right.
        waitForTask(controller.printReceipt());
        QCOMPARE(controller.state().printCount, 1);
        QCOMPARE(m_dialogs.errors, QStringList{translated("already_printed")});
        // The cancelled document and the accepted one. The refused reprint never got as far as the
        // dialog.
        QCOMPARE(m_printer->dialog.documents.size(), 2);
    }

    void returnQuantitiesStayWithinWhatIsLeft_data()
    {
        QTest::addColumn<QString>("invoice");
        QTest::addColumn<int>("row");
        QTest::addColumn<double>("asked");
        QTest::addColumn<double>("kept");
        // 2 sold, 1 already returned.
        QTest::newRow("partly returned line") << u"ACC-SINV-0007"_s << 0 << 5.0 << 1.0;
        QTest::newRow("other line of it") << u"ACC-SINV-0007"_s << 1 << 2.0 << 2.0;
        // Two lines of one item, 2 and 1: each keeps its own ceiling.
        QTest::newRow("second line of one item") << u"ACC-SINV-0011"_s << 1 << 2.0 << 1.0;
        QTest::newRow("first line of one item") << u"ACC-SINV-0011"_s << 0 << 3.0 << 2.0;
        // At 0 the line stays, and + raises it again.
        QTest::newRow("below zero stays at 0") << u"ACC-SINV-0011"_s << 0 << -1.0 << 1.0;
    }
    // Sets a quantity and then presses +, which covers both ends. With a ceiling of 1, asking for
    // 5 gives 1 and + leaves it there; asking for -1 gives 0 and + raises it to 1.
    void returnQuantitiesStayWithinWhatIsLeft()
    {
        QFETCH(QString, invoice);
        QFETCH(int, row);
        QFETCH(double, asked);
        QFETCH(double, kept);
        openSession(100);
        POSReturnInvoiceController &controller = open(invoice);
        const qsizetype lines = controller.cart()->lines().size();
        // Keeps the line itself, so the checks follow it and not whatever stands at its row.
        const CartLinePtr line = controller.cart()->lines().at(row);
        controller.setLineQuantity(row, asked);
        // The row is looked up again from the line, in case the change of quantity moved it.
        controller.incrementLineQuantity(int(controller.cart()->lines().indexOf(line)));
        QCOMPARE(line->enteredQuantity(), kept);
        QCOMPARE(controller.cart()->lines().size(), lines);
    }

    void theServerRefusesMoreThanIsLeft()
    {
        // Another device returned the rest of the line meanwhile.
        openSession(100);
        POSReturnInvoiceController &controller = open(u"ACC-SINV-0006"_s);
        // Recorded after the controller has loaded, so the screen still offers 3 while the site
        // has 3 - 2 = 1 left. The refusal has to come from the server.
        m_desk->recordReturn(u"ACC-SINV-0006"_s, {{u"row-2"_s, 2}});
        waitForTask(controller.validate());
        QVERIFY(!controller.isValidated());
        QCOMPARE(m_dialogs.errors.size(), 1);
        QVERIFY(m_dialogs.errors.constFirst().startsWith(u"Cannot return more than 1"_s));
        // The refusal leaves the cart whole, so the user can lower the quantity and validate
        // again.
        QCOMPARE(controller.cart()->lines().size(), 2);
    }

    void cashRefundNeverAboveTheCashInTheShift()
    {
        // The till opened with 10; the whole invoice (45) back in cash does not fit.
        openSession(10);
        POSReturnInvoiceController &controller = open(u"ACC-SINV-0006"_s);
        waitForTask(controller.validate());
        controller.selectPaymentMethod(u"Cash"_s);
        // The refund of the whole invoice is 4 at 6.00 and 3 at 7.00, which makes 45.00.
        QCOMPARE(controller.availablePaymentMethods().constFirst().amount, 45.0);
        // Another method chosen afterwards does not skip the check of the cash entered.
        controller.selectPaymentMethod(u"Card"_s);
        waitForTask(controller.createTransaction());
        // The message gives the cash asked for and the cash in the till, in that order.
        QCOMPARE(m_dialogs.errors,
                 QStringList{AppLocalizations::instance()->valueOfFormat(u"refund_failed"_s, {u"45.00"_s, u"10.0"_s})});
        QCOMPARE(controller.state().step, Step::Loaded);
        // The check comes before the return is stored, so a refusal leaves nothing behind.
        QVERIFY(storedReturns().empty());

        // What fits the till goes through.
        controller.selectPaymentMethod(u"Cash"_s);
        // typeAmount() goes to the method selected last, so the order of these calls matters. 10
        // in cash equals what the till holds, which is allowed, and 35 by card makes up the 45.
        controller.typeAmount(u"10"_s);
        controller.selectPaymentMethod(u"Card"_s);
        controller.typeAmount(u"35"_s);
        QCOMPARE(controller.amountError(), QString());
        waitForTask(controller.createTransaction());
        QCOMPARE(controller.state().step, Step::Submitted);
        // The shift's cash is now spent.
        QCOMPARE(waitForTask(POSTransactionManager(*m_session, user()).getCurrentTotalCashAmountInShift()), 0.0);
    }

    void aPartialCashRefundLowersTheTillByTheCashPaidOut()
    {
        // A return worth 12.00 refunded 5.00 in cash; the till opened with 100.
        openSession(100);
        POSReturnInvoiceController &controller = validatedPartialReturn();
        // Less than the 12.00 due is accepted without an error, unlike an amount above it.
        controller.typeAmount(u"5"_s);
        QCOMPARE(controller.amountError(), QString());
        waitForTask(controller.createTransaction());
        QCOMPARE(controller.state().step, Step::Submitted);
        // 100 less the 5 paid out gives 95; taking off the worth of the return would give 88.
        QCOMPARE(waitForTask(POSTransactionManager(*m_session, user()).getCurrentTotalCashAmountInShift()), 95.0);
    }

    void aBoxSoldComesBackAsABox()
    {
        // One box of 12 of item 3 at 96.00, as the site records a sale in the line's unit.
        openSession(200);
        // Recorded at the desk before open(), because the controller reads the invoice from the
        // site.
        m_desk->recordSale(FakeInvoice{.id = u"ACC-SINV-BOX"_s,
                                       .customer = FakeCustomers::Hala,
                                       .lines = {{.itemCode = ReturnFixture::itemCode(3),
                                                  .title = u"Demo item 3"_s,
                                                  .quantity = 1,
                                                  .rate = 96,
                                                  .unit = u"Box"_s}},
                                       .posted = u"2026-03-01 09:00:00"_s,
                                       .payments = {{u"Cash"_s, 96}},
                                       .allowPartialReturn = true});
        POSReturnInvoiceController &controller = open(u"ACC-SINV-BOX"_s);
        QCOMPARE(controller.cart()->lines().constFirst()->selectedUOM(), u"Box"_s);
        // The ceiling is counted in the unit of the line: one box, not twelve pieces.
        QCOMPARE(controller.maxReturnQuantity(0), 1.0);
        waitForTask(controller.validate());
        QVERIFY(controller.isValidated());
        QCOMPARE(controller.cart()->grandTotal(), 96.0);
        QCOMPARE(draftBodies().constLast().value(u"items"_s)[0][u"uom"_s].toString(), u"Box"_s);
        controller.selectPaymentMethod(u"Cash"_s);
        waitForTask(controller.createTransaction());
        QVERIFY2(m_dialogs.errors.isEmpty(), qPrintable(m_dialogs.errors.join(u'\n')));
        QCOMPARE(controller.state().step, Step::Submitted);
        // The box's twelve units are back in stock, and the box is no longer returnable.
        QCOMPARE(stock(3), 112.0);
        // The desk counts in the unit of the sale, so this is 1 where the stock rose by 12.
        QCOMPARE(m_desk->returnedQuantity(u"ACC-SINV-BOX"_s, u"row-1"_s), 1.0);
    }

    void aFailedSubmissionIsStoredAndSentOnceLater()
    {
        openSession(100);
        POSReturnInvoiceController &controller = validatedPartialReturn();
        // The server cannot take it; then it takes it but its answer never arrives.
        m_drafts->failNextSubmission();
        waitForTask(controller.createTransaction());
        // Created is the step between: the return is stored here, but no submission has been
        // confirmed.
        QCOMPARE(controller.state().step, Step::Created);
        QCOMPARE(m_dialogs.errors.size(), 1);
        QCOMPARE(storedReturns().size(), size_t(1));
        // Waiting for its submission, it is not the shift's yet, nor the synchronisation's.
        QVERIFY(completedReturns().empty());
        auto transactions = waitForTask(m_session->dbController().getPOSTransactionRepository());
        QCOMPARE(waitForTask(transactions.getUnsyncedOfflineTransactionCount()), std::optional(0));
        QVERIFY(waitForTask(transactions.getNeverSyncedOfflineTransactions()).empty());
        // The stock rises when the return is stored, not when the server accepts it. It must still
        // be 102 after the later attempts.
        QCOMPARE(stock(1), 102.0);

        m_drafts->dropNextSubmissionAnswer();
        // Sends the stored return again rather than creating one, so the store keeps a single
        // transaction.
        waitForTask(controller.submitTransaction());
        // The server has taken the return by now, but without its answer the controller cannot
        // know, so the step stays at Created and another attempt is possible.
        QCOMPARE(controller.state().step, Step::Created);
        // The call wrapper showed the lost answer itself: no second, empty dialog.
        QCOMPARE(m_dialogs.errors.size(), 1);

        waitForTask(controller.submitTransaction());
        QCOMPARE(controller.state().step, Step::Submitted);
        const QString localId = storedReturns().front().posTransactionId.value();
        // Three submissions arrived under one local id: the failed one, the one whose answer was
        // lost and the last. The site kept one return, so the desk counts 2 pieces and not 4.
        QCOMPARE(m_drafts->submitted().size(), 1);
        QCOMPARE(m_drafts->submissionCounts().value(localId), 3);
        QCOMPARE(m_desk->returnedQuantity(u"ACC-SINV-0006"_s, u"row-1"_s), 2.0);
        QCOMPARE(completedReturns().size(), size_t(1));
        QCOMPARE(stock(1), 102.0);
    }

    void aReturnHeldForApprovalGivesItsStockBackAndCloses()
    {
        openSession(100);
        // The validation must be over before the answer below is scripted, since it posts to the
        // same path and would use that answer up.
        POSReturnInvoiceController &controller = validatedPartialReturn();
        // Built by hand in the shape of a draft answer, with an approval that holds the return
        // back.
        DraftInvoiceOut heldBack;
        heldBack.invoiceId = u"SINV-0001"_s;
        heldBack.pdf = QUrl(u"/files/SINV-0001.pdf"_s);
        heldBack.approval = ApprovalOut{true, u"The return needs the branch manager's approval"_s};
        m_site->script("POST", DraftInvoicePath,
                       {FakeResponse::envelope(QJsonDocument::fromJson(writeJsonModel(heldBack).toJson()).object())});
        QSignalSpy closing(&controller, &POSReturnInvoiceController::closeRequested);
        int refreshes = 0;
        const EventSubscription refresh =
            eventBus().subscribe<RefreshSearchInvoicesRequestedEvent>([&refreshes](const auto &) { ++refreshes; });
        waitForTask(controller.createTransaction());
        QCOMPARE(m_dialogs.approvals, QStringList{u"The return needs the branch manager's approval"_s});
        QCOMPARE(closing.size(), 1);
        QCOMPARE(refreshes, 1);
        // 100 and not 102: goods of a return that still waits for approval are not counted as
        // back.
        QCOMPARE(stock(1), 100.0);
        // The return stays in the store, but it does not count for the shift and no receipt is
        // printed.
        QCOMPARE(storedReturns().size(), size_t(1));
        QVERIFY(completedReturns().empty());
        QVERIFY(m_printer->dialog.documents.isEmpty());
    }

    void anInvoiceThatCannotBeReturnedStaysLoading_data()
    {
        QTest::addColumn<QString>("invoice");
        QTest::addColumn<QString>("message");
        QTest::newRow("item not in this catalogue")
            << u"ACC-SINV-0004"_s
            << u"Demo item 7 (ITEM-000007) not found! Probably returning an invoice from another branch or POS "
               u"Profile. Returning invoice from another branch isn't supported yet"_s;
        QTest::newRow("unknown invoice") << u"ACC-SINV-9999"_s << u"Sales Invoice ACC-SINV-9999 not found"_s;
    }
    void anInvoiceThatCannotBeReturnedStaysLoading()
    {
        QFETCH(QString, invoice);
        QFETCH(QString, message);
        openSession(100);
        POSReturnInvoiceController &controller = open(invoice);
        // A failed load has no step of its own: it is Loading with isBusy false and an error text.
        QCOMPARE(controller.state().step, Step::Loading);
        QVERIFY(!controller.state().isBusy);
        QCOMPARE(controller.state().errorText(), message);
        // There is no cart until an invoice has loaded, so code that can run before that must
        // check for null.
        QVERIFY(!controller.cart());
    }

    void aChangeAfterTheValidationNeedsAnother()
    {
        openSession(100);
        POSReturnInvoiceController &controller = validatedPartialReturn();
        QVERIFY(controller.canCreate());
        // The total fetched from the server is present after a validation and is dropped by the
        // next change.
        QVERIFY(controller.cart()->fetched().grandTotal);
        controller.decrementLineQuantity(0);
        QVERIFY(!controller.isValidated());
        QVERIFY(!controller.canCreate());
        QVERIFY(!controller.cart()->fetched().grandTotal);
        // With the fetched total gone the cart works the sum out itself: 1 of item 1 at 6.00.
        QCOMPARE(controller.cart()->grandTotal(), 6.0);
    }

    void eachChangeSendsOneValidationAndTheLaterAnswerWins()
    {
        POSProfileData profile = ReturnFixture::profile();
        // With this set, a change to the cart sends a validation by itself, which is why the test
        // never calls validate().
        profile.validateOnChange = true;
        openSession(100, profile);
        // The first answer takes its time: the second change's answer comes back before it.
        const FakeSite::Handler priced = m_site->endpoint("POST", DraftInvoicePath);
        // Shared, because the handler stays in the site until cleanup(), after the locals of this
        // function are gone.
        const auto calls = std::make_shared<std::atomic_int>(0);
        m_site->addEndpoint("POST", DraftInvoicePath, [priced, calls](const RecordedRequest &request) {
            const FakeResponse answer = priced(request);
            // fetch_add gives the count before the addition, so 0 marks the first call, and that
            // one alone is delayed.
            return calls->fetch_add(1) == 0 ? answer.delayedBy(std::chrono::milliseconds(600)) : answer;
        });
        POSReturnInvoiceController &controller = open(u"ACC-SINV-0006"_s);

        controller.decrementLineQuantity(0);
        // Waits until the first request is on record, so that the second change meets a validation
        // under way and has to send its own.
        QTRY_COMPARE(draftBodies().size(), 1);
        controller.decrementLineQuantity(0);
        QTRY_COMPARE(draftBodies().size(), 2);
        QTRY_VERIFY(controller.isValidated() && !controller.state().isValidating);
        QTRY_COMPARE(calls->load(), 2);
        // Well after the late first answer has arrived: the cart is the second answer's, 2 of item 1.
        QTest::qWait(800);
        QCOMPARE(draftBodies().size(), 2);
        // The line went from 4 to 3 and then to 2, and each request carries the quantity of its
        // own change.
        QCOMPARE(draftBodies().at(0).value(u"items"_s)[0][u"quantity"_s].toDouble(), 3.0);
        QCOMPARE(draftBodies().at(1).value(u"items"_s)[0][u"quantity"_s].toDouble(), 2.0);
        QVERIFY(controller.isValidated());
        QCOMPARE(controller.cart()->lines().constFirst()->enteredQuantity(), 2.0);
        // 12.00 for the two left of item 1 and 21.00 for the three of item 2, so 33.00. The late
        // first answer would have made it 39.00.
        QCOMPARE(controller.cart()->grandTotal(), 2 * 6.0 + 3 * 7.0);
        QVERIFY(m_dialogs.errors.isEmpty());

        // A line taken down to 0 by "-" is one change too: it is not sent, and keeps its place.
        controller.setLineQuantity(0, 1);
        // The request for quantity 1 has to be recorded first, so that the step down to 0 is
        // counted as a request of its own.
        QTRY_COMPARE(draftBodies().size(), 3);
        controller.decrementLineQuantity(0);
        QTRY_VERIFY(controller.isValidated() && !controller.state().isValidating);
        QCOMPARE(draftBodies().size(), 4);
        // The request holds item 2 alone, while the cart keeps both lines.
        QCOMPARE(draftBodies().constLast().value(u"items"_s).toArray().size(), 1);
        QCOMPARE(controller.cart()->lines().size(), 2);
        QCOMPARE(controller.cart()->lines().constFirst()->enteredQuantity(), 0.0);
        QCOMPARE(controller.cart()->grandTotal(), 3 * 7.0);
        // "-" at 0 changes nothing and sends nothing.
        controller.decrementLineQuantity(0);
        QCOMPARE(draftBodies().size(), 4);
        QVERIFY(controller.isValidated());
        // The next request revises the draft the server made, whichever answer named it.
        QVERIFY(controller.draftInvoiceId());
        QCOMPARE(draftBodies().constLast().value(u"invoice"_s).toString(), *controller.draftInvoiceId());
    }

    void aSalesUserSendsTheReturnToTheCashier()
    {
        // A till of 0 would refuse the 12.00 in cash for a user who pays out refunds, so the
        // success below shows that the check does not apply to this role.
        openSession(0, ReturnFixture::profile(), ProfileUser{false, true});
        POSReturnInvoiceController &controller = validatedPartialReturn();
        QVERIFY(!controller.canEnterAmount());
        // Sending to the cashier takes the place of the payment part: one is shown and the other
        // is not.
        QVERIFY(controller.showSendToCashier());
        QVERIFY(!controller.showPayment());
        // No refund is entered and no cash is checked: the cashier pays it.
        waitForTask(controller.createTransaction());
        QVERIFY(m_dialogs.errors.isEmpty());
        QCOMPARE(controller.state().step, Step::Submitted);
    }
};

QTEST_MAIN(TestReturnInvoice)
#include "tst_return_invoice.moc"
