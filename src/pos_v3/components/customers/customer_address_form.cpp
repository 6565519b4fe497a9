/*
 * Presents one address as a list model whose row number is the Field value, so the same number
 * indexes the rows, m_texts and m_errors. Edits come in through setText. A message first appears
 * at a save, and from then on each edit checks that field again until it clears. onSave checks the
 * fields, builds a CustomerAddress, compares it with the one being edited and only then awaits the
 * create or update callback. The saving flag spans that call and is down again when the form asks
 * to close.
 */
#include "customer_address_form.h"

#include "busy_scope.h"

#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace
{
constexpr int BuildingDigits = 4;
constexpr int PostalCodeDigits = 5;

// Takes the ASCII digits only, where QChar::isDigit would also accept those of other scripts. With
// a count of 4, "0123" passes, while "123" and "12a4" fail.
bool isDigits(const QString &text, qsizetype count)
{
    return text.size() == count && std::ranges::all_of(text, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Only an empty text becomes an absent value; a text of blanks is kept as typed.
std::optional<QString> optionalText(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

/// Empty and absent optional texts are the same value; countries compare by code where both have one
/// (the download names an address's country without its code), else by id.
bool sameAddress(const CustomerAddress &a, const CustomerAddress &b)
{
    const auto text = [](const std::optional<QString> &value) { return value.value_or(QString()); };
    // Both == and && bind tighter than ?:, so the condition picks which of the two comparisons is
    // made.
    const bool sameCountry = !a.country.code.isEmpty() && !b.country.code.isEmpty() ? a.country.code == b.country.code
                                                                                      : a.country.id == b.country.id;
    return a.addressId == b.addressId && a.customerId == b.customerId && sameCountry && a.city == b.city
        && text(a.area) == text(b.area) && a.addressType == b.addressType && a.addressTitle == b.addressTitle
        && a.addressLine1 == b.addressLine1 && text(a.addressLine2) == text(b.addressLine2)
        && text(a.buildingNumber) == text(b.buildingNumber) && text(a.postalCode) == text(b.postalCode);
}

} // namespace

CustomerAddressFormController::CustomerAddressFormController(CustomerAddressFormSettings settings, QObject *parent)
    : QAbstractListModel(parent)
    , m_settings(std::move(settings))
{
    // Set before the stored address is read, so that a new address and a stored one with an empty
    // type both have a type. setText refuses this field, so nothing could fill it in later.
    m_texts[AddressType] = u"Billing"_s;
    if (const auto &address = m_settings.address) {
        m_texts[Title] = address->addressTitle;
        m_texts[Street] = address->addressLine1;
        m_texts[SecondLine] = address->addressLine2.value_or(QString());
        if (!address->addressType.isEmpty()) {
            m_texts[AddressType] = address->addressType;
        }
        m_texts[CountryField] = address->country.title;
        m_texts[City] = address->city;
        m_texts[Building] = address->buildingNumber.value_or(QString());
        m_texts[PostalCode] = address->postalCode.value_or(QString());
        m_texts[Area] = address->area.value_or(QString());
    }
}

int CustomerAddressFormController::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FieldCount;
}

QVariant CustomerAddressFormController::data(const QModelIndex &index, int role) const
{
    // Turns away an invalid index and one of another model, so that the cast below yields a real
    // field.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const auto field = static_cast<Field>(index.row());
    switch (role) {
    case FieldRole:
        return field;
    case LabelRole:
        switch (field) {
        case Title:
            return localized(u"address_title"_s);
        case Street:
            return localized(u"street"_s);
        case SecondLine:
            return localizedFormat(u"address_line"_s, {u"2"_s});
        case AddressType:
            return localized(u"address_type"_s);
        case CountryField:
            return localized(u"country"_s);
        case City:
            return localized(u"city"_s);
        case Building:
            return localized(u"building"_s);
        case PostalCode:
            return localized(u"postal_code"_s);
        // Area takes the label after the switch. FieldCount is listed only to name every
        // enumerator, as no row has that number.
        case Area:
        case FieldCount:
            break;
        }
        return localized(u"area_or_district"_s);
    case TextRole:
        return m_texts.at(field);
    case KindRole:
        return field == AddressType ? Fixed
            : field == CountryField ? Choice
            : field == Building || field == PostalCode ? Digits
                                                       : Text;
    case RequiredRole:
        return isRequired(field);
    case MissingRole:
        // A text of blanks counts as filled here; check trims it and refuses it at the save.
        return isRequired(field) && m_texts.at(field).isEmpty();
    case MaxLengthRole:
        // -1 stands for the fields whose check sets no length.
        return field == Building ? BuildingDigits : field == PostalCode ? PostalCodeDigits : -1;
    case ErrorRole:
        // m_errors holds translation keys, not messages; they are translated at each read.
        return m_errors.at(field).isEmpty() ? QString() : localized(m_errors.at(field));
    default:
        return {};
    }
}

QHash<int, QByteArray> CustomerAddressFormController::roleNames() const
{
    return {{FieldRole, "field"},       {LabelRole, "label"},   {TextRole, "text"},   {KindRole, "kind"},
            {RequiredRole, "required"}, {MissingRole, "missing"}, {MaxLengthRole, "maxLength"}, {ErrorRole, "error"}};
}

QStringList CustomerAddressFormController::countryOptions() const
{
    QStringList titles;
    for (const Country &country : m_settings.countries) {
        titles.append(country.title);
    }
    return titles;
}

bool CustomerAddressFormController::isRequired(Field field) const
{
    switch (field) {
    case SecondLine:
    case AddressType:
        return false;
    case Area:
        return m_settings.areaRequired;
    default:
        return true;
    }
}

// Gives the translation key of the field's message, or an empty text when the field is valid. The
// digit rules need no separate test for an empty field: its size is 0, not 4 or 5.
QString CustomerAddressFormController::check(Field field) const
{
    const QString &text = m_texts.at(field);
    switch (field) {
    case Building:
        return isDigits(text, BuildingDigits) ? QString() : u"enter_building_number"_s;
    case PostalCode:
        return isDigits(text, PostalCodeDigits) ? QString() : u"enter_postal_code"_s;
    case Area:
        return isRequired(field) && text.trimmed().isEmpty() ? u"enter_area_or_district"_s : QString();
    default:
        return isRequired(field) && text.trimmed().isEmpty() ? u"enter_required_fields"_s : QString();
    }
}

void CustomerAddressFormController::setText(int field, const QString &text)
{
    // The number comes from QML as a plain int, so its range is checked before the cast;
    // std::array's at() throws on an index past the end.
    if (field < 0 || field >= FieldCount || field == AddressType) {
        return;
    }
    const auto which = static_cast<Field>(field);
    if (m_texts.at(which) == text) {
        return;
    }
    m_texts[which] = text;
    // Only a field that already shows a message is checked while typing, so a postal code is not
    // refused at its first digit. Once the message shows, "1234" keeps it and "12345" clears it.
    if (!m_errors.at(which).isEmpty()) {
        m_errors[which] = check(which);
    }
    // No roles are named, which tells the view to read all of them again: the text, the missing
    // mark and the error may each have changed.
    Q_EMIT dataChanged(index(field), index(field));
}

void CustomerAddressFormController::setError(Field field, const QString &error)
{
    if (m_errors.at(field) != error) {
        m_errors[field] = error;
        Q_EMIT dataChanged(index(field), index(field));
    }
}

bool CustomerAddressFormController::validateAll()
{
    bool valid = true;
    for (int field = 0; field < FieldCount; ++field) {
        // The loop does not stop at the first error, so one save marks every faulty field and
        // clears the messages of those put right.
        const QString error = check(static_cast<Field>(field));
        setError(static_cast<Field>(field), error);
        valid = valid && error.isEmpty();
    }
    return valid;
}

void CustomerAddressFormController::setSaving(bool saving)
{
    if (m_saving != saving) {
        m_saving = saving;
        Q_EMIT savingChanged();
    }
}

std::optional<CustomerAddress> CustomerAddressFormController::addressFromFields() const
{
    // The field holds only a title; the first country with that title supplies the rest. A stored
    // title that the lookups do not offer finds nothing, and onSave then reports
    // country_not_found.
    const auto country = std::ranges::find(m_settings.countries, m_texts.at(CountryField), &Country::title);
    if (country == m_settings.countries.end()) {
        return std::nullopt;
    }
    // The id of the address being edited is carried over: sameAddress compares it, and the update
    // needs it to name the stored record.
    return CustomerAddress{
        .addressId = m_settings.address ? m_settings.address->addressId : std::nullopt,
        .customerId = m_settings.customerId,
        .country = *country,
        .city = m_texts.at(City),
        .area = optionalText(m_texts.at(Area)),
        .addressType = m_texts.at(AddressType),
        .addressTitle = m_texts.at(Title),
        .addressLine1 = m_texts.at(Street),
        .addressLine2 = optionalText(m_texts.at(SecondLine)),
        .buildingNumber = optionalText(m_texts.at(Building)),
        .postalCode = optionalText(m_texts.at(PostalCode)),
    };
}

void CustomerAddressFormController::save()
{
    runDetached(onSave());
}

QCoro::Task<> CustomerAddressFormController::onSave()
{
    // A second save during the server call ends here. The flag is raised further down, but nothing
    // suspends in between, so two calls cannot both get past this test.
    if (m_saving) {
        co_return;
    }
    if (!validateAll()) {
        Q_EMIT toastRequested(localized(u"enter_required_fields"_s));
        co_return;
    }
    const auto address = addressFromFields();
    if (!address) {
        Q_EMIT toastRequested(localized(u"country_not_found"_s));
        co_return;
    }
    if (m_settings.address && sameAddress(*m_settings.address, *address)) {
        Q_EMIT toastRequested(localized(u"no_changes"_s));
        co_return;
    }
    // The form may be deleted while the call is awaited, so after each co_await this pointer is
    // tested before a member is used.
    QPointer<CustomerAddressFormController> self(this);
    bool stored = false;
    {
        // Lowered before the form asks to close: a saving form refuses to.
        const BusyScope scope([self](bool saving) {
            if (self) {
                self->setSaving(saving);
            }
        });
        if (!m_settings.address) {
            auto task = m_settings.createAddress(*address);
            const auto id = co_await std::move(task);
            if (self && id) {
                Q_EMIT created(CustomerAddress::withNewId(*address, *id));
                stored = true;
            }
        } else {
            // The address as the form was opened with it: the customer form's list looks up the
            // row to replace by this value.
            const CustomerAddress edited = *m_settings.address;
            auto task = m_settings.updateAddress(*address);
            const bool updatedOnServer = co_await std::move(task);
            if (self && updatedOnServer) {
                Q_EMIT updated(edited, *address);
                stored = true;
            }
        }
    }
    // Tested once more, because slots run by created, updated or savingChanged may have deleted
    // the form. After a failed call stored is still false and the form stays open.
    if (self && stored) {
        Q_EMIT closeRequested();
    }
}
