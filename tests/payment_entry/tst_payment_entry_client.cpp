// The real client against the fake site, by keyboard as a cashier works: from home to the POS home, the
// payment entry behind a new shift, a customer chosen in the customer field, the unpaid invoices listed,
// an amount allocated by the header box (oldest first, a credit note netted in) and then by hand, an
// invoice's document opened, the POS drawer, the entry submitted and its receipt downloaded and printed; then an entry
// taken with the network cut, stored and sent once when it is back. Landscape in English, portrait in
// Arabic.

#include "../sales/printer_fakes.h"

#include "app/core/app_localizations.h"
#include "app/app_state.h"
#include "client_under_test.h"
#include "fake_listings.h"
#include "fake_payment_entries.h"
#include "notices_shown.h"
#include "pos_demo_site.h"
#include "pos_v3/database/pos_database_controller.h"
#include "root_window.h"
#include "test_environment.h"
#include "test_waits.h"
#include "typed_numbers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlProperty>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
const QString Password = u"secret"_s;
const QString CreatePath = u"/api/method/vexa_pos.api.create_payment_entry"_s;
} // namespace

class TestPaymentEntryClient : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    // A site of its own for each run, so that each pays the same invoices.
    std::optional<FakeSite> m_site;
    std::optional<FakePaymentEntries> m_desk;
    int m_userNumber = 0;

    /// The client as main makes it.
    using Client = ClientUnderTest;

    QString translated(const QString &key) { return m_environment.localizations().translate(key); }

    bool signIn(Client &client, const QString &userId)
    {
        m_site->addUser(FakeUser::demo(userId, Password));
        return signInThroughForm(client.window, m_site->url(), userId, Password);
    }

    /// The text shown, without the left-to-right mark that keeps ids and amounts in their order in Arabic.
    static QString text(RootWindow &window, const QString &name)
    {
        QQuickItem *item = window.find(name);
        return item ? item->property("text").toString().remove(QChar(0x200E)) : u"<missing %1>"_s.arg(name);
    }

    static bool mirrored(QQuickItem *item)
    {
        return QQmlProperty(item, u"LayoutMirroring.enabled"_s, qmlContext(item)).read().toBool();
    }

    static bool usable(RootWindow &window, const QString &name)
    {
        const QQuickItem *item = window.find(name);
        return item && item->isEnabled();
    }

    /// The allocated column of these invoices, in this order.
    static QStringList allocated(RootWindow &window, const QStringList &invoices)
    {
        QStringList shown;
        for (const QString &invoice : invoices) {
            shown << text(window, u"invoiceAllocated_"_s + invoice);
        }
        return shown;
    }

    /// The customer chosen in the customer field's chooser, by keyboard; true once its invoices show.
    static bool chooseCustomer(RootWindow &window, const QString &id, const QString &firstInvoice)
    {
        if (!window.activateByKeyboard(u"personSelectorTile"_s)
            || !TestWaits::waitFor([&window, &id] { return window.find(u"listingPerson_"_s + id) != nullptr; }, TestWaits::Bound)
            || !window.activateByKeyboard(u"listingPerson_"_s + id)) {
            return false;
        }
        // Once closed, the chooser hands the keyboard back to the field.
        return TestWaits::waitFor([&window, &firstInvoice] { return window.find(u"invoiceTick_"_s + firstInvoice) != nullptr; }, TestWaits::Bound)
            && TestWaits::waitFor([&window] { return window.find(u"personSelectorTile"_s)->hasActiveFocus(); });
    }

    [[nodiscard]] QList<RecordedRequest> requestsTo(const QString &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : m_site->requests()) {
            if (request.path == path) {
                found.append(request);
            }
        }
        return found;
    }

