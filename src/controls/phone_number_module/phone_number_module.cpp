/*
 * Wraps libphonenumber behind a table of three plain functions that takes and returns Qt types, so
 * a caller needs none of the library's headers. The exported function at the end hands out that
 * table, and the functions share no state besides the library's singleton.
 */
#include "phone_number_module.h"

#include <phonenumbers/phonenumberutil.h>

#include <set>

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

namespace
{
std::optional<PhoneNumberParts> parse(const QString &text, const QString &regionCode)
{
    const PhoneNumberUtil *util = PhoneNumberUtil::GetInstance();
    PhoneNumber number;
    if (util->Parse(text.toStdString(), regionCode.toStdString(), &number) != PhoneNumberUtil::NO_PARSING_ERROR) {
        return std::nullopt;
    }
    std::string region;
    util->GetRegionCodeForNumber(number, &region);
    // "ZZ" is the library's unknown region. The typed region stands in only when its calling code
    // matches: an unassignable +966 number typed in SA becomes SA, while one with +20 stays ZZ.
    if (region == "ZZ" && util->GetCountryCodeForRegion(regionCode.toStdString()) == number.country_code()) {
        region = regionCode.toStdString();
    }
    std::string national;
    util->GetNationalSignificantNumber(number, &national);
    std::string e164;
    util->Format(number, PhoneNumberUtil::E164, &e164);
    std::string written;
    util->Format(number, PhoneNumberUtil::NATIONAL, &written);
    return PhoneNumberParts{QString::fromStdString(region), number.country_code(), QString::fromStdString(national),
                            QString::fromStdString(e164), util->IsValidNumber(number), QString::fromStdString(written)};
}

int countryCodeForRegion(const QString &regionCode)
{
    return PhoneNumberUtil::GetInstance()->GetCountryCodeForRegion(regionCode.toStdString());
}

QStringList supportedRegions()
{
    // The set yields the codes sorted and without duplicates.
    std::set<std::string> regions;
    PhoneNumberUtil::GetInstance()->GetSupportedRegions(&regions);
    QStringList codes;
    codes.reserve(qsizetype(regions.size()));
    for (const std::string &region : regions) {
        codes.append(QString::fromStdString(region));
    }
    return codes;
}

constexpr PhoneNumberModule Module{parse, countryCodeForRegion, supportedRegions};
} // namespace

// C linkage keeps the symbol name unmangled, so it can be resolved by the text in
// PhoneNumberModuleEntry.
extern "C" Q_DECL_EXPORT const PhoneNumberModule *vexaPhoneNumberModule()
{
    return &Module;
}
