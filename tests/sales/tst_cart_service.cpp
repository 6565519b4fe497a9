// The cart service against a real item store: adding with its checks, quantity changes, and the line
// editor's batch and serial checks.
#include "pos_v3/services/cart_service.h"

#include "app/core/event_bus.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/database/repositories/pos_item_repository.h"
#include "pos_v3/database/repositories/pos_lookups_repository.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/transactions/pos_events.h"

#include "one_time_code_answers.h"
#include "test_environment.h"
#include "wait_for_task.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
/// Records what the service shows; answers its questions from the fields.
struct FakeCartDialogs : CartServiceDialogs {
    // One list in order of appearance, each entry prefixed with its kind, so constLast() is the
    // latest message and an empty list proves that nothing was shown. Success messages are not
    // recorded.
    QStringList shown;
    // Empty means the question was closed and nothing is added; false puts the item on a line of
    // its own.
    std::optional<bool> mergeAnswer;
    // The editor is only counted. It fills in nothing, so a line that lacks its batch still lacks
    // it when the service resumes.
    int editorsOpened = 0;

    void showError(const QString &message) override { shown.append(u"error: "_s + message); }
    void showNoInternet() override { shown.append(u"no internet"_s); }
    void showToast(const QString &message) override { shown.append(u"toast: "_s + message); }
    void showSuccess(const QString &) override {}
    QCoro::Task<std::optional<bool>> confirm(QString message, QString, QString) override
    {
        shown.append(u"confirm: "_s + message);
        co_return mergeAnswer;
    }
    QCoro::Task<> showLineEditor(CartService &) override
    {
        ++editorsOpened;
        co_return;
    }
};

// An item with no quantity limit and no batch or serial demands, so a plain add passes without
// questions. A Box is 10 Units, and the 100 in stock keep the quantity checks from running short.
POSItem item(const QString &code)
{
    POSItem value;
    value.id = code;
    value.title = code;
    value.itemGroup = {u"G"_s, u"G"_s};
    value.defaultUOM = u"Unit"_s;
    value.priceListRate = 10;
    value.quantity = 100;
    value.uoms = {{code, u"Unit"_s, 1}, {code, u"Box"_s, 10}};
    return value;
}
} // namespace

// Each test gets its own session, database, service and counters from init(). Tests act through
// the service and then look at three traces: the cart, the dialogs' log and the number of change
// announcements.
class TestCartService : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    // Has to be declared after m_environment, whose dialogs it is built on; members are
    // initialised in the order of their declaration.
    OneTimeCodeAnswers m_codes{m_environment.dialogs()};
    /// The supervisor's right, granted by a one-time code.
    UserSessionData m_user{.features = {FeatureOut{QString::fromLatin1(CartService::SupervisorFeature), u"Supervisor"_s,
                                                   TotpOut{u"KEY"_s, 3600, true}}}};
    // Makes each test's database name unique, so items stored for one test can't be found by the
    // next.
    int m_siteNumber = 0;
    std::unique_ptr<POSSession> m_session;
    std::unique_ptr<FakeCartDialogs> m_dialogs;
    std::unique_ptr<CartService> m_service;
    EventSubscription m_subscription;
    // Counts the change events since init(). Tests use it to tell a change that was announced from
    // one that was refused or put back silently.
    int m_changes = 0;

    // Asks the session each time instead of keeping a reference, so it also finds the right cart
    // after a test has reset the transaction.
    POSCart &cart() const { return m_session->currentTransaction().cart; }

    // The map says what the search matched, under the key batchNumber or serialNumber. Without it
    // the service has only the item to go by.
    void add(const POSItem &value, std::optional<QMap<QString, QString>> matched = std::nullopt)
    {
        waitForTask(m_service->addItem(SearchItemResult{value, std::move(matched)}));
    }

    static POSItem batchItem()
    {
        POSItem value = item(u"BATCHED"_s);
        value.isBatchRequired = true;
        // B10 stands first and contains the text "B1", so a lookup by partial match or by position
        // would pick the wrong batch. Stock (10 and 3) and expiry differ too, which lets a test
        // see which batch was used.
        value.batches = QList<POSBatch>{{u"B10"_s, std::nullopt, u"2998-01-31"_s, 10}, {u"B1"_s, std::nullopt, u"2999-05-31"_s, 3}};
        return value;
    }

    /// A batch-required line holding the batch with the quantity, already in the cart.
    CartLinePtr batchLine(const QString &batch, double quantity)
    {
        const std::optional<QString> code = batch.isEmpty() ? std::nullopt : std::optional(batch);
        auto line = CartLine::fromItem({}, {}, batchItem(), 0, 0, {.batchCode = code, .uoms = batchItem().uoms});
        line->setEnteredQuantity(quantity);
        // Put straight into the cart, past the service: no checks run and m_changes stays where it
        // was.
        cart().addLine(line, false);
        return line;
    }

