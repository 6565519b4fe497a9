// The customer form and its address form over recorded editing operations: what a new customer is made
// of, which rows go to the server and when, and that a refusal or failure loses nothing typed.
#include "pos_v3/components/customers/customer_form_controller.h"

#include "app/core/app_localizations.h"
#include "test_environment.h"
#include "wait_for_task.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace
{
/// The editing operations of a stored customer, recorded; each answers what the test set.
struct RecordedServices {
    // One entry per call in the order the form made them: the operation, then the values that
    // identify its target. Tests compare the whole list, so an extra, missing or reordered call
    // fails them.
    QStringList calls;
    // Answer of the operations that return bool. It is read when a call runs, so a test can flip
    // it between two attempts on the same form. The createAddress operation ignores it and answers
    // newAddressId.
    bool succeed = true;
    // What createAddress answers: the id of the stored address, or nullopt for a creation that
    // failed.
    std::optional<QString> newAddressId = u"ADDR-9"_s;
    // The whole customer of the latest updateCustomer call. It is recorded before the answer is
    // given, so a failed call fills it too.
    std::optional<POSCustomer> updated;
    // The latest address sent, whether by createAddress or by updateAddress.
    std::optional<CustomerAddress> sentAddress;

    // The lambdas capture this, so the struct must stay in place and outlive any form that holds
    // the result. Tests declare it before the form, which makes the form go first at the end of
    // the scope.
    CustomerServices services()
    {
        // The order of the lambdas is what binds them to the members of CustomerServices. The
        // three delete operations have the same signature, so swapping two of them would still
        // compile and only show up as wrong entries in calls.
        return {
            [this](CustomerAddress address) -> QCoro::Task<std::optional<QString>> {
                // The title names the address here, because its id is what this call hands back.
                calls << u"createAddress "_s + address.addressTitle;
                sentAddress = address;
                const std::optional<QString> id = newAddressId;
                co_return id;
            },
            [this](POSCustomer customer, QString phone) -> QCoro::Task<bool> {
                // The phone is recorded as the form passes it, which the tests expect to be the
                // international form, such as +966551234567 for a typed 0551234567.
                calls << u"createPhone "_s + customer.id + u' ' + phone;
                co_return succeed;
            },
            [this](CustomerEmail email) -> QCoro::Task<bool> {
                calls << u"createEmail "_s + email.customerId + u' ' + email.email;
                co_return succeed;
            },
            [this](QString customerId, QString phone) -> QCoro::Task<bool> {
                calls << u"deletePhone "_s + customerId + u' ' + phone;
                co_return succeed;
            },
            [this](QString customerId, QString email) -> QCoro::Task<bool> {
                calls << u"deleteEmail "_s + customerId + u' ' + email;
                co_return succeed;
            },
            [this](QString customerId, QString addressId) -> QCoro::Task<bool> {
                calls << u"deleteAddress "_s + customerId + u' ' + addressId;
                co_return succeed;
            },
            [this](CustomerAddress address) -> QCoro::Task<bool> {
                // An address without an id is recorded with an empty one, so the mistake shows as
                // a mismatch in calls and not as an exception.
                calls << u"updateAddress "_s + address.addressId.value_or(QString());
                sentAddress = address;
                co_return succeed;
            },
            [this](POSCustomer customer) -> QCoro::Task<bool> {
                calls << u"updateCustomer "_s + customer.id;
                updated = customer;
                co_return succeed;
            },
        };
    }
};

// Shared by the country list and the stored address, so a test can compare the country the form
// sends with this one value. Its code is lower case while defaultCountryCode in lists() is "SA".
const Country SaudiArabia{u"Saudi Arabia"_s, u"Saudi Arabia"_s, u"sa"_s};

// An address of type Shipping. A new address starts as Billing, so a form that overwrote the type
// of an edited address would be noticed.
CustomerAddress storedAddress()
{
    return {u"ADDR-1"_s, u"CUST-1"_s, SaudiArabia, u"Riyadh"_s, u"Al Olaya"_s, u"Shipping"_s, u"Home"_s,
            u"King Fahd Road"_s, std::nullopt, u"1234"_s, u"12345"_s};
}

// A customer whose details overlap on purpose: the primary phone is repeated in the list of
// numbers, the primary e-mail is not repeated in the list of e-mails, and one buyer id has a type
// the form has no row for. vatNumber stays unset, so a test can enter one.
POSCustomer storedCustomer()
{
    POSCustomer customer;
    customer.id = u"CUST-1"_s;
    customer.title = u"Amal Saleh"_s;
    customer.customerGroup = TitledItem{u"Individual"_s, u"Individual"_s};
    customer.customerType = TitledItem{u"Individual"_s, u"Individual"_s};
    customer.territory = TitledItem{u"Riyadh"_s, u"Riyadh"_s};
    customer.phone = u"+966501234567"_s;
    // Two numbers, the first equal to the primary phone: together they must give two rows, not
    // three.
    customer.mobileNumbers = QList<POSCustomerPhone>{{u"+966501234567"_s}, {u"+966551234567"_s}};
    customer.email = u"amal@example.com"_s;
    // Neither of these equals the primary e-mail, so the form shows three rows: amal at row 0, a2
    // at row 1 and a3 at row 2.
    customer.emails = QList<POSCustomerEmail>{{u"CUST-1"_s, u"a2@example.com"_s}, {u"CUST-1"_s, u"a3@example.com"_s}};
    customer.nationalId = u"1012345678"_s;
    customer.addresses = QList<CustomerAddress>{storedAddress()};
    // CRN has a row in the form, while XYZ has none and must still survive an update.
    customer.zatcaConfig = CustomerZatcaConfig{u"CUST-1"_s, u"ADDR-1"_s, std::nullopt,
                                               {{u"CUST-1"_s, u"CRN"_s, u"Commercial Registration Number"_s, u"CR-1"_s},
                                                {u"CUST-1"_s, u"XYZ"_s, u"Other ID"_s, u"kept"_s}}};
    return customer;
}

// The settings both kinds of form start from. A new customer is expected to start with the first
// group, type and territory, so the order of these lists matters. The save callback, the customer
// and its services are left for newForm() and storedForm() to fill in.
CustomerFormSettings lists()
{
    CustomerFormSettings settings;
    settings.customerGroups = {{u"Individual"_s, u"Individual"_s}, {u"Corporate"_s, u"Corporate"_s}};
    settings.customerTypes = {{u"Individual"_s, u"Individual"_s}, {u"Company"_s, u"Company"_s}};
    settings.territories = {{u"Riyadh"_s, u"Riyadh"_s}, {u"Jeddah"_s, u"Jeddah"_s}};
    settings.countries = {SaudiArabia, {u"Egypt"_s, u"Egypt"_s, u"eg"_s}};
    // The first phone row of a new customer takes its region from this, and with it the dial code
    // +966.
    settings.defaultCountryCode = u"SA"_s;
    // With this on, the address form requires an area or district; the "no area with ZATCA" case
    // depends on it.
    settings.isZatcaEnabled = true;
    return settings;
}

// Reads a model as a view would, by role name. An unknown name makes key() return 0, which is
// Qt::DisplayRole, so a misspelled name reads another role and raises no error. For the address
// form the row is the field's enum value.
QVariant role(const QAbstractItemModel *model, int row, const QByteArray &name)
{
    return model->data(model->index(row, 0), model->roleNames().key(name));
}

/// Fills every field of the address form from a table of texts.
void fillAddress(CustomerAddressFormController &form, const QMap<int, QString> &texts)
{
    // QMap iterates in ascending key order, so the fields are typed in the order of their enum
    // values, not in the order the table lists them. Fields absent from the table are left as they
    // are.
    for (auto entry = texts.cbegin(); entry != texts.cend(); ++entry) {
        form.setText(entry.key(), entry.value());
    }
}

using F = CustomerAddressFormController;
// Passes every check of the address form: four digits for the building, five for the postal code
// and a country from lists(). AddressType and SecondLine are left out, so a sent address shows
// what the form itself puts there.
const QMap<int, QString> CompleteAddress{{F::Title, u"Office"_s},         {F::Street, u"Olaya Street"_s},
                                         {F::CountryField, u"Saudi Arabia"_s}, {F::City, u"Riyadh"_s},
                                         {F::Building, u"4321"_s},        {F::PostalCode, u"11564"_s},
                                         {F::Area, u"Al Olaya"_s}};
} // namespace

