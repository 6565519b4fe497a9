/*
 * Reads a typed phone number under a chosen country and offers a filterable list of countries.
 * Text and country changes both end in reparse(), which turns the current pair into one result and
 * sends it out. A language change affects only country names, so it reloads the list without
 * parsing again. The list model keeps the full set beside the filtered rows, so a new filter needs
 * no fresh lookup.
 */
#include "mobile_number_controller.h"

#include "app_theme/string_extensions.h"

using namespace Qt::StringLiterals;

CountryListModel::CountryListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void CountryListModel::setLanguage(const QString &languageCode)
{
    m_all = PhoneNumbers::countries(languageCode);
    rebuild();
}

void CountryListModel::setFilter(const QString &filter)
{
    if (filter != m_filter) {
        m_filter = filter;
        Q_EMIT filterChanged();
        rebuild();
    }
}

void CountryListModel::rebuild()
{
    // Trimming applies to matching only, so the property reads back as written and a filter of
    // spaces shows the whole list. Names match on a part regardless of case and dial codes on a
    // part, but region codes only as a whole: "sa" finds region SA, while "s" does not match it by
    // region.
    const QString filter = m_filter.trimmed();
    beginResetModel();
    m_rows.clear();
    for (const PhoneCountry &country : std::as_const(m_all)) {
        if (filter.isEmpty() || StringExtensions::containsIgnoreCase(country.name, filter) || country.dialCode.contains(filter)
            || StringExtensions::equalsIgnoreCase(country.regionCode, filter)) {
            m_rows.append(country);
        }
    }
    endResetModel();
}

int CountryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CountryListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const PhoneCountry &country = m_rows.at(index.row());
    switch (role) {
    case RegionCodeRole:
        return country.regionCode;
    case DialCodeRole:
        return country.dialCode;
    case Qt::DisplayRole:
    case NameRole:
        return country.name;
    default:
        return {};
    }
}

QHash<int, QByteArray> CountryListModel::roleNames() const
{
    return {{RegionCodeRole, "regionCode"}, {DialCodeRole, "dialCode"}, {NameRole, "name"}};
}

MobileNumberController::MobileNumberController(QObject *parent)
    : QObject(parent)
    , m_regionCode(u"SA"_s)
    , m_languageCode(u"en"_s)
    , m_countries(new CountryListModel(this))
{
    m_countries->setLanguage(m_languageCode);
    m_phoneNumber = {m_regionCode, dialCode(), {}, {}, false, {}};
}

void MobileNumberController::setLanguageCode(const QString &languageCode)
{
    if (languageCode != m_languageCode) {
        m_languageCode = languageCode;
        m_countries->setLanguage(languageCode);
        Q_EMIT languageCodeChanged();
        // countryName depends on the language too and notifies through this signal, so its
        // bindings refresh here.
        Q_EMIT countryChanged();
    }
}

void MobileNumberController::setText(const QString &text)
{
    if (text != m_text) {
        m_text = text;
        Q_EMIT textChanged();
        reparse();
    }
}

void MobileNumberController::selectCountry(const QString &regionCode)
{
    // Upper-casing first makes "sa" equal to a current "SA", so choosing it again emits nothing.
    const QString code = regionCode.toUpper();
    if (code == m_regionCode || PhoneNumbers::dialCode(code).isEmpty()) {
        return;
    }
    m_regionCode = code;
    Q_EMIT countryChanged();
    reparse();
}

void MobileNumberController::reparse()
{
    // An empty or unreadable number still carries the chosen country, as the form stores it.
    const ParsedPhoneNumber parsed = PhoneNumbers::parse(m_text, m_regionCode).value_or(ParsedPhoneNumber{m_regionCode, dialCode(), {}, {}, false, {}});
    if (parsed != m_phoneNumber) {
        m_phoneNumber = parsed;
        Q_EMIT phoneNumberChanged();
    }
    // Sent even when the parsed result is unchanged, so listeners hear of each text or country
    // change.
    Q_EMIT inputChanged(m_phoneNumber);
}
