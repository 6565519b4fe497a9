/*
 * Keeps named sections of JSON in one state file, so that the data behind them outlives a run. The
 * constructor loads and checks the file, keep() hands a stored section to its owner and registers
 * the function that saves it, and write() collects the sections from those functions and replaces
 * the file. Copies of a state share one Shared block, whose mutex serializes keep() and write(). A
 * section has to be passed to keep() before a write can pick up its changes; until then its loaded
 * value is written back unchanged.
 */
#include "fake_site_state.h"

#include "fake_site.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{
// Both values are written to the file and compared on load, so changing either makes existing
// state files refused.
const QString Format = u"vexa-demo-site state"_s;
constexpr int Version = 1;

std::string damaged(const QString &path, const QString &reason)
{
    return u"the state file %1 cannot be used: %2"_s.arg(QDir::toNativeSeparators(path), reason).toStdString();
}

QString kindOf(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return u"a text"_s;
    case QJsonValue::Double:
        return u"a number"_s;
    case QJsonValue::Bool:
        return u"true or false"_s;
    case QJsonValue::Array:
        return u"a list"_s;
    case QJsonValue::Object:
        return u"an object"_s;
    default:
        return u"null"_s;
    }
}

// The value as it stands in JSON, for messages: a text keeps its quotes, so "5" and 5 can be told
// apart. Lists and objects are only named by their kind, which keeps the message short.
QString shown(const QJsonValue &value)
{
    if (value.isArray() || value.isObject()) {
        return kindOf(value);
    }
    // QJsonDocument takes only a list or an object at its top, so the value is wrapped in a list
    // and the two brackets are cut off again: [5] becomes 5.
    const QByteArray json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

/**
 * Where `stored` holds what the desk did not take in, so that writing the desk again (`kept`) would not give
 * it back: the first such place, or none. A key `kept` lacks is one the desk no longer writes and is passed
 * over; keys `stored` lacks were not written yet when the file was.
 */
std::optional<QString> unread(const QJsonValue &stored, const QJsonValue &kept, const QString &place)
{
    // `place` grows with each level of the recursion, such as "orders"[2]."total"; it is empty
    // only for the section itself.
    const QString at = place.isEmpty() ? u"the section "_s : place + u' ';
    if (stored.type() != kept.type()) {
        return u"%1holds %2 where %3 belongs"_s.arg(at, shown(stored), kindOf(kept));
    }
    if (stored.isObject()) {
        const QJsonObject object = stored.toObject();
        const QJsonObject written = kept.toObject();
        for (auto field = object.begin(); field != object.end(); ++field) {
            if (written.contains(field.key())) {
                const QString inner = place.isEmpty() ? u"\"%1\""_s.arg(field.key()) : place + u".\""_s + field.key() + u'"';
                if (auto found = unread(field.value(), written.value(field.key()), inner)) {
                    return found;
                }
            }
        }
        return std::nullopt;
    }
    if (stored.isArray()) {
        const QJsonArray list = stored.toArray();
        const QJsonArray written = kept.toArray();
        // Entries are compared by position, so the lengths must agree before the loop reads both
        // lists with one index.
        if (list.size() != written.size()) {
            return u"%1holds %2 entries of which %3 read"_s.arg(at).arg(list.size()).arg(written.size());
        }
        for (qsizetype i = 0; i < list.size(); ++i) {
            // Places count from 1 for the reader: index 0 is shown as [1].
            if (auto found = unread(list.at(i), written.at(i), u"%1[%2]"_s.arg(place).arg(i + 1))) {
                return found;
            }
        }
        return std::nullopt;
    }
    if (stored != kept) {
        return u"%1holds %2, which reads as %3"_s.arg(at, shown(stored), shown(kept));
    }
    return std::nullopt;
}
} // namespace

// The block all copies of a state point to. `sections` holds what was loaded or last written
// successfully, and `savers` holds the functions that give the current values, in the order of the
// keep() calls.
struct FakeSiteState::Shared {
    QString path;
    QJsonObject sections;
    bool restored = false;
    mutable std::mutex mutex;
    std::vector<std::pair<QString, std::function<QJsonValue()>>> savers;
};

// A fresh start or a missing file leaves the sections empty and `restored` false; an existing file
// is not touched until the next write(). A file that cannot be opened, parsed or recognised
// throws, so it is not mistaken for an empty state.
FakeSiteState::FakeSiteState(const QString &path, bool fresh)
    : m_shared(std::make_shared<Shared>())
{
    // Made absolute once, so a later change of the working directory does not move the file.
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
    // A document whose top is a list gives an empty object here and so fails the format check
    // below.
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

// Restores the section when the file held one, then registers `save` for later writes. Both
// functions run while the mutex is held, so neither may call keep() or write() on this state: the
// mutex is not recursive. When the section does not read, this throws before `save` is registered,
// though `restore` may already have changed its owner.
void FakeSiteState::keep(const QString &section, std::function<QJsonValue()> save,
                         const std::function<void(const QJsonValue &)> &restore)
{
    const std::lock_guard lock(m_shared->mutex);
    if (m_shared->sections.contains(section)) {
        const QJsonValue stored = m_shared->sections.value(section);
        std::optional<QString> reason;
        try {
            restore(stored);
            // Read whole only when writing it again gives back every value it held: a value of another kind
            // (a text for a number, a text for a list) is never taken as a default.
            reason = unread(stored, save(), QString());
        } catch (const std::exception &error) {
            reason = QString::fromUtf8(error.what());
        }
        if (reason) {
            throw FakeSiteStateError(damaged(m_shared->path, u"its %1 do not read (%2)"_s.arg(section, *reason)));
        }
    }
    m_shared->savers.emplace_back(section, std::move(save));
}

bool FakeSiteState::write(QString &reason) const
{
    // One writer at a time, each taking every section afresh: a later write never carries older values.
    const std::lock_guard lock(m_shared->mutex);
    // Starting from the known sections carries over those nobody has registered; a registered one
    // replaces its old value.
    QJsonObject sections = m_shared->sections;
    for (const auto &[section, save] : m_shared->savers) {
        sections.insert(section, save());
    }
    const QJsonObject root{{u"format"_s, Format}, {u"version"_s, Version}, {u"sections"_s, sections}};
    QDir().mkpath(QFileInfo(m_shared->path).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failed write
    // leaves the previous state file whole. A folder that could not be made shows up here as a
    // failed open.
    QSaveFile file(m_shared->path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) < 0
        || !file.commit()) {
        reason = u"The demo site could not write its state file %1: %2"_s.arg(QDir::toNativeSeparators(m_shared->path),
                                                                            file.errorString());
        return false;
    }
    // Updated only after the commit, so a failed write leaves the remembered sections as they
    // were.
    m_shared->sections = sections;
    return true;
}

void FakeSiteState::install(FakeSite &site) const
{
    // The lambda holds its own copy, which keeps the shared block alive after this object is gone.
    site.setKeeper([state = *this](QString &reason) { return state.write(reason); });
}

QString FakeSiteState::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/vexa-demo-site/state.json"_s;
}
