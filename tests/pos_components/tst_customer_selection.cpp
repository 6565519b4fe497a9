// The customer box of a sale against the fake site and a real store filled by the master-data download:
// searching, choosing, the details, creating online, editing, the rows sent one by one, and the cards.
#include "customer_screen.h"
#include "test_waits.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

namespace
{
// Finds the role's number by its name. An unknown name gives 0, which is Qt::DisplayRole, so a
// misspelt name does not fail by itself but reads another role. A missing value comes back as an
// empty string.
QString role(const QAbstractItemModel *model, int row, const QByteArray &name)
{
    return model->data(model->index(row, 0), model->roleNames().key(name)).toString();
}

// The list hands out its rows as QVariant. If the variant holds another type, or the row has none,
// the result is a default-constructed item, so check the count before relying on it.
CustomerListItem rowItem(const CustomerSearchController &search, int row)
{
    return search.selector()->list()->itemAt(row).value<CustomerListItem>();
}
} // namespace

// QObject has to stay the first base, as moc requires. The screen, the fake site and the store
// come from CustomerScreen, which the tests use through its members.
class TestCustomerSelection : public QObject, public CustomerScreen
{
    Q_OBJECT

    /// The search opened from the box, its first page loaded.
    CustomerSearchController *openSearch()
    {
        // The search controller exists only after the box was asked to select, so it is fetched
        // afterwards.
        m_selector->select(true);
        CustomerSearchController *search = m_selector->search();
        // No view is attached here to ask for rows, so the test requests the first page itself.
        search->selector()->list()->loadFirstPage();
        waitUntilLoaded(*search);
        return search;
    }

    // A failing QTRY_VERIFY returns from this helper only, not from the test that called it; the
    // caller goes on and fails at its next check.
    static void waitUntilLoaded(const CustomerSearchController &search)
    {
        const PagedListModel *list = search.selector()->list();
        // Idle has to be waited out too: before loading has begun the list is not loading either,
        // and the wait would end at once with no rows. Any other status ends it, not just
        // Completed.
        QTRY_VERIFY(list->status() != PagedListModel::LoadingFirstPage && list->status() != PagedListModel::LoadingNextPage
                    && list->status() != PagedListModel::Idle);
    }

    /// A new customer typed into the form from the add button.
    CustomerFormController *typeNewCustomer(const QString &phone)
    {
        // Opens the form whose controller the next line fetches. It already has one phone row, so
        // row 0 can be edited directly, while the second phone and the first e-mail need a row
        // added first.
        m_selector->add();
        CustomerFormController *form = m_selector->form();
        form->setName(u"Noura Salem"_s);
        form->editPhone(0, phone, u"SA"_s);
        form->addPhone();
        form->editPhone(1, u"+201001234567"_s, u"SA"_s);
        form->addEmail();
        form->editEmail(0, u"noura@example.com"_s);
        form->setVatNumber(u"311111111111113"_s);
        // Field 0 is the CRN, in the same order as the fields of the form rules.
        form->zatcaIds()->setText(0, u"CR-900"_s);
        return form;
    }

private Q_SLOTS:
    // Qt Test calls this once before the first test, so the tests share one running site.
    void initTestCase() { startSite(); }

    // Runs before each test, so the customers one test creates or edits do not have to be reckoned
    // with in the next.
    void init() { resetDesk(); }

    // Runs after each test, including one that failed halfway.
    void cleanup() { closeScreen(); }

    void theBoxShowsTheSalesCustomer()
    {
        open(true);
        QVERIFY(m_selector->hasCustomer());
        QCOMPARE(m_selector->customerName(), u"Demo customer 0"_s);
        // The initials are the first letters of the first two words with their case kept, so the
        // number in Demo customer 0 plays no part.
        QCOMPARE(m_selector->customerInitials(), u"Dc"_s);
        QVERIFY(m_selector->canShowDetails());
        // A choice of nullopt removes the customer from the sale. The task has to finish before
        // the box is checked.
        waitForTask(m_selector->applyChoice(std::nullopt));
        QVERIFY(!m_selector->hasCustomer());
        QVERIFY(!m_selector->canShowDetails());
        // Without a customer there is nothing to show, so the call must not open a form.
        m_selector->showDetails();
        QVERIFY(!m_selector->form());
        // A screen that offers no actions only shows the customer.
        m_selector->setSelectEnabled(false);
        // With both actions switched off, select() and add() must do nothing even when called
        // directly, not just have their buttons hidden.
        m_selector->setAddEnabled(false);
        m_selector->select(true);
        m_selector->add();
        QVERIFY(!m_selector->search());
        QVERIFY(!m_selector->form());
    }

