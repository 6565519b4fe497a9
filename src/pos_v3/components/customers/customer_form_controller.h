#pragma once

#include "customer_address_form.h"
#include "customer_address_list.h"
#include "customer_email_rows.h"
#include "customer_phone_rows.h"
#include "titled_choice.h"
#include "zatca_id_fields_model.h"

#include "pos_v3/services/customer_service.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

/// What the customer form is opened with: the look-ups of the open transaction's customer service and
/// either a new customer's save or a stored customer with its editing services.
struct CustomerFormSettings {
    QList<TitledItem> customerGroups;
    QList<TitledItem> customerTypes;
    QList<TitledItem> territories;
    /// The address form's countries (a stored customer only).
    QList<Country> countries;
    /// The POS profile's country in upper case: the region of new phone rows.
    QString defaultCountryCode;
    bool isZatcaEnabled = false;
    /// The customer shown; none makes a new one.
    std::optional<POSCustomer> customer;
    /// Making a customer: none when it was created, else the text to show.
    std::function<QCoro::Task<std::optional<QString>>(POSCustomer, QList<ZatcaBuyerIdsIn>)> saveCallback;
    /// A stored customer's editing operations.
    CustomerServices customerServices;
};

/**
 * @class CustomerFormController
 * The customer form of the POS screens. Without a customer it collects a new one (group, type, territory,
 * name, phones, e-mails, national id, notes and, with ZATCA, the VAT number and buyer ids) and hands it to
 * the save callback in one piece; a refusal keeps the form open with everything typed. With a stored
 * customer it shows that customer: its phones, e-mails and addresses change on the server one at a time
 * through their own row buttons, and the save button sends only the VAT number and the buyer ids, keeping
 * the ids the form did not show; a failed update keeps the form open. What the save never sends (the name,
 * national id and notes of a stored customer) cannot be edited.
 *
 * Removing a stored phone, e-mail or address asks first (`removalPending`: the view shows the question
 * and answers `proceedRemoval()` or `cancelRemoval()`); a phone or e-mail that the server did not delete
 * keeps the question open. One server operation runs at a time (`working`).
 */
class CustomerFormController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the customer selector")
    Q_PROPERTY(bool creating READ creating CONSTANT)
    Q_PROPERTY(bool zatcaEnabled READ zatcaEnabled CONSTANT)
    Q_PROPERTY(TitledChoice *customerGroup READ customerGroup CONSTANT)
    Q_PROPERTY(TitledChoice *customerType READ customerType CONSTANT)
    Q_PROPERTY(TitledChoice *territory READ territory CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY nameChanged)
    /// @brief The name, national id and notes take edits: only while making a customer.
    Q_PROPERTY(bool detailsEditable READ creating CONSTANT)
    Q_PROPERTY(QString nationalId READ nationalId WRITE setNationalId NOTIFY nationalIdChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY notesChanged)
    Q_PROPERTY(QString vatNumber READ vatNumber WRITE setVatNumber NOTIFY vatNumberChanged)
    Q_PROPERTY(QString vatError READ vatError NOTIFY vatNumberChanged)
    /// @brief A stored VAT number is the server's to change.
    Q_PROPERTY(bool vatEditable READ vatEditable CONSTANT)
    Q_PROPERTY(ZatcaIdFieldsModel *zatcaIds READ zatcaIds CONSTANT)
    Q_PROPERTY(CustomerPhoneRowsModel *phones READ phones CONSTANT)
    Q_PROPERTY(CustomerEmailRowsModel *emails READ emails CONSTANT)
    Q_PROPERTY(CustomerAddressListModel *addresses READ addresses CONSTANT)
    /// @brief The save button acts: no field shows a message and a group, type and territory are chosen.
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY busyChanged)
    /// @brief A row's server operation runs: rows take no other action meanwhile.
    Q_PROPERTY(bool working READ working NOTIFY busyChanged)
    /// @brief The removal question ("delete_customer_details") is open.
    Q_PROPERTY(bool removalPending READ removalPending NOTIFY removalPendingChanged)
    /// @brief The open address form; null while none is open.
    Q_PROPERTY(CustomerAddressFormController *addressForm READ addressForm NOTIFY addressFormChanged)

