#pragma once

#include "pos_v3/database/pos_database_controller.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

/**
 * @class POSSessionManager
 * The owner of a signed-in site's POS work: the site, the user and the site's database controller,
 * made at once (nothing is opened or fetched). The root keeps one per site and user.
 */
class POSSessionManager : public QObject
{
    Q_OBJECT

public:
    POSSessionManager(QUrl site, QString userId, QObject *parent = nullptr);
    ~POSSessionManager() override;

    [[nodiscard]] const QUrl &site() const { return m_site; }
    [[nodiscard]] const QString &userId() const { return m_userId; }
    [[nodiscard]] POSDatabaseController &dbController() const { return *m_dbController; }

    /// True when the address equals the manager's site.
    [[nodiscard]] bool isSameSite(const QUrl &site) const;
    /// True when the id equals the manager's user id, ignoring letter case.
    [[nodiscard]] bool isSameUser(const QString &userId) const;

private:
    QUrl m_site;
    QString m_userId;
    const std::unique_ptr<POSDatabaseController> m_dbController;
};
