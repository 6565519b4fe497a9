/*
 * Keeps the selected language's texts in one JSON map and serves them along two paths: the
 * installed translator answers qsTr, and translate() answers C++ callers. The constructor and
 * updateLanguageAndReloadApp() both go through load(), which replaces the language code, the map,
 * the default QLocale and Qt's own translator together. Qt asks the most recently installed
 * translator first, so the client's one has to be installed after each load(). The free functions
 * at the end reach the first instance made through a shared pointer and have a fallback while
 * there is none.
 */
#include "app_localizations.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QLibraryInfo>
#include <QLocale>
#include <QQmlEngine>
#include <QSettings>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace
{
struct Language {
    QString code;
    QString displayName;
};

const QList<Language> &allLanguages()
{
    // The order matters: the first entry is the fallback of chooseStartLanguage(), and languages()
    // shows the names in this order.
    static const QList<Language> languages{{u"en"_s, u"English"_s}, {u"ar"_s, u"العربية"_s}};
    return languages;
}

AppLocalizations *s_localizations = nullptr;

/// Qt's own texts (file and print dialogs) in the client's language, from Debian's qt6-translations-l10n;
/// one for the whole process, as the language is.
QTranslator &qtTranslator()
{
    static QTranslator translator;
    return translator;
}

void loadQtTranslations(const QString &languageCode, const Logger &logger)
{
    // The one translator object is reused for every language, so the former texts are taken out
    // before it is reloaded; when the load fails it stays uninstalled.
    QCoreApplication::removeTranslator(&qtTranslator());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (qtTranslator().load(QLocale(languageCode), u"qt"_s, u"_"_s, folder)) {
        // Installed before the client's translator, which is asked first.
        QCoreApplication::installTranslator(&qtTranslator());
    } else if (languageCode != "en"_L1) {
        // English needs no file, since Qt's source texts are already English, so only other
        // languages are worth a warning.
        logger.warning(u"No Qt translations for "_s + languageCode + u" in "_s + folder);
    }
}

// Older ISO codes that the system may still report.
QString currentLanguageCode(const QString &code)
{
    if (code == "iw"_L1)
        return u"he"_s;
    if (code == "in"_L1)
        return u"id"_s;
    if (code == "ji"_L1)
        return u"yi"_s;
    return code;
}
} // namespace

class AppLocalizations::Translator : public QTranslator
{
public:
    explicit Translator(const AppLocalizations &owner)
        : m_owner(owner)
    {
    }
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        // The source text is the key itself; context, disambiguation and plural count play no part
        // in the lookup.
        const auto value = m_owner.m_translations.value(QString::fromUtf8(sourceText));
        // A null string tells Qt to ask the next translator, which is how Qt's own dialog texts
        // get past this one; in the end Qt shows the source text.
        return value.isString() ? value.toString() : QString();
    }
    // No .qm data is ever loaded here, so the base class would report empty, and Qt announces no
    // language change for an empty translator.
    bool isEmpty() const override { return false; }

private:
    // Read on every lookup, so a new map in the owner takes effect without touching this object;
    // the owner must outlive it.
    const AppLocalizations &m_owner;
};

std::optional<QJsonObject> CustomJsonAssetLoader::load(const QString &folder, const QString &languageCode)
{
    const QString fileName = u"localization_"_s + currentLanguageCode(languageCode) + u".json"_s;
    QFile file(folder + u'/' + fileName);
    if (file.open(QIODevice::ReadOnly)) {
        QJsonParseError error{};
        const auto document = QJsonDocument::fromJson(file.readAll(), &error);
        // A missing file, broken JSON and valid JSON that is no object, such as an array, all fall
        // through to the same error line.
        if (error.error == QJsonParseError::NoError && document.isObject()) {
            return document.object();
        }
    }
    makeLogger(u"CustomJsonAssetLoader"_s).error(u"Unable to load "_s + fileName);
    return std::nullopt;
}

AppLocalizations::AppLocalizations(QString assetFolder, QObject *parent)
    : QObject(parent)
    , m_logger(makeLogger(u"AppLocalizations"_s))
    , m_assetFolder(std::move(assetFolder))
    , m_translator(std::make_unique<Translator>(*this))
{
    const QString saved = QSettings().value(QLatin1String(LocaleKey)).toString();
    // Only the language part of the system name counts: "ar_EG" gives "ar". This runs before the
    // client's translator is installed, which keeps Qt's translator behind it.
    load(chooseStartLanguage(saved, QLocale::system().name().section(u'_', 0, 0)));
    QCoreApplication::installTranslator(m_translator.get());
    // The first instance stays the shared one; a later one does not replace it.
    if (!s_localizations) {
        s_localizations = this;
    }
}

AppLocalizations::~AppLocalizations()
{
    QCoreApplication::removeTranslator(m_translator.get());
    // Qt's translator is shared by the process, so only the registered instance takes it out.
    if (s_localizations == this) {
        QCoreApplication::removeTranslator(&qtTranslator());
        s_localizations = nullptr;
    }
}

AppLocalizations *AppLocalizations::instance()
{
    return s_localizations;
}

AppLocalizations *AppLocalizations::create(QQmlEngine *, QJSEngine *)
{
    // The C++ side keeps ownership; otherwise the QML engine could delete the instance. One must
    // have been constructed before QML first asks for the singleton.
    QJSEngine::setObjectOwnership(s_localizations, QJSEngine::CppOwnership);
    return s_localizations;
}

