/*
 * Runs the five steps of a master-data load one after another and publishes each change of their
 * state to the screen. load drives runStep, which turns the result of loadStep into a step state;
 * the profile step makes a single call, and the other four share the loop in loadPages, which
 * fetches a page, saves its rows and then stores where to go on. Item pages can point to a
 * package, which loadItemPackage downloads, decodes and saves entry by entry. All steps share one
 * cancellation object, and state changes pass through emitState, which goes quiet after close.
 */
#include "master_data_cubit.h"

#include "api/call_api.h"
#include "api/json/json_reader.h"
#include "app/core/app_localizations.h"
#include "app/core/device_helper.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QVariantMap>

#include <QCoro/QCoroFuture>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{
/// "0:00:02.500000" for two and a half seconds.
QString elapsedText(qint64 nanoseconds)
{
    // Whatever is below a microsecond is dropped. 3,725,250,000,000 ns give 3,725 whole seconds,
    // shown as 1:02:05.250000; hours are not padded.
    const qint64 micros = nanoseconds / 1000;
    const qint64 seconds = micros / 1'000'000;
    return QString::number(seconds / 3600) + u':' + u"%1"_s.arg((seconds / 60) % 60, 2, 10, QChar(u'0')) + u':'
        + u"%1.%2"_s.arg(seconds % 60, 2, 10, QChar(u'0')).arg(micros % 1'000'000, 6, 10, QChar(u'0'));
}

/// The items of one package file: strict UTF-8 holding one JSON array of items.
QList<ItemOut> readPackageItems(const PackageEntry &entry)
{
    // Stateless makes a character cut off at the end of the entry count as an error; otherwise the
    // decoder would wait for its rest in a later call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(entry.content);
    if (decoder.hasError()) {
        throw JsonFormatError(u"The package entry "_s + entry.name + u" is not UTF-8 text"_s);
    }
    const QJsonArray array = parseJsonArray(text.toUtf8());
    return JsonReader::readList(array, entry.name, [](const QJsonObject &object) { return readJsonModel<ItemOut>(object); });
}

/// Items of a package entry stored in one transaction: the size of a page of items from the server.
constexpr qsizetype PackagePageSize = 1000;

/// The progress of a paged step: the first count of rows left is its whole.
class StepProgress
{
public:
    explicit StepProgress(std::function<void(double)> update)
        : m_update(std::move(update))
    {
    }
    void report(qint64 left)
    {
        // The whole is taken from the first report, so that report gives 0 unless nothing is left.
        // The floor of 1 avoids a division by zero: a first count of 0 gives 1 - 0/1, a finished
        // step.
        if (!m_total) {
            m_total = std::max<qint64>(left, 1);
        }
        m_update(1.0 - double(left) / double(*m_total));
    }

private:
    std::function<void(double)> m_update;
    std::optional<qint64> m_total;
};
} // namespace

// Filled in by loadStep and owned by the loadPages coroutine, so its functions have to hold what
// they use by value: they run after loadStep has returned.
template<typename Page>
struct MasterDataCubit::PagedLoad {
    std::function<QCoro::Task<ApiResult<Page>>(std::optional<QString>)> fetch;
    std::function<QCoro::Task<std::optional<QString>>()> position;
    std::function<QCoro::Task<>(std::optional<QString>)> storePosition;
    std::function<QCoro::Task<>(Page)> save;
    // Counts the rows in the page itself, not those of a package; at 0 loadPages skips save and
    // the position stored after it.
    std::function<qsizetype(const Page &)> rowCount;
    /// A runtime failure while saving becomes the step's failure (the customer step).
    bool saveFailureFailsStep = false;
};

