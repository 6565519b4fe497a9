#include "phone_numbers.h"

#include "app/core/icu_text.h"

#include <phonenumbers/phonenumberutil.h>

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <memory>
#include <set>

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;
using namespace Qt::StringLiterals;

std::optional<ParsedPhoneNumber> PhoneNumbers::parse(const QString &text, const QString &regionCode)
{
    const PhoneNumberUtil *util = PhoneNumberUtil::GetInstance();
    PhoneNumber number;
    if (util->Parse(text.toStdString(), regionCode.toStdString(), &number) != PhoneNumberUtil::NO_PARSING_ERROR) {
        return std::nullopt;
    }
    std::string region;
    util->GetRegionCodeForNumber(number, &region);
    if (region == "ZZ" && util->GetCountryCodeForRegion(regionCode.toStdString()) == number.country_code()) {
        region = regionCode.toStdString();
    }
    std::string national;
    util->GetNationalSignificantNumber(number, &national);
    std::string e164;
    util->Format(number, PhoneNumberUtil::E164, &e164);
    std::string written;
    util->Format(number, PhoneNumberUtil::NATIONAL, &written);
    return ParsedPhoneNumber{QString::fromStdString(region), u"+"_s + QString::number(number.country_code()),
                             QString::fromStdString(national), QString::fromStdString(e164), util->IsValidNumber(number),
                             QString::fromStdString(written)};
}

QString PhoneNumbers::dialCode(const QString &regionCode)
{
    const int code = PhoneNumberUtil::GetInstance()->GetCountryCodeForRegion(regionCode.toUpper().toStdString());
    return code == 0 ? QString() : u"+"_s + QString::number(code);
}

QString PhoneNumbers::countryName(const QString &regionCode, const QString &languageCode)
{
    icu::UnicodeString name;
    icu::Locale(nullptr, regionCode.toLatin1().constData()).getDisplayCountry(icu::Locale(languageCode.toLatin1().constData()), name);
    return fromIcu(name);
}

QList<PhoneCountry> PhoneNumbers::countries(const QString &languageCode)
{
    std::set<std::string> regions;
    PhoneNumberUtil::GetInstance()->GetSupportedRegions(&regions);
    QList<PhoneCountry> list;
    for (const std::string &region : regions) {
        const QString code = QString::fromStdString(region);
        list.append({code, dialCode(code), countryName(code, languageCode)});
    }
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale(languageCode.toLatin1().constData()), status));
    if (U_SUCCESS(status)) {
        std::ranges::stable_sort(list, [&](const PhoneCountry &a, const PhoneCountry &b) {
            UErrorCode compareStatus = U_ZERO_ERROR;
            return collator->compare(toIcu(a.name), toIcu(b.name), compareStatus) == UCOL_LESS;
        });
    }
    return list;
}
