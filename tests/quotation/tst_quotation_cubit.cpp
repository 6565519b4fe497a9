// The quotation state holder against the fake site: building and validating a quotation in the cart of
// a quotation controller, offers, submitting once, the list, loading a stored quotation back, a CSV file
// of lines, the template and the exports.

#include "pos_v3/quotation/cubit/quotation_cubit.h"

#include "cashier_fakes.h"
#include "printer_fakes.h"
#include "sales_controller_fakes.h"
#include "sales_fixtures.h"

#include "api/models/money.h"
#include "app/core/app_localizations.h"
#include "configuration/connectivity/app_offline_controller.h"
#include "fake_quotations.h"
#include "fake_reachability.h"
#include "fake_site.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/database/repositories/pos_customer_repository.h"
#include "pos_v3/database/repositories/pos_item_repository.h"
#include "pos_v3/database/repositories/pos_profile_setting_repository.h"
#include "pos_v3/models/customer_models.h"
#include "pos_v3/models/stock_models.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/quotation/cubit/quotation_dialogs.h"
#include "pos_v3/quotation/cubit/quotation_rules.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/services/cart_service.h"
#include "pos_v3/transactions/cashier/cashier_cubit.h"
#include "pos_v3/transactions/sales_transaction_controller.h"
#include "test_environment.h"
#include "test_waits.h"
#include "wait_for_task.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// Turns a model into the JSON object that FakeResponse::envelope takes, by writing it with
// writeJsonModel and parsing the text again. Handlers thus answer with real models and not with
// hand-written JSON; a model that did not serialise to a JSON object would end up as an empty one.
template<typename Model>
FakeResponse modelAnswer(const Model &model)
{
    return FakeResponse::envelope(QJsonDocument::fromJson(writeJsonModel(model).toJson()).object());
}

// These paths are used both to script an answer and, in requests(), to find what was sent. The
// comparison there is for exact equality, so a path carries no query string.
const QString ValidatePath = u"/api/method/vexa_pos.api.validate_quotation"_s;
const QString SubmitPath = u"/api/method/vexa_pos.api.submit_quotation"_s;
const QString SearchPath = u"/api/method/vexa_pos.api.search_quotations"_s;
const QString DetailsPath = u"/api/method/vexa_pos.api.get_quotation_details"_s;

// Starts from the shared salesItem() fixture and replaces what identifies and prices the item. The
// code is also put into its single unit entry, so item and unit agree. The local variable hides
// the function's own name inside the body.
POSItem item(const QString &code, double price)
{
    POSItem item = salesItem();
    item.id = code;
    item.title = u"Title of "_s + code;
    item.priceListRate = price;
    item.uoms = {{code, u"Unit"_s, 1}};
    item.quantity = 100;
    return item;
}

// Built during static initialisation, before QTEST_MAIN creates the application object, so item()
// and what it calls must work without one. The prices feed the expected totals below: 3 of ITEM-1
// and 2 of ITEM-2 make 3 × 10 + 2 × 4 = 38.
const POSItem First = item(u"ITEM-1"_s, 10);
const POSItem Second = item(u"ITEM-2"_s, 4);
const POSItem Gift = item(u"GIFT-1"_s, 1);
const POSItem AtSeven = item(u"ITEM-7"_s, 7);

// Looks the key up in the same localisation object the application uses, so an expected message
// follows the current language and the tests need not repeat its wording.
QString text(const char *key)
{
    return AppLocalizations::instance()->translate(QString::fromLatin1(key));
}

// As text(), for messages with one placeholder, which the argument fills.
QString format(const char *key, const QString &argument)
{
    return AppLocalizations::instance()->valueOfFormat(QString::fromLatin1(key), {argument});
}

// Answers from its fields without suspending and records what it was shown. A test sets the
// answers before the call and compares the whole record afterwards, which also proves that no
// further dialog appeared.
class FakeQuotationDialogs : public QuotationDialogs
{
public:
    QCoro::Task<> showErrorDialog(QString message) override
    {
        errors << message;
        co_return;
    }
    void showToast(QString message) override { toasts << message; }
    void showSnackbar(QString title, QString message) override { snackbars << title + u": "_s + message; }
    QCoro::Task<bool> confirm(QString message, QString, QString) override
    {
        // The question is recorded even when the answer is no, so a test can tell a declined
        // question from one that was not asked.
        confirmations << message;
        co_return confirmAnswer;
    }
    QCoro::Task<std::optional<QString>> pickCsvFile(QString title) override
    {
        pickerTitles << title;
        // A copy: co_return of a member moves from it.
        co_return std::optional<QString>(csvFile);
    }

    QStringList errors;
    QStringList toasts;
    QStringList snackbars;
    QStringList confirmations;
    QStringList pickerTitles;
    bool confirmAnswer = true;
    // Empty stands for a file picker that the user cancelled.
    std::optional<QString> csvFile;
};

/// Saves into its folder under the offered name; cancels without a folder, or fails with a message.
class FakeSaver : public QuotationFileSaver
{
public:
    QCoro::Task<FileSaveResult> saveBytes(QByteArray bytes, QString suggestedName) override
    {
        // Recorded before the outcome is decided, so cancelled and failed saves count as offers
        // too. A count that does not grow means the saver was not reached.
        offeredNames << suggestedName;
        savedBytes << bytes;
        // Checked before the folder, so a set failure wins even when the folder is empty.
        if (failure) {
            co_return std::unexpected(*failure);
        }
        // An empty optional is a cancelled dialog: a successful result without a path, which is
        // distinct from the error result.
        if (folder.isEmpty()) {
            co_return std::optional<QString>();
        }
        const QString path = folder + u'/' + suggestedName;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            co_return std::unexpected(file.errorString());
        }
        co_return std::optional(path);
    }

    QString folder;
    std::optional<QString> failure;
    QStringList offeredNames;
    QList<QByteArray> savedBytes;
};

// Builds a stored quotation whose id and date both follow from the number, so quotations with
// different numbers differ in both. The customer has the id CUST-1, which the loading test expects
// to find selected afterwards.
FakeStoredQuotation storedQuotation(int number, QList<QuotationItemOut> lines = {})
{
    CustomerOut customer;
    customer.id = u"CUST-1"_s;
    customer.title = u"Amal Saleh"_s;
    customer.customerType = TitledItem{u"Individual"_s, u"Individual"_s};
    customer.creditLimit = 500;
    // The number is padded with zeros to four digits: 7 gives QTN-0007, and 25 gives QTN-0025.
    return FakeStoredQuotation{.id = u"QTN-%1"_s.arg(number, 4, 10, QChar(u'0')),
                               .date = QDate(2024, 3, 1).addDays(number),
                               .customer = customer,
                               .lines = std::move(lines)};
}

