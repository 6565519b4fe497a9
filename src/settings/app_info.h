#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

/**
 * @class AppInfo
 * The information screen's version line and its log list: the files of the "logs" folder under the
 * application-support folder, newest name first; a missing folder is an empty list.
 */
class AppInfo : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// @brief "Build Version: " + the version + " TEST".
    Q_PROPERTY(QString versionLine READ versionLine CONSTANT)

public:
    using QObject::QObject;

    [[nodiscard]] static QString versionLine();
    /// The log folder: the application-support folder + "/logs".
    [[nodiscard]] static QString logFolder();
    /// The paths of the folder's files, in the reverse of their name order.
    Q_INVOKABLE [[nodiscard]] static QStringList logFiles(const QString &folder = logFolder());
    /// The part of a path after its last "/".
    Q_INVOKABLE [[nodiscard]] static QString fileName(const QString &path);
    /// Opens the file with the application the system registers for it; the outcome is not reported.
    Q_INVOKABLE static void openLogFile(const QString &path);
};

/**
 * @class LanguageChoice
 * The language screen: the languages in order, the one marked (the running language at first), and
 * "confirm", which switches the whole client to the marked one.
 */
class LanguageChoice : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// @brief The display names: "English", "العربية".
    Q_PROPERTY(QStringList languages READ languages CONSTANT)
    /// @brief The marked language's display name.
    Q_PROPERTY(QString selectedLanguage READ selectedLanguage WRITE setSelectedLanguage NOTIFY selectedLanguageChanged)

public:
    explicit LanguageChoice(QObject *parent = nullptr);

    [[nodiscard]] static QStringList languages();
    [[nodiscard]] QString selectedLanguage() const { return m_selected; }
    void setSelectedLanguage(const QString &name);
    /// Switches the client to the marked language (nothing visible when it is the running one).
    Q_INVOKABLE void changeLanguage();

Q_SIGNALS:
    void selectedLanguageChanged();

private:
    QString m_selected;
};
