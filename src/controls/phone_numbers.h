#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// A phone number as the mobile-number field delivers it.
struct ParsedPhoneNumber {
    Q_GADGET
    QML_VALUE_TYPE(parsedPhoneNumber)
    /// @brief The number's region ("SA"), from its country code.
    Q_PROPERTY(QString regionCode MEMBER regionCode)
    /// @brief "+" and the country code ("+966").
    Q_PROPERTY(QString dialCode MEMBER dialCode)
    /// @brief The national significant number ("501234567").
    Q_PROPERTY(QString nationalNumber MEMBER nationalNumber)
    /// @brief "+", country code and national number without blanks ("+966501234567").
    Q_PROPERTY(QString phoneNumber MEMBER phoneNumber)
    /// @brief A valid number of its region.
    Q_PROPERTY(bool valid MEMBER valid)
    /// @brief The number as its region writes it ("050 123 4567").
    Q_PROPERTY(QString nationalFormat MEMBER nationalFormat)

public:
    QString regionCode;
    QString dialCode;
    QString nationalNumber;
    QString phoneNumber;
    bool valid = false;
    QString nationalFormat;

    bool operator==(const ParsedPhoneNumber &) const = default;
};

/// A country of the country selector.
struct PhoneCountry {
    QString regionCode;
    QString dialCode;
    QString name;

    bool operator==(const PhoneCountry &) const = default;
};

namespace PhoneNumbers
{
/// Reads a number typed in a region (a number with "+" names its own country); none when the text is no
/// phone number at all.
[[nodiscard]] std::optional<ParsedPhoneNumber> parse(const QString &text, const QString &regionCode);
/// "+" and the calling code of a region; empty for an unknown region.
[[nodiscard]] QString dialCode(const QString &regionCode);
/// The region's name in a language ("en", "ar").
[[nodiscard]] QString countryName(const QString &regionCode, const QString &languageCode);
/// Every region with a calling code, named in a language and in that language's alphabetical order.
[[nodiscard]] QList<PhoneCountry> countries(const QString &languageCode);
} // namespace PhoneNumbers
