#pragma once

#include "app/core/state_controller.h"
#include "stream_file_client.h"

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <memory>
#include <variant>

struct StreamFileInitialState {
    bool operator==(const StreamFileInitialState &) const = default;
};
struct StreamFileLoadingState {
    bool operator==(const StreamFileLoadingState &) const = default;
};
/// The written file.
struct StreamFileSuccessState {
    QString file;
    [[nodiscard]] QString toString() const { return QStringLiteral("StreamFileSuccessState(") + file + u')'; }
    bool operator==(const StreamFileSuccessState &) const = default;
};
struct StreamFileErrorState {
    bool operator==(const StreamFileErrorState &) const = default;
};
using StreamFileState = std::variant<StreamFileInitialState, StreamFileLoadingState, StreamFileSuccessState,
                                     StreamFileErrorState>;

/**
 * @class StreamFileController
 * One server file (an item's image) for a view: initial, loading (with the fraction received while the
 * size is known), the written file, or an error. A new streamImage starts again at loading; the answer
 * of an earlier one that ends later is dropped.
 */
class StreamFileController : public StateController<StreamFileState>
{
    Q_OBJECT
    /// @brief Where the download stands.
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    /// @brief The written file while the status is Success, else empty.
    Q_PROPERTY(QUrl fileUrl READ fileUrl NOTIFY stateChanged)
    /// @brief The fraction received, from 0 to 1, or -1 while the size is unknown.
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)

public:
    enum class Status { Initial, Loading, Success, Error };
    Q_ENUM(Status)

    explicit StreamFileController(std::shared_ptr<const StreamFileClient> client, QObject *parent = nullptr);

    [[nodiscard]] Status status() const;
    [[nodiscard]] QUrl fileUrl() const;
    [[nodiscard]] double progress() const { return m_progress; }

    /// Downloads the address (parsed leniently) into the folder; the outcome is the new state.
    QCoro::Task<> streamImage(QString address, QString folder, QString defaultName);
    /// streamImage without waiting, for the view.
    Q_INVOKABLE void start(const QString &address, const QString &folder, const QString &defaultName);

Q_SIGNALS:
    void progressChanged();

private:
    void setProgress(double progress);

    std::shared_ptr<const StreamFileClient> m_client;
    double m_progress = -1;
    int m_generation = 0;
};
