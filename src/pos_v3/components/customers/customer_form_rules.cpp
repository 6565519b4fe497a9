/*
 * Turns a stored customer into the values a customer form shows, checks typed text, and builds the
 * customer that an edit results in. The functions keep no state: each works only on its arguments,
 * and messages and labels come back as untranslated keys marked for translation. For buyer ids,
 * zatcaIdFields() sets up the fields, updatedBuyerIds() pairs them with the typed texts by
 * position, and editedCustomer() merges the result with the stored ids. Texts must therefore stay
 * in the order of the fields.
 */
#include "customer_form_rules.h"

#include "app_theme/string_extensions.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{
/// The label keys of the buyer-id types: each type's name in lower case.
QString labelKeyOf(ZatcaAdditionalId::Value value)
{
    switch (value) {
    case ZatcaAdditionalId::CRN:
        return QStringLiteral(QT_TR_NOOP("crn"));
    case ZatcaAdditionalId::TIN:
        return QStringLiteral(QT_TR_NOOP("tin"));
    case ZatcaAdditionalId::MOM:
        return QStringLiteral(QT_TR_NOOP("mom"));
    case ZatcaAdditionalId::MLS:
        return QStringLiteral(QT_TR_NOOP("mls"));
    case ZatcaAdditionalId::Number700:
        return QStringLiteral(QT_TR_NOOP("number700"));
    case ZatcaAdditionalId::SAG:
        return QStringLiteral(QT_TR_NOOP("sag"));
    case ZatcaAdditionalId::NAT:
        return QStringLiteral(QT_TR_NOOP("nat"));
    case ZatcaAdditionalId::GCC:
        return QStringLiteral(QT_TR_NOOP("gcc"));
    case ZatcaAdditionalId::IQA:
        return QStringLiteral(QT_TR_NOOP("iqa"));
    case ZatcaAdditionalId::PAS:
        return QStringLiteral(QT_TR_NOOP("pas"));
    // OTH shares the fallback below, which also covers a value outside the listed ones, so a label
    // key is returned in every case.
    case ZatcaAdditionalId::OTH:
        break;
    }
    return QStringLiteral(QT_TR_NOOP("oth"));
}

// Compares against '0' to '9' because QChar::isDigit() would also accept digits of other scripts,
// such as Arabic-Indic ones. Empty text passes, so the caller has to check the length itself.
bool isAsciiDigits(const QString &text)
{
    return std::ranges::all_of(text, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QList<CustomerZatcaBuyersIds> storedBuyerIds(const POSCustomer &customer)
{
    return customer.zatcaConfig ? customer.zatcaConfig->buyerIds : QList<CustomerZatcaBuyersIds>();
}
} // namespace

std::optional<QString> CustomerFormRules::validateCustomerName(const QString &text)
{
    if (text.isEmpty()) {
        return QStringLiteral(QT_TR_NOOP("Invalid Name"));
    }
    return std::nullopt;
}

std::optional<QString> CustomerFormRules::validateEmail(const QString &text)
{
    const QString trimmed = text.trimmed();
    // E-mail is optional: blank text passes, and surrounding spaces do not count against an
    // address.
    if (trimmed.isEmpty() || StringExtensions::hasMatch(trimmed)) {
        return std::nullopt;
    }
    return QStringLiteral(QT_TR_NOOP("Invalid E-mail"));
}

std::optional<QString> CustomerFormRules::validateMobileNumber(const QString &text, const QString &regionCode)
{
    const auto number = readPhone(text, regionCode);
    // Unlike the e-mail check, blank text fails here, because readPhone() gives no number for it.
    // A number that parses but is not marked valid fails too.
    if (number && number->valid) {
        return std::nullopt;
    }
    return QStringLiteral(QT_TR_NOOP("invalid_phone"));
}

std::optional<QString> CustomerFormRules::validateVatNumber(const QString &text)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // Empty text was accepted above; anything else needs 15 ASCII digits with a 3 at both ends.
    // 300000000000003 passes, while 300000000000004 or the same number with a trailing space does
    // not.
    if (text.size() == 15 && isAsciiDigits(text) && text.front() == u'3' && text.back() == u'3') {
        return std::nullopt;
    }
    return QStringLiteral(QT_TR_NOOP("invalid_vat_number"));
}

