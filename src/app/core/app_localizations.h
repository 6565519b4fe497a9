#pragma once

#include "logging.h"

#include <QJsonObject>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QTranslator>
#include <QtQml/qqmlregistration.h>

#include <optional>

/**
 * @class CustomJsonAssetLoader
 * Reads one language's translations: the JSON object in "localization_<code>.json" of a folder.
 */
class CustomJsonAssetLoader
{
public:
    /// Nothing (and an error line on "CustomJsonAssetLoader") when the file is missing, broken or not an object.
    [[nodiscard]] static std::optional<QJsonObject> load(const QString &folder, const QString &languageCode);
};

/**
 * @class AppLocalizations
 * The localisation layer: the two languages, the selected one (kept under "locale"), right to left,
 * lookup by key and printf-style formats. QML texts use qsTr(key); the installed translator answers
 * from the selected language's file and a language change retranslates every binding.
 */
class AppLocalizations : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Localization)
    QML_SINGLETON

    /// @brief "en" or "ar".
    Q_PROPERTY(QString selectedLanguageCode READ selectedLanguageCode NOTIFY languageChanged)
    /// @brief The display name of the selected language.
    Q_PROPERTY(QString selectedLanguage READ selectedLanguage NOTIFY languageChanged)
    /// @brief True while the selected language is written right to left.
    Q_PROPERTY(bool isSelectedLanguageRTL READ isSelectedLanguageRTL NOTIFY languageChanged)
    /// @brief The display names in order: English, then Arabic.
    Q_PROPERTY(QStringList languages READ languages CONSTANT)

public:
    /// The preference key that keeps the chosen language.
    static constexpr auto LocaleKey = "locale";
    static constexpr auto AssetFolder = ":/assets/locale";

    /// Picks the saved language, else the system's (when supported), else English, and loads it.
    /// No default arguments: QML must take the instance from create(), which Qt 6.4 only does for
    /// types it cannot construct itself.
    AppLocalizations(QString assetFolder, QObject *parent);
    ~AppLocalizations() override;

    static AppLocalizations *instance();
    static AppLocalizations *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] static QStringList supportedLocales();
    [[nodiscard]] static QStringList languages();
    /// The code whose display name equals the given one; throws std::invalid_argument for an unknown name.
    [[nodiscard]] static QString getLanguageCode(const QString &displayName);
    [[nodiscard]] static bool isRightToLeft(const QString &languageCode);

    [[nodiscard]] QString selectedLanguageCode() const { return m_languageCode; }
    [[nodiscard]] QString selectedLanguage() const;
    [[nodiscard]] bool isSelectedLanguageRTL() const { return isRightToLeft(m_languageCode); }

    /// The text of a key in the selected language; the key itself when the language lacks it.
    Q_INVOKABLE [[nodiscard]] QString translate(const QString &key) const;
    /// The key's text used as a printf-style format, each "%s" taking the next argument.
    Q_INVOKABLE [[nodiscard]] QString valueOfFormat(const QString &key, const QStringList &arguments) const;
    /// The key's text with its first "{}" replaced by "ar".
    Q_INVOKABLE [[nodiscard]] QString valueOfLang(const QString &key) const;

    /// Switches to "en" or "ar", loads that file, saves the choice; any other code is ignored.
    Q_INVOKABLE void updateLanguageAndReloadApp(const QString &languageCode);

    /// Chooses the language at start from the saved choice or the given system language.
    [[nodiscard]] static QString chooseStartLanguage(const QString &savedCode, const QString &systemLanguageCode);

Q_SIGNALS:
    void languageChanged();

private:
    class Translator;

    void load(const QString &languageCode);

    Logger m_logger;
    QString m_assetFolder;
    QString m_languageCode;
    QJsonObject m_translations;
    std::unique_ptr<Translator> m_translator;
};

/// The key's text in the selected language; the key itself while there is no localisation.
[[nodiscard]] QString localized(const QString &key);
/// The key's format filled with the arguments (AppLocalizations::valueOfFormat); the key while there is
/// no localisation.
[[nodiscard]] QString localizedFormat(const QString &key, const QStringList &arguments);

/// printf-style filling: each "%s" (or "%d") takes the next argument; "%%" is a percent sign.
[[nodiscard]] QString fillFormat(const QString &format, const QStringList &arguments);

/// A number with a sign or a phone number ("-5.00", "+966501234567") with a left-to-right mark in front,
/// so that inside right-to-left text it still reads with its sign in front; any other text as it is.
[[nodiscard]] QString leftToRightNumber(const QString &text);
/// The selected language's code; "en" before the localisations exist.
[[nodiscard]] QString selectedLanguageCode();
