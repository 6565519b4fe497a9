#include "fake_site_state.h"

#include "fake_site.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <mutex>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{
const QString Format = u"vexa-demo-site state"_s;
constexpr int Version = 1;

std::string damaged(const QString &path, const QString &reason)
{
    return u"the state file %1 cannot be used: %2"_s.arg(QDir::toNativeSeparators(path), reason).toStdString();
}
} // namespace

struct FakeSiteState::Shared {
    QString path;
    QJsonObject sections;
    bool restored = false;
    mutable std::mutex mutex;
    std::vector<std::pair<QString, std::function<QJsonValue()>>> savers;
};

FakeSiteState::FakeSiteState(const QString &path, bool fresh)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->path = QFileInfo(path).absoluteFilePath();
    QFile file(m_shared->path);
    if (fresh || !file.exists()) {
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw FakeSiteStateError(damaged(m_shared->path, file.errorString()));
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        throw FakeSiteStateError(damaged(m_shared->path, u"%1 at byte %2"_s.arg(error.errorString()).arg(error.offset)));
    }
    const QJsonObject root = document.object();
    if (root.value(u"format"_s).toString() != Format || root.value(u"version"_s).toInt() != Version
        || !root.value(u"sections"_s).isObject()) {
        throw FakeSiteStateError(damaged(m_shared->path, u"it holds no state of this demo site"_s));
    }
    m_shared->sections = root.value(u"sections"_s).toObject();
    m_shared->restored = true;
}

QString FakeSiteState::path() const
{
    return m_shared->path;
}

bool FakeSiteState::restored() const
{
    return m_shared->restored;
}

void FakeSiteState::keep(const QString &section, std::function<QJsonValue()> save,
                         const std::function<void(const QJsonValue &)> &restore)
{
    const std::lock_guard lock(m_shared->mutex);
    if (m_shared->sections.contains(section)) {
        try {
            restore(m_shared->sections.value(section));
        } catch (const std::exception &error) {
            throw FakeSiteStateError(
                damaged(m_shared->path, u"its %1 do not read (%2)"_s.arg(section, QString::fromUtf8(error.what()))));
        }
    }
    m_shared->savers.emplace_back(section, std::move(save));
}

bool FakeSiteState::write(QString &reason) const
{
    // One writer at a time, each taking every section afresh: a later write never carries older values.
    const std::lock_guard lock(m_shared->mutex);
    QJsonObject sections = m_shared->sections;
    for (const auto &[section, save] : m_shared->savers) {
        sections.insert(section, save());
    }
    const QJsonObject root{{u"format"_s, Format}, {u"version"_s, Version}, {u"sections"_s, sections}};
    QDir().mkpath(QFileInfo(m_shared->path).absolutePath());
    QSaveFile file(m_shared->path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) < 0
        || !file.commit()) {
        reason = u"The demo site could not write its state file %1: %2"_s.arg(QDir::toNativeSeparators(m_shared->path),
                                                                            file.errorString());
        return false;
    }
    m_shared->sections = sections;
    return true;
}

void FakeSiteState::install(FakeSite &site) const
{
    site.setKeeper([state = *this](QString &reason) { return state.write(reason); });
}

QString FakeSiteState::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/vexa-demo-site/state.json"_s;
}