MasterDataCubit::MasterDataCubit(QString posProfileId, std::shared_ptr<const POSClient> posClient,
                                 std::shared_ptr<MasterDataCache> cacheClient,
                                 std::shared_ptr<const StreamFileClient> fileClient, bool forceFullReload,
                                 PackageSettings packageSettings, std::shared_ptr<DisplayKeepAwake> keepAwake,
                                 QObject *parent)
    : QObject(parent)
    , m_posProfileId(std::move(posProfileId))
    , m_posClient(std::move(posClient))
    , m_cacheClient(std::move(cacheClient))
    , m_fileClient(std::move(fileClient))
    , m_forceFullReload(forceFullReload)
    , m_packageSettings(std::move(packageSettings))
    , m_keepAwake(std::move(keepAwake))
    , m_cancellation(std::make_shared<CallCancellation>())
    , m_logger(makeLogger(u"Master Data Loader"_s))
{
    const auto make = [](MasterDataStep step, const QString &key, bool updatesProgress) {
        return MasterDataStepState{.step = step, .title = localized(key), .updatesProgress = updatesProgress};
    };
    MasterDataState state;
    // The order has to follow MasterDataStep, because updateStep uses the enum value as the index
    // into this list. The profile step reports no progress, being a single call.
    state.steps = {make(MasterDataStep::LoadingProfileData, u"loading_profile_data"_s, false),
                   make(MasterDataStep::LoadingItemData, u"loading_item_data"_s, true),
                   make(MasterDataStep::LoadingItemPrices, u"loading_item_prices"_s, true),
                   make(MasterDataStep::LoadingItemTemplates, u"loading_item_templates"_s, true),
                   make(MasterDataStep::LoadingCustomerData, u"loading_customer_data"_s, true)};
    m_state = std::move(state);
}

MasterDataCubit::~MasterDataCubit() = default;

QString MasterDataCubit::stateName(StepState state)
{
    switch (state) {
    case StepState::NotStarted:
        return u"StepState.NotStarted"_s;
    case StepState::InProgress:
        return u"StepState.InProgress"_s;
    case StepState::Completed:
        return u"StepState.Completed"_s;
    case StepState::Failed:
        return u"StepState.Failed"_s;
    case StepState::Cancelled:
        break;
    }
    return u"StepState.Cancelled"_s;
}

QVariantList MasterDataCubit::stepsForView() const
{
    QVariantList steps;
    for (const MasterDataStepState &step : m_state.steps) {
        steps.append(QVariantMap{{u"title"_s, step.title},
                                 {u"stateName"_s, stateName(step.state)},
                                 {u"error"_s, step.error},
                                 {u"updatesProgress"_s, step.updatesProgress},
                                 {u"progress"_s, step.progress},
                                 {u"prevProgress"_s, step.prevProgress}});
    }
    return steps;
}

void MasterDataCubit::requestCancellation()
{
    m_cancellation->cancel();
}

// From here on emitState drops changes, so m_state stays as it is even when load ends. The display
// is released at once instead of when load unwinds, whose guard then calls release again.
void MasterDataCubit::close()
{
    m_cancellation->cancel();
    m_closed = true;
    m_keepAwake->release();
}

