#pragma once

#include "api/call_cancellation.h"
#include "app/core/display_keep_awake.h"
#include "app/core/logging.h"
#include "file/download/stream_file_client.h"
#include "master_data_cache.h"
#include "master_data_package.h"
#include "pos_v3/pos_client.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <QCoro/QCoroTask>

#include <expected>
#include <functional>
#include <memory>

/// The steps of a master-data run, in run order.
enum class MasterDataStep { LoadingProfileData, LoadingItemData, LoadingItemPrices, LoadingItemTemplates, LoadingCustomerData };

/// The state of one step.
enum class StepState { NotStarted, InProgress, Completed, Failed, Cancelled };

/// One step as the screen shows it.
struct MasterDataStepState {
    MasterDataStep step = MasterDataStep::LoadingProfileData;
    /// Translated when the steps are built.
    QString title;
    bool updatesProgress = false;
    StepState state = StepState::NotStarted;
    /// A failure, or a notice for the user, shown under the step.
    QString error;
    /// Where the progress animation starts.
    double prevProgress = 0;
    /// The fraction done, within 0 to 1.
    double progress = 0;

    bool operator==(const MasterDataStepState &) const = default;
};

/// The loader's state: the steps and whether the run has ended.
struct MasterDataState {
    bool canDismiss = false;
    QList<MasterDataStepState> steps;

    bool operator==(const MasterDataState &) const = default;
};

/// What a step's work yields: true when done, false when cancelled, or a failure text.
using StepResult = std::expected<bool, QString>;

/**
 * @class MasterDataCubit
 * Copies one POS profile's master data into the local store in five steps (profile, items, prices,
 * templates, customers). The paged steps resume from the stored position of their kind and store the
 * position after every saved page; item pages may name a ZIP package of item files, decoded on a
 * worker. A cancel request stops the call in flight at once (also in the middle of an answer) and is
 * honoured before each step, after each fetched page and between package files; a failed step
 * does not stop the later ones. A page that promises more rows without naming where they are, a page
 * that names itself again, and a package that cannot be downloaded or read fail their step and keep
 * the position, so that a later run asks for the same page again.
 */
class MasterDataCubit : public QObject
{
    Q_OBJECT
    /// @brief The steps for the screen: title, stateName, error, progress, prevProgress, updatesProgress.
    Q_PROPERTY(QVariantList steps READ stepsForView NOTIFY stateChanged)
    /// @brief True once the run has ended: the "ok" button replaces "cancel".
    Q_PROPERTY(bool canDismiss READ canDismiss NOTIFY stateChanged)

public:
    /// Where item packages are downloaded, and their size cap.
    struct PackageSettings {
        QString folder;
        qint64 maxTotalBytes = DefaultPackageSizeLimit;
    };

    MasterDataCubit(QString posProfileId, std::shared_ptr<const POSClient> posClient,
                    std::shared_ptr<MasterDataCache> cacheClient, std::shared_ptr<const StreamFileClient> fileClient,
                    bool forceFullReload, PackageSettings packageSettings,
                    std::shared_ptr<DisplayKeepAwake> keepAwake, QObject *parent = nullptr);
    ~MasterDataCubit() override;

    [[nodiscard]] const MasterDataState &state() const { return m_state; }
    [[nodiscard]] bool canDismiss() const { return m_state.canDismiss; }
    [[nodiscard]] QVariantList stepsForView() const;

    /// Starts the run, once; ends with canDismiss. An error other than a step failure stops the run
    /// and is raised to the caller after canDismiss. The display is kept awake while it runs.
    [[nodiscard]] QCoro::Task<StepResult> load();

    /// Stops the call in flight and the run before its next step or page.
    Q_INVOKABLE void requestCancellation();
    /// The screen went away: nothing more is emitted, and the run stops at its next check.
    Q_INVOKABLE void close();

    /// "StepState.InProgress" and the like, for the screen.
    [[nodiscard]] static QString stateName(StepState state);

Q_SIGNALS:
    void stateChanged();

private:
    /// One kind of paged data: how to fetch a page, read and store its position, and save its rows.
    template<typename Page>
    struct PagedLoad;

    [[nodiscard]] QCoro::Task<> runStep(MasterDataStep step);
    [[nodiscard]] QCoro::Task<StepResult> loadStep(MasterDataStep step);
    [[nodiscard]] QCoro::Task<StepResult> loadProfile();
    template<typename Page>
    [[nodiscard]] QCoro::Task<StepResult> loadPages(PagedLoad<Page> kind, MasterDataStep step);
    /// Downloads, decodes and stores an item package; a failure text when it cannot.
    [[nodiscard]] QCoro::Task<std::optional<QString>> loadItemPackage(QUrl package, qint64 numLeft,
                                                                      std::function<void(qint64)> onProgress);

    void updateStep(MasterDataStep step, const std::function<void(MasterDataStepState &)> &change);
    void emitState(MasterDataState state);
    [[nodiscard]] bool isCancelled() const { return m_cancellation->isCancelled(); }

    QString m_posProfileId;
    std::shared_ptr<const POSClient> m_posClient;
    std::shared_ptr<MasterDataCache> m_cacheClient;
    std::shared_ptr<const StreamFileClient> m_fileClient;
    bool m_forceFullReload;
    PackageSettings m_packageSettings;
    std::shared_ptr<DisplayKeepAwake> m_keepAwake;
    /// Shared with the calls in flight.
    std::shared_ptr<CallCancellation> m_cancellation;
    bool m_closed = false;
    bool m_started = false;
    MasterDataState m_state;
    Logger m_logger;
};