public:
    explicit CustomerFormController(CustomerFormSettings settings, QObject *parent = nullptr);

    [[nodiscard]] bool creating() const { return !m_customer; }
    [[nodiscard]] bool zatcaEnabled() const { return m_settings.isZatcaEnabled; }
    [[nodiscard]] TitledChoice *customerGroup() const { return m_customerGroup; }
    [[nodiscard]] TitledChoice *customerType() const { return m_customerType; }
    [[nodiscard]] TitledChoice *territory() const { return m_territory; }
    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString &name);
    [[nodiscard]] QString nameError() const;
    [[nodiscard]] QString nationalId() const { return m_nationalId; }
    void setNationalId(const QString &text);
    [[nodiscard]] QString notes() const { return m_notes; }
    void setNotes(const QString &text);
    [[nodiscard]] QString vatNumber() const { return m_vatNumber; }
    void setVatNumber(const QString &text);
    [[nodiscard]] QString vatError() const;
    [[nodiscard]] bool vatEditable() const;
    [[nodiscard]] ZatcaIdFieldsModel *zatcaIds() const { return m_zatcaIds; }
    [[nodiscard]] CustomerPhoneRowsModel *phones() const { return m_phones; }
    [[nodiscard]] CustomerEmailRowsModel *emails() const { return m_emails; }
    [[nodiscard]] CustomerAddressListModel *addresses() const { return m_addresses; }
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] bool working() const { return m_working; }
    [[nodiscard]] bool removalPending() const { return m_removal.has_value(); }
    [[nodiscard]] CustomerAddressFormController *addressForm() const { return m_addressForm; }
    /// A save, a row's change or an address save runs: the form must not close now.
    [[nodiscard]] bool isBusy() const;
    /// The customer as the form last knows it (its own copy, with the rows stored since it opened).
    [[nodiscard]] const std::optional<POSCustomer> &customer() const { return m_customer; }

    Q_INVOKABLE void addPhone();
    /// The cashier changed a phone row's text or country.
    Q_INVOKABLE void editPhone(int row, const QString &text, const QString &regionCode);
    Q_INVOKABLE void sendPhone(int row);
    Q_INVOKABLE void removePhone(int row);
    Q_INVOKABLE void addEmail();
    Q_INVOKABLE void editEmail(int row, const QString &text);
    Q_INVOKABLE void sendEmail(int row);
    Q_INVOKABLE void removeEmail(int row);
    /// Opens the address form for the row's address, or for a new address with -1.
    Q_INVOKABLE void openAddress(int row);
    Q_INVOKABLE void removeAddress(int row);
    /// The address form was closed by the cashier (ignored while it saves).
    Q_INVOKABLE void closeAddressForm();
    Q_INVOKABLE void proceedRemoval();
    Q_INVOKABLE void cancelRemoval();
    Q_INVOKABLE void save();

    /// The operations' steps, awaited by tests.
    QCoro::Task<> onSave();
    QCoro::Task<> onSendPhone(int row);
    QCoro::Task<> onSendEmail(int row);
    QCoro::Task<> onProceedRemoval();

Q_SIGNALS:
    void nameChanged();
    void nationalIdChanged();
    void notesChanged();
    void vatNumberChanged();
    void canSaveChanged();
    void busyChanged();
    void removalPendingChanged();
    void addressFormChanged();
    void toastRequested(const QString &message);
    /// Created, saved, or closed without changes: the dialog or sheet closes.
    void closeRequested();

private:
    struct Removal {
        enum Kind { Phone, Email, Address } kind;
        int row;
    };

    void setRemoval(std::optional<Removal> removal);
    void setWorking(bool working);
    void setSaving(bool saving);
    void updateCanSave();
    bool validateAll();
    [[nodiscard]] POSCustomer newCustomer() const;
    QCoro::Task<> create();
    QCoro::Task<> update();

    CustomerFormSettings m_settings;
    std::optional<POSCustomer> m_customer;
    TitledChoice *m_customerGroup;
    TitledChoice *m_customerType;
    TitledChoice *m_territory;
    QString m_name;
    std::optional<QString> m_nameError;
    QString m_nationalId;
    QString m_notes;
    QString m_vatNumber;
    std::optional<QString> m_vatError;
    ZatcaIdFieldsModel *m_zatcaIds;
    CustomerPhoneRowsModel *m_phones;
    CustomerEmailRowsModel *m_emails;
    CustomerAddressListModel *m_addresses;
    QPointer<CustomerAddressFormController> m_addressForm;
    std::optional<Removal> m_removal;
    bool m_saving = false;
    bool m_working = false;
    bool m_canSave = false;
};