    void theSearchPagesTwentyCustomersAtATimeByTitle()
    {
        open(true);
        CustomerSearchController *search = openSearch();
        PagedListModel *list = search->selector()->list();
        // Checks the model's signals and indexes while the pages are appended, and fails the test
        // on an inconsistency.
        QAbstractItemModelTester tester(search->selector());
        QCOMPARE(list->count(), 20);
        // The current customer starts selected; a row loaded again is the same customer.
        QCOMPARE(role(search->selector(), 0, "title"), u"Demo customer 0"_s);
        // Row 0 is the sale's own customer, which nobody has chosen in this search.
        QCOMPARE(search->selector()->data(search->selector()->index(0, 0), PagedSelectorModel::SelectedRole).toBool(), true);
        QCOMPARE(role(search->selector(), 1, "title"), u"Demo customer 1"_s);
        // Titles are sorted as text, character by character, so 10 comes before 2.
        QCOMPARE(role(search->selector(), 2, "title"), u"Demo customer 10"_s);
        QCOMPARE(role(search->selector(), 1, "subtitle"), u"+966500000001"_s);
        QVERIFY(rowItem(*search, 1).hasDetails());
        // Reports the last loaded row as visible, as a view would while scrolling, which requests
        // the next page.
        list->rowShown(19);
        QTRY_COMPARE(list->count(), 40);
        list->rowShown(39);
        // The third page brings the last 6 of 46 customers. The list then knows that it is
        // complete.
        QTRY_COMPARE(list->status(), PagedListModel::Completed);
        QCOMPARE(list->count(), 46);
    }

    void typingAndFiltersStartAgainAtTheFirstPage()
    {
        open(true);
        CustomerSearchController *search = openSearch();
        PagedSelectorModel *selector = search->selector();
        // The second text follows without waiting for the first. Only the result of the last one
        // may remain, so the count has to settle at 1.
        selector->setSearchText(u"customer 4"_s);
        selector->setSearchText(u"customer 42"_s);
        QTRY_COMPARE(selector->list()->count(), 1);
        QCOMPARE(rowItem(*search, 0).id(), u"CUST-00042"_s);
        // The search also reads the buyer ids and the VAT numbers.
        selector->clearSearch();
        // The search text is cleared before this, so the filter alone brings the list down to one
        // row. Part of the address is enough to match.
        selector->applyFilters({{u"primaryEmail"_s, u"customer7@"_s}});
        QTRY_COMPARE(selector->list()->count(), 1);
        QCOMPARE(rowItem(*search, 0).id(), u"CUST-00007"_s);
        // Entry 3 is the e-mail filter. The applied text must stay readable, because the filter
        // screen is filled from it.
        QCOMPARE(selector->filterValues().at(3).toMap().value(u"value"_s).toString(), u"customer7@"_s);
        // Removes the filter first; otherwise customer7@ would still apply to the next search and
        // exclude the customer it looks for.
        selector->applyFilters({});
        selector->setSearchText(u"CR-33"_s);
        QTRY_COMPARE(selector->list()->count(), 1);
        QCOMPARE(rowItem(*search, 0).id(), u"CUST-00033"_s);
    }