std::optional<ParsedPhoneNumber> CustomerFormRules::readPhone(const QString &text, const QString &regionCode)
{
    if (text.trimmed().isEmpty()) {
        return std::nullopt;
    }
    return PhoneNumbers::parse(text, regionCode);
}

QList<CustomerPhoneEntry> CustomerFormRules::storedPhoneEntries(const POSCustomer &customer,
                                                                const QString &defaultRegion)
{
    QStringList stored;
    // The primary phone goes in first, so it leads the rows and wins over a repeat among the
    // mobile numbers.
    if (customer.hasPrimaryPhone()) {
        stored.append(*customer.phone);
    }
    for (const POSCustomerPhone &phone : customer.mobileNumbers.value_or(QList<POSCustomerPhone>())) {
        stored.append(phone.phone);
    }
    QList<CustomerPhoneEntry> entries;
    QSet<QString> seen;
    for (const QString &text : std::as_const(stored)) {
        const auto parsed = readPhone(text, defaultRegion);
        CustomerPhoneEntry entry;
        // "ZZ" is the phone library's code for an unknown region. Such a number has no usable
        // country for its row, so it takes the fallback even though it parsed.
        if (parsed && !parsed->regionCode.isEmpty() && parsed->regionCode != "ZZ"_L1) {
            entry = {parsed->nationalNumber, parsed->regionCode, parsed->dialCode, parsed->phoneNumber};
        } else {
            // Kept as stored: the cashier still sees it and can remove it.
            entry = {text, defaultRegion, PhoneNumbers::dialCode(defaultRegion), text};
        }
        // Repeats are found by the final number, not the stored spelling: two spellings that parse
        // to the same phoneNumber give one row, at the place of the first.
        if (!seen.contains(*entry.number)) {
            seen.insert(*entry.number);
            entries.append(entry);
        }
    }
    return entries;
}

QStringList CustomerFormRules::storedEmails(const POSCustomer &customer)
{
    QStringList emails;
    if (customer.email) {
        emails.append(*customer.email);
    }
    for (const POSCustomerEmail &email : customer.emails.value_or(QList<POSCustomerEmail>())) {
        emails.append(email.email);
    }
    return emails;
}

QString CustomerFormRules::storedVatNumber(const POSCustomer &customer)
{
    // A vatNumber that is set wins even when it is empty; the ZATCA config is consulted only when
    // it is absent.
    if (customer.vatNumber) {
        return *customer.vatNumber;
    }
    if (customer.zatcaConfig && customer.zatcaConfig->vat) {
        return *customer.zatcaConfig->vat;
    }
    return {};
}

QList<ZatcaIdField> CustomerFormRules::zatcaIdFields(const std::optional<POSCustomer> &customer)
{
    const QList<CustomerZatcaBuyersIds> stored = customer ? storedBuyerIds(*customer) : QList<CustomerZatcaBuyersIds>();
    QList<ZatcaIdField> fields;
    for (const ZatcaAdditionalId::Entry &type : ZatcaAdditionalId::values()) {
        const QString code = QString::fromUtf16(type.typeCode);
        // Finds the first stored id of the type. mergedBuyerIds() relies on this choice to know
        // which stored id the form had on show.
        const auto found = std::ranges::find(stored, code, &CustomerZatcaBuyersIds::typeCode);
        fields.append({code, labelKeyOf(type.value), found == stored.end() ? QString() : found->value});
    }
    return fields;
}

