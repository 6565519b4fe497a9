/*
 * Runs the real client classes against a FakeSite with FakeDraftInvoices installed, and checks
 * both the parsed answers and what the fake has recorded. A test arranges the fake or the cart,
 * sends the cart through POSTransactionManager with validated() or submit(), then compares the
 * DraftInvoiceOut with worked sums. Both helpers go through send(), where a local id turns a
 * validation into a submission. Offer switching, invoice search and downloads use POSClient and
 * StreamFileClient on the same site. init() must start the site before its address is used, and
 * gives each test a fresh site, fake, database and two-line cart.
 */
#include "fake_draft_invoices.h"

#include "file/download/stream_file_client.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/managers/pos_transaction_manager.h"
#include "pos_v3/models/order_models.h"
#include "pos_v3/pos_client.h"
#include "pos_v3/managers/pos_session.h"
#include "test_environment.h"
#include "test_folder.h"
#include "wait_for_task.h"

#include <QPdfDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
// The code doubles as id and title, and the one unit has factor 1, so quantities need no
// conversion in the sums below.
POSItem item(const QString &code)
{
    POSItem item;
    item.id = code;
    item.title = code;
    item.defaultUOM = u"Unit"_s;
    item.uoms = {ItemUnitOfMeasurement{code, u"Unit"_s, 1}};
    return item;
}

// The discount is an amount per unit, not a percentage: rate 10 with discount 1 sells at 9.
CartLinePtr line(const QString &code, double rate, double quantity, double discount = 0)
{
    return std::make_shared<CartLine>(item(code), rate,
                                      CartLineValues{.enteredQuantity = quantity, .enteredDiscountValue = discount});
}

// Cash of 50 is more than the base sale of 38, so a submission is paid in full.
const QList<LocalizedObject> PaidInCash{{u"Cash"_s, u"Cash"_s, 50}};
} // namespace