    void aChosenCustomerBecomesTheSalesCustomer()
    {
        open(true);
        CustomerSearchController *search = openSearch();
        // Attached after the search was opened, so it counts only the change that closes it.
        QSignalSpy closed(m_selector.get(), &CustomerSelectorController::searchChanged);
        // In text order the rows are 0, 1, 10 and 11, so row 3 is CUST-00011.
        search->selector()->choose(3);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!m_selector->search());
        // The search closes at once, but the sale takes the customer over in a task, so this has
        // to wait.
        QTRY_COMPARE(saleCustomer()->id, u"CUST-00011"_s);
        QCOMPARE(m_selector->customerName(), u"Demo customer 11"_s);
        // Its balance is read from the server.
        QTRY_COMPARE(requestsTo(u"get_customer_balance"_s).size(), 1);
        // Closing the search without a choice keeps the customer.
        openSearch();
        // Closes the search without any call to choose().
        m_selector->closeSearch();
        QVERIFY(!m_selector->search());
        QCOMPARE(saleCustomer()->id, u"CUST-00011"_s);
    }

    void aRowsDetailsOpenTheFormOnTopOfTheSearch()
    {
        open(true);
        CustomerSearchController *search = openSearch();
        // Row 1 is not the sale's customer, so the form has to show the customer of the row and
        // not the one in the box.
        search->showDetails(search->selector()->list()->itemAt(1));
        // The form must not replace the search: closing it below leads back to the open list.
        QVERIFY(m_selector->search());
        CustomerFormController *form = m_selector->form();
        QVERIFY(form);
        QVERIFY(!form->creating());
        QCOMPARE(form->customer()->id, u"CUST-00001"_s);
        // The stored rows, from the store.
        QCOMPARE(form->phones()->rowCount(), 2);
        QCOMPARE(form->emails()->rowCount(), 2);
        QCOMPARE(form->addresses()->rowCount(), 1);
        // For this stored customer the form shows the VAT number without letting it be edited.
        QVERIFY(!form->vatEditable());
        m_selector->closeForm();
        QVERIFY(!m_selector->form());
        QVERIFY(m_selector->search());
    }

    void aCustomerCreatedOnlineIsStoredAndChosenAtOnce()
    {
        open(true);
        CustomerFormController *form = typeNewCustomer(u"0507777777"_s);
        QVERIFY(form->canSave());
        // The task covers the whole save; when it ends the form must already be closed.
        waitForTask(form->onSave());
        QVERIFY(!m_selector->form());
        // The list is kept in a variable because the next line refers to an element inside it; a
        // reference into a temporary list would dangle.
        const QList<FakeCustomerDesk::Customer> created = m_desk->customers();
        const FakeCustomerDesk::Customer &server = created.constLast();
        QCOMPARE(server.id, u"CUST-NEW-0001"_s);
        // 0507777777 was typed with the region SA and reaches the server as a full number. The
        // first row becomes the primary phone and the second goes into the list of others.
        QCOMPARE(server.phone, u"+966507777777"_s);
        QCOMPARE(server.phones, QStringList{u"+201001234567"_s});
        QCOMPARE(server.emails, QStringList{u"noura@example.com"_s});
        QCOMPARE(server.vat, u"311111111111113"_s);
        // Only the filled id is sent; the fields left blank must not arrive as empty ids.
        QCOMPARE(server.buyerIds, (QList<ZatcaBuyerIdsIn>{{u"CRN"_s, u"CR-900"_s}}));
        // Neither the group nor the territory was typed, so both have to come from the form's
        // defaults.
        QCOMPARE(server.created->group, std::optional(u"Individual"_s));
        QCOMPARE(server.created->territory, std::optional(u"Riyadh"_s));
        QTRY_COMPARE(saleCustomer()->id, u"CUST-NEW-0001"_s);
        const auto local = stored(u"CUST-NEW-0001"_s);
        // The store may have no such customer, so this stops the test before the optional is
        // dereferenced.
        QVERIFY(local);
        QCOMPARE(local->title, u"Noura Salem"_s);
        QCOMPARE(local->phone, std::optional(u"+966507777777"_s));
        // The server received just the code and the value; the stored copy must carry the type's
        // name as well.
        QCOMPARE(local->zatcaConfig->buyerIds.constFirst().typeName, u"Commercial Registration Number"_s);
        // Found by the search at once.
        CustomerSearchController *search = openSearch();
        search->selector()->setSearchText(u"Noura"_s);
        QTRY_COMPARE(search->selector()->list()->count(), 1);
        QCOMPARE(rowItem(*search, 0).id(), u"CUST-NEW-0001"_s);
    }

    void creatingOfflineIsRefusedAndKeepsWhatWasTyped()
    {
        open(false);
        CustomerFormController *form = typeNewCustomer(u"0507777777"_s);
        // Attached after the typing, so it counts only what the save reports.
        QSignalSpy toasts(m_selector.get(), &CustomerSelectorController::toastRequested);
        waitForTask(form->onSave());
        const QString refusal = m_environment.localizations().translate(u"customer_editing_online_only"_s);
        // The refusal is shown once as an error, and the selector asks for one toast besides.
        QCOMPARE(m_customerDialogs.errors, QStringList{refusal});
        QCOMPARE(toasts.count(), 1);
        // Compares the pointers: the same form has to stay open, not a new one filled with copies.
        QCOMPARE(m_selector->form(), form);
        QCOMPARE(form->name(), u"Noura Salem"_s);
        QCOMPARE(form->phones()->rowCount(), 2);
        QVERIFY(requestsTo(u"create_customer"_s).isEmpty());
    }

    void aPhoneAlreadyStoredIsRefusedBeforeTheServerCreatesAnything()
    {
        open(true);
        // Read as a Saudi number this is +966500000003, in the series of the demo customers'
        // phones, of which +966500000001 belongs to customer 1. A different spelling of a stored
        // number must still be recognised.
        CustomerFormController *form = typeNewCustomer(u"0500000003"_s);
        QSignalSpy toasts(m_selector.get(), &CustomerSelectorController::toastRequested);
        waitForTask(form->onSave());
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.at(0).at(0).toString(), m_environment.localizations().translate(u"customer_already_exist"_s));
        // The phone is checked before the request, so nothing has to be undone on the server.
        QVERIFY(requestsTo(u"create_customer"_s).isEmpty());
        QCOMPARE(m_selector->form(), form);
    }

    void anEditReachesTheServerAndTheStoreAndKeepsHiddenIds()
    {
        open(true);
        // Opens the sale's own customer, CUST-00000, which already has the CRN CR-0.
        m_selector->showDetails();
        CustomerFormController *form = m_selector->form();
        // Field 1 is the TIN, empty so far for this customer.
        form->zatcaIds()->setText(1, u"3100"_s);
        // A refusal keeps the form with what was typed.
        m_site.script("POST", posEndpointPath(u"update_customer"_s),
                      {FakeResponse::applicationError(417, u"ValidationError"_s, u"TIN refused"_s)});
        // This save uses up the scripted refusal; the second one is answered by the fake desk and
        // succeeds with the same typed text.
        waitForTask(form->onSave());
        QCOMPARE(m_selector->form(), form);
        QCOMPARE(m_customerDialogs.toasts, QStringList{u"TIN refused"_s});
        waitForTask(form->onSave());
        QVERIFY(!m_selector->form());
        const auto server = m_desk->customer(u"CUST-00000"_s);
        // The update has to contain the CRN nobody touched along with the new TIN, or the edit
        // would drop it on the server.
        QCOMPARE(server->buyerIds, (QList<ZatcaBuyerIdsIn>{{u"CRN"_s, u"CR-0"_s}, {u"TIN"_s, u"3100"_s}}));
        QCOMPARE(server->vat, u"300000000000003"_s);
        const auto local = stored(u"CUST-00000"_s);
        QCOMPARE(local->zatcaConfig->buyerIds.size(), 2);
        QCOMPARE(local->zatcaConfig->buyerIds.at(1).value, u"3100"_s);
        // The sale holds its own copy of the customer, which must follow the edit just as the
        // store does.
        QCOMPARE(saleCustomer()->zatcaConfig->buyerIds.size(), 2);
    }

    void rowsOfAStoredCustomerGoToTheServerOneByOne()
    {
        open(true);
        m_selector->showDetails();
        CustomerFormController *form = m_selector->form();
        form->addPhone();
        // The customer already has two phones at 0 and 1, so the added row is 2.
        form->editPhone(2, u"0509999999"_s, u"SA"_s);
        // Each row is sent and awaited on its own, without saving the whole form.
        waitForTask(form->onSendPhone(2));
        form->addEmail();
        form->editEmail(2, u"new@example.com"_s);
        waitForTask(form->onSendEmail(2));
        // This only marks the row and asks for confirmation; the removal itself happens in
        // onProceedRemoval().
        form->removeEmail(1);
        waitForTask(form->onProceedRemoval());
        // An index of -1 opens an empty form for a new address; an index from 0 up would open a
        // stored one.
        form->openAddress(-1);
        CustomerAddressFormController *address = form->addressForm();
        using F = CustomerAddressFormController;
        for (const auto &[field, text] : std::initializer_list<std::pair<int, QString>>{
                 {F::Title, u"Office"_s}, {F::Street, u"Olaya"_s}, {F::CountryField, u"Saudi Arabia"_s},
                 {F::City, u"Riyadh"_s}, {F::Building, u"4321"_s}, {F::PostalCode, u"11564"_s}, {F::Area, u"Olaya"_s}}) {
            address->setText(field, text);
        }
        waitForTask(address->onSave());
        // A save that was accepted closes the address form, so the address pointer must not be
        // used after this.
        QVERIFY(!form->addressForm());
        const auto server = m_desk->customer(u"CUST-00000"_s);
        // This list leaves out the primary phone: it holds the one other phone from before and the
        // new one.
        QCOMPARE(server->phones, (QStringList{u"+966550000000"_s, u"+966509999999"_s}));
        // The e-mail at row 1 is gone and the new one has moved up behind the primary.
        QCOMPARE(server->emails, (QStringList{u"customer0@example.com"_s, u"new@example.com"_s}));
        QCOMPARE(server->addresses.size(), 2);
        QCOMPARE(server->addresses.constLast().addressTitle, std::optional(u"Office"_s));
        QCOMPARE(server->addresses.constLast().country, u"Saudi Arabia"_s);
        // The store follows what the server accepted.
        const auto storedEmails = [this] {
            QStringList emails;
            const auto customer = stored(u"CUST-00000"_s);
            for (const POSCustomerEmail &email : *customer->emails) {
                emails << email.email;
            }
            return emails;
        };
        // The stored list does not repeat the primary e-mail, so it has one entry where the
        // server's list has two.
        QTRY_COMPARE(storedEmails(), QStringList{u"new@example.com"_s});
        const auto local = stored(u"CUST-00000"_s);
        QCOMPARE(local->mobileNumbers->constLast().phone, u"+966509999999"_s);
        QCOMPARE(local->addresses->size(), 2);
        // Offline nothing changes and the cashier is told.
        open(false);
        m_selector->showDetails();
        // The screen was opened again offline, so the form has to be fetched again; the earlier
        // pointer belongs to the previous screen.
        form = m_selector->form();
        form->removePhone(1);
        waitForTask(form->onProceedRemoval());
        // The confirmation stays open after the refusal, so the cashier can try again or cancel.
        QVERIFY(form->removalPending());
        QCOMPARE(m_customerDialogs.errors.size(), 1);
        QVERIFY(requestsTo(u"delete_customer_phone"_s).isEmpty());
    }

    void theCardsFollowTheSalesCustomer()
    {
        open(true);
        // In Arabic the buyer id's card is titled in Arabic, not with the server's English type name.
        AppLocalizations &localizations = m_environment.localizations();
        localizations.updateLanguageAndReloadApp(u"ar"_s);
        // A failing comparison returns from the test at once; the guard restores English on that
        // path too, so later tests do not run in Arabic.
        const auto english = qScopeGuard([&localizations] { localizations.updateLanguageAndReloadApp(u"en"_s); });
        CustomerInformationCards cards(*m_sales);
        QAbstractItemModelTester tester(&cards);
        // Waits for the amount first, as the checks after it look only once.
        QTRY_COMPARE(role(&cards, 5, "value"), u"1000.00"_s);
        // Seven cards are always expected here and one more for each buyer id; this customer has
        // one id, which makes 8.
        QCOMPARE(cards.rowCount(), 8);
        QCOMPARE(role(&cards, 0, "value"), u"Demo customer 0"_s);
        QCOMPARE(role(&cards, 1, "value"), u"CUST-00000"_s);
        QCOMPARE(role(&cards, 2, "value"), u"Individual"_s);
        QCOMPARE(role(&cards, 3, "value"), u"+966500000000"_s);
        QCOMPARE(role(&cards, 4, "title"), m_environment.localizations().translate(u"available_credit"_s));
        QCOMPARE(role(&cards, 6, "value"), u"300000000000003"_s);
        QCOMPARE(role(&cards, 7, "title"), u"رقم السجل التجاري"_s);
        QCOMPARE(role(&cards, 7, "value"), u"CR-0"_s);
        QCOMPARE(role(&cards, 4, "currencyId"), u"SAR"_s);
        waitForTask(m_selector->applyChoice(std::nullopt));
        // The cards stay without a customer and lose only their values; the buyer id's card goes,
        // which leaves 7.
        QTRY_COMPARE(role(&cards, 0, "value"), QString());
        QCOMPARE(cards.rowCount(), 7);
    }

    void cardWidths()
    {
        // 208 is 16 % of 1300, while the next two results are a quarter of the width: 300 of 1200
        // and 325 of 1300. The narrow share therefore needs both the flag and a width above 1200.
        QCOMPARE(CustomerInformationCards::cardWidth(1300, true), 208.0);
        QCOMPARE(CustomerInformationCards::cardWidth(1200, true), 300.0);
        QCOMPARE(CustomerInformationCards::cardWidth(1300, false), 325.0);
    }
};

// Supplies main(); the moc include after it brings in the meta-object code of the class defined
// above.
QTEST_MAIN(TestCustomerSelection)
#include "tst_customer_selection.moc"
