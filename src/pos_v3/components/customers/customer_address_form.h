#pragma once

#include "pos_v3/domain_models/pos_customer.h"

#include <QAbstractListModel>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <array>
#include <functional>
#include <optional>

/// What the address form is opened with.
struct CustomerAddressFormSettings {
    QList<Country> countries;
    QString customerId;
    /// The POS profile's ZATCA flag: the area is required.
    bool areaRequired = false;
    /// The address to edit; none for a new one.
    std::optional<CustomerAddress> address;
    /// The new address id, none on failure (reported by the callback).
    std::function<QCoro::Task<std::optional<QString>>(CustomerAddress)> createAddress;
    std::function<QCoro::Task<bool>(CustomerAddress)> updateAddress;
};

/**
 * @class CustomerAddressFormController
 * The address form of a stored customer (its rows are the fields, in the form's order): title, street,
 * second line, type (shown, fixed), country (one of the lookups' countries), city, building number (four
 * digits), postal code (five digits) and area (required with ZATCA). Every field is checked at each
 * save, so that no malformed building number or postal code reaches the server. A new address is created
 * on the server and then handed to the customer form (`created`); an edited one is updated only when it
 * changed (`updated`). Failures keep the form open with what was typed.
 */
class CustomerAddressFormController : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the customer form")
    /// @brief The countries' titles, the country field's choices.
    Q_PROPERTY(QStringList countryOptions READ countryOptions CONSTANT)
    /// @brief An address being added (the form's title may say so).
    Q_PROPERTY(bool creating READ creating CONSTANT)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

public:
    enum Field { Title, Street, SecondLine, AddressType, CountryField, City, Building, PostalCode, Area, FieldCount };
    Q_ENUM(Field)
    /// How a field is edited.
    enum Kind { Text, Digits, Choice, Fixed };
    Q_ENUM(Kind)
    enum Role {
        FieldRole = Qt::UserRole + 1,
        LabelRole,
        TextRole,
        KindRole,
        RequiredRole,
        /// A required field is empty (its mark is shown).
        MissingRole,
        MaxLengthRole,
        ErrorRole,
    };

    explicit CustomerAddressFormController(CustomerAddressFormSettings settings, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] QStringList countryOptions() const;
    [[nodiscard]] bool creating() const { return !m_settings.address; }
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] QString text(Field field) const { return m_texts.at(field); }

    /// The cashier changed a field (the fixed type takes no edit); a field that shows a message is
    /// checked again.
    Q_INVOKABLE void setText(int field, const QString &text);
    Q_INVOKABLE void save();
    /// The save's steps, awaited by tests.
    QCoro::Task<> onSave();

Q_SIGNALS:
    void savingChanged();
    void toastRequested(const QString &message);
    /// A new address stored on the server under its id.
    void created(const CustomerAddress &address);
    /// An address changed on the server.
    void updated(const CustomerAddress &edited, const CustomerAddress &address);
    void closeRequested();

private:
    [[nodiscard]] bool isRequired(Field field) const;
    [[nodiscard]] QString check(Field field) const;
    bool validateAll();
    void setError(Field field, const QString &error);
    void setSaving(bool saving);
    [[nodiscard]] std::optional<CustomerAddress> addressFromFields() const;

    CustomerAddressFormSettings m_settings;
    std::array<QString, FieldCount> m_texts;
    std::array<QString, FieldCount> m_errors;
    bool m_saving = false;
};