/// Sets the flag once the task has completed (the task runs from the call on).
QCoro::Task<> flagWhenDone(QCoro::Task<> task, bool *done)
{
    // An exception from the task skips the next line, so the flag stays false and the test waiting
    // for it times out. The flag is written through a pointer and must outlive the task.
    co_await std::move(task);
    *done = true;
}

// Rate and price list rate are the same, so the line carries no discount. The title starts with
// "Quoted", unlike the "Title of" of the stock items, which lets a test see whether a cart line
// took its title from the quotation or from the local item.
QuotationItemOut storedLine(const QString &code, double quantity, double rate, const QString &lineId)
{
    return QuotationItemOut{.lineId = lineId,
                            .id = code,
                            .title = u"Quoted "_s + code,
                            .rate = rate,
                            .itemId = lineId,
                            .priceListRate = rate,
                            .quantity = quantity,
                            .uom = u"Unit"_s};
}
} // namespace

// Each test gets its own fake site from init() and then calls open() for the store, session,
// controller and cubit. Tests drive the cubit and look at four places: its state, the cart, what
// the dialogs and saver recorded, and what reached the site. The parts are held in optionals and
// pointers so that init(), open() and cleanup() can rebuild and release them in a set order.
class TestQuotationCubit : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    std::optional<FakeSite> m_site;
    // Not released in cleanup(): init() replaces it after the site it was installed on is gone.
    std::optional<FakeQuotations> m_quotations;
    std::unique_ptr<AppOfflineController> m_offline;
    std::shared_ptr<POSSession> m_session;
    SilentCartDialogs m_cartDialogs;
    SilentCustomerDialogs m_customerDialogs;
    FakeSalesDialogs m_salesDialogs;
    std::unique_ptr<FakePrinter> m_printer;
    std::unique_ptr<SalesTransactionController> m_controller;
    FakeQuotationDialogs m_dialogs;
    FakeSaver m_saver;
    std::unique_ptr<QuotationCubit> m_cubit;
    // Raised by each open() and used in the database name (quotation-1, quotation-2 and so on), so
    // a test does not open a store under a name an earlier test has filled.
    int m_siteNumber = 0;

    /// A loaded quotation controller over a store with the three items and the customer, the customer
    /// chosen, and its quotation holder.
    QuotationCubit &open()
    {
        // SHIFT-1 and POS-1 come back in the checks: the first as the shift of a sent quotation,
        // the second as pos_profile in the list query.
        POSOpenShift shift{u"SHIFT-1"_s, {}, {}};
        shift.profile.id = u"POS-1"_s;
        shift.profile.user = ProfileUser{true, true};
        auto database = std::make_shared<POSDatabaseController>(u"quotation-%1"_s.arg(++m_siteNumber));
        m_session = std::make_shared<POSSession>(shift, POSProfileData{}, database);
        auto profiles = waitForTask(database->getPOSProfileRepository());
        POSProfileData profile = salesProfile();
        profile.validateOnChange = true;
        waitForTask(profiles.savePOSProfileSetting(profile));
        auto items = waitForTask(database->getPOSItemRepository());
        // GHOST and OTHER-BRANCH are not saved. The tests for items missing on the device depend
        // on that, so do not add them here.
        waitForTask(items.saveItems({First, Second, Gift, AtSeven}));
        auto customers = waitForTask(database->getCustomerRepository());
        waitForTask(customers.saveCustomers({salesCustomer()}));
        m_session->resetCurrentTransaction(true);

        UserSessionData user;
        // The address comes from the running site, so init() must have started it before open() is
        // called.
        user.site = m_site->url();
        user.token = u"token"_s;
        user.userId = u"cashier@example.com"_s;
        m_controller = std::make_unique<SalesTransactionController>(
            m_session, TransactionType::Quotation, user,
            SalesTransactionController::Services{*m_offline, m_cartDialogs, m_customerDialogs, m_salesDialogs,
                                                 m_printer->service});
        // The store is filled before this point, and the customer is chosen after loading. The
        // cubit is created last, so a test starts with a customer, an empty cart and a status of
        // initial.
        waitForTask(m_controller->load());
        waitForTask(m_controller->updateCustomer(salesCustomer()));
        m_cubit = std::make_unique<QuotationCubit>(m_session, user,
                                                   QuotationCubit::Services{*m_controller, m_dialogs, m_saver});
        return *m_cubit;
    }

    // Looks the cart up through the session at each call, so it follows the current transaction.
    // It needs open() first, as there is no session before it or after cleanup().
    POSCart &cart() const { return m_session->currentTransaction().cart; }

    // Adds through the controller, as a search result would be added, and then sets the quantity
    // on the last line. It therefore relies on the new item standing last in the cart.
    void add(const POSItem &item, double quantity = 1)
    {
        waitForTask(m_controller->addItemToCart(SearchItemResult{item, std::nullopt}));
        cart().lines().constLast()->setEnteredQuantity(quantity);
    }

    // Returns copies of the recorded requests for one path, in the order the site lists them. A
    // list kept by a test does not grow when more requests arrive, so call it again for a fresh
    // count.
    QList<RecordedRequest> requests(const QString &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : m_site->requests()) {
            if (request.path == path) {
                found.append(request);
            }
        }
        return found;
    }

    // Item codes in cart order with repeats kept, so one comparison checks the order, the number
    // and the identity of the lines.
    QStringList lineCodes() const
    {
        QStringList codes;
        for (const CartLinePtr &line : cart().lines()) {
            codes.append(line->id());
        }
        return codes;
    }

    // Writes to one fixed name and truncates it, so a second call replaces the first file. The
    // name lines.csv also appears in the expected "too large" message. The file object is
    // destroyed on return, so the content is flushed before the caller uses the path.
    QString writeCsv(const QByteArray &content)
    {
        const QString path = m_environment.tempPath() + u"/lines.csv"_s;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()) {
            // QVERIFY returns without a value and cannot be used in a function that returns a
            // string, so a failed write ends the program here.
            qFatal("cannot write the CSV file");
        }
        return path;
    }

