#pragma once

#include <QString>
#include <QStringList>

#include <optional>

/// A number as the phone-number library reads it.
struct PhoneNumberParts {
    /// The number's region ("SA"), or the region it was typed in when the library names none.
    QString regionCode;
    int countryCode = 0;
    QString nationalNumber;
    /// "+", country code and national number without blanks.
    QString e164;
    bool valid = false;
    /// The number as its region writes it.
    QString nationalFormat;
};

/**
 * @struct PhoneNumberModule
 * What the phone-number module offers. The library behind it (with protobuf under it) is large and slow to
 * initialise, and no start-up screen needs it, so the module is loaded when the first number is read.
 */
struct PhoneNumberModule {
    /// None when the text is no phone number at all.
    std::optional<PhoneNumberParts> (*parse)(const QString &text, const QString &regionCode);
    /// 0 for an unknown region.
    int (*countryCodeForRegion)(const QString &regionCode);
    QStringList (*supportedRegions)();
};

/// The module's one exported function, returning its table.
inline constexpr char PhoneNumberModuleEntry[] = "vexaPhoneNumberModule";
using PhoneNumberModuleEntryFunction = const PhoneNumberModule *(*)();