// Qt Test runs each private slot as a test and takes the rows of a data-driven one from the slot
// of the same name ending in _data. The environment is one member shared by all of them, while
// each test builds its own recorder and form, so no recorded call carries over.
class TestCustomerForm : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;

    // Records what a form for a new customer hands to its save callback. Both lists grow together,
    // one entry per attempt, refused attempts included.
    struct Creation {
        QList<POSCustomer> customers;
        QList<QList<ZatcaBuyerIdsIn>> buyerIds;
        // What the callback answers: nullopt means the customer was created, a text is the reason
        // for a refusal.
        std::optional<QString> answer;
    };

    // Builds a form with no customer in its settings, which makes it a creating one. The callback
    // holds a reference to creation, so that must outlive the form. Tests that need other lists
    // pass their own settings.
    std::unique_ptr<CustomerFormController> newForm(Creation &creation, CustomerFormSettings settings = lists())
    {
        // The parameters are taken by value because this is a coroutine: its frame then owns
        // copies and does not depend on the caller's arguments.
        settings.saveCallback = [&creation](POSCustomer customer, QList<ZatcaBuyerIdsIn> ids) -> QCoro::Task<std::optional<QString>> {
            creation.customers.append(customer);
            creation.buyerIds.append(ids);
            const std::optional<QString> answer = creation.answer;
            co_return answer;
        };
        return std::make_unique<CustomerFormController>(std::move(settings));
    }

    // Builds a form for an existing customer. Each change goes through services, which the form's
    // callbacks refer to and which must therefore outlive it. No save callback is set, since that
    // one serves creation.
    std::unique_ptr<CustomerFormController> storedForm(RecordedServices &services, POSCustomer customer = storedCustomer())
    {
        CustomerFormSettings settings = lists();
        settings.customer = std::move(customer);
        settings.customerServices = services.services();
        return std::make_unique<CustomerFormController>(std::move(settings));
    }