/// The fake site's draft invoices through the client's own request path and file downloads.
class TestFakeDraftInvoices : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    /// One site per test: the invoices' documents stay on a site as long as it runs.
    std::optional<FakeSite> m_site;
    // Optional so that init() can build a new one per test; numbering then starts again at
    // SINV-0001, which several tests rely on.
    std::optional<FakeDraftInvoices> m_invoices;
    std::shared_ptr<POSSession> m_session;
    // Built from *m_session, so it is released before the session in cleanup().
    std::unique_ptr<POSTransactionManager> m_manager;
    // Outlives the single test, unlike the site and session; init() therefore has to put back its
    // lines and its discounts.
    POSCart m_cart;
    // Makes the database name unique per test, so that no rows are carried over from the test
    // before.
    int m_siteNumber = 0;

    // Without an invoice id the fake opens a new draft; with one it updates that draft or refuses
    // an id it does not know. Failures come back in the ApiResult, so tests of refusals call this
    // directly rather than validated().
    ApiResult<DraftInvoiceOut> send(const std::optional<QString> &invoice, ValidateTransactionOptions options = {},
                                    bool isReturn = false)
    {
        // Read before the call below moves options away. The local id alone decides: a plain
        // validation leaves it empty.
        const bool isSubmit = options.localId.has_value();
        return waitForTask(m_manager->validateTransaction(false, u"SAR"_s, u"CUST-1"_s, invoice, isReturn, isSubmit,
                                                          u"SHIFT-1"_s, PaidInCash, m_cart, std::move(options)));
    }

    // For steps that must succeed. QVERIFY cannot be used here, since it returns without a value,
    // so a failure ends the whole run through qFatal.
    DraftInvoiceOut validated(const std::optional<QString> &invoice = std::nullopt)
    {
        auto answer = send(invoice);
        if (!answer) {
            qFatal("validation failed: %s", qPrintable(answer.error().message));
        }
        return answer->data;
    }

    // Reusing a localId means the same sale is sent again; a new one means another sale. The
    // answer is returned unchecked because some tests expect a failure.
    ApiResult<DraftInvoiceOut> submit(const QString &invoice, const QString &localId, bool requestApproval = false)
    {
        return send(invoice, {.isReadyToPay = true, .localId = localId, .requestApproval = requestApproval});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Has to come before init() creates the first POSDatabaseController, so that the databases
        // land in the temporary folder.
        setDatabasesPath(m_environment.tempPath());
        m_environment.closeErrorDialogsWhenShown();
    }

    void init()
    {
        // The old site is already gone, so this one starts without invoices. It must be running
        // before url() is handed to the user data below.
        m_site.emplace();
        QVERIFY(m_site->start());
        m_invoices.emplace();
        m_invoices->install(*m_site);
        auto controller = std::make_shared<POSDatabaseController>(u"draft-%1"_s.arg(++m_siteNumber));
        m_session = std::make_shared<POSSession>(POSOpenShift{u"SHIFT-1"_s, {}, {}}, POSProfileData{}, controller);
        UserSessionData user;
        user.site = m_site->url();
        user.token = u"token"_s;
        user.userId = u"cashier@example.com"_s;
        m_manager = std::make_unique<POSTransactionManager>(*m_session, user);
        // The base sale: 2 × (10 − 1) + 1 × 20 = 38. Totals of 38 and 58 in the tests below build
        // on it.
        m_cart.replaceLines({line(u"ITEM-A"_s, 10, 2, 1), line(u"ITEM-B"_s, 20, 1)});
        // replaceLines() is not relied on to clear these: answerPricesTheSentLines sets a cart
        // discount, which must not reach the next test's totals.
        m_cart.setDiscountPercent(0);
        m_cart.setDiscountAmount(std::nullopt);
    }

    void cleanup()
    {
        // Reverse order of creation: the manager was built on the session, and both were set up
        // for the running site.
        m_manager.reset();
        m_session.reset();
        m_site.reset();
    }

    // The sign is a factor for the expected quantities and totals. Unit rates, discounts per unit
    // and percentages stay positive for a return too.
    void answerPricesTheSentLines_data()
    {
        QTest::addColumn<bool>("isReturn");
        QTest::addColumn<double>("sign");
        QTest::newRow("sale") << false << 1.0;
        QTest::newRow("return is negative") << true << -1.0;
    }

    void answerPricesTheSentLines()
    {
        QFETCH(bool, isReturn);
        QFETCH(double, sign);
        // The limits are only passed through to the answer and checked there; the sale's discounts
        // stay within them: 10 % on the first line against 15, and 3.8 on the sale against 50.
        m_invoices->setPricing({.maxGrandTotalDiscountPercent = 10,
                                .maxGrandTotalDiscountAmount = 50,
                                .maxItemDiscountPercent = 15,
                                .includedTaxId = u"VAT 15%"_s,
                                .includedTaxPercent = 15});
        // A tenth of the 38 the lines come to, so the answer must work out 10 % from the amount.
        m_cart.setDiscountAmount(3.8);
        const auto answer = send(std::nullopt, {}, isReturn);
        QVERIFY(answer);
        const DraftInvoiceOut &invoice = answer->data;
        QCOMPARE(invoice.invoiceId, u"SINV-0001"_s);
        QCOMPARE(invoice.items.size(), 2);
        const DraftInvoiceItemOut &first = invoice.items[0];
        QCOMPARE(first.id, u"ITEM-A"_s);
        QCOMPARE(first.quantity, sign * 2);
        // The list price stays 10 beside the selling rate of 9; the discount of 1 is reported both
        // as an amount and as 10 %.
        QCOMPARE(first.priceListRate, 10.0);
        QCOMPARE(first.discountAmount, 1.0);
        QCOMPARE(first.discountPercentage, 10.0);
        QCOMPARE(first.rate, 9.0);
        QCOMPARE(first.unitOfMeasurement, u"Unit"_s);
        QCOMPARE(first.maxDiscountPercent, 15.0);
        QVERIFY(!first.isGivenItem);
        QCOMPARE(invoice.items[1].id, u"ITEM-B"_s);
        // The item code names the product, itemId the row, so two rows must never share one.
        QVERIFY(first.itemId != invoice.items[1].itemId);
        // 2 × 9 + 20 = 38, less the transaction discount of 3.8; 15 % VAT is held in the rates.
        QCOMPARE(invoice.itemsTotal, sign * 38);
        QCOMPARE(invoice.discountAmount, sign * 3.8);
        QCOMPARE(invoice.additionalDiscountPercent, 10.0);
        QCOMPARE(invoice.grandTotal, sign * 34.2);
        QCOMPARE(invoice.outstandingAmount, sign * 34.2);
        // Tax is taken out of the total, not added: 34.2 × 15 / 115 = 4.461, rounded to 4.46. The
        // net is the rest, 34.2 − 4.46 = 29.74, so net and tax add up to the total again.
        QCOMPARE(invoice.taxes, (QList<DraftInvoiceTaxOut>{{u"VAT 15%"_s, sign * 4.46}}));
        QCOMPARE(invoice.netTotal, sign * 29.74);
        QCOMPARE(invoice.totalQuantity, sign * 3);
        QCOMPARE(invoice.maxGrandTotalDiscountPercent, 10.0);
        QCOMPARE(invoice.maxGrandTotalDiscountAmount, 50.0);
        QCOMPARE(invoice.currency.id, u"SAR"_s);
        // Addresses are relative to the site; a download has to resolve them against its URL
        // first.
        QCOMPARE(invoice.pdf, QUrl(u"/files/SINV-0001.pdf"_s));
        QCOMPARE(invoice.deliveryNoteStandardOnlinePdf, std::optional(QUrl(u"/files/SINV-0001_delivery_note.pdf"_s)));
        QVERIFY(!invoice.approval.requiresApproval);
    }

    // Prices and percentages are picked so that amounts do not end on whole cents. Where the
    // rounding happens then shows: 12.35 less 10 % is 11.115; three of them make 33.345, but a
    // unit price rounded to 11.12 first would make 33.36.
    void theSaleCostsTheSameWithoutTheServer_data()
    {
        QTest::addColumn<QList<CartLinePtr>>("lines");
        // CartLineValues takes the discount as an amount, so the percentage is converted here and
        // left unrounded: 12.5 % of 9.99 goes in as 1.24875.
        const auto taxed = [](const QString &code, double rate, double quantity, double discountPercent) {
            return std::make_shared<CartLine>(item(code), rate,
                                              CartLineValues{.enteredQuantity = quantity,
                                                             .enteredDiscountValue = rate * discountPercent / 100,
                                                             .lineTaxes = {{u"VAT 15%"_s, 15, true}}});
        };
        QTest::newRow("a tenth off, thrice") << QList{taxed(u"A"_s, 12.35, 3, 10)};
        QTest::newRow("four lines, three discounted")
            << QList{taxed(u"A"_s, 31.9, 2, 5), taxed(u"B"_s, 12.35, 2, 10), taxed(u"C"_s, 7.45, 1, 10),
                     taxed(u"D"_s, 31.9, 1, 0)};
        QTest::newRow("fifteen percent off and none") << QList{taxed(u"A"_s, 18.75, 5, 15), taxed(u"B"_s, 4.35, 5, 0)};
        QTest::newRow("odd percents") << QList{taxed(u"A"_s, 4.35, 5, 5), taxed(u"B"_s, 9.99, 1, 12.5)};
        // Half a unit at 1.15 less 10 % comes to 0.5175, so a fraction arises from the quantity as
        // well as from the discount.
        QTest::newRow("part of a unit") << QList{taxed(u"A"_s, 1.15, 0.5, 10), taxed(u"B"_s, 7.45, 3, 12.5)};
    }

    /// The server's total, net and tax, the cart's own once the server's are dropped (a change of customer
    /// drops them) and the lines' totals are one figure each.
    void theSaleCostsTheSameWithoutTheServer()
    {
        QFETCH(QList<CartLinePtr>, lines);
        // Must name the same tax at the same percentage as the lines made by taxed(), or the two
        // sides would be working out different sales.
        m_invoices->setPricing({.includedTaxId = u"VAT 15%"_s, .includedTaxPercent = 15});
        m_cart.replaceLines(lines);
        const DraftInvoiceOut invoice = validated();
        // Sums rounded line totals, as a reader of the receipt would add them up; rounding just
        // the final sum could differ by a cent.
        double rows = 0;
        for (const CartLinePtr &line : lines) {
            rows += DoubleExtensionHelper::toPrecision(line->lineTotal());
            QCOMPARE(line->lineTaxedTotal(), DoubleExtensionHelper::toPrecision(line->lineTotal()));
        }
        QCOMPARE(m_cart.grandTotal(), invoice.grandTotal);
        // Rounded once more because adding doubles can leave a tiny remainder even when each
        // summand was rounded.
        QCOMPARE(DoubleExtensionHelper::toPrecision(rows), invoice.grandTotal);
        QCOMPARE(m_cart.netTotal(), invoice.netTotal);
        // One tax is configured, so the first entry holds the whole tax amount.
        QCOMPARE(m_cart.totalTaxes(), invoice.taxes.constFirst().amount);
    }

    // The invoice id sent along decides between updating and creating: the same cart sent without
    // one opens SINV-0002.
    void laterRequestsUpdateTheSameDraft()
    {
        const DraftInvoiceOut first = validated();
        m_cart.addLine(line(u"ITEM-C"_s, 5, 4), false);
        const DraftInvoiceOut updated = validated(first.invoiceId);
        QCOMPARE(updated.invoiceId, first.invoiceId);
        QCOMPARE(updated.items.size(), 3);
        // The new line adds 5 × 4 = 20 to the 38 of the base sale.
        QCOMPARE(updated.itemsTotal, 58.0);
        QCOMPARE(validated().invoiceId, u"SINV-0002"_s);
        QCOMPARE(m_invoices->invoiceIds(), (QStringList{u"SINV-0001"_s, u"SINV-0002"_s}));

        const auto unknown = send(u"SINV-0099"_s);
        QVERIFY(!unknown);
        QCOMPARE(unknown.error().message, u"Sales Invoice SINV-0099 does not exist"_s);
        // The refused id must not have been created on the way, so there are still two drafts.
        QCOMPARE(m_invoices->invoiceIds().size(), 2);
    }

    // An offer without offeredFor is given at once: the answer holds one line more than the cart
    // sent.
    void givenItemOfferAddsOneFreeLine()
    {
        m_invoices->setGivenItemOffer(GivenItemOffer{u"OFFER-1"_s, u"ITEM-FREE"_s, 2});
        const DraftInvoiceOut first = validated();
        QCOMPARE(first.items.size(), 3);
        const DraftInvoiceItemOut &given = first.items.last();
        QCOMPARE(given.id, u"ITEM-FREE"_s);
        QCOMPARE(given.quantity, 2.0);
        QCOMPARE(given.rate, 0.0);
        QVERIFY(given.isGivenItem);
        QCOMPARE(given.invoiceOfferId, QStringList{u"OFFER-1"_s});
        QCOMPARE(first.offers.size(), 1);
        QVERIFY(first.offers.first().toDomain().isApplied->value());
        // Two free units at rate 0 leave the total at the 38 of the paid lines.
        QCOMPARE(first.itemsTotal, 38.0);

        // The cart sends the free line back; the server makes it again rather than adding a second.
        m_cart.addLine(std::make_shared<CartLine>(item(u"ITEM-FREE"_s), 0,
                                                  CartLineValues{.enteredQuantity = 2, .isGivenItem = true}),
                       false);
        const DraftInvoiceOut again = validated(first.invoiceId);
        QCOMPARE(again.items.size(), 3);
        QVERIFY(again.items.last().isGivenItem);
    }

    // With offeredFor set, the offer is merely listed until updateOfferStatus applies it. Each
    // switch is followed by a new validation, because that is where the free line appears or goes
    // away.
    void anOfferOnRequestIsGivenWhileApplied()
    {
        m_invoices->setGivenItemOffer(GivenItemOffer{.name = u"OFFER-2"_s, .itemCode = u"ITEM-FREE"_s, .offeredFor = u"ITEM-B"_s});
        const POSClient client(m_site->url(), u"token"_s);
        // Reduced to success or failure, since the changed lines are read from the next
        // validation.
        const auto switchOffer = [&client](const QString &invoice, bool apply) {
            return waitForTask(client.updateOfferStatus({invoice, u"OFFER-2"_s}, apply)).has_value();
        };
        const auto applied = [](const DraftInvoiceOut &answer) { return answer.offers.first().toDomain().isApplied->value(); };
        // Offered on the sale and on ITEM-B's line, not given yet.
        const DraftInvoiceOut offered = validated();
        QCOMPARE(offered.items.size(), 2);
        QCOMPARE(offered.offers.size(), 1);
        QVERIFY(!applied(offered));
        // The first line is ITEM-A. The offer is tied to ITEM-B and must not show up on other
        // lines.
        QVERIFY(offered.items.first().offers.isEmpty());
        QCOMPARE(offered.items.last().offers.size(), 1);

        QVERIFY(switchOffer(offered.invoiceId, true));
        const DraftInvoiceOut given = validated(offered.invoiceId);
        QCOMPARE(given.items.size(), 3);
        QVERIFY(given.items.last().isGivenItem);
        QVERIFY(applied(given));
        QVERIFY(switchOffer(offered.invoiceId, false));
        // Taking the offer back removes the free line again, leaving the two lines the cart holds.
        QCOMPARE(validated(offered.invoiceId).items.size(), 2);
        // Another offer, or a draft that does not exist, is refused; a sale without ITEM-B is offered nothing.
        QVERIFY(!waitForTask(client.updateOfferStatus({offered.invoiceId, u"OTHER"_s}, true)));
        QVERIFY(!switchOffer(u"SINV-0099"_s, true));
        // Sent without an invoice id, so this opens a new draft and the offer history of the first
        // has no say in it.
        m_cart.replaceLines({line(u"ITEM-A"_s, 10, 1)});
        QVERIFY(validated().offers.isEmpty());
    }

    // A client that did not hear back sends the same sale again. The repeat must succeed with the
    // same invoice, yet store nothing new; the count of 2 proves that the second request did
    // arrive.
    void submissionIsStoredOncePerLocalId()
    {
        const DraftInvoiceOut draft = validated();
        QVERIFY(m_invoices->submitted().isEmpty());
        const auto first = submit(draft.invoiceId, u"LOCAL-1"_s);
        QVERIFY(first);
        const auto repeated = submit(draft.invoiceId, u"LOCAL-1"_s);
        QVERIFY(repeated);
        QCOMPARE(repeated->data.invoiceId, draft.invoiceId);

        const QList<SubmittedDraftInvoice> submitted = m_invoices->submitted();
        QCOMPARE(submitted.size(), 1);
        QCOMPARE(submitted.first().invoiceId, draft.invoiceId);
        QCOMPARE(submitted.first().localId, u"LOCAL-1"_s);
        QCOMPARE(submitted.first().customer, u"CUST-1"_s);
        QCOMPARE(submitted.first().grandTotal, 38.0);
        QCOMPARE(submitted.first().payments, (QList<ValidateTransactionPaymentIn>{{u"Cash"_s, 50}}));
        QCOMPARE(submitted.first().lines.size(), 2);
        // Counts requests, not stored invoices, and is read before LOCAL-2 is sent, so there is a
        // single entry.
        QCOMPARE(m_invoices->submissionCounts(), (QMap<QString, int>{{u"LOCAL-1"_s, 2}}));

        // A submitted invoice is no longer a draft: another sale cannot take it over.
        const auto other = submit(draft.invoiceId, u"LOCAL-2"_s);
        QVERIFY(!other);
        QCOMPARE(other.error().message, u"Sales Invoice SINV-0001 is already submitted"_s);
    }

    // For the client both rows look alike, a failed submission; they differ in whether the fake
    // stored the sale before failing.
    void failedSubmissionCanBeSentAgain_data()
    {
        QTest::addColumn<bool>("dropAnswer");
        QTest::addColumn<int>("storedAfterFailure");
        QTest::newRow("500, nothing stored") << false << 0;
        QTest::newRow("answer lost, already stored") << true << 1;
    }

    void failedSubmissionCanBeSentAgain()
    {
        QFETCH(bool, dropAnswer);
        QFETCH(int, storedAfterFailure);
        // Armed before the draft is made, which works because it applies to submissions: the plain
        // validation that follows still has to succeed.
        if (dropAnswer) {
            m_invoices->dropNextSubmissionAnswer();
        } else {
            m_invoices->failNextSubmission();
        }
        const DraftInvoiceOut draft = validated();
        QVERIFY(!submit(draft.invoiceId, u"LOCAL-1"_s));
        QCOMPARE(m_invoices->submitted().size(), storedAfterFailure);

        // The same local id is what makes the retry harmless. In the second row the sale is
        // already stored, and the retry must find it rather than add another.
        const auto retried = submit(draft.invoiceId, u"LOCAL-1"_s);
        QVERIFY(retried);
        QCOMPARE(retried->data.invoiceId, draft.invoiceId);
        QCOMPARE(m_invoices->submitted().size(), 1);
        // The failed attempt is counted as well: one failure and one retry make 2.
        QCOMPARE(m_invoices->submissionCounts().value(u"LOCAL-1"_s), 2);
    }

    // Being held is a successful answer, not an error: callers have to look at requiresApproval,
    // since nothing has been stored. Sending again with requestApproval set stores the sale and
    // marks it as sent for approval.
    void approvalHoldsTheSubmissionUntilRequested()
    {
        m_invoices->setApprovalWarning(u"Customer credit limit exceeded"_s);
        const DraftInvoiceOut draft = validated();
        const auto held = submit(draft.invoiceId, u"LOCAL-1"_s);
        QVERIFY(held);
        QVERIFY(held->data.approval.requiresApproval);
        QCOMPARE(held->data.approval.warningMessage, std::optional(u"Customer credit limit exceeded"_s));
        QVERIFY(m_invoices->submitted().isEmpty());

        const auto sent = submit(draft.invoiceId, u"LOCAL-1"_s, true);
        QVERIFY(sent);
        QVERIFY(!sent->data.approval.requiresApproval);
        QCOMPARE(m_invoices->submitted().size(), 1);
        QVERIFY(m_invoices->submitted().first().sentForApproval);
    }

    void aSubmittedSaleIsListedFirstAndCanBeReturned()
    {
        // Search and details are answered by the desk, drafts by m_invoices; setInvoiceDesk()
        // links the two so that a submitted sale turns up in the search.
        const FakeInvoiceDesk desk;
        desk.install(*m_site);
        m_invoices->setInvoiceDesk(desk);
        const DraftInvoiceOut draft = validated();
        const POSClient client(m_site->url(), u"token"_s);
        // Gives a default InvoiceOut when the search fails or finds nothing, as constFirst() must
        // not be called on an empty list.
        const auto listedFirst = [&client] {
            const auto found = waitForTask(client.searchInvoices(0, u"Main POS"_s, std::nullopt,
                                                                 {.sort = u"modified_desc"_s}));
            return found && !found->data.invoices.isEmpty() ? found->data.invoices.constFirst() : InvoiceOut();
        };
        QVERIFY(listedFirst().id != draft.invoiceId); // a draft is no invoice yet

        QVERIFY(submit(draft.invoiceId, u"LOCAL-1"_s));
        // The newest change comes first in this sort order, so the sale just submitted has to lead
        // the list.
        const InvoiceOut sale = listedFirst();
        QCOMPARE(sale.id, draft.invoiceId);
        QCOMPARE(sale.postingDate.date(), QDate::currentDate());
        QCOMPARE(sale.grandTotal, 38.0);
        QCOMPARE(sale.customer, u"CUST-1"_s);
        QCOMPARE(sale.paymentStatus, u"Paid"_s);
        const auto details = waitForTask(client.getInvoiceDetails(draft.invoiceId));
        QVERIFY(details);
        QCOMPARE(details->data.items.size(), 2);
        QCOMPARE(details->data.items.constFirst().id, u"ITEM-A"_s);
    }

    // Documents exist from the first validation on; the draft need not be submitted. Opening each
    // file with QPdfDocument proves that a readable page arrived and not an error text.
    void documentsAreServedForExistingInvoices()
    {
        const DraftInvoiceOut invoice = validated();
        TestFolder folder;
        const StreamFileClient files(m_site->url(), u"token"_s);
        for (const QUrl &address :
             {invoice.pdf, invoice.deliveryNoteStandardOnlinePdf.value(), invoice.pickSlipPrintFormat.value()}) {
            // The addresses in the answer are relative, so they are resolved against the site
            // before the download.
            const auto path = waitForTask(files.streamFile(m_site->url().resolved(address), folder.path(), u"x.pdf"_s));
            QVERIFY2(path, qPrintable(address.toString()));
            QPdfDocument document;
            QCOMPARE(document.load(path->data), QPdfDocument::Error::None);
            QCOMPARE(document.pageCount(), 1);
        }
        // One draft was made, SINV-0001, so the path for the next number is well formed but has no
        // invoice behind it.
        const auto missing = waitForTask(
            files.streamFile(m_site->url(FakeDraftInvoices::pdfPath(u"SINV-0002"_s)), folder.path(), u"x.pdf"_s));
        QVERIFY(!missing);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included below
// for the program to link.
QTEST_MAIN(TestFakeDraftInvoices)
#include "tst_fake_draft_invoices.moc"