QStringList AppLocalizations::supportedLocales()
{
    QStringList codes;
    for (const auto &language : allLanguages()) {
        codes << language.code;
    }
    return codes;
}

QStringList AppLocalizations::languages()
{
    QStringList names;
    for (const auto &language : allLanguages()) {
        names << language.displayName;
    }
    return names;
}

QString AppLocalizations::getLanguageCode(const QString &displayName)
{
    for (const auto &language : allLanguages()) {
        if (language.displayName == displayName) {
            return language.code;
        }
    }
    throw std::invalid_argument("unknown language name");
}

bool AppLocalizations::isRightToLeft(const QString &languageCode)
{
    return languageCode == "ar"_L1;
}

QString AppLocalizations::selectedLanguage() const
{
    for (const auto &language : allLanguages()) {
        if (language.code == m_languageCode) {
            return language.displayName;
        }
    }
    return {};
}

QString AppLocalizations::chooseStartLanguage(const QString &savedCode, const QString &systemLanguageCode)
{
    // A saved "ar_SA" becomes "ar". With nothing saved, a system "iw" becomes "he", which is not
    // supported and so ends as "en". A saved but unsupported code also ends as "en", without
    // trying the system's language.
    const QString wanted = currentLanguageCode(savedCode.isEmpty() ? systemLanguageCode : savedCode.section(u'_', 0, 0));
    return supportedLocales().contains(wanted) ? wanted : supportedLocales().constFirst();
}

QString AppLocalizations::translate(const QString &key) const
{
    const auto value = m_translations.value(key);
    return value.isString() ? value.toString() : key;
}

QString AppLocalizations::valueOfFormat(const QString &key, const QStringList &arguments) const
{
    // Only right-to-left text needs the marks; elsewhere the arguments go in unchanged.
    if (!isSelectedLanguageRTL()) {
        return fillFormat(translate(key), arguments);
    }
    QStringList marked;
    for (const QString &argument : arguments) {
        marked.append(leftToRightNumber(argument));
    }
    return fillFormat(translate(key), marked);
}

QString AppLocalizations::valueOfLang(const QString &key) const
{
    QString text = translate(key);
    const auto at = text.indexOf("{}"_L1);
    if (at >= 0) {
        text.replace(at, 2, u"ar"_s);
    }
    return text;
}

void AppLocalizations::updateLanguageAndReloadApp(const QString &languageCode)
{
    if (!supportedLocales().contains(languageCode)) {
        return;
    }
    load(languageCode);
    QSettings().setValue(QLatin1String(LocaleKey), languageCode);
    // Reinstalling the translator makes every qsTr binding of every engine re-evaluate.
    QCoreApplication::removeTranslator(m_translator.get());
    // Also puts the client's translator back in front of Qt's, which load() has just installed
    // anew.
    QCoreApplication::installTranslator(m_translator.get());
    // Comes last, so that listeners read the new code and the new texts.
    Q_EMIT languageChanged();
}

void AppLocalizations::load(const QString &languageCode)
{
    m_languageCode = languageCode;
    // A failed load leaves an empty map, so keys show as themselves rather than in the previous
    // language.
    m_translations = CustomJsonAssetLoader::load(m_assetFolder, languageCode).value_or(QJsonObject());
    // Sets the locale that default-constructed QLocale objects use from now on for numbers and
    // dates.
    QLocale::setDefault(QLocale(languageCode == "ar"_L1 ? u"ar_SA"_s : u"en_US"_s));
    loadQtTranslations(languageCode, m_logger);
}

// Makes a single pass and never rescans inserted arguments, so a "%s" inside an argument stays as
// it is. For example, "%s of %d, 100%%" with "3" and "10" gives "3 of 10, 100%".
QString fillFormat(const QString &format, const QStringList &arguments)
{
    QString result;
    result.reserve(format.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'%' && i + 1 < format.size()) {
            const QChar kind = format.at(i + 1);
            if (kind == u'%') {
                result += u'%';
                ++i;
                continue;
            }
            if (kind == u's' || kind == u'd') {
                // A placeholder with no argument left vanishes from the result; surplus arguments
                // are ignored.
                if (next < arguments.size()) {
                    result += arguments.at(next++);
                }
                ++i;
                continue;
            }
        }
        // A percent sign at the end or before any other character is kept, so "50% off" comes out
        // unchanged.
        result += c;
    }
    return result;
}

QString leftToRightNumber(const QString &text)
{
    // Qt 6.4 lays out no directional isolates; the mark makes the sign and the digits one left-to-right run.
    const bool signedNumber = text.size() > 1 && (text.front() == u'+' || text.front() == u'-') && text.at(1).isDigit();
    // U+200E is the left-to-right mark. "-5.00" gets it; "5.00", "-" and "-abc" do not, as a sign
    // directly followed by a digit is required.
    return signedNumber ? QChar(0x200E) + text : text;
}

QString localized(const QString &key)
{
    const AppLocalizations *localizations = AppLocalizations::instance();
    return localizations ? localizations->translate(key) : key;
}

QString localizedFormat(const QString &key, const QStringList &arguments)
{
    const AppLocalizations *localizations = AppLocalizations::instance();
    return localizations ? localizations->valueOfFormat(key, arguments) : key;
}

QString selectedLanguageCode()
{
    const AppLocalizations *localizations = AppLocalizations::instance();
    return localizations ? localizations->selectedLanguageCode() : u"en"_s;
}
