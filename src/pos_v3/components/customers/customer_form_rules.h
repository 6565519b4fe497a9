#pragma once

#include "controls/phone_numbers.h"
#include "pos_v3/domain_models/pos_customer.h"
#include "pos_v3/models/customer_models.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

/// One phone row of the customer form as it is first shown.
struct CustomerPhoneEntry {
    /// The row's text: the national significant number (the stored text when it does not read as a number).
    QString text;
    /// The number's own region, or the profile's for a number that names none.
    QString regionCode;
    /// "+" and the calling code of the region.
    QString dialCode;
    /// The number in international form ("+966501234567"); none while the row holds no number.
    std::optional<QString> number;

    bool operator==(const CustomerPhoneEntry &) const = default;
};

/// One field of the form's additional-id section: the buyer-id type and the value stored for it when the
/// form opened.
struct ZatcaIdField {
    QString typeCode;
    /// The translation key of the field's label ("crn", …, "number700", …, "oth").
    QString labelKey;
    /// The first stored buyer id of this type; empty when none is stored.
    QString initialValue;

    bool operator==(const ZatcaIdField &) const = default;
};

/**
 * The rules of the customer form, its rows and the customer search: validation, the rows a stored
 * customer starts with, its ZATCA buyer ids and the avatar. Messages are translation keys (or, for the
 * name and the e-mail, the form's fixed texts used as keys); none means valid.
 */
namespace CustomerFormRules
{
/// "Invalid Name" for an empty text; a name of blanks is a name.
[[nodiscard]] std::optional<QString> validateCustomerName(const QString &text);
/// "Invalid E-mail" unless the trimmed text is empty or an e-mail address.
[[nodiscard]] std::optional<QString> validateEmail(const QString &text);
/// "invalid_phone" unless the text reads as a valid number of the region (a number with "+" names its
/// own country); an empty row is no number.
[[nodiscard]] std::optional<QString> validateMobileNumber(const QString &text, const QString &regionCode);
/// "invalid_vat_number" unless the text is empty or a VAT registration number as the tax authority
/// issues them: fifteen digits, the first and the last a 3. The text is not trimmed for the test.
[[nodiscard]] std::optional<QString> validateVatNumber(const QString &text);

/// The text read as a phone number of the region: the row's entry after an edit (none when it does not
/// read as one).
[[nodiscard]] std::optional<ParsedPhoneNumber> readPhone(const QString &text, const QString &regionCode);
/// The rows of a stored customer's phones: the primary phone, then the other numbers, each number once
/// (the first occurrence wins). A stored number keeps its own region; one written without a country
/// prefix is read in `defaultRegion`, the profile's country. A text that is no number stays as it is.
[[nodiscard]] QList<CustomerPhoneEntry> storedPhoneEntries(const POSCustomer &customer, const QString &defaultRegion);
/// The e-mail rows of a stored customer: its primary e-mail when it has one (even an empty one), then the
/// other e-mails.
[[nodiscard]] QStringList storedEmails(const POSCustomer &customer);

/// The VAT number the form starts with: the customer's, else its ZATCA settings', else empty.
[[nodiscard]] QString storedVatNumber(const POSCustomer &customer);
/// One field per buyer-id type, in type order, with the first stored id of exactly that type code.
[[nodiscard]] QList<ZatcaIdField> zatcaIdFields(const std::optional<POSCustomer> &customer);
/// The ids typed into the fields (texts parallel to the fields), trimmed, in type order; empty fields
/// are left out.
[[nodiscard]] QList<ZatcaBuyerIdsIn> updatedBuyerIds(const QList<ZatcaIdField> &fields, const QStringList &texts);
/// The buyer ids an edit stores: the updated ids, then every stored id that no field showed (an unknown
/// type code, a second id of one type), so that saving never drops an id the cashier could not see.
[[nodiscard]] QList<CustomerZatcaBuyersIds> mergedBuyerIds(const POSCustomer &customer,
                                                           const QList<ZatcaBuyerIdsIn> &updated);
/// Whether the VAT text or an id text differs from what the form started with.
[[nodiscard]] bool isValuesChanged(const POSCustomer &customer, const QString &vatText,
                                   const QList<ZatcaIdField> &fields, const QStringList &texts);
/// The customer as the form's edit sends it: the trimmed VAT number and the merged buyer ids. A customer
/// without ZATCA settings gets them, so that the ids typed for it are not dropped.
[[nodiscard]] POSCustomer editedCustomer(const POSCustomer &customer, const QString &vatText,
                                         const QList<ZatcaBuyerIdsIn> &updated);

/// The search list offers the details button: a primary phone, a territory or a national id.
[[nodiscard]] bool customerHasDetails(const POSCustomer &customer);
/// The avatar's picture: a local image file only. A server address (the download's "profile picture
/// url") is not a file of this machine, so the avatar shows the initials instead.
[[nodiscard]] QUrl avatarPicture(const std::optional<QString> &path);
} // namespace CustomerFormRules