// Comparing whole states keeps a repeated progress value from signalling the screen for nothing.
// m_state is replaced before the signal, so a slot reading the steps sees the new ones.
void MasterDataCubit::emitState(MasterDataState state)
{
    if (m_closed || state == m_state) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

void MasterDataCubit::updateStep(MasterDataStep step, const std::function<void(MasterDataStepState &)> &change)
{
    MasterDataState next = m_state;
    change(next.steps[qsizetype(step)]);
    emitState(std::move(next));
}

// The result tells whether the run was cancelled, not whether it succeeded: with a failed step and
// no cancellation it is still true, and the failure is found in the steps.
QCoro::Task<StepResult> MasterDataCubit::load()
{
    if (m_started) {
        throw std::logic_error("The master-data run has already started");
    }
    m_started = true;
    m_keepAwake->acquire(localized(u"master_data"_s));
    const auto allowSleep = qScopeGuard([keepAwake = m_keepAwake] { keepAwake->release(); });
    std::exception_ptr error;
    try {
        // loadPages reads an empty position as the first page, so this makes the four paged steps
        // start over. The reset is stored: a run cancelled right after it leaves the next one
        // starting from the first pages too. Rows already in the store are not removed here.
        if (m_forceFullReload) {
            const std::optional<QString> start = QString();
            co_await m_cacheClient->setNextItemPageId(m_posProfileId, start);
            co_await m_cacheClient->setNextCustomerPageId(m_posProfileId, start);
            co_await m_cacheClient->setNextItemPricePageId(m_posProfileId, start);
            co_await m_cacheClient->setNextItemTemplatesPageId(m_posProfileId, start);
        }
        // Walks a copy, because updateStep replaces m_state, and with it the list, while the loop
        // is running.
        for (const MasterDataStepState &step : QList<MasterDataStepState>(m_state.steps)) {
            if (isCancelled()) {
                updateStep(step.step, [](MasterDataStepState &entry) { entry.state = StepState::Cancelled; });
            } else {
                co_await runStep(step.step);
            }
        }
    } catch (...) {
        // Held back until canDismiss has been published; rethrown at once, it would leave the
        // screen without its "ok" button. Steps after the throwing one are not run.
        error = std::current_exception();
    }
    MasterDataState ended = m_state;
    ended.canDismiss = true;
    emitState(std::move(ended));
    if (error) {
        std::rethrow_exception(error);
    }
    co_return !isCancelled();
}

// Maps the three outcomes of loadStep: a text is a failure, true is completed, false is cancelled.
// Success leaves the error text alone, so a notice set by loadProfile stays visible.
QCoro::Task<> MasterDataCubit::runStep(MasterDataStep step)
{
    updateStep(step, [](MasterDataStepState &entry) { entry.state = StepState::InProgress; });
    const StepResult result = co_await loadStep(step);
    updateStep(step, [&result](MasterDataStepState &entry) {
        if (!result) {
            entry.state = StepState::Failed;
            entry.error = result.error();
        } else {
            entry.state = *result ? StepState::Completed : StepState::Cancelled;
        }
    });
}

QCoro::Task<StepResult> MasterDataCubit::loadStep(MasterDataStep step)
{
    // Local copies for the [=] lambdas below, which then share ownership of the client, the cache
    // and the cancellation and do not depend on this object being alive.
    const QString profile = m_posProfileId;
    const auto client = m_posClient;
    const auto cache = m_cacheClient;
    const std::shared_ptr<const CallCancellation> cancellation = m_cancellation;
    switch (step) {
    case MasterDataStep::LoadingProfileData:
        return loadProfile();
    case MasterDataStep::LoadingItemData:
        return loadPages(
            PagedLoad<MasterItemDataOut>{
                .fetch = [=](std::optional<QString> page) { return client->getMasterItemData(profile, page, cancellation); },
                .position = [=] { return cache->getNextItemPageId(profile); },
                .storePosition = [=](std::optional<QString> page) { return cache->setNextItemPageId(profile, page); },
                .save = [=](MasterItemDataOut page) { return cache->setMasterItemDataToCache(page.items); },
                .rowCount = [](const MasterItemDataOut &page) { return page.items.size(); }},
            step);
    case MasterDataStep::LoadingItemPrices:
        return loadPages(
            PagedLoad<MasterItemPriceOut>{
                .fetch = [=](std::optional<QString> page) { return client->getMasterItemPriceData(profile, page, cancellation); },
                .position = [=] { return cache->getNextItemPricePageId(profile); },
                .storePosition = [=](std::optional<QString> page) { return cache->setNextItemPricePageId(profile, page); },
                .save = [=](MasterItemPriceOut page) { return cache->setMasterItemPriceToCache(page.itemPrices); },
                .rowCount = [](const MasterItemPriceOut &page) { return page.itemPrices.size(); }},
            step);
    case MasterDataStep::LoadingItemTemplates:
        return loadPages(
            PagedLoad<MasterTemplatesOut>{
                .fetch = [=](std::optional<QString> page) { return client->getTemplateMasterData(profile, page, cancellation); },
                .position = [=] { return cache->getNextTemplatePageId(profile); },
                .storePosition =
                    [=](std::optional<QString> page) { return cache->setNextItemTemplatesPageId(profile, page); },
                .save = [=](MasterTemplatesOut page) { return cache->setMasterTemplatesToCache(page.templates); },
                .rowCount = [](const MasterTemplatesOut &page) { return page.templates.size(); }},
            step);
    case MasterDataStep::LoadingCustomerData:
        break;
    }
    // Customers are handled after the switch so that each path returns a task. Here an exception
    // from save fails the step; in the other paged steps it leaves loadPages and ends the run.
    return loadPages(
        PagedLoad<MasterCustomerDataOut>{
            .fetch = [=](std::optional<QString> page) { return client->getMasterCustomerData(profile, page, cancellation); },
            .position = [=] { return cache->getNextCustomerPageId(profile); },
            .storePosition = [=](std::optional<QString> page) { return cache->setNextCustomerPageId(profile, page); },
            .save = [=](MasterCustomerDataOut page) { return cache->setMasterCustomerDataToCache(page.customers); },
            .rowCount = [](const MasterCustomerDataOut &page) { return page.customers.size(); },
            .saveFailureFailsStep = true},
        step);
}

QCoro::Task<StepResult> MasterDataCubit::loadProfile()
{
    const QString deviceId = DeviceHelper::getDeviceId();
    const auto client = m_posClient;
    const QString profile = m_posProfileId;
    const std::shared_ptr<const CallCancellation> cancellation = m_cancellation;
    const auto fetch = [&] { return client->getMasterData(deviceId, profile, cancellation); };
    const ApiResult<MasterDataOut> answer = co_await callApi(fetch);
    if (!answer) {
        // An error that arrives after a cancellation is reported as cancelled, so the user sees no
        // failure text for a run they stopped.
        co_return isCancelled() ? StepResult(false) : StepResult(std::unexpected(answer.error().message));
    }
    std::optional<QString> notice;
    try {
        notice = co_await m_cacheClient->setMasterDataToCache(m_posProfileId, answer->data);
    } catch (const PrintFormatError &error) {
        // The technical reason goes to the log and the user gets a translated text. Formats are
        // decoded before the first write, so the stored profile is unchanged at this point.
        m_logger.error(QString::fromUtf8(error.what()));
        co_return std::unexpected(localized(u"unsupported_print_format"_s));
    }
    if (notice) {
        updateStep(MasterDataStep::LoadingProfileData, [&notice](MasterDataStepState &entry) { entry.error = *notice; });
    }
    co_return true;
}

// The loop behind the four paged steps. Each turn awaits the page asked for earlier, checks it and
// stores it, and asks for the following one on the way. The position moves on after the rows are
// in, so an interrupted run fetches a page again instead of skipping it, and save has to cope with
// rows it has stored before.
template<typename Page>
QCoro::Task<StepResult> MasterDataCubit::loadPages(PagedLoad<Page> kind, MasterDataStep step)
{
    StepProgress progress([this, step](double fraction) {
        updateStep(step, [fraction](MasterDataStepState &entry) {
            entry.prevProgress = entry.progress;
            entry.progress = std::clamp(fraction, 0.0, 1.0);
        });
    });
    const auto onProgress = [&progress](qint64 left) { progress.report(left); };
    // The call owns a copy of the fetch (and so the client): a page asked for ahead outlives an early return.
    const auto request = [fetch = kind.fetch](std::optional<QString> page) {
        return callApi([fetch, page = std::move(page)] { return fetch(page); });
    };
    const std::optional<QString> first = co_await kind.position();
    std::optional<QString> asked = first && !first->isEmpty() ? first : std::nullopt;
    QCoro::Task<ApiResult<Page>> call = request(asked);
    while (true) {
        ApiResult<Page> answer = co_await call;
        // Checked before the error, because a stopped call can come back as one and would then
        // show as a failure.
        if (isCancelled()) {
            co_return false;
        }
        if (!answer) {
            co_return std::unexpected(answer.error().message);
        }
        Page &data = answer->data;
        const qint64 numLeft = data.numLeft;
        const std::optional<QString> next = data.nextPage && !data.nextPage->isEmpty() ? data.nextPage : std::nullopt;
        // Without a next page (or with this one again) a page promising more rows would be asked for forever.
        if (numLeft != 0 && (!next || next == asked)) {
            m_logger.error(u"The server promised "_s + QString::number(numLeft)
                           + u" more rows without a new next page after page "_s + asked.value_or(u"(first)"_s));
            co_return std::unexpected(localized(u"master_data_missing_next_page"_s));
        }
        // The site prepares and sends the next page while this one is stored; after a package, which may
        // fail the step.
        const auto askForNext = [&] {
            // A numLeft other than 0 implies that next is set, by the check above. On the last
            // page call keeps its finished task, and the loop returns before awaiting it again.
            if (numLeft != 0) {
                call = request(next);
            }
        };
        bool hasPackage = false;
        if constexpr (std::is_same_v<Page, MasterItemDataOut>) {
            hasPackage = data.package.has_value();
        }
        if (!hasPackage) {
            askForNext();
        }
        if constexpr (std::is_same_v<Page, MasterItemDataOut>) {
            if (data.package) {
                m_logger.info(u"Processing master data package: "_s + data.package->toString());
                QElapsedTimer timer;
                timer.start();
                // No text comes back both when the package was stored and when it was cancelled,
                // so the cancellation has to be checked first.
                const std::optional<QString> failure = co_await loadItemPackage(*data.package, numLeft, onProgress);
                if (isCancelled()) {
                    co_return false;
                }
                if (failure) {
                    co_return std::unexpected(*failure);
                }
                askForNext();
                // Stored once the whole package is in. No position within a package is kept, so an
                // interrupted one is downloaded again from its start.
                if (next) {
                    co_await kind.storePosition(next);
                }
                m_logger.info(u"Downloaded master item data in "_s + elapsedText(timer.nsecsElapsed()));
            }
        }
        if (kind.rowCount(data) > 0) {
            try {
                co_await kind.save(std::move(data));
                // A last page that names no next one leaves the position as the page before it
                // stored it, so the following run begins with this last page again.
                if (next) {
                    co_await kind.storePosition(next);
                }
            } catch (const std::exception &error) {
                if (!kind.saveFailureFailsStep) {
                    throw;
                }
                co_return std::unexpected(QString::fromUtf8(error.what()));
            }
        }
        onProgress(numLeft);
        if (numLeft == 0) {
            co_return true;
        }
        asked = next;
    }
}

// A failure part-way leaves the entries stored so far in place; since the position has not moved,
// a later run loads the package again and saves them once more.
QCoro::Task<std::optional<QString>> MasterDataCubit::loadItemPackage(QUrl package, qint64 numLeft,
                                                                     std::function<void(qint64)> onProgress)
{
    // Named before the await: g++ 12 destroys a conditional's temporary inside co_await twice.
    QString defaultName = QFileInfo(package.path()).fileName();
    if (defaultName.isEmpty()) {
        defaultName = u"master_data_package.zip"_s;
    }
    // A folder of this download's own, for another client on this machine may be loading the same package
    // at the same time; it goes with the file once the file has been read, whatever comes of it.
    const QTemporaryDir own(QDir(m_packageSettings.folder).filePath(u"package-XXXXXX"_s));
    if (!own.isValid()) {
        m_logger.error(u"Cannot make a folder for master data package "_s + package.toString() + u": "_s
                       + own.errorString());
        co_return localized(u"master_data_package_failed"_s);
    }
    StreamFileClient::Options options;
    options.cancellation = m_cancellation;
    const ApiResult<QString> download = co_await m_fileClient->streamFile(package, own.path(), defaultName, std::move(options));
    if (!download) {
        m_logger.error(u"Failed to download master data package "_s + package.toString() + u": "_s
                       + download.error().message);
        co_return localized(u"master_data_package_failed"_s);
    }
    const QString path = download->data;
    // The package is held one entry at a time, the next one decoded while this one is stored, and each
    // entry stored in pages of the server's size, so that no transaction holds a whole file of items.
    qint64 budget = m_packageSettings.maxTotalBytes;
    QFuture<DecodedEntry> pending = decodePackageEntry(path, 0, budget);
    for (int index = 0;; ++index) {
        const DecodedEntry decoded = co_await pending;
        if (!decoded) {
            m_logger.error(decoded.error());
            co_return localized(u"master_data_package_failed"_s);
        }
        if (!decoded->entry) {
            break;
        }
        const PackageEntry &entry = *decoded->entry;
        budget -= entry.content.size();
        // Starts the next entry before this one is stored, so at most two are in memory. The
        // budget has to be reduced first, or the next entry would be decoded under too high a cap.
        pending = decodePackageEntry(path, index + 1, budget);
        if (isCancelled()) {
            co_return std::nullopt;
        }
        if (entry.isDirectory) {
            continue;
        }
        m_logger.info(u"Processing "_s + entry.name);
        // An empty file holds no JSON array, so it is passed over before parsing and the remaining
        // entries still load.
        if (entry.content.isEmpty()) {
            m_logger.error(u"Skipping empty file"_s);
            continue;
        }
        const QList<ItemOut> items = readPackageItems(entry);
        m_logger.info(u"Extracted "_s + QString::number(items.size()) + u" item(s)"_s);
        // 2500 items are stored as 1000, 1000 and 500; mid shortens the last page by itself. A
        // cancellation is not looked at between these pages but once the next entry is decoded.
        for (qsizetype first = 0; first < items.size(); first += PackagePageSize) {
            co_await m_cacheClient->setMasterItemDataToCache(items.mid(first, PackagePageSize));
            // For the first of 3 entries with 2500 items each and 10000 rows left after this
            // server page, the first store reports 10000 + 1500 + 2 * 2500 = 16500 left, the
            // second 15500. If 16500 is the step's first report, it becomes the whole, and the
            // second gives about 0.06.
            const qsizetype stored = std::min(items.size(), first + PackagePageSize);
            // The entries still to come are taken to be as large as this one.
            onProgress(numLeft + (items.size() - stored) + qint64(decoded->entryCount - index - 1) * items.size());
        }
        m_logger.info(u"Items saved to database"_s);
    }
    co_return std::nullopt;
}