private Q_SLOTS:
    // Runs once, before any open(): the database folder has to be set before the first
    // POSDatabaseController is created.
    void initTestCase()
    {
        setDatabasesPath(m_environment.tempPath());
        m_environment.closeErrorDialogsWhenShown();
    }

    // Runs before each test function and again for each data row, so requests, drafts and stored
    // quotations start empty.
    void init()
    {
        m_site.emplace();
        m_quotations.emplace();
        // The limits of 10 and 50 come back as the transaction's maximum discounts after a
        // validation. The 15 percent tax is contained in the prices and is not added on top of
        // them.
        m_quotations->setPricing({.maxGrandTotalDiscountPercent = 10,
                                  .maxGrandTotalDiscountAmount = 50,
                                  .includedTaxId = u"VAT 15%"_s,
                                  .includedTaxPercent = 15,
                                  .itemRates = {{u"ITEM-1"_s, 10}, {u"ITEM-2"_s, 4}}});
        m_quotations->install(*m_site);
        m_site->addEndpoint("POST", u"/api/method/vexa_pos.api.get_item_quick_info"_s,
                            [](const RecordedRequest &) { return modelAnswer(ItemQuickInfoOut{}); });
        m_site->addEndpoint("GET", u"/api/method/vexa_pos.api.get_customer_balance"_s, [](const RecordedRequest &) {
            POSCustomerBalanceOutputModel balance;
            balance.company = u"Demo Company"_s;
            balance.creditLimit = 500;
            return modelAnswer(balance);
        });
        // The endpoints are in place before the site starts. If the start fails, QtTest marks the
        // test as failed and does not run its body.
        QVERIFY(m_site->start());
        m_offline = onlineController();
        m_printer = std::make_unique<FakePrinter>(*AppLocalizations::instance());
        // Needed before each test, because cleanup() puts in a new saver whose folder is empty,
        // and an empty folder means a cancelled save.
        m_saver.folder = m_environment.tempPath();
    }

    // Releases in the reverse order of use: the cubit was built over the controller, and the
    // controller over the session and the offline controller. The site goes last, after its
    // clients. QtTest calls this after a failed test as well.
    void cleanup()
    {
        m_cubit.reset();
        m_controller.reset();
        m_session.reset();
        m_offline.reset();
        m_site.reset();
        // Assigning a new object clears the records and restores the default answers: confirm says
        // yes, and the file picker is cancelled.
        m_dialogs = FakeQuotationDialogs();
        m_saver = FakeSaver();
    }

    // Validation.

    void validationTakesTheServersDraftIntoTheCart()
    {
        QuotationCubit &cubit = open();
        add(First, 3);
        add(Second, 2);
        // The draft's id, discount limits, totals and row ids are all expected in the transaction
        // and the cart after this one call.
        waitForTask(cubit.validateQuotation());

        QCOMPARE(cubit.state().validateQuotationStatus, RequestStatus::success);
        QCOMPARE(cubit.state().validatedQuotationId(), u"QTN-1001"_s);
        QVERIFY(cubit.state().canSubmit());
        SalesTransactionViewModel &transaction = cubit.currentTransaction();
        QCOMPARE(transaction.invoiceId.value(), u"QTN-1001"_s);
        QCOMPARE(transaction.maxDiscountPercent.value(), 10.0);
        QCOMPARE(transaction.maxDiscountAmount.value(), 50.0);
        QCOMPARE(cart().grandTotal(), 38.0);
        // The tax is the part contained in the total: 38 × 15 / 115 = 4.9565, rounded to 4.96.
        // Added on top it would have been 5.70.
        QCOMPARE(cart().totalTaxes(), 4.96);
        QCOMPARE(cart().lines().constFirst()->values().rowId, u"QTN-1001-R1"_s);
        QVERIFY(!cart().lines().constFirst()->values().isNew);

        // The first draft is new; the next revises it, naming the rows the server gave.
        const QList<QuotationTransactionIn> sent = m_quotations->validations();
        QCOMPARE(sent.size(), 1);
        // A first draft has no id, and without an upload no file goes with it.
        QVERIFY(!sent[0].quotationId && !sent[0].validTill && !sent[0].csvFile);
        QCOMPARE(sent[0].shift, u"SHIFT-1"_s);
        QCOMPARE(sent[0].customer, u"CUST-1"_s);
        QCOMPARE(sent[0].items.size(), 2);
        QVERIFY(!sent[0].items[0].rowId);
        QVERIFY(QDateTime::fromString(sent[0].timestamp, Qt::ISODateWithMs).isValid());
        // The Z marks the time as UTC, so the device's time zone does not change its meaning.
        QVERIFY(sent[0].timestamp.endsWith(u'Z'));
        // Raises the quantity from 3 to 4. Any result from the server is now out of date, so the
        // status falls back to initial, submitting is blocked and the fetched total is dropped.
        waitForTask(m_controller->cartService().increaseLineQuantity(cart().lines().constFirst()));
        QCOMPARE(cubit.state().validateQuotationStatus, RequestStatus::initial);
        QVERIFY(!cubit.state().canSubmit());
        QVERIFY(!cart().fetched().grandTotal);
        waitForTask(cubit.validateQuotation());
        const QuotationTransactionIn revision = m_quotations->validations().constLast();
        QCOMPARE(revision.quotationId, u"QTN-1001"_s);
        QCOMPARE(revision.items[0].rowId, u"QTN-1001-R1"_s);
        QCOMPARE(revision.items[0].quantity, 4.0);
        // One id after two validations shows that the second updated the draft and did not create
        // another.
        QCOMPARE(m_quotations->draftIds(), QStringList{u"QTN-1001"_s});
        // The quotation controller never priced the quotation as a sales invoice.
        QVERIFY(requests(u"/api/method/vexa_pos.api.create_update_validate_draft_invoice"_s).isEmpty());
    }

    void aDiscountedLineIsChargedOnceFromDraftToSale()
    {
        // 3 at 7.00 with 0.70 off a unit: 18.90 charged and 2.10 of discount, however often the draft
        // goes to the server and back, and in the sale the submitted quotation is loaded into.
        QuotationCubit &cubit = open();
        // The undiscounted value is 3 × 7.00 = 21.00. Taking off 3 × 0.70 = 2.10 leaves 18.90.
        add(AtSeven, 3);
        cart().lines().constFirst()->setEnteredDiscountValue(0.70);
        // Charged, discount, taxed total and the rate before the discount, to the cent.
        const auto amounts = [this] {
            const CartLine &line = *cart().lines().constFirst();
            QList<double> cents;
            for (double amount : {line.lineTotal(), line.lineDiscountValue(), line.lineTaxedTotal(), line.enteredRate()}) {
                // Rounded because a product such as 3 × 6.30 need not be exactly the double
                // written as 18.90, and the elements of the lists are compared for equality.
                cents.append(DoubleExtensionHelper::toPrecision(amount));
            }
            return cents;
        };
        const QList<double> expected{18.90, 2.10, 18.90, 7.00};
        // The second round sends the cart that the first answer was written into. If the
        // discounted 6.30 had been kept as the entered rate, the discount would come off again and
        // the line would cost 3 × 5.60 = 16.80.
        for (int answer = 1; answer <= 2; ++answer) {
            waitForTask(cubit.validateQuotation());
            QCOMPARE(cubit.state().validateQuotationStatus, RequestStatus::success);
            QCOMPARE(amounts(), expected);
            QCOMPARE(cart().grandTotal(), 18.90);
            // The rate before the discount goes out each time, with the discount beside it.
            const QuotationTransactionItemIn sent = m_quotations->validations().constLast().items.constFirst();
            QCOMPARE(sent.rate, 7.0);
            QCOMPARE(sent.discountAmount, 0.70);
        }
        waitForTask(cubit.submitQuotation());
        QCOMPARE(cubit.state().submitQuotationStatus, RequestStatus::success);

        m_dialogs.confirmAnswer = true;
        waitForTask(cubit.getQuotationDetails(u"QTN-1001"_s));
        QCOMPARE(cubit.state().getQuotationsDetailsStatus, RequestStatus::success);
        QCOMPARE(lineCodes(), QStringList{u"ITEM-7"_s});
        QCOMPARE(amounts(), expected);
        // The reloaded cart must agree with the total the site holds for the submitted quotation,
        // not merely with the constant above.
        QCOMPARE(cart().grandTotal(), m_quotations->listed().constLast().grandTotal);
    }

    void serverLinesAreMatchedByIdentityNotPosition()
    {
        QuotationCubit &cubit = open();
        add(First, 3);
        add(Second, 2);
        // The expiry date is set on the ITEM-1 line alone. It serves as a marker that shows which
        // line the local values stay with once the answer reverses the order.
        cart().lines().constFirst()->setExpiryDate(u"2030-01-01"_s);
        m_quotations->setReverseLines(true);
        waitForTask(cubit.validateQuotation());

        // The cart takes the server's order, while quantities and expiry date move with their
        // items. Matching by position would give ITEM-2 the quantity 3 and the date.
        QCOMPARE(lineCodes(), (QStringList{u"ITEM-2"_s, u"ITEM-1"_s}));
        QCOMPARE(cart().lines()[0]->enteredQuantity(), 2.0);
        QCOMPARE(cart().lines()[1]->enteredQuantity(), 3.0);
        QCOMPARE(cart().lines()[1]->values().expiryDate, u"2030-01-01"_s);
        QVERIFY(!cart().lines()[0]->values().expiryDate);
        // Line numbers count from zero and follow the new order: ITEM-1 was first and is now
        // second, so its number is 1.
        QCOMPARE(cart().lines()[1]->values().lineNumber, 1);
    }

    void aFailedValidationChangesNothing()
    {
        QuotationCubit &cubit = open();
        add(First, 3);
        const QList<CartLinePtr> before = cart().lines();
        // The script holds one answer, so the next validation in this test reaches the fake
        // quotations again.
        m_site->script("POST", ValidatePath,
                       {FakeResponse::applicationError(417, u"ValidationError"_s, u"Customer is blocked"_s)});
        waitForTask(cubit.validateQuotation());
        QCOMPARE(m_dialogs.errors, QStringList{u"Customer is blocked"_s});
        QCOMPARE(cubit.state().validateQuotationStatus, RequestStatus::error);
        QCOMPARE(cubit.state().validateQuotationErrorText(), u"Customer is blocked"_s);
        // Compares the line pointers: the cart must hold the same line objects as before, not new
        // ones with equal values.
        QCOMPARE(cart().lines(), before);

        // An offered line whose item this device lacks fails the validation: nothing of the draft is
        // taken, and no free line silently disappears.
        m_quotations->setGivenItemOffer(GivenItemOffer{u"OFFER-1"_s, u"GHOST"_s});
        waitForTask(cubit.validateQuotation());
        QCOMPARE(m_dialogs.errors.constLast(), format("item_not_found_format", u"GHOST"_s));
        QCOMPARE(cubit.state().validateQuotationStatus, RequestStatus::error);
        QVERIFY(cubit.state().noAvailableOffers());
        QVERIFY(!cubit.state().validatedQuotation);
        QCOMPARE(cart().lines(), before);
        // The answer carried a limit of 10. Finding 0 here shows that the missing item was noticed
        // before any part of the draft was applied.
        QCOMPARE(cubit.currentTransaction().maxDiscountPercent.value(), 0.0);
        QVERIFY(!cart().fetched().grandTotal);
    }

    void anOlderAnswerNeverOverwritesANewerOne()
    {
        QuotationCubit &cubit = open();
        add(First, 3);
        const QList<CartLinePtr> before = cart().lines();

        // The cart changes while the draft is on its way: the answer is for another cart.
        m_quotations->delayNextValidation(300ms);
        bool done = false;
        auto late = flagWhenDone(cubit.validateQuotation(), &done);
        // Waits until the site has the request, so the change below falls between sending and
        // answering. Changing the cart earlier would merely send a different draft.
        QTRY_COMPARE(m_quotations->validations().size(), 1);
        waitForTask(m_controller->cartService().increaseLineQuantity(cart().lines().constFirst()));
        // The flag has to be awaited, not the status: the cart change has already set the status
        // to initial, so waiting for that would end before the late answer arrives.
        QTRY_VERIFY(done);
        QCOMPARE(cubit.state().validateQuotationStatus, RequestStatus::initial);
        QCOMPARE(cart().lines(), before);
        QVERIFY(!cart().lines().constFirst()->values().rowId);

        // Two validations: the slow first answer arrives last and is dropped.
        m_quotations->delayNextValidation(300ms);
        done = false;
        auto slow = flagWhenDone(cubit.validateQuotation(), &done);
        QTRY_COMPARE(m_quotations->validations().size(), 2);
        waitForTask(cubit.validateQuotation());
        // The ids show what was dropped. The first answer made QTN-1001 but was ignored, so the
        // cart never learned an id; the slow validation then makes QTN-1002, and this one makes
        // QTN-1003.
        QCOMPARE(cubit.state().validatedQuotationId(), u"QTN-1003"_s);
        QTRY_VERIFY(done);
        // Checked again after the slow answer has arrived: it must not put QTN-1002 back.
        QCOMPARE(cubit.state().validatedQuotationId(), u"QTN-1003"_s);
        QCOMPARE(cubit.currentTransaction().invoiceId.value(), u"QTN-1003"_s);
        QCOMPARE(cubit.state().validateQuotationStatus, RequestStatus::success);
    }

    void aHolderGoneWhileItsDraftTravelsTakesNothing()
    {
        QuotationCubit &cubit = open();
        add(First, 3);
        const QList<CartLinePtr> before = cart().lines();
        m_quotations->delayNextValidation(200ms);
        bool done = false;
        auto late = flagWhenDone(cubit.validateQuotation(), &done);
        QTRY_COMPARE(m_quotations->validations().size(), 1);
        // Destroys the cubit while its validation is waiting for the site. The local reference is
        // dangling from here on, so the checks below go through the session's cart and the flag.
        m_cubit.reset();
        // The waiting task must still come to an end; one that was never resumed would make this
        // time out.
        QTRY_VERIFY(done);
        QCOMPARE(cart().lines(), before);
        QVERIFY(!cart().fetched().grandTotal);
    }

    void validationNeedsACustomerAndLines()
    {
        QuotationCubit &cubit = open();
        // A customer is chosen but the cart is empty: nothing is sent and the status does not
        // move.
        waitForTask(cubit.validateQuotation());
        QVERIFY(m_quotations->validations().isEmpty());
        QCOMPARE(cubit.state().validateQuotationStatus, RequestStatus::initial);

        add(First);
        waitForTask(cubit.clearCustomer());
        waitForTask(cubit.validateQuotation());
        // The list holds one message, which also proves that the validation of the empty cart
        // above showed no error.
        QCOMPARE(m_dialogs.errors, QStringList{text("select_customer_first")});
        QVERIFY(m_quotations->validations().isEmpty());
    }

    // Offers and submission.

    void offersAreSelectedAndAppliedOnTheServer()
    {
        QuotationCubit &cubit = open();
        m_quotations->setGivenItemOffer(GivenItemOffer{u"OFFER-1"_s, u"GIFT-1"_s});
        add(First, 3);
        waitForTask(cubit.validateQuotation());
        QCOMPARE(lineCodes(), (QStringList{u"ITEM-1"_s, u"GIFT-1"_s}));
        // A reference to the line object in the cart. The next validation removes this line, so it
        // must not be used after the checks that follow.
        const CartLine &gift = *cart().lines().constLast();
        QVERIFY(gift.values().isOfferLine && gift.values().isGivenItem);
        QCOMPARE(gift.values().offers.size(), 1);
        QCOMPARE(cubit.state().availableOffers.offers.size(), 1);
        QCOMPARE(cubit.state().appliedOffers.offers.size(), 1);
        QCOMPARE(cubit.state().availableOfferRows().constFirst().toMap().value(u"selected"_s), QVariant(true));

        // Switches the offer and returns its new state. It was applied, so the result is false,
        // and the applied list is empty before anything is sent.
        QVERIFY(!cubit.updateOfferApplied(0));
        QVERIFY(cubit.state().appliedOffers.offers.isEmpty());
        // An index past the end of the list also gives false.
        QVERIFY(!cubit.updateOfferApplied(7));
        // Sends the changed choice to the server and validates again, which is what brings the
        // cart's lines up to date.
        waitForTask(cubit.updateOfferStatus());
        const QList<RecordedRequest> unapplied = requests(u"/api/method/vexa_pos.api.unapply_offer"_s);
        QCOMPARE(unapplied.size(), 1);
        QVERIFY(unapplied.constFirst().body.contains("\"invoice\":\"QTN-1001\""));
        // Validated again: the free line is gone and the offer is offered, not applied.
        QCOMPARE(m_quotations->validations().size(), 2);
        QCOMPARE(lineCodes(), QStringList{u"ITEM-1"_s});
        QCOMPARE(cubit.state().validateQuotationStatus, RequestStatus::success);
        QCOMPARE(cubit.state().availableOfferRows().constFirst().toMap().value(u"selected"_s), QVariant(false));

        // Applied again, then the cart changes: discounts are reset and the free line removed.
        QVERIFY(cubit.updateOfferApplied(0));
        waitForTask(cubit.updateOfferStatus());
        QCOMPARE(lineCodes(), (QStringList{u"ITEM-1"_s, u"GIFT-1"_s}));
        cart().lines().constFirst()->setEnteredDiscountValue(1);
        // Changing a quantity makes the offers invalid: the free line goes, the discount of 1
        // entered just above returns to 0, and the offers are empty until the next validation.
        waitForTask(m_controller->cartService().increaseLineQuantity(cart().lines().constFirst()));
        QCOMPARE(lineCodes(), QStringList{u"ITEM-1"_s});
        QCOMPARE(cart().lines().constFirst()->enteredDiscountValue(), 0.0);
        QVERIFY(cubit.state().noAvailableOffers());
    }

    void aQuotationIsSubmittedOnce()
    {
        QuotationCubit &cubit = open();
        add(First, 3);
        // Nothing has been validated, so there is no draft to submit and no request is made.
        waitForTask(cubit.submitQuotation());
        QVERIFY(requests(SubmitPath).isEmpty());

        waitForTask(cubit.validateQuotation());
        // Two presses before the first answer: one submission.
        cubit.submit();
        cubit.submit();
        // Checked before the event loop runs again: the first press must set the status at once,
        // since that is what a second press can be recognised by.
        QCOMPARE(cubit.state().submitQuotationStatus, RequestStatus::loading);
        QTRY_COMPARE(cubit.state().submitQuotationStatus, RequestStatus::success);
        QCOMPARE(m_dialogs.toasts, QStringList{text("quotation_submitted_successfully")});
        waitForTask(cubit.submitQuotation());
        // The count covers four calls: one before validation, two presses in a row and one after
        // success. Only one of them reached the fake.
        QCOMPARE(m_quotations->submissionCounts(), (QMap<QString, int>{{u"QTN-1001"_s, 1}}));
        QVERIFY(!cubit.state().canSubmit());
        QCOMPARE(m_quotations->listed().constLast().id, u"QTN-1001"_s);

        // A changed quotation is submitted only after a new validation.
        waitForTask(m_controller->cartService().increaseLineQuantity(cart().lines().constFirst()));
        waitForTask(cubit.submitQuotation());
        QCOMPARE(requests(SubmitPath).size(), 1);
    }

    void aFailedSubmissionIsReported()
    {
        QuotationCubit &cubit = open();
        add(First);
        waitForTask(cubit.validateQuotation());
        m_site->script("POST", SubmitPath,
                       {FakeResponse::serverException(500, u"OperationalError"_s, u"Lost the database"_s)});
        waitForTask(cubit.submitQuotation());
        QCOMPARE(cubit.state().submitQuotationStatus, RequestStatus::error);
        QCOMPARE(cubit.state().submitQuotationErrorText(), u"Lost the database"_s);
        QCOMPARE(m_dialogs.errors, QStringList{u"Lost the database"_s});
        QVERIFY(m_dialogs.toasts.isEmpty());
        // It may be tried again.
        QVERIFY(cubit.state().canSubmit());
        // No new validation is needed, because a failed submission leaves the validated draft in
        // place and the cart has not changed.
        waitForTask(cubit.submitQuotation());
        QCOMPARE(cubit.state().submitQuotationStatus, RequestStatus::success);
    }

    void aClearedCustomerNeedsAnotherValidation()
    {
        QuotationCubit &cubit = open();
        add(First);
        waitForTask(cubit.validateQuotation());
        QVERIFY(cubit.state().canSubmit());
        // Taken off the transaction directly, without a bus event.
        cubit.currentTransaction().updateCustomer(std::nullopt);
        // Nothing has run the event loop since the customer was removed, so the state must follow
        // the change directly.
        QCOMPARE(cubit.state().validateQuotationStatus, RequestStatus::initial);
        QVERIFY(!cubit.state().canSubmit());
        waitForTask(cubit.submitQuotation());
        QVERIFY(requests(SubmitPath).isEmpty());
    }

    // The list.

    void theListPagesBySearchAndOffset_data()
    {
        // A page holds 20 rows. With 19 the page is short and the list ends. With exactly 20 the
        // full page cannot show that it was the last, so offset 20 is asked for and comes back
        // empty. With 25 the second page brings the remaining 5.
        QTest::addColumn<int>("stored");
        QTest::addColumn<QList<int>>("offsets");
        QTest::newRow("19 end the list") << 19 << QList<int>{0};
        QTest::newRow("20 ask for the next page") << 20 << QList<int>{0, 20};
        QTest::newRow("25 in two pages") << 25 << QList<int>{0, 20};
    }

    void theListPagesBySearchAndOffset()
    {
        QFETCH(int, stored);
        QFETCH(QList<int>, offsets);
        for (int number = 1; number <= stored; ++number) {
            m_quotations->addStoredQuotation(storedQuotation(number));
        }
        QuotationCubit &cubit = open();
        QuotationListModel &list = *cubit.quotations();
        // Both are needed: the paging controller may have finished while the state still says
        // loading, or the other way round.
        const auto settled = [&cubit] {
            return !cubit.getQuotationsPagingController().isLoading()
                && cubit.state().getQuotationsStatus != RequestStatus::loading;
        };
        // The tester asks for more rows whenever the rows change, as a scrolled list view does.
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_VERIFY(settled());
        // Drops the requests of the first load, so the offsets checked below belong to the refresh
        // alone.
        m_site->clearRequests();
        waitForTask(cubit.refreshQuotations());
        // The refresh is followed by further pages that the model tester asks for, so the row
        // count is not final until loading has settled again.
        QTRY_VERIFY(settled());
        QCOMPARE(list.rowCount(), stored);
        QVERIFY(!list.canFetchMore({}));
        QCOMPARE(list.data(list.index(0), QuotationListModel::QuotationIdRole), QVariant(u"QTN-0001"_s));
        QCOMPARE(list.data(list.index(0), QuotationListModel::CustomerNameRole), QVariant(u"Amal Saleh"_s));
        QCOMPARE(cubit.state().getQuotationsStatus, RequestStatus::success);
        QList<int> asked;
        for (const RecordedRequest &request : requests(SearchPath)) {
            // The number of requests checked so far is the index of the expected offset. Past the
            // end value() gives 0, so it is the size comparison after the loop that catches a
            // surplus request.
            QCOMPARE(request.rawQuery,
                     "api_version=2&pos_profile=POS-1&offset=" + QByteArray::number(offsets.value(asked.size()))
                         + "&count=20");
            asked.append(offsets.value(asked.size()));
        }
        QCOMPARE(asked.size(), offsets.size());

        // A search starts again from the first page; the refresh keeps the search.
        waitForTask(cubit.onSubmitSearchQuotations(u"QTN-0003"_s));
        QCOMPARE(cubit.searchText(), u"QTN-0003"_s);
        QCOMPARE(list.rowCount(), 1);
        // The search is appended after the paging parameters, and the offset is back at 0 although
        // two pages may have been loaded before.
        QCOMPARE(requests(SearchPath).constLast().rawQuery,
                 QByteArray("api_version=2&pos_profile=POS-1&offset=0&count=20&search=QTN-0003"));
        waitForTask(cubit.refreshQuotations());
        QVERIFY(requests(SearchPath).constLast().rawQuery.endsWith("&search=QTN-0003"));
    }

    void aFailedPageEndsTheListWithItsMessage()
    {
        m_quotations->addStoredQuotation(storedQuotation(1));
        QuotationCubit &cubit = open();
        m_site->script("GET", SearchPath, {FakeResponse::applicationError(417, u"PermissionError"_s, u"Not allowed"_s)});
        waitForTask(cubit.refreshQuotations());
        QCOMPARE(cubit.state().getQuotationsStatus, RequestStatus::error);
        QCOMPARE(cubit.state().getQuotationsErrorText(), u"Not allowed"_s);
        QCOMPARE(cubit.quotations()->rowCount(), 0);
        // After an error the model must not offer more rows; a view that fetches while it can
        // would otherwise repeat the failing request.
        QVERIFY(!cubit.quotations()->canFetchMore({}));
        // A failed page is reported through the state, not in a dialog. The refresh that follows
        // recovers from it.
        QVERIFY(m_dialogs.errors.isEmpty());
        waitForTask(cubit.refreshQuotations());
        QCOMPARE(cubit.quotations()->rowCount(), 1);
    }

    void aLateSearchDoesNotReplaceTheNewOne()
    {
        m_quotations->addStoredQuotation(storedQuotation(1));
        m_quotations->addStoredQuotation(storedQuotation(2));
        QuotationCubit &cubit = open();
        // An empty result that arrives 300 ms late. If it were taken, the list would have no rows
        // instead of the one found by the second search.
        m_site->script("GET", SearchPath, {modelAnswer(SearchQuotationsOut{}).delayedBy(300ms)});
        bool done = false;
        auto slow = flagWhenDone(cubit.onSubmitSearchQuotations(u"nothing"_s), &done);
        // The first search must have reached the site before the second starts, or the scripted
        // slow answer could go to the wrong one.
        QTRY_COMPARE(requests(SearchPath).size(), 1);
        waitForTask(cubit.onSubmitSearchQuotations(u"QTN-0002"_s));
        QTRY_VERIFY(done);
        QCOMPARE(cubit.quotations()->rowCount(), 1);
        QCOMPARE(cubit.quotations()->rows().constFirst().id, u"QTN-0002"_s);
        QCOMPARE(cubit.state().getQuotationsStatus, RequestStatus::success);
    }

    // Loading a stored quotation back.

    void loadingAStoredQuotationAsksBeforeReplacingTheSale()
    {
        // Two lines of the same item with different quantities and rates, so a load that merged
        // lines by item code would show in the line list.
        FakeStoredQuotation stored = storedQuotation(
            1, {storedLine(u"ITEM-1"_s, 2, 9, u"L1"_s), storedLine(u"ITEM-1"_s, 1, 8, u"L2"_s)});
        stored.discountPercent = 5;
        m_quotations->addStoredQuotation(stored);
        QuotationCubit &cubit = open();
        add(Second, 4);
        const QList<CartLinePtr> before = cart().lines();

        m_dialogs.confirmAnswer = false;
        waitForTask(cubit.getQuotationDetails(u"QTN-0001"_s));
        QCOMPARE(m_dialogs.confirmations, QStringList{text("clear_transaction")});
        QCOMPARE(cart().lines(), before);
        // The question comes before the download: after a refusal not even the details have been
        // asked for.
        QVERIFY(requests(DetailsPath).isEmpty());
        QCOMPARE(cubit.state().getQuotationsDetailsStatus, RequestStatus::initial);

        // The sales screen's cashier side: a loaded quotation is paid in cash.
        FakeCashierDialogs cashierDialogs;
        // Built over the same controller as the cubit. No transaction type is selected yet, so the
        // Cash found after loading comes from the load.
        CashierCubit cashier({*m_controller, std::make_shared<const POSClient>(m_site->url(), u"token"_s),
                              cashierDialogs, *AppLocalizations::instance(), m_environment.tempPath()});
        QVERIFY(!cashier.state().selectedTransactionType);
        cubit.setCashier(&cashier);
        m_dialogs.confirmAnswer = true;
        waitForTask(cubit.getQuotationDetails(u"QTN-0001"_s));
        QCOMPARE(cubit.state().getQuotationsDetailsStatus, RequestStatus::success);
        QCOMPARE(cashier.state().selectedTransactionType, CashierEnums::SalesTransactionType::Cash);
        QVERIFY(cubit.state().makeCustomerReadOnly());
        QCOMPARE(lineCodes(), (QStringList{u"ITEM-1"_s, u"ITEM-1"_s}));
        // The title is the quoted one; the local item would have given "Title of ITEM-1".
        QCOMPARE(cart().lines()[0]->title(), u"Quoted ITEM-1"_s);
        QCOMPARE(cart().lines()[0]->enteredQuantity(), 2.0);
        QCOMPARE(cart().lines()[1]->values().lineNumber, 1);
        QCOMPARE(cart().discountPercent(), 5.0);
        QCOMPARE(cubit.currentTransaction().selectedCustomerId(), u"CUST-1"_s);
        // The customer is locked while a loaded quotation is open, and a reset unlocks it.
        cubit.reset();
        QVERIFY(!cubit.state().makeCustomerReadOnly());
    }

    void aStoredQuotationWithAnUnknownItemLeavesTheSale()
    {
        // The first line's item is on the device and the second's is not. One missing item must
        // refuse the whole quotation, so ITEM-1 may not appear in the cart either.
        m_quotations->addStoredQuotation(
            storedQuotation(1, {storedLine(u"ITEM-1"_s, 2, 9, u"L1"_s), storedLine(u"OTHER-BRANCH"_s, 1, 8, u"L2"_s)}));
        QuotationCubit &cubit = open();
        add(Second, 4);
        const QList<CartLinePtr> before = cart().lines();
        waitForTask(cubit.getQuotationDetails(u"QTN-0001"_s));
        QCOMPARE(m_dialogs.errors, QStringList{format("item_not_found_format", u"OTHER-BRANCH"_s)});
        QCOMPARE(cubit.state().getQuotationsDetailsStatus, RequestStatus::error);
        QCOMPARE(cart().lines(), before);
        QVERIFY(!cubit.state().makeCustomerReadOnly());

        // An id the site does not have. The message comes from the server this time and is found
        // both in the dialog and in the state.
        waitForTask(cubit.getQuotationDetails(u"QTN-0404"_s));
        QCOMPARE(m_dialogs.errors.constLast(), u"Quotation QTN-0404 not found"_s);
        QCOMPARE(cubit.state().getQuotationsErrorText(), u"Quotation QTN-0404 not found"_s);
        QCOMPARE(cart().lines(), before);
    }

    // A CSV file of lines.

    void aCsvFileIsSentOnceAndItsLinesFillTheCart()
    {
        QuotationCubit &cubit = open();
        const QByteArray content = "item_code,qty\nITEM-1,2\nITEM-1,3\n";
        m_dialogs.csvFile = writeCsv(content);
        waitForTask(cubit.uploadCSVFile());

        QCOMPARE(m_dialogs.pickerTitles, QStringList{text("pick_csv_file")});
        // The cart is empty, so there is nothing to lose and no question is asked.
        QVERIFY(m_dialogs.confirmations.isEmpty());
        const QuotationTransactionIn sent = m_quotations->validations().constFirst();
        // The whole file goes out as Base64, header row included. The device does not turn it into
        // lines itself, which is why items is empty.
        QCOMPARE(sent.csvFile, QString::fromLatin1(content.toBase64()));
        QVERIFY(sent.items.isEmpty());
        QCOMPARE(cubit.state().validateQuotationStatus, RequestStatus::success);
        QVERIFY(!cubit.state().sendingCsvFile());
        // Two lines of one item keep their own quantities.
        QCOMPARE(lineCodes(), (QStringList{u"ITEM-1"_s, u"ITEM-1"_s}));
        // Both lines have the same code, so identity by item alone would give them one quantity or
        // merge them into 5.
        QCOMPARE(cart().lines()[0]->enteredQuantity(), 2.0);
        QCOMPARE(cart().lines()[1]->enteredQuantity(), 3.0);

        // The next validation sends the lines, not the file again: nothing is doubled.
        waitForTask(cubit.validateQuotation());
        const QuotationTransactionIn next = m_quotations->validations().constLast();
        QVERIFY(!next.csvFile);
        QCOMPARE(next.items.size(), 2);
        // The upload created the draft, and the next validation revises it under the same id.
        QCOMPARE(next.quotationId, u"QTN-1001"_s);
        QCOMPARE(cart().lines().size(), 2);
    }

    void aCsvFileIntoACartWithLinesAsksFirst()
    {
        QuotationCubit &cubit = open();
        add(Second, 4);
        const QList<CartLinePtr> before = cart().lines();
        m_dialogs.csvFile = writeCsv("item_code,qty\nITEM-1,2\n");
        m_dialogs.confirmAnswer = false;
        waitForTask(cubit.uploadCSVFile());
        // The question is asked before the file is sent, and a refusal leaves the same line
        // objects in the cart.
        QCOMPARE(m_dialogs.confirmations, QStringList{text("clear_quotation_lines_warning_message")});
        QVERIFY(m_quotations->validations().isEmpty());
        QCOMPARE(cart().lines(), before);

        m_dialogs.confirmAnswer = true;
        waitForTask(cubit.uploadCSVFile());
        QCOMPARE(lineCodes(), QStringList{u"ITEM-1"_s});
        // This is the first request the site received, since the refused upload sent none; it
        // starts a new draft and names no existing one.
        QVERIFY(!m_quotations->validations().constFirst().quotationId);

        // Cancelling the file dialog changes nothing.
        m_dialogs.csvFile.reset();
        waitForTask(cubit.uploadCSVFile());
        // Still the one validation from the accepted upload.
        QCOMPARE(m_quotations->validations().size(), 1);
    }

    // The third column says whether the file gets as far as the site: a file that is too large is
    // stopped on the device, while the other two errors need the server's part.
    void csvFileErrorsAreShown_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("sent");
        // One byte over the limit. The file name in the message is the fixed one from writeCsv().
        QTest::newRow("too large") << QByteArray(QuotationRules::MaxCsvFileBytes + 1, 'x')
                                   << u"The file lines.csv is larger than 1 MB. Please choose a smaller CSV file."_s << false;
        // The server accepts this file. The error arises afterwards, when the returned lines are
        // matched with the items on the device, so a request has been made.
        QTest::newRow("item not on this device")
            << QByteArray("ITEM-1,1\nOTHER-BRANCH,2\n")
            << u"The item OTHER-BRANCH was not found on this device. Please sync the items and try again."_s << true;
        QTest::newRow("refused by the server") << QByteArray("ITEM-1;1\n")
                                               << u"Row 1 of the CSV file is not \"item_code,qty\""_s << true;
    }

    void csvFileErrorsAreShown()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        QFETCH(bool, sent);
        QuotationCubit &cubit = open();
        m_dialogs.csvFile = writeCsv(content);
        waitForTask(cubit.uploadCSVFile());
        QCOMPARE(m_dialogs.errors, QStringList{error});
        QCOMPARE(m_quotations->validations().size(), sent ? 1 : 0);
        QVERIFY(cart().isEmpty());
        QVERIFY(!cubit.state().sendingCsvFile());
        // The validation status is checked just for files that were sent, because a file stopped
        // beforehand starts no validation.
        if (sent) {
            QCOMPARE(cubit.state().validateQuotationStatus, RequestStatus::error);
            QCOMPARE(cubit.state().validateQuotationErrorText(), error);
        }
    }

    // The template and the exports.

    void exportsAreSavedWhereTheUserChooses()
    {
        QuotationCubit &cubit = open();
        // With no validated quotation there is nothing to export, so a toast is shown and the
        // saver is not reached.
        waitForTask(cubit.downloadSubmittedQuotation());
        QCOMPARE(m_dialogs.toasts, QStringList{text("quotation_not_validated")});

        add(First, 2);
        waitForTask(cubit.validateQuotation());
        // No format chosen: the spreadsheet.
        waitForTask(cubit.downloadSubmittedQuotation());
        QCOMPARE(m_saver.offeredNames, QStringList{u"QTN-1001.xlsx"_s});
        // An xlsx file is a ZIP archive, and those start with PK. The check shows that the raw
        // document was saved, not a JSON envelope.
        QVERIFY(m_saver.savedBytes.constLast().startsWith("PK"));
        const QString savedSheet = m_environment.tempPath() + u"/QTN-1001.xlsx"_s;
        QCOMPARE(cubit.state().downloadSubmittedQuotationStatus, RequestStatus::success);
        QCOMPARE(cubit.state().downloadedPathText(), savedSheet);
        QCOMPARE(m_dialogs.snackbars, QStringList{text("file_saved_successfully") + u": "_s + savedSheet});

        cubit.startDownloadQuotation();
        QVERIFY(cubit.state().canDownloadQuotation);
        cubit.selectDownloadQuotationType(DownloadQuotationType::pdf);
        waitForTask(cubit.downloadSubmittedQuotation());
        QCOMPARE(m_saver.offeredNames.constLast(), u"QTN-1001.pdf"_s);
        QVERIFY(m_saver.savedBytes.constLast().startsWith("%PDF"));

        // Cancelling the save dialog is no failure; a failed write is.
        m_saver.folder.clear();
        waitForTask(cubit.downloadSubmittedQuotation());
        QCOMPARE(cubit.state().downloadSubmittedQuotationStatus, RequestStatus::initial);
        // Two messages, from the xlsx and the first pdf: the cancelled save added none.
        QCOMPARE(m_dialogs.snackbars.size(), 2);
        m_saver.failure = u"Disk full"_s;
        waitForTask(cubit.downloadSubmittedQuotation());
        QCOMPARE(cubit.state().downloadSubmittedQuotationStatus, RequestStatus::error);
        // A failure to write is shown in the error dialog, whereas the failed download below
        // appears in a snackbar.
        QCOMPARE(m_dialogs.errors, QStringList{u"Disk full"_s});

        // A document the server cannot give.
        m_site->script("GET", FakeQuotations::pdfPath(u"QTN-1001"_s),
                       {FakeResponse::applicationError(404, u"DoesNotExistError"_s, u"No such file"_s)});
        waitForTask(cubit.downloadSubmittedQuotation());
        QCOMPARE(m_dialogs.snackbars.constLast(), text("cannot_download_quotation") + u": No such file"_s);
        QCOMPARE(cubit.state().downloadErrorText(), u"No such file"_s);
        // The four offers are the xlsx, the pdf, the cancelled pdf and the failed pdf. The
        // document the server refused was never offered for saving.
        QCOMPARE(m_saver.offeredNames.size(), 4);
    }

    // Exports by row from the list, without loading the quotation into the cart or validating
    // anything.
    void listedQuotationsAreExported()
    {
        m_quotations->addStoredQuotation(storedQuotation(7, {storedLine(u"ITEM-1"_s, 1, 10, u"L1"_s)}));
        QuotationCubit &cubit = open();
        waitForTask(cubit.refreshQuotations());
        cubit.downloadListedQuotation(0, true);
        // The call is not awaited, so the test waits for the status to change.
        QTRY_COMPARE(cubit.state().downloadSubmittedQuotationStatus, RequestStatus::success);
        QCOMPARE(m_saver.offeredNames, QStringList{u"QTN-0007.pdf"_s});
        cubit.downloadListedQuotation(1, true);
        // Row 1 is past the end of a list with one row, so no second name is offered.
        QCOMPARE(m_saver.offeredNames.size(), 1);
    }

    void theTemplateIsSavedUnderItsName()
    {
        QuotationCubit &cubit = open();
        waitForTask(cubit.downloadQuotationTemplate());
        QCOMPARE(m_saver.offeredNames, QStringList{u"quotation_template.csv"_s});
        // The bytes must be the server's own, without any conversion on the way.
        QCOMPARE(m_saver.savedBytes, QList<QByteArray>{FakeQuotations::templateCsv()});
        // The toast names the folder the file went to, not its full path, unlike the snackbar for
        // an exported quotation.
        QCOMPARE(m_dialogs.toasts, QStringList{format("file_saved_format", m_environment.tempPath())});

        m_site->script("GET", u"/api/method/vexa_pos.api.download_quotation_items_template"_s,
                       {FakeResponse::applicationError(403, u"PermissionError"_s, u"Not allowed"_s)});
        waitForTask(cubit.downloadQuotationTemplate());
        QCOMPARE(m_dialogs.errors, QStringList{u"Not allowed"_s});
        // The refused download ends before the saver, so the count stays at the one from the first
        // call.
        QCOMPARE(m_saver.offeredNames.size(), 1);
    }
};

// Creates the application object, which the event loops used by the tests need, and runs the
// slots. The include that follows brings in the meta-object code for a Q_OBJECT class defined in a
// source file.
QTEST_MAIN(TestQuotationCubit)
#include "tst_quotation_cubit.moc"