QList<ZatcaBuyerIdsIn> CustomerFormRules::updatedBuyerIds(const QList<ZatcaIdField> &fields, const QStringList &texts)
{
    QList<ZatcaBuyerIdsIn> ids;
    // Stops at the shorter list, so a field without a text is left out.
    for (qsizetype index = 0; index < fields.size() && index < texts.size(); ++index) {
        const QString value = texts.at(index).trimmed();
        // A cleared or blank field sends no id, which is how an id gets removed: mergedBuyerIds()
        // drops the stored one it stood for.
        if (!value.isEmpty()) {
            ids.append({fields.at(index).typeCode, value});
        }
    }
    return ids;
}

QList<CustomerZatcaBuyersIds> CustomerFormRules::mergedBuyerIds(const POSCustomer &customer,
                                                                const QList<ZatcaBuyerIdsIn> &updated)
{
    QList<CustomerZatcaBuyersIds> merged;
    for (const ZatcaBuyerIdsIn &id : updated) {
        merged.append({customer.id, id.code, getTypeNameByCode(id.code), id.value});
    }
    // A field shows the first stored id of its type; every other stored id was out of sight.
    QSet<QString> shownTypes;
    QSet<QString> knownTypes;
    for (const ZatcaAdditionalId::Entry &type : ZatcaAdditionalId::values()) {
        knownTypes.insert(QString::fromUtf16(type.typeCode));
    }
    // With stored ids CRN 1, CRN 2 and an unknown type 9, and CRN 5 typed, the result is CRN 5,
    // CRN 2, 9. If the CRN field was cleared, it is CRN 2, 9.
    for (const CustomerZatcaBuyersIds &stored : storedBuyerIds(customer)) {
        if (knownTypes.contains(stored.typeCode) && !shownTypes.contains(stored.typeCode)) {
            // Marking the type as shown lets only its first id be skipped; later ids of the same
            // type are kept.
            shownTypes.insert(stored.typeCode);
            continue;
        }
        merged.append(stored);
    }
    return merged;
}

bool CustomerFormRules::isValuesChanged(const POSCustomer &customer, const QString &vatText,
                                        const QList<ZatcaIdField> &fields, const QStringList &texts)
{
    if (vatText != storedVatNumber(customer)) {
        return true;
    }
    for (qsizetype index = 0; index < fields.size() && index < texts.size(); ++index) {
        // Compares with the text the field started with, untrimmed, so even an added space counts
        // as a change.
        if (texts.at(index) != fields.at(index).initialValue) {
            return true;
        }
    }
    return false;
}

POSCustomer CustomerFormRules::editedCustomer(const POSCustomer &customer, const QString &vatText,
                                              const QList<ZatcaBuyerIdsIn> &updated)
{
    POSCustomer edited = customer;
    // A customer without a ZATCA config gets an empty one under its own id before the VAT number
    // and buyer ids are set.
    if (!edited.zatcaConfig) {
        edited.zatcaConfig = CustomerZatcaConfig{customer.id, std::nullopt, std::nullopt, {}};
    }
    edited.updateVatNumber(vatText.trimmed());
    // Merges from the untouched customer, not the edited copy, so the stored ids are still the
    // ones the form was filled from.
    edited.updateZatcaBuyerIds(mergedBuyerIds(customer, updated));
    return edited;
}

bool CustomerFormRules::customerHasDetails(const POSCustomer &customer)
{
    // A territory counts as soon as it is set, even if empty, whereas the national id must have
    // text.
    return customer.hasPrimaryPhone() || customer.territory.has_value()
        || !customer.nationalId.value_or(QString()).isEmpty();
}

QUrl CustomerFormRules::avatarPicture(const std::optional<QString> &path)
{
    if (!path || path->isEmpty()) {
        return {};
    }
    const QFileInfo file(*path);
    // Relative paths, folders and missing files give an empty URL, so the result never depends on
    // the working directory.
    if (!file.isAbsolute() || !file.isFile()) {
        return {};
    }
    return QUrl::fromLocalFile(file.absoluteFilePath());
}
