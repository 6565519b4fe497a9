/*
 * Turns one user's data into the side menu's two entry lists. The constructor does all the
 * deciding, from the features, the deletion date and the deletion flag; afterwards the lists stay
 * as they are, and the value methods only wrap them as variants for QML.
 */
#include "side_menu_model.h"

#include "totp/totp_helper.h"

using namespace Qt::StringLiterals;

namespace
{
QVariantList values(const QList<SideMenuEntry> &entries)
{
    QVariantList list;
    for (const SideMenuEntry &entry : entries) {
        list.append(QVariant::fromValue(entry));
    }
    return list;
}
} // namespace

SideMenuEntries::SideMenuEntries(QObject *parent)
    : SideMenuEntries(UserSessionData::signedIn() ? *UserSessionData::signedIn() : UserSessionData{}, parent)
{
}

SideMenuEntries::SideMenuEntries(const UserSessionData &user, QObject *parent)
    : QObject(parent)
    , m_fullName(user.fullName)
    , m_siteAddress(user.site.toString())
{
    // However many features qualify, the group gets a single entry.
    if (std::ranges::any_of(user.features, &TOTPHelper::isCodeHolder)) {
        m_codeGroup.append({u"code_generator"_s, u"assets/generate_code_icon.svg"_s, u"/totp"_s});
    }
    m_mainGroup = {
        {u"more_info"_s, u"assets/more_info.svg"_s, u"/about/info"_s},
        {u"contact_us"_s, u"assets/contact_us.svg"_s, u"/contactUs"_s},
        {u"language"_s, u"assets/lang.svg"_s, u"/settings"_s},
    };
    // The date wins over the flag: with both set, only the cancellation is added, which makes five
    // main entries once logout is appended.
    if (user.willDeleteAt) {
        m_mainGroup.append({u"cancel_delete_account"_s, u"assets/cancel_delete_account.svg"_s, u"/cancelDeleteAccount"_s,
                            SideMenuEntry::Kind::Deletion});
    } else if (user.enableUserDeletionRequest) {
        m_mainGroup.append(
            {u"delete_account"_s, u"assets/delete_account.svg"_s, u"/deleteAccount"_s, SideMenuEntry::Kind::Deletion});
    }
    m_mainGroup.append({u"logout"_s, u"assets/logout.svg"_s, QString(), SideMenuEntry::Kind::Logout});
}

QVariantList SideMenuEntries::codeGroupValues() const
{
    return values(m_codeGroup);
}

QVariantList SideMenuEntries::mainGroupValues() const
{
    return values(m_mainGroup);
}