private Q_SLOTS:
    // Comes before the first init(), since the database controllers made there open their files
    // under this folder.
    void initTestCase() { setDatabasesPath(m_environment.tempPath()); }

    void init()
    {
        POSProfileData profile;
        profile.posProfileId = u"P1"_s;
        // Harmless to the other tests, whose transactions are online; it matters once a test
        // resets the transaction as offline.
        profile.forceOnlineMode = true;
        auto controller = std::make_shared<POSDatabaseController>(u"cart-%1"_s.arg(++m_siteNumber));
        m_session = std::make_unique<POSSession>(POSOpenShift{u"SHIFT-1"_s, {}, {}}, profile, controller);
        m_session->resetCurrentTransaction(true);
        m_dialogs = std::make_unique<FakeCartDialogs>();
        m_service = std::make_unique<CartService>(*m_session, TransactionType::Sales, *m_dialogs, m_user);
        // Unless a test says otherwise, a request for the supervisor's code is closed, which
        // counts as refused.
        m_codes.answer = OneTimeCodeAnswers::closeDialog();
        m_codes.asked.clear();
        m_changes = 0;
        m_subscription = eventBus().subscribe<TransactionChangedEvent>([this](const TransactionChangedEvent &) { ++m_changes; });

        auto items = waitForTask(controller->getPOSItemRepository());
        POSItem serialised = item(u"SERIAL"_s);
        serialised.isSerialRequired = true;
        serialised.batches = QList<POSBatch>{{u"B1"_s, std::nullopt, u"2999-05-31"_s, 1}};
        waitForTask(items.saveItems({batchItem(), serialised}));
        // S1 belongs to batch B1 and S2 to no batch. Both are active, so a refusal of either has
        // to come from the cart or from the text entered.
        waitForTask(items.saveSerials({{u"S1"_s, u"SERIAL"_s, u"B1"_s, u"Active"_s}, {u"S2"_s, u"SERIAL"_s, std::nullopt, u"Active"_s}}));
        UOMEntity whole;
        whole.id = u"Unit"_s;
        // Only Unit is stored as a whole-number unit. Box has no such record here, so half a box
        // is accepted.
        whole.mustBeWholeNumber = true;
        auto lookups = waitForTask(controller->getLookupsRepository());
        waitForTask(lookups.saveUOM({whole}));
    }

    // Walks one line through the limit of 2 by adding, by the +1 button and by a change of unit,
    // first refused and then approved. The count of codes asked goes up by one at each attempt to
    // pass the limit, and the change count stands still while they are refused.
    void maximumQuantityHoldsOnAddingAndOnEveryChange()
    {
        POSItem limited = item(u"LIMITED"_s);
        limited.maxAllowedQtyPerTransaction = 2;
        add(limited);
        add(limited);
        QCOMPARE(cart().lines().size(), 1);
        const CartLinePtr line = cart().lines().constFirst();
        QCOMPARE(line->enteredQuantity(), 2.0);
        QCOMPARE(m_codes.asked.size(), qsizetype(0));
        QCOMPARE(m_changes, 2);

        // A third unit: asked, refused, nothing changes.
        add(limited);
        QCOMPARE(m_codes.asked.size(), qsizetype(1));
        QCOMPARE(line->enteredQuantity(), 2.0);
        QCOMPARE(m_dialogs->shown.constLast(), u"toast: Exceeded maximum allowed quantity"_s);
        // The +1 button is held to the same limit, and the refused quantity is put back.
        QCOMPARE(waitForTask(m_service->increaseLineQuantity(line)), std::nullopt);
        QCOMPARE(m_codes.asked.size(), qsizetype(2));
        QCOMPARE(line->enteredQuantity(), 2.0);
        // A larger unit counts in stock units: 1 box is 10.
        line->setSelectedUOM(u"Box"_s);
        line->setEnteredQuantity(1);
        // The second argument is the quantity to fall back to. One box is 10 units against a limit
        // of 2, so it is refused and 0.5 is put back as given, without a second question.
        waitForTask(m_service->checkQuantity(line, 0.5));
        QCOMPARE(m_codes.asked.size(), qsizetype(3));
        QCOMPARE(line->enteredQuantity(), 0.5);
        QCOMPARE(m_changes, 2);
        line->setSelectedUOM(u"Unit"_s);
        line->setEnteredQuantity(2);

        // Key and period have to be those of the feature in m_user, or the code would not match.
        m_codes.answer = OneTimeCodeAnswers::enterCurrentCode(u"KEY"_s, 3600);
        // Returns nullopt here as it did for the refusal above. The quantity shows which of the
        // two happened, not the result.
        QCOMPARE(waitForTask(m_service->increaseLineQuantity(line)), std::nullopt);
        QCOMPARE(line->enteredQuantity(), 3.0);
        QCOMPARE(m_changes, 3);
        // A decrease never asks.
        waitForTask(m_service->decreaseLineQuantity(line));
        QCOMPARE(m_codes.asked.size(), qsizetype(4));
    }

    void anItemWithoutLimitIsNeverAskedAndDiscountedLinesAskToMerge()
    {
        add(item(u"PLAIN"_s));
        add(item(u"PLAIN"_s));
        QCOMPARE(cart().lines().size(), 1);
        QCOMPARE(m_codes.asked.size(), qsizetype(0));
        // Set on the line directly, so it makes no announcement; the count is taken after it.
        cart().lines().constFirst()->setEnteredDiscountValue(1);
        const int before = m_changes;

        // Closing the question adds nothing and announces nothing.
        add(item(u"PLAIN"_s));
        QCOMPARE(m_dialogs->shown.constLast(), u"confirm: PLAIN is already in the cart with a discount."_s);
        QCOMPARE(cart().lines().size(), 1);
        QCOMPARE(cart().lines().constFirst()->enteredQuantity(), 2.0);
        QCOMPARE(m_changes, before);

        // Answering no keeps the discounted line as it is and adds a second line for the same
        // item.
        m_dialogs->mergeAnswer = false;
        add(item(u"PLAIN"_s));
        QCOMPARE(cart().lines().size(), 2);
        QCOMPARE(m_changes, before + 1);
        QVERIFY(!cart().lines().constLast()->values().isNew);
    }

    void offlineSaleRefusedWhenTheProfileForcesOnline()
    {
        // The transaction is now offline while the profile still forces online mode, so the add
        // ends before anything reaches the cart.
        m_session->resetCurrentTransaction(false);
        add(item(u"PLAIN"_s));
        QVERIFY(cart().isEmpty());
        QCOMPARE(m_dialogs->shown, QStringList{u"no internet"_s});
    }

    void matchedBatchOrSerialGoesOnTheLine()
    {
        // "B1" is the exact batch, not the B10 listed first that contains it.
        add(batchItem(), QMap<QString, QString>{{u"batchNumber"_s, u"B1"_s}});
        CartLinePtr line = cart().lines().constLast();
        QCOMPARE(line->values().batchCode, u"B1"_s);
        QCOMPARE(line->values().expiryDate, u"2999-05-31"_s);

        POSItem serialised = item(u"SERIAL"_s);
        serialised.isSerialRequired = true;
        add(serialised, QMap<QString, QString>{{u"serialNumber"_s, u"S1"_s}});
        line = cart().lines().constLast();
        QCOMPARE(line->values().serialNumber, u"S1"_s);
        // The item handed in lists no batches, so B1 can only come from the stored data. The
        // expiry date is not filled in along with it.
        QCOMPARE(line->values().batchCode, u"B1"_s);
        QCOMPARE(line->values().expiryDate, std::nullopt);

        // The same serial twice is refused.
        add(serialised, QMap<QString, QString>{{u"serialNumber"_s, u"S1"_s}});
        // The line count shows that the serial was neither added again nor merged into a quantity
        // of two.
        QCOMPARE(cart().lines().size(), 2);
        QCOMPARE(m_dialogs->shown.constLast(), u"error: The serial number (S1) is already in the cart."_s);
    }

    // A line that still needs its batch is in the cart but unfinished: marked new, selected, and
    // opened in the editor without an announcement. Removing it clears the selection and makes the
    // first announcement.
    void lineWithoutItsBatchIsSelectedWithoutAnnouncement()
    {
        add(batchItem());
        QCOMPARE(cart().lines().size(), 1);
        const CartLinePtr line = cart().lines().constFirst();
        QCOMPARE(m_service->selectedCartLine.value(), line);
        QVERIFY(line->values().isNew);
        QCOMPARE(m_changes, 0);
        QCOMPARE(m_dialogs->editorsOpened, 1);
        m_service->removeLine(line);
        QCOMPARE(m_service->selectedCartLine.value(), nullptr);
        QCOMPARE(m_changes, 1);
    }

    void documentsWithoutBatchesTakeABatchItemWithoutItsBatch_data()
    {
        QTest::addColumn<TransactionType>("type");
        QTest::newRow("quotation") << TransactionType::Quotation;
        QTest::newRow("material request") << TransactionType::MaterialRequest;
    }

    void documentsWithoutBatchesTakeABatchItemWithoutItsBatch()
    {
        // Only a sale asks for the batch: a quotation's or a request's line is complete as added.
        QFETCH(TransactionType, type);
        // Replaces the sales service from init() with one for the row's document type, over the
        // same session and dialogs.
        m_service = std::make_unique<CartService>(*m_session, type, *m_dialogs, m_user);
        add(batchItem());
        QCOMPARE(cart().lines().size(), 1);
        const CartLinePtr line = cart().lines().constFirst();
        QVERIFY(!line->values().isNew);
        QCOMPARE(m_service->selectedCartLine.value(), nullptr);
        QCOMPARE(m_dialogs->editorsOpened, 0);
        QCOMPARE(m_changes, 1);
        // + and − step it without a batch check, which a line without its batch would fail.
        QCOMPARE(waitForTask(m_service->increaseLineQuantity(line)), std::nullopt);
        QCOMPARE(line->enteredQuantity(), 2.0);
        QCOMPARE(waitForTask(m_service->increaseLineQuantity(line)), std::nullopt);
        QCOMPARE(waitForTask(m_service->decreaseLineQuantity(line)), std::nullopt);
        QCOMPARE(line->enteredQuantity(), 2.0);
        QCOMPARE(line->values().batchCode, std::nullopt);
        // One for the add, two for the increases and one for the decrease.
        QCOMPARE(m_changes, 4);
        QVERIFY2(m_dialogs->shown.isEmpty(), qPrintable(m_dialogs->shown.join(u"; "_s)));
    }

    // An empty error column means the batch has to be accepted. otherB10, when above 0, puts that
    // quantity of batch B10 on another line first.
    void enteredBatchChecks_data()
    {
        QTest::addColumn<QString>("batch");
        QTest::addColumn<QString>("expiry");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("otherB10");
        QTest::addColumn<QString>("error");
        QTest::newRow("exact batch") << u"B1"_s << u"2999-05-31"_s << 3.0 << 0.0 << u""_s;
        QTest::newRow("year and month") << u"B1"_s << u"2999-05"_s << 1.0 << 0.0 << u""_s;
        QTest::newRow("whole date") << u"B1"_s << u"2999-05-31"_s << 1.0 << 0.0 << u""_s;
        // "2" begins the right date and is still refused; the rows above pass with a year and
        // month or with the whole date.
        QTest::newRow("stray digit") << u"B1"_s << u"2"_s << 1.0 << 0.0 << u"The expiry date does not match the batch."_s;
        QTest::newRow("other batch's date") << u"B1"_s << u"2998-01"_s << 1.0 << 0.0 << u"The expiry date does not match the batch."_s;
        // 3 of B1 are wanted and 3 are in stock. Counting the 7 of B10 on the other line as well
        // would make 10 and refuse a good entry.
        QTest::newRow("other batch's stock not counted") << u"B1"_s << u"2999-05"_s << 3.0 << 7.0 << u""_s;
        QTest::newRow("short batch") << u"B1"_s << u""_s << 4.0 << 0.0 << u"The batch has only 3.0 in stock."_s;
        // "B" is part of both batch ids but equals neither. It is refused with the expiry message,
        // while X9, which fits no batch, gets the invalid number message.
        QTest::newRow("partial id") << u"B"_s << u""_s << 1.0 << 0.0 << u"The expiry date does not match the batch."_s;
        QTest::newRow("unknown") << u"X9"_s << u""_s << 1.0 << 0.0 << u"This batch number is not valid."_s;
    }
    void enteredBatchChecks()
    {
        QFETCH(QString, batch);
        QFETCH(QString, expiry);
        QFETCH(double, quantity);
        QFETCH(double, otherB10);
        QFETCH(QString, error);
        if (otherB10 > 0) {
            batchLine(u"B10"_s, otherB10);
        }
        const CartLinePtr line = batchLine(QString(), quantity);
        const auto result = waitForTask(m_service->hasEnteredValidBatch(line, QString(), batch, expiry));
        // The service reports success as nullopt, which value_or turns into the table's empty
        // text.
        QCOMPARE(result.value_or(QString()), error);
        if (error.isEmpty()) {
            QCOMPARE(line->values().batchCode, batch);
        } else {
            // A refused entry leaves the line without a batch, so a failed check can't half fill
            // it.
            QCOMPARE(line->values().batchCode, std::nullopt);
        }
    }

    // B1 exists and has stock, so the missing expiry date alone stops the line. With the batch
    // empty too, the batch is what gets asked for.
    void batchWithExpiriesNeedsTheExpiry()
    {
        const CartLinePtr line = batchLine(QString(), 1);
        QCOMPARE(waitForTask(m_service->validateLine(u"B1"_s, QString(), line, QString())), u"Enter the expiry date."_s);
        QCOMPARE(waitForTask(m_service->hasEnteredValidBatch(line, QString(), QString(), QString())), u"Enter the batch number."_s);
    }

    // The line already holds all 3 of B1, so a fourth fails the batch check. Unlike a refused
    // quantity limit, this comes back as a text for the caller to show, but the old quantity is
    // restored in the same way and nothing is announced.
    void increaseBeyondTheBatchPutsTheQuantityBack()
    {
        const CartLinePtr line = batchLine(u"B1"_s, 3);
        const auto error = waitForTask(m_service->increaseLineQuantity(line));
        QCOMPARE(error, u"The batch has only 3.0 in stock."_s);
        QCOMPARE(line->enteredQuantity(), 3.0);
        QCOMPARE(m_changes, 0);
    }

    void quantityChecks()
    {
        add(item(u"PLAIN"_s));
        const CartLinePtr line = cart().lines().constFirst();
        const int before = m_changes;
        // A fraction of a whole-number unit is put back without announcement.
        line->setEnteredQuantity(1.5);
        waitForTask(m_service->checkQuantity(line, 1));
        QCOMPARE(line->enteredQuantity(), 1.0);
        QCOMPARE(m_dialogs->shown.constLast(), u"toast: This unit must be sold in whole numbers."_s);
        QCOMPARE(m_changes, before);
        // A fraction of a box is fine.
        line->setSelectedUOM(u"Box"_s);
        line->setEnteredQuantity(0.5);
        waitForTask(m_service->checkQuantity(line, 1));
        QCOMPARE(line->enteredQuantity(), 0.5);
        QCOMPARE(m_changes, before + 1);
        line->setEnteredQuantity(1);
        // Going below 1 removes the line instead of leaving it at 0, and this counts as a single
        // announcement.
        waitForTask(m_service->decreaseLineQuantity(line));
        QVERIFY(cart().isEmpty());
        QCOMPARE(m_changes, before + 2);
    }

    void serialChecks()
    {
        POSItem serialised = item(u"SERIAL"_s);
        serialised.isSerialRequired = true;
        // Holds S2 on another line. S2 is active in the store, so the refusal below comes from the
        // cart already having it.
        auto held = CartLine::fromItem({}, {}, serialised, 0, 0, {.serialNumber = u"S2"_s});
        cart().addLine(held, false);
        auto line = CartLine::fromItem({}, {}, serialised, 1, 0);
        cart().addLine(line, false);
        QCOMPARE(waitForTask(m_service->hasEnterValidSerial(line, QString(), QString())), u"Enter the serial number."_s);
        QCOMPARE(waitForTask(m_service->hasEnterValidSerial(line, u"S2"_s, QString())), u"This serial number is not available."_s);
        // "S" is the start of both serials; only a whole serial number is accepted.
        QCOMPARE(waitForTask(m_service->hasEnterValidSerial(line, u"S"_s, QString())), u"This serial number is not available."_s);
        QCOMPARE(waitForTask(m_service->hasEnterValidSerial(line, u"S1"_s, QString())), std::nullopt);
        // The accepted serial is written to the line by the check itself.
        QCOMPARE(line->values().serialNumber, u"S1"_s);
    }

    void discountAndReset()
    {
        // The sign is dropped: -10 is stored as a discount of 10, and the value really used is
        // returned.
        QCOMPARE(m_service->setDiscountPercent(-10), 10.0);
        QCOMPARE(cart().discountPercent(), 10.0);
        QCOMPARE(m_changes, 1);
        add(item(u"PLAIN"_s));
        // Gives the fetched totals a value first, or the comparison after the reset would hold
        // without any clearing.
        cart().updateFetchedData(10, 9, 9);
        m_service->resetCart();
        QVERIFY(cart().isEmpty());
        QCOMPARE(cart().fetched(), POSCart::FetchedTotals{});
        // One announcement is from the discount and one from the add. resetCart() makes none of
        // its own, so a caller that needs one has to see to it.
        QCOMPARE(m_changes, 2);
    }

    // The new item does not take over the old line's place: PLAIN leaves position 0, OTHER moves
    // up, and VARIANT is appended at the end.
    void replacingALineTakesTheOtherItem()
    {
        add(item(u"PLAIN"_s));
        add(item(u"OTHER"_s));
        const CartLinePtr replaced = cart().lines().constFirst();
        waitForTask(m_service->replaceCartLine(replaced, item(u"VARIANT"_s)));
        QCOMPARE(cart().lines().size(), 2);
        QCOMPARE(cart().lines().at(0)->id(), u"OTHER"_s);
        QCOMPARE(cart().lines().at(1)->id(), u"VARIANT"_s);
        QCOMPARE(cart().lines().at(1)->title(), u"VARIANT"_s);
    }
};

QTEST_MAIN(TestCartService)
#include "tst_cart_service.moc"
