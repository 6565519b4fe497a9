#include "pos_session_manager.h"

POSSessionManager::POSSessionManager(QUrl site, QString userId, QObject *parent)
    : QObject(parent)
    , m_site(std::move(site))
    , m_userId(std::move(userId))
    , m_dbController(std::make_unique<POSDatabaseController>(POSDatabaseController::siteNameOf(m_site)))
{
}

POSSessionManager::~POSSessionManager() = default;

bool POSSessionManager::isSameSite(const QUrl &site) const
{
    return site == m_site;
}

bool POSSessionManager::isSameUser(const QString &userId) const
{
    return userId.compare(m_userId, Qt::CaseInsensitive) == 0;
}
