// The real client against the fake site and a real local database, by keyboard as a cashier works: the
// customer search of the sales screen paged 20 at a time, narrowed by typing and by the filter screen; a
// customer chosen for the sale, its details and cards; an edit refused by the server and sent again,
// keeping the buyer id the form did not show; a creation refused offline and for a phone another
// customer has, both keeping what was typed; a customer created online with two phones, an e-mail, a VAT
// number and a buyer id, stored and found at once, then given an address; after a restart of the site,
// which numbers its customers from the start again, the next one created takes that number here and the
// cashier is told. Landscape in English, portrait (bottom sheets) in Arabic.

#include "app/core/app_localizations.h"
#include "app/app_state.h"
#include "app/pos_modules.h"
#include "client_under_test.h"
#include "fake_customer_desk.h"
#include "fake_site.h"
#include "notices_shown.h"
#include "pos_demo_site.h"
#include "pos_v3/database/repositories/pos_customer_repository.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/transactions/sales_transaction_controller.h"
#include "root_window.h"
#include "test_environment.h"
#include "test_waits.h"
#include "wait_for_task.h"

#include <QQmlProperty>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
const QString Password = u"secret"_s;
} // namespace

class TestCustomerRoad : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    // A site of its own for each run, so that each starts from the same customers.
    std::optional<FakeSite> m_site;
    std::optional<FakeCustomerDesk> m_desk;
    int m_userNumber = 0;

    using Client = ClientUnderTest;

    bool signIn(Client &client, const QString &userId)
    {
        m_site->addUser(FakeUser::demo(userId, Password));
        return signInThroughForm(client.window, m_site->url(), userId, Password);
    }

    static QString text(RootWindow &window, const QString &name)
    {
        QQuickItem *item = window.find(name);
        return item ? item->property("text").toString() : u"<missing %1>"_s.arg(name);
    }

    /// The text of the field inside a form row (a name, phone, e-mail or buyer-id field).
    static QString fieldText(RootWindow &window, const QString &row)
    {
        QQuickItem *item = window.find(row);
        QQuickItem *field = item ? RootWindow::findVisible(item, u"field"_s) : nullptr;
        return field ? field->property("text").toString() : u"<missing %1>"_s.arg(row);
    }

    static bool mirrored(QQuickItem *item)
    {
        return QQmlProperty(item, u"LayoutMirroring.enabled"_s, qmlContext(item)).read().toBool();
    }

    static int listCount(RootWindow &window)
    {
        QQuickItem *list = window.find(u"customer_selector_list"_s);
        return list ? list->property("count").toInt() : -1;
    }

    /// The error dialog is shown with this text; closed by keyboard.
    static bool closeErrorDialog(RootWindow &window, const QString &message)
    {
        if (!TestWaits::waitFor([&window] { return window.find(u"errorDialogOk"_s) != nullptr; }, 5000)) {
            return false;
        }
        const QObject *dialog = window.window->findChild<QObject *>(u"errorDialog"_s);
        const bool matches = dialog && dialog->property("message").toString().contains(message);
        window.find(u"errorDialogOk"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window.window, Qt::Key_Return);
        return matches && TestWaits::waitFor([&window] { return window.find(u"errorDialogOk"_s) == nullptr; });
    }

    /// The notice of the customer dialog on top shows this message.
    static bool toastShows(RootWindow &window, const QString &message)
    {
        return TestWaits::waitFor([&] {
            QQuickItem *toast = window.find(u"customerToast"_s);
            return toast && toast->property("text").toString().contains(message);
        });
    }

    /// The dialog is centred in landscape and a sheet along the bottom edge in portrait.
    static bool framed(RootWindow &window, const QString &wideName, const QString &lowestName)
    {
        QQuickItem *wide = window.find(wideName);
        QQuickItem *lowest = window.find(lowestName);
        if (!wide || !lowest) {
            return false;
        }
        const QSize size = window.window->size();
        const QRectF area = wide->mapRectToScene(QRectF(0, 0, wide->width(), wide->height()));
        const QRectF foot = lowest->mapRectToScene(QRectF(0, 0, lowest->width(), lowest->height()));
        if (size.width() > size.height()) {
            return qAbs(area.center().x() - size.width() / 2.0) < 30 && area.width() < size.width() - 100;
        }
        return area.width() > size.width() - 60 && foot.bottom() > size.height() - 80;
    }

    /// The till switched online or offline from the app bar (the question about the sale answered).
    static bool switchTill(Client &client, bool online)
    {
        RootWindow &window = client.window;
        client.modules.reachability->reachable = online;
        client.modules.reachability->report(online);
        if (!activate(window, u"onlineToggle"_s, Qt::Key_Space)) {
            return false;
        }
        if (TestWaits::waitFor([&window] { return window.find(u"questionDialogAccept"_s) != nullptr; }, 2000)
            && !window.activateByKeyboard(u"questionDialogAccept"_s, Qt::Key_Space)) {
            return false;
        }
        const QString shown = AppLocalizations::instance()->translate(online ? u"online"_s : u"offline"_s);
        return TestWaits::waitFor([&window, &shown] { return text(window, u"onlineToggle"_s) == shown; }, TestWaits::Bound);
    }

    /// Tabs to the control, however far down the screen's Tab order, and presses the key on it.
    static bool activate(RootWindow &window, const QString &name, Qt::Key key = Qt::Key_Return)
    {
        if (!window.tabTo(name, 200)) {
            return false;
        }
        QTest::keyClick(window.window, key);
        return true;
    }

    /// The search opened from the customer box by keyboard; the search field has the focus.
    static bool openSearch(RootWindow &window)
    {
        return activate(window, u"selectedCustomerTile"_s)
            && TestWaits::waitFor([&window] {
                   QQuickItem *focused = window.window->activeFocusItem();
                   return focused && focused->objectName() == "pagedSelectorSearch"_L1;
               });
    }

    /// The keyboard focus comes to the named item or a control inside it (a dialog that has opened).
    static bool focusComesTo(RootWindow &window, const QString &name)
    {
        return TestWaits::waitFor([&window, &name] {
            for (QQuickItem *item = window.window->activeFocusItem(); item; item = item->parentItem()) {
                if (item->objectName() == name) {
                    return true;
                }
            }
            return false;
        });
    }

    /// The form opened by keyboard from the customer box's add button; its first field has the focus.
    static bool openNewCustomerForm(RootWindow &window)
    {
        return activate(window, u"addCustomerButton"_s, Qt::Key_Space) && focusComesTo(window, u"customerChoice_customerGroup"_s);
    }

    /// Types a new customer's name and first phone into the open form.
    static bool typeNameAndPhone(RootWindow &window, const QString &name, const QString &phone)
    {
        return window.typeByKeyboard(u"customerNameField"_s, name) && window.typeByKeyboard(u"customerPhone_0Number"_s, phone);
    }

    static std::optional<POSCustomer> stored(SalesTransactionController &sales, const QString &id)
    {
        auto repository = waitForTask(sales.session().dbController().getCustomerRepository());
        return waitForTask(repository.getCustomerById(id));
    }

