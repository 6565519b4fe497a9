#pragma once

#include <QJsonValue>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

class FakeSite;

/// A state file that cannot be read, or is not one; the message names the file.
class FakeSiteStateError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/**
 * @class FakeSiteState
 * What the demo site has booked, kept in one JSON file: each desk keeps a section of it, restored when the
 * desk joins and written again after every request that may book, before that request is answered. The file
 * is replaced whole and flushed to the disk on every write (QSaveFile), so a killed site loses nothing it
 * answered. A handle; thread-safe (the site's handlers run on its own threads).
 */
class FakeSiteState
{
public:
    /// Reads the file; a missing one, or any with `fresh`, starts empty (and is replaced at the first write).
    /// Throws FakeSiteStateError naming the file when it cannot be read or holds no state of the demo site.
    FakeSiteState(const QString &path, bool fresh);

    [[nodiscard]] QString path() const;
    /// Whether the file held a state (false when it starts empty).
    [[nodiscard]] bool restored() const;

    /**
     * Keeps a section: its stored value goes to `restore` now (when the file has one; a throw there is a
     * damaged file, FakeSiteStateError), and `save` gives its value for every write from now on.
     */
    void keep(const QString &section, std::function<QJsonValue()> save,
              const std::function<void(const QJsonValue &)> &restore);
    /// Writes every section; false with the reason when the file cannot be written.
    bool write(QString &reason) const;
    /// Makes the site write the state after every request that may book, before answering it.
    void install(FakeSite &site) const;

    /// "vexa-demo-site/state.json" in the user's data folder (XDG_DATA_HOME, else ~/.local/share).
    [[nodiscard]] static QString defaultPath();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};