private Q_SLOTS:
    void initTestCase() { setDatabasesPath(m_environment.tempPath()); }

    void init()
    {
        m_site.emplace();
        addPosEndpoints(*m_site);
        addListingEndpoints(*m_site);
        // After the listings: it serves the unpaid-invoice listing and passes the customers on.
        m_desk.emplace();
        m_desk->install(*m_site);
        QVERIFY(m_site->start());
    }

    void cleanup()
    {
        m_environment.localizations().updateLanguageAndReloadApp(u"en"_s);
        m_site.reset();
        m_desk.reset();
    }

    void aPaymentIsAllocatedSubmittedPrintedAndOneSentLater_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("landscape, English") << QSize(1280, 800) << u"en"_s;
        QTest::newRow("portrait, Arabic") << QSize(400, 800) << u"ar"_s;
    }

    void aPaymentIsAllocatedSubmittedPrintedAndOneSentLater()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        Client client(m_environment);
        RootWindow &window = client.window;
        window.window->resize(size);
        QVERIFY(signIn(client, u"payments-%1@example.com"_s.arg(++m_userNumber)));
        const bool landscape = size.width() > size.height();
        const QString primary = landscape ? u"landscapePaymentEntryPrimary"_s : u"portraitPaymentEntryPrimary"_s;
        const QString newEntry = landscape ? u"landscapePaymentEntryNew"_s : u"portraitPaymentEntryNew"_s;

        // The payment entry behind the shift gate: a shift with 20 in cash.
        QVERIFY(window.activateByKeyboard(u"moduleHeader_VexaPOS"_s));
        QTRY_COMPARE(window.topScreen(), u"posHomeScreen"_s);
        QVERIFY(window.activateByKeyboard(u"posFeature_VexaPOS_Payment_Entry"_s));
        QTRY_COMPARE(window.topScreen(), u"openShiftScreen"_s);
        QTRY_VERIFY(window.find(u"profile_Main POS"_s));
        QVERIFY(window.activateByKeyboard(u"profile_Main POS"_s));
        QTRY_VERIFY(window.find(u"openingAmount_Cash"_s));
        QVERIFY(window.typeByKeyboard(u"openingAmount_Cash"_s, u"20"_s));
        QVERIFY(window.activateByKeyboard(u"start_shift_button"_s));
        QTRY_COMPARE_WITH_TIMEOUT(window.topScreen(), u"masterDataLoader"_s, TestWaits::Bound);
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"master_data_loader_ok_button"_s), TestWaits::Bound);
        QVERIFY(window.activateByKeyboard(u"master_data_loader_ok_button"_s));
        QTRY_COMPARE(window.topScreen(), u"paymentEntryScreen"_s);
        QCOMPARE(mirrored(window.find(u"paymentEntryScreen"_s)), language == "ar"_L1);
        QTRY_VERIFY(window.find(primary));
        QCOMPARE(text(window, primary), translated(u"submit"_s));
        QVERIFY(!usable(window, primary));
        QCOMPARE(text(window, u"personSelectorTile"_s), translated(u"customers"_s));

        // The POS drawer: the other features; portrait closes the shift and shows the database from it,
        // landscape closes the shift from its app bar.
        QCOMPARE(window.find(u"paymentEntryCloseShift"_s) != nullptr, landscape);
        QVERIFY(window.activateByKeyboard(u"posDrawerMenu"_s, Qt::Key_Space));
        QTRY_VERIFY(window.find(u"drawerFeature_VexaPOS_Sales"_s));
        QVERIFY(!window.find(u"drawerFeature_VexaPOS_Payment_Entry"_s));
        QCOMPARE(window.find(u"drawerCloseShift"_s) != nullptr, !landscape);
        QCOMPARE(window.find(u"drawerDatabase"_s) != nullptr, !landscape);
        QTest::keyClick(window.window, Qt::Key_Escape);
        QTRY_VERIFY(!window.find(u"posDrawer"_s));
        QTRY_VERIFY(window.find(u"posDrawerMenu"_s)->hasActiveFocus());

        // The customer's documents by ascending due date: the credit note, then the two invoices.
        QVERIFY(chooseCustomer(window, u"CUST-0001"_s, u"ACC-SINV-2024-00101"_s));
        QCOMPARE(text(window, u"personSelectorTile"_s), u"Sara Al-Harbi"_s);
        const QStringList documents{u"ACC-SINV-2024-00103"_s, u"ACC-SINV-2024-00101"_s, u"ACC-SINV-2024-00102"_s};
        QCOMPARE(text(window, u"invoiceOutstanding_ACC-SINV-2024-00103"_s), u"-50.00"_s);
        // The titled amount field's rule, in the language's keyboard digits: a text that is no amount is
        // refused in words; Enter writes the amount with two decimals.
        QVERIFY(window.typeByKeyboard(u"paymentEntryAmount"_s, typedIn(language, u"."_s)));
        QTRY_COMPARE(text(window, u"paymentEntryAmountError"_s), translated(u"invalid_amount"_s));
        QVERIFY(window.typeByKeyboard(u"paymentEntryAmount"_s, typedIn(language, u"100"_s)));
        QTest::keyClick(window.window, Qt::Key_Return);
        QCOMPARE(text(window, u"paymentEntryAmount"_s), u"100.00"_s);
        QVERIFY(!window.find(u"paymentEntryAmountError"_s));

        // The header box allocates oldest first: the credit note's 50 goes on to the invoices.
        QVERIFY(window.activateByKeyboard(u"invoiceTickAll"_s, Qt::Key_Space));
        QTRY_COMPARE(allocated(window, documents), (QStringList{u"-50.00"_s, u"150.00"_s, u"0.00"_s}));
        QCOMPARE(text(window, u"paymentEntryTotalAllocated"_s), u"100.00 SAR"_s);
        QCOMPARE(text(window, u"paymentEntryUnallocated"_s), u"0.00 SAR"_s);

        // By hand, in the order ticked: the later invoice first, up to what it owes.
        QVERIFY(window.activateByKeyboard(u"invoiceTickAll"_s, Qt::Key_Space));
        QTRY_COMPARE(allocated(window, documents), (QStringList{u"0.00"_s, u"0.00"_s, u"0.00"_s}));
        QVERIFY(window.activateByKeyboard(u"invoiceTick_ACC-SINV-2024-00102"_s, Qt::Key_Space));
        QVERIFY(window.activateByKeyboard(u"invoiceTick_ACC-SINV-2024-00101"_s, Qt::Key_Return));
        QTRY_COMPARE(allocated(window, documents), (QStringList{u"0.00"_s, u"20.00"_s, u"80.00"_s}));

        // An invoice's document on a page of its own, and back to the same entry.
        QVERIFY(window.activateByKeyboard(u"invoiceDocument_ACC-SINV-2024-00101"_s, Qt::Key_Space));
        QTRY_COMPARE(window.topScreen(), u"linkDetailsScreen"_s);
        QCOMPARE(text(window, u"appBarTitle"_s), u"ACC-SINV-2024-00101"_s);
        QVERIFY(window.activateByKeyboard(u"appBarBack"_s));
        QTRY_COMPARE(window.topScreen(), u"paymentEntryScreen"_s);
        QCOMPARE(allocated(window, documents), (QStringList{u"0.00"_s, u"20.00"_s, u"80.00"_s}));

        // Submitted: booked once, its receipt downloaded and printed; the button now reprints.
        QVERIFY(window.activateByKeyboard(primary));
        QTRY_COMPARE_WITH_TIMEOUT(client.modules.printer.dialog.documents.size(), 1, TestWaits::Bound);
        QVERIFY(client.modules.printer.dialog.documents.first().startsWith("%PDF"));
        QTRY_COMPARE(text(window, primary), translated(u"reprint"_s));
        QCOMPARE(m_desk->entries().size(), 1);
        const BookedPaymentEntry booked = m_desk->entries().first();
        QVERIFY(!requestsTo(u"/files/"_s + booked.paymentEntryId + u".pdf"_s).isEmpty());
        // The cashier sees the number the server gave it.
        QVERIFY2(text(window, u"paymentEntryNumber"_s).endsWith(booked.paymentEntryId),
                 qPrintable(text(window, u"paymentEntryNumber"_s)));
        QCOMPARE(booked.body.value(u"customer"_s).toString(), u"CUST-0001"_s);
        QCOMPARE(booked.body.value(u"sales_invoices"_s).toArray(),
                 (QJsonArray{QJsonObject{{u"id"_s, u"ACC-SINV-2024-00102"_s}, {u"allocated_amount"_s, 80}},
                             QJsonObject{{u"id"_s, u"ACC-SINV-2024-00101"_s}, {u"allocated_amount"_s, 20}}}));
        QCOMPARE(m_desk->outstanding(u"ACC-SINV-2024-00102"_s), 0.0);
        QVERIFY(!usable(window, u"paymentEntryAmount"_s));

        // "New", then an entry taken with the network cut: stored, sent once when it is back.
        QVERIFY(window.activateByKeyboard(newEntry, Qt::Key_Space));
        QTRY_COMPARE(text(window, u"personSelectorTile"_s), translated(u"customers"_s));
        QVERIFY(chooseCustomer(window, u"CUST-0002"_s, u"ACC-SINV-2024-00201"_s));
        QVERIFY(window.typeByKeyboard(u"paymentEntryAmount"_s, typedIn(language, u"30"_s)));
        QVERIFY(window.activateByKeyboard(u"invoiceTick_ACC-SINV-2024-00201"_s, Qt::Key_Space));
        QTRY_COMPARE(text(window, u"invoiceAllocated_ACC-SINV-2024-00201"_s), u"30.00"_s);
        const NoticesShown toasts;
        client.modules.reachability->report(false);
        QVERIFY(window.activateByKeyboard(primary));
        QTRY_VERIFY(toasts.messages().contains(translated(u"payment_entry_saved_offline"_s)));
        QCOMPARE(requestsTo(CreatePath).size(), 1);
        client.modules.reachability->report(true);
        QTRY_COMPARE_WITH_TIMEOUT(m_desk->entries().size(), 2, TestWaits::Bound);
        QCOMPARE(m_desk->entries().last().body.value(u"customer"_s).toString(), u"CUST-0002"_s);
        QTest::qWait(500); // time for a third request, were one sent
        QCOMPARE(requestsTo(CreatePath).size(), 2);
        QVERIFY2(window.warnings.isEmpty(), qPrintable(window.warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestPaymentEntryClient)
#include "tst_payment_entry_client.moc"
