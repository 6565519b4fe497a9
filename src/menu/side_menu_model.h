#pragma once

#include "identity/user_session_data.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// One entry of the side menu.
struct SideMenuEntry {
    Q_GADGET
    QML_VALUE_TYPE(sideMenuEntry)

public:
    enum class Kind { Route, Deletion, Logout };
    Q_ENUM(Kind)

private:
    /// @brief The translation key of the title.
    Q_PROPERTY(QString titleKey MEMBER titleKey)
    /// @brief The asset path of the icon.
    Q_PROPERTY(QString icon MEMBER icon)
    /// @brief The named route a tap pushes (Route entries).
    Q_PROPERTY(QString route MEMBER route)
    /// @brief What a tap does: push the route, the deletion entry (request or cancellation), or sign out.
    Q_PROPERTY(Kind kind MEMBER kind)
    /// @brief The kind, as QML compares it (a value type's enumeration is out of its reach).
    Q_PROPERTY(bool isRoute READ isRoute)
    Q_PROPERTY(bool isDeletion READ isDeletion)
    Q_PROPERTY(bool isLogout READ isLogout)

public:
    QString titleKey;
    QString icon;
    QString route;
    Kind kind = Kind::Route;

    [[nodiscard]] bool isRoute() const { return kind == Kind::Route; }
    [[nodiscard]] bool isDeletion() const { return kind == Kind::Deletion; }
    [[nodiscard]] bool isLogout() const { return kind == Kind::Logout; }
    bool operator==(const SideMenuEntry &) const = default;
};

/**
 * @class SideMenuEntries
 * The side menu's entries for the signed-in user, computed once when the menu opens: the code generator
 * alone in the first group when some feature makes the user a code holder; then "more_info",
 * "contact_us", "language", the deletion entry (a stored deletion date, or none and the request
 * enabled) and "logout". Which deletion entry shows follows DeleteAccountCubit.
 */
class SideMenuEntries : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// @brief The first group's entries (possibly none).
    Q_PROPERTY(QVariantList codeGroup READ codeGroupValues CONSTANT)
    /// @brief The second group's entries.
    Q_PROPERTY(QVariantList mainGroup READ mainGroupValues CONSTANT)
    /// @brief The profile card's name.
    Q_PROPERTY(QString fullName READ fullName CONSTANT)
    /// @brief The profile card's site address.
    Q_PROPERTY(QString siteAddress READ siteAddress CONSTANT)

public:
    /// The signed-in user (an empty menu but "more_info", "contact_us", "language" and "logout" while
    /// nobody is signed in).
    explicit SideMenuEntries(QObject *parent = nullptr);
    explicit SideMenuEntries(const UserSessionData &user, QObject *parent = nullptr);

    [[nodiscard]] const QList<SideMenuEntry> &codeGroup() const { return m_codeGroup; }
    [[nodiscard]] const QList<SideMenuEntry> &mainGroup() const { return m_mainGroup; }
    [[nodiscard]] QVariantList codeGroupValues() const;
    [[nodiscard]] QVariantList mainGroupValues() const;
    [[nodiscard]] QString fullName() const { return m_fullName; }
    [[nodiscard]] QString siteAddress() const { return m_siteAddress; }

private:
    QList<SideMenuEntry> m_codeGroup;
    QList<SideMenuEntry> m_mainGroup;
    QString m_fullName;
    QString m_siteAddress;
};
