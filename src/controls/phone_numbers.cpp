/*
 * Answers phone-number questions through a module loaded on first use, and names countries through
 * ICU. Parsing, dial codes and the region list go through phoneNumberModule(); when that gives
 * null they answer none, an empty string and an empty list. countryName needs only ICU and works
 * without the module.
 */
#include "phone_numbers.h"

#include "app/core/icu_text.h"
#include "app/core/logging.h"
#include "phone_number_module/phone_number_module.h"

#include <QLibrary>

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace
{
/// The module where the build put it; none when it does not load, which is logged once.
const PhoneNumberModule *phoneNumberModule()
{
    // The static's initializer runs once, even with several threads calling, and a failed load is
    // kept as null and not tried again.
    static const PhoneNumberModule *const module = []() -> const PhoneNumberModule * {
        // Destroying a QLibrary does not unload the library, so the table stays valid after this
        // local is gone.
        QLibrary library(QStringLiteral(VEXA_PHONE_NUMBER_MODULE));
        if (const auto entry = reinterpret_cast<PhoneNumberModuleEntryFunction>(library.resolve(PhoneNumberModuleEntry))) {
            return entry();
        }
        makeLogger(u"PhoneNumbers"_s).error(u"Cannot load the phone-number module"_s, library.errorString());
        return nullptr;
    }();
    return module;
}
} // namespace

std::optional<ParsedPhoneNumber> PhoneNumbers::parse(const QString &text, const QString &regionCode)
{
    const PhoneNumberModule *module = phoneNumberModule();
    const std::optional<PhoneNumberParts> parts = module ? module->parse(text, regionCode) : std::nullopt;
    if (!parts) {
        return std::nullopt;
    }
    return ParsedPhoneNumber{parts->regionCode, u"+"_s + QString::number(parts->countryCode), parts->nationalNumber,
                             parts->e164, parts->valid, parts->nationalFormat};
}

QString PhoneNumbers::dialCode(const QString &regionCode)
{
    const PhoneNumberModule *module = phoneNumberModule();
    const int code = module ? module->countryCodeForRegion(regionCode.toUpper()) : 0;
    // Both a missing module and an unknown region arrive here as 0.
    return code == 0 ? QString() : u"+"_s + QString::number(code);
}

QString PhoneNumbers::countryName(const QString &regionCode, const QString &languageCode)
{
    icu::UnicodeString name;
    // Only the region is set in the first locale; the second one chooses the language of the name.
    icu::Locale(nullptr, regionCode.toLatin1().constData()).getDisplayCountry(icu::Locale(languageCode.toLatin1().constData()), name);
    return fromIcu(name);
}

QList<PhoneCountry> PhoneNumbers::countries(const QString &languageCode)
{
    const PhoneNumberModule *module = phoneNumberModule();
    const QStringList regions = module ? module->supportedRegions() : QStringList();
    QList<PhoneCountry> list;
    for (const QString &code : regions) {
        list.append({code, dialCode(code), countryName(code, languageCode)});
    }
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale(languageCode.toLatin1().constData()), status));
    // Warnings, such as a fallback to the root rules, count as success too. On a real failure the
    // list keeps the module's order, which is by region code.
    if (U_SUCCESS(status)) {
        // Stable, so countries whose names compare equal stay in region-code order.
        std::ranges::stable_sort(list, [&](const PhoneCountry &a, const PhoneCountry &b) {
            UErrorCode compareStatus = U_ZERO_ERROR;
            return collator->compare(toIcu(a.name), toIcu(b.name), compareStatus) == UCOL_LESS;
        });
    }
    return list;
}
