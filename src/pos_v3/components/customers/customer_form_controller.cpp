/*
 * Runs the customer form: it holds the models for choices, ids, phones, e-mails and addresses, and
 * hands the server work to the callbacks in its settings. Without a customer it collects
 * everything and sends it in one call at save. With a stored customer each phone, e-mail and
 * address goes out on its own, and save covers only the VAT number and the id fields. When a row's
 * call succeeds, its model and m_customer are both brought up to date. m_working keeps two row
 * calls from overlapping, and a save starts only while neither m_working nor m_saving is set.
 */
#include "customer_form_controller.h"

#include "busy_scope.h"
#include "customer_form_rules.h"

#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"

#include <QUuid>

#include <utility>

using namespace Qt::StringLiterals;

namespace
{
// Tests the trimmed text but returns it as typed: "  " becomes none, while " a " keeps its blanks.
std::optional<QString> nonBlank(const QString &text)
{
    return text.trimmed().isEmpty() ? std::nullopt : std::optional(text);
}
} // namespace

CustomerFormController::CustomerFormController(CustomerFormSettings settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_customer(m_settings.customer)
{
    const bool creating = !m_customer;
    // Reads one optional member of the stored customer through a pointer to member, or gives none
    // for a new customer, so the three choices below share one line each.
    const auto stored = [this](auto member) { return m_customer ? (*m_customer).*member : std::nullopt; };
    m_customerGroup = new TitledChoice(m_settings.customerGroups, stored(&POSCustomer::customerGroup), creating, this);
    m_customerType = new TitledChoice(m_settings.customerTypes, stored(&POSCustomer::customerType), creating, this);
    m_territory = new TitledChoice(m_settings.territories, stored(&POSCustomer::territory), creating, this);
    m_zatcaIds = new ZatcaIdFieldsModel(CustomerFormRules::zatcaIdFields(m_customer), this);
    m_phones = new CustomerPhoneRowsModel(
        m_settings.defaultCountryCode, !creating,
        m_customer ? CustomerFormRules::storedPhoneEntries(*m_customer, m_settings.defaultCountryCode)
                   : QList<CustomerPhoneEntry>(),
        this);
    m_emails = new CustomerEmailRowsModel(!creating, m_customer ? CustomerFormRules::storedEmails(*m_customer) : QStringList(),
                                          this);
    m_addresses = new CustomerAddressListModel(
        !creating, m_customer ? m_customer->addresses.value_or(QList<CustomerAddress>()) : QList<CustomerAddress>(), this);
    if (m_customer) {
        m_name = m_customer->title;
        m_nationalId = m_customer->nationalId.value_or(QString());
        m_notes = m_customer->notes.value_or(QString());
        m_vatNumber = CustomerFormRules::storedVatNumber(*m_customer);
    }
    for (TitledChoice *choice : {m_customerGroup, m_customerType, m_territory}) {
        connect(choice, &TitledChoice::selectionChanged, this, &CustomerFormController::updateCanSave);
    }
    for (QAbstractItemModel *rows : std::initializer_list<QAbstractItemModel *>{m_phones, m_emails}) {
        // Removing a faulty row can take away the last error, so rowsRemoved matters as much as
        // dataChanged. A new e-mail row starts without an error and needs no connection.
        connect(rows, &QAbstractItemModel::dataChanged, this, &CustomerFormController::updateCanSave);
        connect(rows, &QAbstractItemModel::rowsRemoved, this, &CustomerFormController::updateCanSave);
    }
    // Set last, when everything canSave reads exists; updateCanSave signals only on a difference
    // from this value.
    m_canSave = canSave();
}

void CustomerFormController::setName(const QString &name)
{
    if (!creating() || name == m_name) {
        return;
    }
    m_name = name;
    // The error is renewed before nameChanged goes out, so a slot that reads nameError on that
    // signal gets the new one.
    m_nameError = CustomerFormRules::validateCustomerName(name);
    Q_EMIT nameChanged();
    updateCanSave();
}

QString CustomerFormController::nameError() const
{
    return m_nameError ? localized(*m_nameError) : QString();
}

void CustomerFormController::setNationalId(const QString &text)
{
    if (creating() && text != m_nationalId) {
        m_nationalId = text;
        Q_EMIT nationalIdChanged();
    }
}

void CustomerFormController::setNotes(const QString &text)
{
    if (creating() && text != m_notes) {
        m_notes = text;
        Q_EMIT notesChanged();
    }
}

void CustomerFormController::setVatNumber(const QString &text)
{
    if (!vatEditable() || text == m_vatNumber) {
        return;
    }
    m_vatNumber = text;
    m_vatError = CustomerFormRules::validateVatNumber(text);
    Q_EMIT vatNumberChanged();
    updateCanSave();
}

QString CustomerFormController::vatError() const
{
    return m_vatError ? localized(*m_vatError) : QString();
}

bool CustomerFormController::vatEditable() const
{
    // Judged by the stored number, not by the typed one, so the first character typed does not
    // lock the field.
    return !m_customer || CustomerFormRules::storedVatNumber(*m_customer).isEmpty();
}

bool CustomerFormController::canSave() const
{
    // Reads only the errors found so far and checks nothing itself. A new customer's untouched
    // name does not count against it; validateAll checks that name at the save.
    return !m_nameError && !m_vatError && !m_phones->hasErrors() && !m_emails->hasErrors()
        && m_customerGroup->hasSelection() && m_customerType->hasSelection() && m_territory->hasSelection();
}

void CustomerFormController::updateCanSave()
{
    if (canSave() != m_canSave) {
        m_canSave = canSave();
        Q_EMIT canSaveChanged();
    }
}

bool CustomerFormController::isBusy() const
{
    // The address form's own save counts as well, though it raises neither flag of this form.
    return m_saving || m_working || (m_addressForm && m_addressForm->saving());
}

void CustomerFormController::setWorking(bool working)
{
    if (working != m_working) {
        m_working = working;
        Q_EMIT busyChanged();
    }
}

void CustomerFormController::setSaving(bool saving)
{
    if (saving != m_saving) {
        m_saving = saving;
        Q_EMIT busyChanged();
    }
}

void CustomerFormController::setRemoval(std::optional<Removal> removal)
{
    const bool wasPending = m_removal.has_value();
    m_removal = removal;
    // Signals only when a question appears or goes; one pending removal replaced by another is
    // silent.
    if (wasPending != m_removal.has_value()) {
        Q_EMIT removalPendingChanged();
    }
}

void CustomerFormController::addPhone()
{
    m_phones->add();
}

void CustomerFormController::editPhone(int row, const QString &text, const QString &regionCode)
{
    // Edits are ignored while a call is awaited, so that the row marked as stored afterwards still
    // shows the number that was sent.
    if (!m_working) {
        m_phones->edit(row, text, regionCode);
    }
}

void CustomerFormController::sendPhone(int row)
{
    runDetached(onSendPhone(row));
}

QCoro::Task<> CustomerFormController::onSendPhone(int row)
{
    if (m_working || !m_customer || !m_phones->canSend(row)) {
        co_return;
    }
    // A copy, not a reference into the rows: it is used again after the await, when the row has
    // been marked stored.
    const auto number = m_phones->rows().at(row).number;
    if (!number || number->isEmpty() || !m_phones->validate(row)) {
        Q_EMIT toastRequested(localized(u"invalid_phone"_s));
        co_return;
    }
    // The form may be deleted during the call. The scope ends after that, so its setter holds this
    // guarded pointer too and tests it before lowering the flag.
    QPointer<CustomerFormController> self(this);
    const BusyScope scope([self](bool working) {
        if (self) {
            self->setWorking(working);
        }
    });
    auto task = m_settings.customerServices.createPhone(*m_customer, *number);
    const bool stored = co_await std::move(task);
    // After a refusal the row stays unsent and can be sent again.
    if (!self || !stored) {
        co_return;
    }
    m_phones->markStored(row);
    // As the store keeps it: the first number becomes the primary phone.
    if (!m_customer->hasPrimaryPhone()) {
        m_customer->phone = *number;
    } else {
        // An absent list counts as empty: a customer with a primary phone and no others gets a
        // list of just this number.
        m_customer->mobileNumbers = m_customer->mobileNumbers.value_or(QList<POSCustomerPhone>()) << POSCustomerPhone{*number};
    }
}

void CustomerFormController::removePhone(int row)
{
    // The first phone row stays, stored or not; the e-mail rows ask canRemove instead, which lets
    // an unsent first row go.
    if (m_working || row <= 0 || !m_phones->isValidRow(row)) {
        return;
    }
    if (m_phones->removalNeedsServer(row)) {
        // Only the question is recorded here. The row stays in place until onProceedRemoval has
        // the server's consent.
        setRemoval(Removal{Removal::Phone, row});
    } else {
        m_phones->remove(row);
    }
}

void CustomerFormController::addEmail()
{
    m_emails->add();
}

void CustomerFormController::editEmail(int row, const QString &text)
{
    if (!m_working) {
        m_emails->edit(row, text);
    }
}

void CustomerFormController::sendEmail(int row)
{
    runDetached(onSendEmail(row));
}

QCoro::Task<> CustomerFormController::onSendEmail(int row)
{
    if (m_working || !m_customer || !m_emails->canSend(row)) {
        co_return;
    }
    // Trimmed once, so that the check, the call and the copy in m_customer all use the same text.
    const QString text = m_emails->rows().at(row).text.trimmed();
    if (const auto message = CustomerFormRules::validateEmail(text)) {
        Q_EMIT toastRequested(localized(*message));
        co_return;
    }
    QPointer<CustomerFormController> self(this);
    const BusyScope scope([self](bool working) {
        if (self) {
            self->setWorking(working);
        }
    });
    const CustomerEmail email{m_customer->id, text};
    auto task = m_settings.customerServices.createEmail(email);
    const bool stored = co_await std::move(task);
    if (!self || !stored) {
        co_return;
    }
    m_emails->markStored(row);
    // update builds the edited customer from m_customer, so m_customer must already hold what was
    // stored row by row.
    m_customer->emails = m_customer->emails.value_or(QList<POSCustomerEmail>()) << POSCustomerEmail{email.customerId, email.email};
}

void CustomerFormController::removeEmail(int row)
{
    if (m_working || !m_emails->canRemove(row)) {
        return;
    }
    if (m_emails->removalNeedsServer(row)) {
        setRemoval(Removal{Removal::Email, row});
    } else {
        m_emails->remove(row);
    }
}

void CustomerFormController::openAddress(int row)
{
    // Row -1 asks for a new address, and any other row must exist. A second address form cannot
    // open while one is shown.
    if (!m_customer || m_working || m_addressForm || (row != -1 && !m_addresses->isValidRow(row))) {
        return;
    }
    CustomerAddressFormSettings settings{
        .countries = m_settings.countries,
        .customerId = m_customer->id,
        .areaRequired = m_settings.isZatcaEnabled,
        .address = row == -1 ? std::nullopt : std::optional(m_addresses->addresses().at(row)),
        .createAddress = m_settings.customerServices.createAddress,
        .updateAddress = m_settings.customerServices.updateAddress,
    };
    m_addressForm = new CustomerAddressFormController(std::move(settings), this);
    connect(m_addressForm, &CustomerAddressFormController::created, this, [this](const CustomerAddress &address) {
        m_addresses->append(address);
        // The list model is changed first and m_customer copies it, so both hold the same
        // addresses in the same order.
        m_customer->addresses = m_addresses->addresses();
    });
    connect(m_addressForm, &CustomerAddressFormController::updated, this,
            [this](const CustomerAddress &edited, const CustomerAddress &address) {
                m_addresses->replace(edited, address);
                m_customer->addresses = m_addresses->addresses();
            });
    connect(m_addressForm, &CustomerAddressFormController::toastRequested, this, &CustomerFormController::toastRequested);
    connect(m_addressForm, &CustomerAddressFormController::closeRequested, this, &CustomerFormController::closeAddressForm);
    Q_EMIT addressFormChanged();
}

void CustomerFormController::closeAddressForm()
{
    // A form whose server call is running stays. Its onSave lowers the saving flag before it emits
    // closeRequested, so the close after a successful save gets past this test.
    if (!m_addressForm || m_addressForm->saving()) {
        return;
    }
    // The view lets go of the address form before it is deleted.
    QPointer<CustomerAddressFormController> addressForm = std::exchange(m_addressForm, nullptr);
    Q_EMIT addressFormChanged();
    // Not deleted at once: closeRequested comes from inside the address form's own onSave, which
    // is still running when this slot is called.
    addressForm->deleteLater();
}

void CustomerFormController::removeAddress(int row)
{
    if (m_customer && !m_working && m_addresses->isValidRow(row)) {
        // Phones and e-mails not yet stored go at once, but an address is removed only after the
        // question.
        setRemoval(Removal{Removal::Address, row});
    }
}

void CustomerFormController::cancelRemoval()
{
    // Once the call is under way the deletion can no longer be called off, so the question stays
    // until the call ends.
    if (!m_working) {
        setRemoval(std::nullopt);
    }
}

void CustomerFormController::proceedRemoval()
{
    runDetached(onProceedRemoval());
}

QCoro::Task<> CustomerFormController::onProceedRemoval()
{
    if (m_working || !m_removal || !m_customer) {
        co_return;
    }
    // Copied, so that the kind and the row stay the same across the await whatever happens to
    // m_removal.
    const Removal removal = *m_removal;
    QPointer<CustomerFormController> self(this);
    const BusyScope scope([self](bool working) {
        if (self) {
            self->setWorking(working);
        }
    });
    const QString customerId = m_customer->id;
    switch (removal.kind) {
    case Removal::Phone: {
        // Read before the call, while the row is still in place; the same text is then used to
        // clear the number from m_customer.
        const QString number = m_phones->rows().at(removal.row).number.value_or(QString());
        auto task = m_settings.customerServices.deletePhone(customerId, number);
        const bool deleted = co_await std::move(task);
        if (!self || !deleted) {
            co_return; // The question stays open: the cashier may try again.
        }
        // The number may be the primary phone or one of the others, so both places are cleared. An
        // absent phone compares unequal and is left alone.
        if (m_customer->phone == number) {
            m_customer->phone.reset();
        }
        if (m_customer->mobileNumbers) {
            m_customer->mobileNumbers->removeAll(POSCustomerPhone{number});
        }
        m_phones->remove(removal.row);
        break;
    }
    case Removal::Email: {
        const QString email = m_emails->rows().at(removal.row).text;
        auto task = m_settings.customerServices.deleteEmail(customerId, email);
        const bool deleted = co_await std::move(task);
        if (!self || !deleted) {
            co_return;
        }
        if (m_customer->emails) {
            m_customer->emails->removeIf([&](const POSCustomerEmail &stored) { return stored.email == email; });
        }
        m_emails->remove(removal.row);
        break;
    }
    case Removal::Address: {
        const CustomerAddress address = m_addresses->addresses().at(removal.row);
        auto task = m_settings.customerServices.deleteAddress(address.customerId, address.addressId.value_or(QString()));
        const bool deleted = co_await std::move(task);
        if (!self) {
            co_return;
        }
        if (deleted) {
            m_addresses->remove(removal.row);
            m_customer->addresses = m_addresses->addresses();
        }
        break; // The question closes either way.
    }
    }
    // A failed phone or e-mail deletion returns before this point, which keeps its question
    // pending. The scope is still open here, so m_working is true while the signal runs.
    m_removal.reset();
    Q_EMIT removalPendingChanged();
}

bool CustomerFormController::validateAll()
{
    bool valid = true;
    if (creating()) {
        m_nameError = CustomerFormRules::validateCustomerName(m_name);
        // Sent even when the text is the same, since the message may have just appeared for a name
        // that was never typed.
        Q_EMIT nameChanged();
        valid = !m_nameError;
    }
    // Each model's check stands left of valid, so it runs even after an earlier failure: with a
    // refused name and a faulty e-mail, one save marks both.
    valid = m_phones->validateAll() && valid;
    valid = m_emails->validateAll() && valid;
    // Without ZATCA the number is not checked again here, yet an error found while typing still
    // holds up the save through m_canSave.
    if (m_settings.isZatcaEnabled && vatEditable()) {
        m_vatError = CustomerFormRules::validateVatNumber(m_vatNumber);
        Q_EMIT vatNumberChanged();
        valid = !m_vatError && valid;
    }
    // The name and VAT errors set above do not reach updateCanSave by any signal, unlike changes
    // to the rows, so it is called by hand.
    updateCanSave();
    return valid;
}

void CustomerFormController::save()
{
    runDetached(onSave());
}

QCoro::Task<> CustomerFormController::onSave()
{
    // validateAll stands last because it changes the messages shown; a save turned away by the
    // flags leaves them as they are.
    if (m_saving || m_working || !m_canSave || !validateAll()) {
        co_return;
    }
    QPointer<CustomerFormController> self(this);
    // The scope covers create or update to the end, the closeRequested they emit included.
    const BusyScope scope([self](bool saving) {
        if (self) {
            self->setSaving(saving);
        }
    });
    if (creating()) {
        co_await create();
    } else {
        co_await update();
    }
}

POSCustomer CustomerFormController::newCustomer() const
{
    QStringList phones;
    for (const CustomerPhoneRowsModel::Row &row : m_phones->rows()) {
        // A number entered twice is kept once, at its first place. Rows whose text gave no number
        // are left out.
        if (!row.text.isEmpty() && row.number && !phones.contains(*row.number)) {
            phones.append(*row.number);
        }
    }
    QStringList emails;
    for (const CustomerEmailRowsModel::Row &row : m_emails->rows()) {
        if (!row.text.trimmed().isEmpty()) {
            emails.append(row.text.trimmed());
        }
    }
    POSCustomer customer;
    // The id is made here, before the call, because each further e-mail below carries it.
    customer.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    customer.title = m_name;
    customer.customerGroup = m_customerGroup->selected();
    customer.customerType = m_customerType->selected();
    customer.territory = m_territory->selected();
    customer.email = emails.isEmpty() ? std::nullopt : std::optional(emails.constFirst());
    customer.phone = phones.isEmpty() ? std::nullopt : std::optional(phones.constFirst());
    customer.nationalId = nonBlank(m_nationalId);
    customer.notes = nonBlank(m_notes);
    // The VAT number is sent trimmed, while the national id and the notes keep any blanks around
    // them.
    customer.vatNumber = nonBlank(m_vatNumber.trimmed());
    customer.mobileNumbers = QList<POSCustomerPhone>();
    // The first entry is the primary one and mid(1) gives the rest: rows with A, B and A again
    // make A the phone and B the only mobile number. A single number leaves this list empty, not
    // absent.
    for (const QString &phone : phones.mid(1)) {
        customer.mobileNumbers->append({phone});
    }
    customer.emails = QList<POSCustomerEmail>();
    for (const QString &email : emails.mid(1)) {
        customer.emails->append({customer.id, email});
    }
    return customer;
}

QCoro::Task<> CustomerFormController::create()
{
    QPointer<CustomerFormController> self(this);
    const auto buyerIds = CustomerFormRules::updatedBuyerIds(m_zatcaIds->fields(), m_zatcaIds->texts());
    auto task = m_settings.saveCallback(newCustomer(), buyerIds);
    const auto refusal = co_await std::move(task);
    if (!self) {
        co_return;
    }
    // The callback answers with the text of a refusal, or with none on success. The text is shown
    // as it comes, and the form stays open with its fields filled.
    if (refusal) {
        Q_EMIT toastRequested(*refusal);
    } else {
        Q_EMIT closeRequested();
    }
}

QCoro::Task<> CustomerFormController::update()
{
    // onSave comes here only for a stored customer, so m_customer is set. Phones, e-mails and
    // addresses went out row by row, which leaves the VAT number and the id fields to compare;
    // when neither changed, the form closes without a call.
    if (!CustomerFormRules::isValuesChanged(*m_customer, m_vatNumber, m_zatcaIds->fields(), m_zatcaIds->texts())) {
        Q_EMIT closeRequested();
        co_return;
    }
    QPointer<CustomerFormController> self(this);
    const auto buyerIds = CustomerFormRules::updatedBuyerIds(m_zatcaIds->fields(), m_zatcaIds->texts());
    // Built aside from m_customer, which takes it over only after the server accepts. After a
    // failure the next save is still compared with the stored values, so the typed changes count
    // as changes again.
    POSCustomer edited = CustomerFormRules::editedCustomer(*m_customer, m_vatNumber, buyerIds);
    auto task = m_settings.customerServices.updateCustomer(edited);
    const bool updated = co_await std::move(task);
    // A failed update keeps the form open with what was typed; the service has said why.
    if (self && updated) {
        m_customer = std::move(edited);
        Q_EMIT closeRequested();
    }
}