private Q_SLOTS:
    void initTestCase() { setDatabasesPath(m_environment.tempPath()); }

    void init()
    {
        m_site.emplace();
        addPosEndpoints(*m_site);
        // The server's customers, for the test to read.
        m_desk.emplace(demoCustomers(PosDemoData{}));
        m_desk->install(*m_site);
        QVERIFY(m_site->start());
    }

    void cleanup()
    {
        m_environment.localizations().updateLanguageAndReloadApp(u"en"_s);
        m_desk.reset();
        m_site.reset();
    }

    void aCashierFindsChoosesEditsAndCreatesCustomers_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("landscape, English") << QSize(1280, 800) << u"en"_s;
        QTest::newRow("portrait, Arabic") << QSize(400, 800) << u"ar"_s;
    }

    void aCashierFindsChoosesEditsAndCreatesCustomers()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        const bool landscape = size.width() > size.height();
        const auto translate = [](const QString &key) { return AppLocalizations::instance()->translate(key); };
        m_environment.localizations().updateLanguageAndReloadApp(language);
        Client client(m_environment);
        RootWindow &window = client.window;
        window.window->resize(size);
        QSignalSpy controllers(&client.modules.modules, &PosModules::salesControllerMade);
        QVERIFY(signIn(client, u"customers-%1@example.com"_s.arg(++m_userNumber)));

        // The sales screen behind a new shift, over the downloaded store.
        QVERIFY(window.activateByKeyboard(u"feature_VexaPOS_Sales"_s));
        QTRY_COMPARE(window.topScreen(), u"openShiftScreen"_s);
        QTRY_VERIFY(window.find(u"profile_Main POS"_s));
        QVERIFY(window.activateByKeyboard(u"profile_Main POS"_s));
        QTRY_VERIFY(window.find(u"openingAmount_Cash"_s));
        QVERIFY(window.activateByKeyboard(u"start_shift_button"_s));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"master_data_loader_ok_button"_s), TestWaits::Bound);
        QVERIFY(window.activateByKeyboard(u"master_data_loader_ok_button"_s));
        QTRY_COMPARE(window.topScreen(), u"salesTransactionScreen"_s);
        QCOMPARE(controllers.size(), 1);
        auto *sales = qobject_cast<SalesTransactionController *>(controllers.at(0).at(0).value<QObject *>());
        QVERIFY(sales);
        const auto saleCustomerId = [sales] {
            const auto customer = sales->currentTransaction().selectedCustomer.value();
            return customer ? customer->id : QString();
        };
        QTRY_COMPARE(text(window, u"selectedCustomerName"_s), u"Demo customer 0"_s);
        QCOMPARE(mirrored(window.find(u"customerSelector"_s)), language == "ar"_L1);
        // The cards of the landscape screen show the sale's customer; portrait has none.
        if (landscape) {
            QTRY_COMPARE(window.find(u"customerCard_0"_s)->property("value").toString(), u"Demo customer 0"_s);
        } else {
            QVERIFY(!window.find(u"customerInformation"_s));
        }

        // The search: 20 customers, 20 more as the cashier moves down the list.
        QVERIFY(openSearch(window));
        QVERIFY(framed(window, u"customer_selector_list"_s, u"customer_selector_list"_s));
        QTRY_COMPARE(listCount(window), 20);
        QVERIFY(window.tabTo(u"customerRow_CUST-00000"_s));
        for (int row = 0; row < 19 && listCount(window) == 20; ++row) {
            QTest::keyClick(window.window, Qt::Key_Down);
        }
        QTRY_COMPARE(listCount(window), 40);
        // Typing narrows it once the typing pauses; the filter screen narrows by a field.
        QVERIFY(window.typeByKeyboard(u"pagedSelectorSearch"_s, u"Demo customer 4"_s));
        QTRY_VERIFY(window.find(u"customerRow_CUST-00042"_s) && listCount(window) == 7);
        QVERIFY(window.typeByKeyboard(u"pagedSelectorSearch"_s, QString()));
        QVERIFY(window.activateByKeyboard(u"pagedSelectorFilter"_s, Qt::Key_Space));
        QTRY_VERIFY(window.find(u"customerFilter_primaryEmail"_s));
        QVERIFY(window.typeByKeyboard(u"customerFilter_primaryEmail"_s, u"customer9@"_s));
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY(window.find(u"customerRow_CUST-00009"_s) && listCount(window) == 1);
        QVERIFY(window.activateByKeyboard(u"customerRow_CUST-00009"_s));
        QTRY_VERIFY(!window.find(u"pagedSelectorSearch"_s));
        QTRY_COMPARE(saleCustomerId(), u"CUST-00009"_s);
        QTRY_COMPARE(text(window, u"selectedCustomerName"_s), u"Demo customer 9"_s);
        if (landscape) {
            QTRY_COMPARE(window.find(u"customerCard_0"_s)->property("value").toString(), u"Demo customer 9"_s);
            QCOMPARE(window.find(u"customerCard_1"_s)->property("value").toString(), u"CUST-00009"_s);
            QCOMPARE(window.find(u"customerCard_6"_s)->property("value").toString(), u"300000000000093"_s);
            QCOMPARE(window.find(u"customerCard_7"_s)->property("value").toString(), u"CR-9"_s);
        }

        // The details: the stored rows; an edit the server refuses keeps what was typed, and goes again.
        QVERIFY(activate(window, u"customerDetailsButton"_s));
        QTRY_VERIFY(window.find(u"customerFormSave"_s));
        QVERIFY(framed(window, u"customerNameField"_s, u"customerFormSave"_s));
        QCOMPARE(fieldText(window, u"customerPhone_0"_s), u"500000009"_s);
        QCOMPARE(fieldText(window, u"customerEmail_1"_s), u"other9@example.com"_s);
        QVERIFY(window.find(u"customerAddress_0"_s));
        QCOMPARE(fieldText(window, u"customerBuyerId_0"_s), u"CR-9"_s);
        QVERIFY(window.typeByKeyboard(u"customerBuyerId_1"_s, u"3100"_s));
        m_site->script("POST", posEndpointPath(u"update_customer"_s),
                       {FakeResponse::applicationError(417, u"ValidationError"_s, u"TIN refused"_s)});
        QVERIFY(window.activateByKeyboard(u"customerFormSave"_s));
        QVERIFY(toastShows(window, u"TIN refused"_s));
        QVERIFY(window.find(u"customerFormSave"_s));
        QCOMPARE(fieldText(window, u"customerBuyerId_1"_s), u"3100"_s);
        QVERIFY(window.activateByKeyboard(u"customerFormSave"_s));
        QTRY_VERIFY(!window.find(u"customerFormSave"_s));
        const auto edited = m_desk->customer(u"CUST-00009"_s);
        QCOMPARE(edited->buyerIds, (QList<ZatcaBuyerIdsIn>{{u"CRN"_s, u"CR-9"_s}, {u"TIN"_s, u"3100"_s}, {u"OTH"_s, u"OT-9"_s}}));
        QTRY_COMPARE(stored(*sales, u"CUST-00009"_s)->zatcaConfig->buyerIds.size(), 3);

        // Offline a new customer is refused and keeps what was typed.
        QVERIFY(switchTill(client, false));
        QVERIFY(openNewCustomerForm(window));
        QVERIFY(typeNameAndPhone(window, u"Noura Salem"_s, u"0507777777"_s));
        QVERIFY(window.activateByKeyboard(u"customerFormSave"_s));
        QVERIFY(closeErrorDialog(window, translate(u"customer_editing_online_only"_s)));
        QVERIFY(window.find(u"customerFormSave"_s));
        QCOMPARE(fieldText(window, u"customerNameField"_s), u"Noura Salem"_s);
        QCOMPARE(fieldText(window, u"customerPhone_0"_s), u"0507777777"_s);
        QVERIFY(activate(window, u"customerFormClose"_s, Qt::Key_Space));
        QTRY_VERIFY(!window.find(u"customerFormSave"_s));
        QVERIFY(switchTill(client, true));

        // Online: a phone another customer has is refused before the server creates anything.
        m_site->clearRequests();
        QVERIFY(openNewCustomerForm(window));
        QVERIFY(typeNameAndPhone(window, u"Noura Salem"_s, u"0500000003"_s));
        // The group from the chooser: Alt+Shift+S to its first row (the chosen group), Tab to the next.
        QVERIFY(window.activateByKeyboard(u"customerChoice_customerGroup"_s, Qt::Key_Space));
        QTRY_VERIFY(window.find(u"generic_selector_item_1"_s));
        QTest::keyClick(window.window, Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier);
        QVERIFY(focusComesTo(window, u"generic_selector_item_0"_s));
        QCOMPARE(window.find(u"generic_selector_item_0"_s)->property("title").toString(), u"Individual"_s);
        QTest::keyClick(window.window, Qt::Key_Tab);
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY(!window.find(u"generic_selector_list"_s));
        QTRY_COMPARE(window.find(u"customerChoice_customerGroup"_s)->property("subtitle").toString(), u"Corporate"_s);
        // A second phone in Egypt: the row's country chosen by its dial code in the country search.
        QVERIFY(window.activateByKeyboard(u"add_"_s + translate(u"phone_number"_s), Qt::Key_Space));
        QTRY_VERIFY(window.find(u"customerPhone_1"_s));
        QVERIFY(window.activateByKeyboard(u"customerPhone_1"_s, Qt::Key_Space));
        QVERIFY(focusComesTo(window, u"countrySearch"_s));
        for (const QChar c : u"+20"_s) {
            QTest::sendKeyEvent(QTest::Click, window.window, Qt::Key_unknown, c, Qt::NoModifier);
        }
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY(!window.find(u"countrySearch"_s));
        QVERIFY(window.typeByKeyboard(u"customerPhone_1Number"_s, u"1001234567"_s));
        QVERIFY(window.activateByKeyboard(u"add_"_s + translate(u"email"_s), Qt::Key_Space));
        QTRY_VERIFY(window.find(u"customerEmail_0"_s));
        QVERIFY(window.typeByKeyboard(u"customerEmail_0"_s, u"noura@example.com"_s));
        QVERIFY(window.typeByKeyboard(u"customerVatField"_s, u"311111111111113"_s));
        QVERIFY(window.typeByKeyboard(u"customerBuyerId_0"_s, u"CR-900"_s));
        QVERIFY(window.activateByKeyboard(u"customerFormSave"_s));
        QVERIFY(toastShows(window, translate(u"customer_already_exist"_s)));
        for (const RecordedRequest &request : m_site->requests()) {
            QVERIFY(request.path != posEndpointPath(u"create_customer"_s));
        }
        QCOMPARE(fieldText(window, u"customerEmail_0"_s), u"noura@example.com"_s);

        // Another number: created, chosen, stored and found at once.
        QVERIFY(window.typeByKeyboard(u"customerPhone_0Number"_s, u"0507777777"_s));
        QVERIFY(window.activateByKeyboard(u"customerFormSave"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!window.find(u"customerFormSave"_s), TestWaits::Bound);
        const FakeCustomerDesk::Customer server = m_desk->customers().constLast();
        QCOMPARE(server.name, u"Noura Salem"_s);
        QCOMPARE(server.phone, u"+966507777777"_s);
        QCOMPARE(server.phones, QStringList{u"+201001234567"_s});
        QCOMPARE(server.emails, QStringList{u"noura@example.com"_s});
        QCOMPARE(server.vat, u"311111111111113"_s);
        QCOMPARE(server.buyerIds, (QList<ZatcaBuyerIdsIn>{{u"CRN"_s, u"CR-900"_s}}));
        QCOMPARE(server.created->group, std::optional(u"Corporate"_s));
        QTRY_COMPARE(saleCustomerId(), server.id);
        QTRY_COMPARE(text(window, u"selectedCustomerName"_s), u"Noura Salem"_s);
        const auto local = stored(*sales, server.id);
        QVERIFY(local);
        QCOMPARE(local->phone, std::optional(u"+966507777777"_s));
        QVERIFY(openSearch(window));
        QVERIFY(window.typeByKeyboard(u"pagedSelectorSearch"_s, u"Noura"_s));
        QTRY_VERIFY(window.find(u"customerRow_"_s + server.id) && listCount(window) == 1);
        // Enter in the search goes on to the first result, a second Enter chooses it.
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY(window.find(u"customerRow_"_s + server.id)->hasActiveFocus());
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_VERIFY(!window.find(u"pagedSelectorSearch"_s));

        // Its details: an address added by keyboard reaches the server and the store.
        QVERIFY(activate(window, u"customerDetailsButton"_s));
        QTRY_VERIFY(window.find(u"customerFormSave"_s));
        QCOMPARE(fieldText(window, u"customerPhone_1"_s), u"1001234567"_s);
        QVERIFY(window.activateByKeyboard(u"add_"_s + translate(u"address"_s), Qt::Key_Space));
        QVERIFY(focusComesTo(window, u"addressField_0"_s));
        QVERIFY(framed(window, u"addressField_0"_s, u"addressSave"_s));
        for (const auto &[field, value] : std::initializer_list<std::pair<int, QString>>{
                 {0, u"Office"_s}, {1, u"Olaya"_s}, {5, u"Riyadh"_s}, {6, u"4321"_s}, {7, u"11564"_s}, {8, u"Olaya"_s}}) {
            QVERIFY(window.typeByKeyboard(u"addressField_%1"_s.arg(field), value));
        }
        QVERIFY(window.tabTo(u"addressCountry"_s));
        for (int step = 0; step < 5 && window.find(u"addressCountry"_s)->property("currentText").toString() != "Saudi Arabia"_L1; ++step) {
            QTest::keyClick(window.window, Qt::Key_Down);
        }
        QCOMPARE(window.find(u"addressCountry"_s)->property("currentText").toString(), u"Saudi Arabia"_s);
        QVERIFY(window.activateByKeyboard(u"addressSave"_s));
        QVERIFY2(TestWaits::waitFor([&window] { return !window.find(u"addressSave"_s); }, TestWaits::Bound), qPrintable(text(window, u"customerToast"_s)));
        QTRY_VERIFY(window.find(u"customerAddress_0"_s));
        QCOMPARE(m_desk->customer(server.id)->addresses.size(), 1);
        QCOMPARE(m_desk->customer(server.id)->addresses.constFirst().city, u"Riyadh"_s);
        QTRY_COMPARE(stored(*sales, server.id)->addresses->size(), 1);
        QVERIFY(activate(window, u"customerFormClose"_s, Qt::Key_Space));
        QTRY_VERIFY(!window.find(u"customerFormSave"_s));

        // The site restarts, having forgotten the customers it made, and numbers the next one as it did
        // Noura Salem: the customer it made stands under that number here now, and the cashier is told.
        m_desk.emplace(demoCustomers(PosDemoData{}));
        m_desk->install(*m_site);
        const NoticesShown told;
        QVERIFY(openNewCustomerForm(window));
        QVERIFY(typeNameAndPhone(window, u"Badr Salem"_s, u"0508888888"_s));
        QVERIFY(window.activateByKeyboard(u"customerFormSave"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!window.find(u"customerFormSave"_s), TestWaits::Bound);
        const QString replacedNotice = AppLocalizations::instance()->valueOfFormat(
            u"customer_replaced_stored_format"_s, {u"Badr Salem"_s, server.id, u"Noura Salem"_s});
        QTRY_VERIFY2(told.messages().contains(replacedNotice), qPrintable(told.messages().join(u'\n')));
        QCOMPARE(m_desk->customers().constLast().id, server.id);
        QTRY_COMPARE(saleCustomerId(), server.id);
        QTRY_COMPARE(text(window, u"selectedCustomerName"_s), u"Badr Salem"_s);
        const auto replaced = stored(*sales, server.id);
        QVERIFY(replaced);
        QCOMPARE(replaced->title, u"Badr Salem"_s);
        QVERIFY(replaced->addresses->isEmpty());
        QVERIFY2(window.warnings.isEmpty(), qPrintable(window.warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestCustomerRoad)
#include "tst_customer_road.moc"