private Q_SLOTS:
    void aNewCustomerStartsWithOnePhoneRowOfTheProfilesCountry()
    {
        Creation creation;
        auto form = newForm(creation);
        // From here on the tester follows the model's signals and fails the running test when they
        // contradict the model's contents.
        QAbstractItemModelTester phoneTester(form->phones());
        QVERIFY(form->creating());
        QCOMPARE(form->customerGroup()->title(), u"Individual"_s);
        QCOMPARE(form->customerType()->title(), u"Individual"_s);
        QCOMPARE(form->territory()->title(), u"Riyadh"_s);
        QCOMPARE(form->phones()->rowCount(), 1);
        QCOMPARE(role(form->phones(), 0, "regionCode").toString(), u"SA"_s);
        QCOMPARE(role(form->phones(), 0, "dialCode").toString(), u"+966"_s);
        // Rows of a new customer are neither pending nor sendable one by one: there is no stored
        // customer to attach them to, so they travel with the save.
        QCOMPARE(role(form->phones(), 0, "pending").toBool(), false);
        // The first phone row cannot be removed, neither here nor on a stored customer.
        QCOMPARE(role(form->phones(), 0, "canRemove").toBool(), false);
        QCOMPARE(role(form->phones(), 0, "canSend").toBool(), false);
        QCOMPARE(form->emails()->rowCount(), 0);
        // Addresses are only added to a stored customer; the same check on a stored form expects
        // the opposite.
        QVERIFY(!form->addresses()->canAdd());
        QVERIFY(form->creating());
        QVERIFY(form->vatEditable());
        // One row per buyer id type the form knows, filled or not. Other tests rely on the
        // positions: row 0 is CRN, row 1 is TIN and row 6 is NAT.
        QCOMPARE(form->zatcaIds()->rowCount(), 11);
        // Not checked before the cashier types or saves.
        QVERIFY(form->canSave());
    }

    void withoutChoicesNothingIsSelectedAndSaveDoesNothing()
    {
        Creation creation;
        CustomerFormSettings settings = lists();
        // With no territory to preselect, the form can't be saved however complete the rest is.
        settings.territories.clear();
        auto form = newForm(creation, settings);
        QVERIFY(!form->territory()->hasSelection());
        QVERIFY(!form->canSave());
        form->setName(u"Amal"_s);
        form->editPhone(0, u"0501234567"_s, u"SA"_s);
        // Called although canSave() is false: onSave() has to refuse by itself and not rely on a
        // disabled button.
        waitForTask(form->onSave());
        QVERIFY(creation.customers.isEmpty());
    }

    void aChoiceComesFromTheSelector()
    {
        Creation creation;
        auto form = newForm(creation);
        QSignalSpy changed(form->customerGroup(), &TitledChoice::selectionChanged);
        GenericSelectorModel *selector = form->customerGroup()->openSelector(true);
        QVERIFY(selector);
        // The selected group is listed first.
        QCOMPARE(role(selector, 0, "title").toString(), u"Individual"_s);
        QVERIFY(role(selector, 0, "selected").toBool());
        // Rows are positions in the selector as shown. With Individual selected and listed first,
        // row 1 is Corporate.
        selector->choose(1);
        QCOMPARE(form->customerGroup()->title(), u"Corporate"_s);
        QCOMPARE(changed.count(), 1);
        // A stored customer's group is not chosen again.
        RecordedServices services;
        // A null selector is how the form declines to offer a choice.
        QVERIFY(!storedForm(services)->customerGroup()->openSelector(true));
    }

    void phoneRowsReadTheNumberInTheirOwnCountry()
    {
        Creation creation;
        auto form = newForm(creation);
        form->editPhone(0, u"01001234567"_s, u"SA"_s);
        QCOMPARE(role(form->phones(), 0, "error").toString(), m_environment.localizations().translate(u"invalid_phone"_s));
        QVERIFY(!form->canSave());
        // The cashier picks Egypt in the row's country chooser: the same digits are a valid number there.
        form->editPhone(0, u"01001234567"_s, u"EG"_s);
        QCOMPARE(role(form->phones(), 0, "error").toString(), QString());
        // The national zero is dropped and Egypt's code put in front: 01001234567 becomes
        // +201001234567.
        QCOMPARE(form->phones()->rows().at(0).number, std::optional(u"+201001234567"_s));
        QVERIFY(form->canSave());
    }

    // Follows untidy input through a save. Of the three phones the first becomes the primary, the
    // second goes to mobileNumbers and the third is dropped as a repeat. Of the three e-mail rows
    // the first is trimmed and becomes the primary, the empty one is skipped and the last goes to
    // emails. Blank notes become nullopt, while the name keeps its spaces.
    void savingANewCustomerHandsOverEverythingTyped()
    {
        Creation creation;
        auto form = newForm(creation);
        QSignalSpy closed(form.get(), &CustomerFormController::closeRequested);
        form->customerType()->openSelector(false)->choose(1);
        form->setName(u"  Amal  "_s);
        form->editPhone(0, u"0501234567"_s, u"SA"_s);
        form->addPhone();
        form->editPhone(1, u"0551234567"_s, u"SA"_s);
        form->addPhone();
        form->editPhone(2, u"0501234567"_s, u"SA"_s); // the first number again
        form->addEmail();
        form->editEmail(0, u" amal@example.com "_s);
        // This row stays empty on purpose: it must neither block the save nor appear in the
        // result.
        form->addEmail();
        form->addEmail();
        form->editEmail(2, u"a2@example.com"_s);
        form->setNationalId(u"1012345678"_s);
        form->setNotes(u"   "_s);
        form->setVatNumber(u"300000000000003"_s);
        form->zatcaIds()->setText(0, u" CR-7 "_s);
        form->zatcaIds()->setText(6, u"1012345678"_s);
        waitForTask(form->onSave());
        QCOMPARE(creation.customers.size(), 1);
        const POSCustomer &customer = creation.customers.constFirst();
        // The form makes the id itself. fromString() gives a null UUID for text that isn't one, so
        // this checks the format as well as the presence.
        QVERIFY(!QUuid::fromString(customer.id).isNull());
        QCOMPARE(customer.title, u"  Amal  "_s);
        QCOMPARE(customer.customerGroup->id, u"Individual"_s);
        QCOMPARE(customer.customerType->id, u"Company"_s);
        QCOMPARE(customer.territory->id, u"Riyadh"_s);
        QCOMPARE(customer.phone, std::optional(u"+966501234567"_s));
        QCOMPARE(customer.mobileNumbers, std::optional(QList<POSCustomerPhone>{{u"+966551234567"_s}}));
        QCOMPARE(customer.email, std::optional(u"amal@example.com"_s));
        // The further e-mails carry the id the form has just made, so they belong to the customer
        // they are sent with.
        QCOMPARE(customer.emails, std::optional(QList<POSCustomerEmail>{{customer.id, u"a2@example.com"_s}}));
        QCOMPARE(customer.nationalId, std::optional(u"1012345678"_s));
        QCOMPARE(customer.notes, std::nullopt);
        QCOMPARE(customer.vatNumber, std::optional(u"300000000000003"_s));
        QCOMPARE(customer.creditLimit, 0.0);
        // Only the rows with text are handed over, trimmed and in row order: row 0 as CRN and row
        // 6 as NAT.
        QCOMPARE(creation.buyerIds.constFirst(),
                 (QList<ZatcaBuyerIdsIn>{{u"CRN"_s, u"CR-7"_s}, {u"NAT"_s, u"1012345678"_s}}));
        QCOMPARE(closed.count(), 1);
        QVERIFY(!form->saving());
    }

    void aRefusedCreationKeepsTheFormAndItsInput()
    {
        Creation creation;
        creation.answer = u"Customers can be created and edited only while online."_s;
        auto form = newForm(creation);
        QSignalSpy closed(form.get(), &CustomerFormController::closeRequested);
        QSignalSpy toasts(form.get(), &CustomerFormController::toastRequested);
        form->setName(u"Amal"_s);
        form->editPhone(0, u"0501234567"_s, u"SA"_s);
        waitForTask(form->onSave());
        QCOMPARE(toasts.count(), 1);
        // The refusal text reaches the cashier unchanged.
        QCOMPARE(toasts.at(0).at(0).toString(), *creation.answer);
        QCOMPARE(closed.count(), 0);
        QCOMPARE(form->name(), u"Amal"_s);
        QCOMPARE(form->phones()->rows().at(0).text, u"0501234567"_s);
        QVERIFY(!form->saving());
        // Once the till is back online the same input goes again.
        creation.answer.reset();
        waitForTask(form->onSave());
        // The refused attempt was recorded too, so the second one makes two.
        QCOMPARE(creation.customers.size(), 2);
        QCOMPARE(creation.customers.at(1).phone, creation.customers.at(0).phone);
        QCOMPARE(closed.count(), 1);
    }

    // Each row spoils one field and leaves the others valid or empty. E-mail and VAT number are
    // optional, so an empty text there is no error.
    void saveStopsAtTheFirstInvalidField_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("vat");
        QTest::newRow("no name") << QString() << u"0501234567"_s << QString() << QString();
        // A fresh form reports canSave() as true even with its phone row empty, so only the check
        // made by onSave() can find this one.
        QTest::newRow("the empty phone row") << u"Amal"_s << QString() << QString() << QString();
        QTest::newRow("an invalid e-mail") << u"Amal"_s << u"0501234567"_s << u"amal@"_s << QString();
        QTest::newRow("an invalid VAT number") << u"Amal"_s << u"0501234567"_s << QString() << u"12345"_s;
    }
    void saveStopsAtTheFirstInvalidField()
    {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, email);
        QFETCH(QString, vat);
        Creation creation;
        auto form = newForm(creation);
        // An empty column means the field is never touched. A message on it can then only come
        // from the save and not from typing.
        if (!name.isEmpty()) {
            form->setName(name);
        }
        if (!phone.isEmpty()) {
            form->editPhone(0, phone, u"SA"_s);
        }
        if (!email.isEmpty()) {
            form->addEmail();
            form->editEmail(0, email);
        }
        if (!vat.isEmpty()) {
            form->setVatNumber(vat);
        }
        waitForTask(form->onSave());
        QVERIFY(creation.customers.isEmpty());
        QVERIFY(!form->canSave());
        // Accepts a message on any of the four fields: the test asks that the cashier sees a
        // reason, not which one.
        const bool shown = !form->nameError().isEmpty() || form->phones()->hasErrors() || form->emails()->hasErrors()
                        || !form->vatError().isEmpty();
        QVERIFY(shown);
    }

    // Errors belong to rows. If correcting row 1 cleared the error state of the whole list,
    // canSave() would turn true while row 0 still holds "wrong".
    void correctingOneOfTwoEmailsKeepsTheOtherMessage()
    {
        Creation creation;
        auto form = newForm(creation);
        form->addEmail();
        form->addEmail();
        form->editEmail(0, u"wrong"_s);
        form->editEmail(1, u"wrong"_s);
        form->editEmail(1, u"right@example.com"_s);
        QVERIFY(!role(form->emails(), 0, "error").toString().isEmpty());
        QVERIFY(!form->canSave());
    }

    void aStoredCustomerShowsItsRowsAndLocksWhatSaveDoesNotSend()
    {
        RecordedServices services;
        auto form = storedForm(services);
        QAbstractItemModelTester emailTester(form->emails());
        QVERIFY(!form->creating());
        QCOMPARE(form->name(), u"Amal Saleh"_s);
        QVERIFY(!form->creating());
        // On a stored customer these three setters must change nothing, because an update does not
        // send the fields and an accepted edit would be lost without notice.
        form->setName(u"Other"_s);
        form->setNationalId(u"999"_s);
        form->setNotes(u"note"_s);
        QCOMPARE(form->name(), u"Amal Saleh"_s);
        QCOMPARE(form->nationalId(), u"1012345678"_s);
        QCOMPARE(form->notes(), QString());
        // The primary phone repeated among the others is one row.
        QCOMPARE(form->phones()->rowCount(), 2);
        // A stored number is shown without its dial code: +966551234567 becomes 551234567, since
        // the row shows the code separately.
        QCOMPARE(role(form->phones(), 1, "text").toString(), u"551234567"_s);
        // The primary e-mail and the two others. Row 0 is the primary one and can't be removed.
        QCOMPARE(form->emails()->rowCount(), 3);
        QCOMPARE(role(form->emails(), 0, "canRemove").toBool(), false);
        QCOMPARE(role(form->emails(), 1, "canRemove").toBool(), true);
        QCOMPARE(form->addresses()->rowCount(), 1);
        QVERIFY(form->addresses()->canAdd());
        QVERIFY(form->vatEditable());
        QCOMPARE(role(form->zatcaIds(), 0, "text").toString(), u"CR-1"_s);
        // A buyer id that is already stored is locked, and setText() on its row is ignored. Empty
        // rows stay open, as the tests that fill row 1 show.
        QCOMPARE(role(form->zatcaIds(), 0, "editable").toBool(), false);
        form->zatcaIds()->setText(0, u"changed"_s);
        QCOMPARE(form->zatcaIds()->texts().at(0), u"CR-1"_s);
        QVERIFY(form->phones()->canAdd());
        QVERIFY(form->emails()->canAdd());
    }

    // With nothing changed there is nothing to send, so saving only closes the form.
    void savingAnUntouchedCustomerClosesWithoutACall()
    {
        RecordedServices services;
        auto form = storedForm(services);
        QSignalSpy closed(form.get(), &CustomerFormController::closeRequested);
        waitForTask(form->onSave());
        QVERIFY(services.calls.isEmpty());
        QCOMPARE(closed.count(), 1);
    }

    // The VAT number and the buyer ids travel in a single updateCustomer call with the complete
    // list of ids. The stored CRN and XYZ must therefore be sent along with the new TIN, or the
    // update would omit them.
    void anEditSendsTheVatAndEveryBuyerId()
    {
        RecordedServices services;
        auto form = storedForm(services);
        QSignalSpy closed(form.get(), &CustomerFormController::closeRequested);
        form->setVatNumber(u"310000000000003"_s);
        form->zatcaIds()->setText(1, u"3100"_s);
        waitForTask(form->onSave());
        QCOMPARE(services.calls, QStringList{u"updateCustomer CUST-1"_s});
        // The number has to appear in two places, on the customer and in its ZATCA settings, and
        // both must agree.
        QCOMPARE(services.updated->vatNumber, std::optional(u"310000000000003"_s));
        QCOMPARE(services.updated->zatcaConfig->vat, std::optional(u"310000000000003"_s));
        QStringList ids;
        for (const auto &id : services.updated->zatcaConfig->buyerIds) {
            ids << id.typeCode + u'=' + id.value;
        }
        // The id of an unknown type was not shown, and stays.
        QCOMPARE(ids, (QStringList{u"CRN=CR-1"_s, u"TIN=3100"_s, u"XYZ=kept"_s}));
        QCOMPARE(closed.count(), 1);
    }

    void aFailedEditKeepsTheFormAndSendsAgain()
    {
        RecordedServices services;
        services.succeed = false;
        auto form = storedForm(services);
        QSignalSpy closed(form.get(), &CustomerFormController::closeRequested);
        form->zatcaIds()->setText(1, u"3100"_s);
        waitForTask(form->onSave());
        QCOMPARE(closed.count(), 0);
        QCOMPARE(form->zatcaIds()->texts().at(1), u"3100"_s);
        // Still the two stored ids, without the typed TIN: the form's customer changes only once
        // the server has accepted the update, so the retry still sees a difference to send.
        QCOMPARE(form->customer()->zatcaConfig->buyerIds.size(), 2);
        services.succeed = true;
        waitForTask(form->onSave());
        QCOMPARE(services.calls, (QStringList{u"updateCustomer CUST-1"_s, u"updateCustomer CUST-1"_s}));
        QCOMPARE(closed.count(), 1);
    }

    // Takes one added phone through its states: empty and refused locally, valid but failed on the
    // server, then stored. A failed send must leave the row pending so that it can be sent again.
    void aStoredCustomersPhoneRowsGoOneByOne()
    {
        RecordedServices services;
        POSCustomer customer = storedCustomer();
        // Leaves only the primary phone, so the added row is row 1.
        customer.mobileNumbers->clear();
        auto form = storedForm(services, customer);
        QAbstractItemModelTester tester(form->phones());
        QSignalSpy toasts(form.get(), &CustomerFormController::toastRequested);
        form->addPhone();
        // While one row waits to be sent no other can be added; canAdd() turns true again once the
        // row is stored.
        QVERIFY(!form->phones()->canAdd());
        // An empty row can already be sent. The check happens in onSendPhone(), which answers with
        // a toast and makes no call.
        QCOMPARE(role(form->phones(), 1, "canSend").toBool(), true);
        waitForTask(form->onSendPhone(1));
        QCOMPARE(toasts.count(), 1);
        QVERIFY(services.calls.isEmpty());
        form->editPhone(1, u"0551234567"_s, u"SA"_s);
        services.succeed = false;
        waitForTask(form->onSendPhone(1));
        QCOMPARE(role(form->phones(), 1, "pending").toBool(), true);
        services.succeed = true;
        waitForTask(form->onSendPhone(1));
        QCOMPARE(services.calls, (QStringList{u"createPhone CUST-1 +966551234567"_s, u"createPhone CUST-1 +966551234567"_s}));
        QCOMPARE(role(form->phones(), 1, "pending").toBool(), false);
        QVERIFY(form->phones()->canAdd());
        QCOMPARE(form->customer()->mobileNumbers, std::optional(QList<POSCustomerPhone>{{u"+966551234567"_s}}));
        // An edited stored number is a new pending number: removing the row asks nothing.
        form->editPhone(1, u"0561234567"_s, u"SA"_s);
        form->removePhone(1);
        QVERIFY(!form->removalPending());
        QCOMPARE(form->phones()->rowCount(), 1);
        // Still the two createPhone calls: neither the edit nor the removal of the row reached the
        // server.
        QCOMPARE(services.calls.size(), 2);
    }

    // Removal takes two steps: removePhone() only raises the question, and onProceedRemoval()
    // makes the call. When the call fails both the question and the row stay, so proceeding again
    // is enough to retry.
    void removingAStoredPhoneAsksAndFailureKeepsTheQuestion()
    {
        RecordedServices services;
        auto form = storedForm(services);
        // Row 0 holds the primary phone, so the request is ignored and no question appears.
        form->removePhone(0);
        QVERIFY(!form->removalPending());
        form->removePhone(1);
        QVERIFY(form->removalPending());
        services.succeed = false;
        waitForTask(form->onProceedRemoval());
        QVERIFY(form->removalPending());
        QCOMPARE(form->phones()->rowCount(), 2);
        services.succeed = true;
        waitForTask(form->onProceedRemoval());
        QVERIFY(!form->removalPending());
        QCOMPARE(form->phones()->rowCount(), 1);
        QCOMPARE(services.calls.constLast(), u"deletePhone CUST-1 +966551234567"_s);
        // Only the deleted number leaves the list. The primary phone was also stored in it and
        // stays there, although the form shows it as a single row.
        QCOMPARE(form->customer()->mobileNumbers, std::optional(QList<POSCustomerPhone>{{u"+966501234567"_s}}));
        // Cancelling asks nothing of the server.
        form->removeEmail(1);
        form->cancelRemoval();
        QVERIFY(!form->removalPending());
        // The failed and the repeated deletePhone; the cancelled e-mail removal added nothing.
        QCOMPARE(services.calls.size(), 2);
    }

    void emailRowsGoOneByOneAndKeepTheirStoredFlags()
    {
        RecordedServices services;
        auto form = storedForm(services);
        QSignalSpy toasts(form.get(), &CustomerFormController::toastRequested);
        form->addEmail();
        QVERIFY(!form->emails()->canAdd());
        // The stored e-mails take rows 0 to 2, so the added one is row 3.
        form->editEmail(3, u"wrong"_s);
        waitForTask(form->onSendEmail(3));
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.at(0).at(0).toString(), m_environment.localizations().translate(u"Invalid E-mail"_s));
        form->editEmail(3, u" a4@example.com "_s);
        waitForTask(form->onSendEmail(3));
        // The spaces around the address are trimmed before sending, and the invalid attempt before
        // it made no call.
        QCOMPARE(services.calls, QStringList{u"createEmail CUST-1 a4@example.com"_s});
        QCOMPARE(role(form->emails(), 3, "stored").toBool(), true);
        // Deleting the middle e-mail leaves the others stored.
        form->removeEmail(1);
        waitForTask(form->onProceedRemoval());
        QCOMPARE(services.calls.constLast(), u"deleteEmail CUST-1 a2@example.com"_s);
        QCOMPARE(form->emails()->rowCount(), 3);
        // The flags must move with their rows. Were they kept by position, removing row 1 could
        // leave a later row marked as unsent.
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(role(form->emails(), row, "stored").toBool(), true);
        }
        // The customer's list leaves out the primary e-mail: a2 is gone and the newly sent a4
        // comes last.
        QStringList stored;
        for (const auto &email : *form->customer()->emails) {
            stored << email.email;
        }
        QCOMPARE(stored, (QStringList{u"a3@example.com"_s, u"a4@example.com"_s}));
    }

    // Each row names the field to spoil, the text to put there and the key of the message expected
    // on that field. A missing city gets the general message, a missing area one of its own.
    void anAddressIsCheckedWholeBeforeItIsSent_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("a building number of three digits") << int(F::Building) << u"123"_s << u"enter_building_number"_s;
        QTest::newRow("a building number with letters") << int(F::Building) << u"12a4"_s << u"enter_building_number"_s;
        QTest::newRow("a postal code of four digits") << int(F::PostalCode) << u"1156"_s << u"enter_postal_code"_s;
        QTest::newRow("no city") << int(F::City) << QString() << u"enter_required_fields"_s;
        QTest::newRow("no area with ZATCA") << int(F::Area) << QString() << u"enter_area_or_district"_s;
    }
    void anAddressIsCheckedWholeBeforeItIsSent()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        RecordedServices services;
        auto form = storedForm(services);
        // An index of -1 opens an empty form for a new address; 0 or more opens the address at
        // that row.
        form->openAddress(-1);
        CustomerAddressFormController *address = form->addressForm();
        QVERIFY(address);
        QAbstractItemModelTester tester(address);
        QSignalSpy toasts(form.get(), &CustomerFormController::toastRequested);
        // The form is filled completely first and then spoiled in one place, so the expected
        // message can only come from that field.
        fillAddress(*address, CompleteAddress);
        address->setText(field, text);
        waitForTask(address->onSave());
        QVERIFY(services.calls.isEmpty());
        QCOMPARE(role(address, field, "error").toString(), m_environment.localizations().translate(message));
        // The toast is the same for every case; the precise reason stands on the field itself.
        QCOMPARE(toasts.at(0).at(0).toString(), m_environment.localizations().translate(u"enter_required_fields"_s));
        // Correcting the field clears its message.
        address->setText(field, CompleteAddress.value(field));
        QCOMPARE(role(address, field, "error").toString(), QString());
    }

    void aNewAddressIsAddedOnceTheServerHasIt()
    {
        RecordedServices services;
        auto form = storedForm(services);
        form->openAddress(-1);
        CustomerAddressFormController *address = form->addressForm();
        QCOMPARE(role(address, F::AddressType, "text").toString(), u"Billing"_s);
        QCOMPARE(role(address, F::SecondLine, "label").toString(), u"Address line 2"_s);
        QCOMPARE(role(address, F::Area, "required").toBool(), true);
        // An empty required field is marked as missing before any save has been tried.
        QCOMPARE(role(address, F::City, "missing").toBool(), true);
        fillAddress(*address, CompleteAddress);
        // Part of a country's name is not enough: the text has to match an entry of the country
        // list, otherwise nothing is sent.
        address->setText(F::CountryField, u"Saudi"_s);
        QSignalSpy toasts(form.get(), &CustomerFormController::toastRequested);
        waitForTask(address->onSave());
        QCOMPARE(toasts.at(0).at(0).toString(), m_environment.localizations().translate(u"country_not_found"_s));
        address->setText(F::CountryField, u"Saudi Arabia"_s);
        services.newAddressId.reset();
        waitForTask(address->onSave());
        // After the failed creation the same form is still open with its input, so the next save
        // needs no retyping.
        QCOMPARE(form->addressForm(), address);
        services.newAddressId = u"ADDR-9"_s;
        waitForTask(address->onSave());
        QCOMPARE(services.calls, (QStringList{u"createAddress Office"_s, u"createAddress Office"_s}));
        // The typed name has been resolved to the full country entry, code included.
        QCOMPARE(services.sentAddress->country, SaudiArabia);
        QCOMPARE(services.sentAddress->addressType, u"Billing"_s);
        // A second line that was never filled in is sent as absent, not as an empty text.
        QCOMPARE(services.sentAddress->addressLine2, std::nullopt);
        QCOMPARE(services.sentAddress->customerId, u"CUST-1"_s);
        QVERIFY(!form->addressForm());
        QCOMPARE(form->addresses()->rowCount(), 2);
        // The id comes from the server's answer, and the address joins the list only when there is
        // one. Later edits and deletions name the address by it.
        QCOMPARE(form->addresses()->addresses().constLast().addressId, std::optional(u"ADDR-9"_s));
        QCOMPARE(form->customer()->addresses->size(), 2);
    }

    void anEditedAddressMovesToTheEndOnlyWhenItChanged()
    {
        RecordedServices services;
        POSCustomer customer = storedCustomer();
        // Differs from the first address only in id and title, so the titles tell which of the two
        // has moved.
        CustomerAddress second = storedAddress();
        second.addressId = u"ADDR-2"_s;
        second.addressTitle = u"Work"_s;
        customer.addresses->append(second);
        auto form = storedForm(services, customer);
        form->openAddress(0);
        CustomerAddressFormController *address = form->addressForm();
        QCOMPARE(role(address, F::Title, "text").toString(), u"Home"_s);
        QCOMPARE(role(address, F::AddressType, "text").toString(), u"Shipping"_s);
        QSignalSpy toasts(form.get(), &CustomerFormController::toastRequested);
        // Saving an unchanged address makes no call, and the form stays open for the edit that
        // follows.
        waitForTask(address->onSave());
        QCOMPARE(toasts.at(0).at(0).toString(), m_environment.localizations().translate(u"no_changes"_s));
        QVERIFY(services.calls.isEmpty());
        address->setText(F::City, u"Jeddah"_s);
        waitForTask(address->onSave());
        QCOMPARE(services.calls, QStringList{u"updateAddress ADDR-1"_s});
        // The address keeps its own type.
        QCOMPARE(services.sentAddress->addressType, u"Shipping"_s);
        // The updated address is taken out of its place and appended, so Work moves up from row 1
        // to row 0 and Home ends up last.
        QCOMPARE(role(form->addresses(), 0, "title").toString(), u"Work"_s);
        QCOMPARE(form->addresses()->addresses().constLast().city, u"Jeddah"_s);
    }

    // Unlike a phone, an address whose deletion fails loses its question while the row stays. A
    // retry therefore has to start again with removeAddress().
    void removingAnAddressClosesTheQuestionEitherWay()
    {
        RecordedServices services;
        services.succeed = false;
        auto form = storedForm(services);
        form->removeAddress(0);
        QVERIFY(form->removalPending());
        waitForTask(form->onProceedRemoval());
        QVERIFY(!form->removalPending());
        QCOMPARE(form->addresses()->rowCount(), 1);
        services.succeed = true;
        form->removeAddress(0);
        waitForTask(form->onProceedRemoval());
        QCOMPARE(services.calls.constLast(), u"deleteAddress CUST-1 ADDR-1"_s);
        QCOMPARE(form->addresses()->rowCount(), 0);
        QCOMPARE(form->customer()->addresses->size(), 0);
    }
};

// The moc output is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(TestCustomerForm)
#include "tst_customer_form.moc"
