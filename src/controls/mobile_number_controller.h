#pragma once

#include "phone_numbers.h"

#include <QAbstractListModel>
#include <QObject>
#include <QtQml/qqmlregistration.h>

/**
 * @class CountryListModel
 * The countries of the mobile-number field's selector, named in the selected language and sorted in its
 * order, narrowed by `filter` (a part of the name, the dial code or the region code). Rows: `regionCode`,
 * `dialCode`, `name`.
 */
class CountryListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The countries of a MobileNumberController")
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)

public:
    enum Role { RegionCodeRole = Qt::UserRole + 1, DialCodeRole, NameRole };

    explicit CountryListModel(QObject *parent = nullptr);

    void setLanguage(const QString &languageCode);
    [[nodiscard]] QString filter() const { return m_filter; }
    void setFilter(const QString &filter);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void filterChanged();

private:
    void rebuild();

    QList<PhoneCountry> m_all;
    QList<PhoneCountry> m_rows;
    QString m_filter;
};

/**
 * @class MobileNumberController
 * The international mobile-number field's rules (libphonenumber): the chosen country (default "SA",
 * "+966"), the typed number read in that country's rules, and the result the form stores. The view binds
 * `text` to the number field, shows `dialCode` on the country button, lists `countries` in the selector
 * (a drop-down in landscape, a dialog in portrait) and calls `selectCountry(regionCode)`; `languageCode`
 * follows `AppLocalizations.selectedLanguageCode`. Every change of the text or the country delivers the
 * parsed number through `inputChanged`; `valid` is checked as the user types.
 */
class MobileNumberController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString regionCode READ regionCode WRITE selectCountry NOTIFY countryChanged)
    Q_PROPERTY(QString dialCode READ dialCode NOTIFY countryChanged)
    Q_PROPERTY(QString countryName READ countryName NOTIFY countryChanged)
    Q_PROPERTY(QString languageCode READ languageCode WRITE setLanguageCode NOTIFY languageCodeChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    /// @brief The typed number as read in the chosen country (empty values while nothing is typed).
    Q_PROPERTY(ParsedPhoneNumber phoneNumber READ phoneNumber NOTIFY phoneNumberChanged)
    Q_PROPERTY(bool valid READ valid NOTIFY phoneNumberChanged)
    Q_PROPERTY(CountryListModel *countries READ countries CONSTANT)

public:
    explicit MobileNumberController(QObject *parent = nullptr);

    [[nodiscard]] QString regionCode() const { return m_regionCode; }
    [[nodiscard]] QString dialCode() const { return PhoneNumbers::dialCode(m_regionCode); }
    [[nodiscard]] QString countryName() const { return PhoneNumbers::countryName(m_regionCode, m_languageCode); }
    [[nodiscard]] QString languageCode() const { return m_languageCode; }
    void setLanguageCode(const QString &languageCode);
    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString &text);
    [[nodiscard]] ParsedPhoneNumber phoneNumber() const { return m_phoneNumber; }
    [[nodiscard]] bool valid() const { return m_phoneNumber.valid; }
    [[nodiscard]] CountryListModel *countries() const { return m_countries; }

    /// Chooses the country by region code; an unknown code changes nothing.
    Q_INVOKABLE void selectCountry(const QString &regionCode);

Q_SIGNALS:
    void countryChanged();
    void languageCodeChanged();
    void textChanged();
    void phoneNumberChanged();
    void inputChanged(const ParsedPhoneNumber &phoneNumber);

private:
    void reparse();

    QString m_regionCode;
    QString m_languageCode;
    QString m_text;
    ParsedPhoneNumber m_phoneNumber;
    CountryListModel *m_countries;
};
