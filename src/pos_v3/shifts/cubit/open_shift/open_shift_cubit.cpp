/*
 * Runs the opening of a shift as coroutines around one state value: each step copies the state,
 * changes the copy and passes it to emitState, where it replaces the current one and the screen is
 * told. Loaded profiles come first, then a choice and its amounts are edited inside the state.
 * From there start leads through openShift, which validates, sets up the browser, gets a shift
 * from the journal or the server and stores it. The m_opening flag spans that run, so two openings
 * on one cubit do not overlap.
 */
#include "open_shift_cubit.h"

#include "api/call_api.h"
#include "api/models/money.h"
#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "app/core/event_bus.h"
#include "pos_shared/printer_service.h"
#include "pos_v3/managers/pos_session_manager.h"
#include "pos_v3/shifts/open_shift_models.h"
#include "pos_v3/transactions/pos_shift_state_changed_event.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <exception>

using namespace Qt::StringLiterals;

namespace
{
// The fraction becomes a percentage with one decimal before it is put into the translated text:
// 0.256 gives "25.6".
QString downloadText(double fraction)
{
    return AppLocalizations::instance()->valueOfFormat(u"downloading_pos_requirements"_s,
                                                       {QString::number(100 * fraction, 'f', 1)});
}
} // namespace

// The printer service is held by reference and has to outlive the cubit.
OpenShiftCubit::OpenShiftCubit(POSSessionManager &manager, const UserSessionData &user, PrinterService &printer,
                               QObject *parent)
    : QObject(parent)
    , m_client(std::make_shared<const POSClient>(user.site, user.token))
    , m_printer(printer)
    , m_journal(manager)
{
}

OpenShiftCubit::~OpenShiftCubit()
{
    m_logger.info(u"Open shift cubit closed"_s);
}

void OpenShiftCubit::emitState(OpenShiftState state)
{
    // Logged before the comparison, so a repeated state still leaves a line in the log although
    // stateChanged is not emitted for it.
    m_logger.info(u"State: "_s + state.toString());
    if (state == m_state) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

QCoro::Task<> OpenShiftCubit::getProfiles()
{
    const OpenShiftState before = m_state;
    // A plain copy carries no profiles and no choice, so a reload drops the chosen profile and its
    // entered amounts. The earlier error text stays visible while the call runs.
    emitState(before.plainCopy(true, localized(u"loading"_s), before.errorText));
    const QPointer<OpenShiftCubit> self(this);
    auto call = callApi([client = m_client] { return client->getProfiles(); });
    const auto result = co_await std::move(call);
    // The cubit can be destroyed while the call is suspended; after that no member may be touched.
    if (!self) {
        co_return;
    }
    // Ends the loading display with the old error still in place. The next state then settles it:
    // the profiles state starts without an error, a failure brings its own message.
    emitState(before.plainCopy(false, QString(), before.errorText));
    if (result) {
        emitState(OpenShiftState::profilesLoaded(result->data.toDomainModel()));
    } else {
        emitState(before.plainCopy(false, QString(), result.error().message));
    }
}

void OpenShiftCubit::loadProfiles()
{
    runDetached(getProfiles());
}

void OpenShiftCubit::selectProfile(const QString &id)
{
    // Only the profiles state has a list; without this check the dereference below would be
    // undefined.
    if (!m_state.profiles) {
        return;
    }
    OpenShiftState selected = m_state;
    // The match is copied out of the list, so later edits change the copy alone, and choosing the
    // same id again brings back the amounts of the list.
    const auto found = std::ranges::find(*m_state.profiles, id, &POSProfile::id);
    selected.selectedProfile = found == m_state.profiles->end() ? std::nullopt : std::optional(*found);
    // The marks name payment methods of the previous choice and would otherwise block the new one
    // in validate.
    selected.unreadableAmounts.clear();
    selected.amountsAboveCeiling.clear();
    emitState(std::move(selected));
}

void OpenShiftCubit::enterOpeningAmount(const QString &paymentMethodId, double value)
{
    // NaN and plus infinity are handled like the minus infinity of an emptied field: they become
    // "no value", which marks the method as unreadable.
    applyOpeningAmount(paymentMethodId, std::isfinite(value) ? std::optional(value) : std::nullopt);
}

void OpenShiftCubit::applyOpeningAmount(const QString &paymentMethodId, std::optional<double> value)
{
    if (!m_state.selectedProfile) {
        return;
    }
    const std::optional<POSShiftAmount> amount = m_state.selectedProfile->shiftAmount(paymentMethodId);
    if (!amount || amount->isReadOnly) {
        return;
    }
    OpenShiftState changed = m_state;
    // Both marks are lifted before the new value is judged, so a method carries at most one of
    // them and a good entry clears an earlier bad one.
    changed.unreadableAmounts.removeAll(paymentMethodId);
    changed.amountsAboveCeiling.removeAll(paymentMethodId);
    if (!value) {
        // The profile keeps the last accepted amount here; the mark is what stops validate from
        // letting that older number through.
        changed.unreadableAmounts.append(paymentMethodId);
    } else if (Money::aboveCeiling(*value)) {
        changed.amountsAboveCeiling.append(paymentMethodId);
    } else {
        // There is no check of the sign at this point: a negative amount that gets into the
        // profile is refused later by validate.
        changed.selectedProfile = changed.selectedProfile->updateShiftAmount(amount->updateOpeningAmount(m(*value)));
    }
    emitState(std::move(changed));
}

void OpenShiftCubit::startDownloading()
{
    OpenShiftState downloading = m_state;
    downloading.isDownloading = true;
    downloading.downloadProgress = 0;
    downloading.loadingText = downloadText(0);
    emitState(std::move(downloading));
}

void OpenShiftCubit::setDownloadProgress(double fraction)
{
    OpenShiftState progress = m_state;
    progress.downloadProgress = fraction;
    progress.loadingText = downloadText(fraction);
    emitState(std::move(progress));
}

void OpenShiftCubit::stopDownloading()
{
    OpenShiftState stopped = m_state;
    // The progress keeps its last value; startDownloading sets it back to 0 for the next download.
    stopped.isDownloading = false;
    stopped.loadingText.clear();
    emitState(std::move(stopped));
}

QCoro::Task<> OpenShiftCubit::ensureBrowser()
{
    // With the browser ready the download display is not touched at all.
    if (m_printer.isReady()) {
        co_return;
    }
    startDownloading();
    const QPointer<OpenShiftCubit> self(this);
    // The exception is held back so that stopDownloading runs after success and failure alike, and
    // is thrown on afterwards.
    std::exception_ptr error;
    try {
        // The callback holds a guarded pointer instead of this, so a progress report that comes
        // after the cubit is gone does nothing.
        auto setup = m_printer.setupRequirements([self](double fraction) {
            if (self) {
                self->setDownloadProgress(fraction);
            }
        });
        co_await std::move(setup);
    } catch (...) {
        error = std::current_exception();
    }
    if (self) {
        stopDownloading();
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

QCoro::Task<std::variant<POSOpenShift, QString>> OpenShiftCubit::shiftToStore(POSProfile profile)
{
    // The journal is asked before the server. A shift found there is returned as it is, so the
    // profile passed in and its amounts are not used in that case.
    if (auto unstored = m_journal.unstoredOpenedShift()) {
        m_logger.info(u"Storing the shift "_s + unstored->id + u" that the server opened before"_s);
        co_return *unstored;
    }
    const OpenShiftIn request = OpenShiftIn::fromDomainModel(profile, QDateTime::currentDateTime());
    auto call = callApi([client = m_client, request] { return client->openShift(request); });
    const auto result = co_await std::move(call);
    if (!result) {
        co_return result.error().message;
    }
    // The stored opening time is read from the clock again, as the server answered.
    co_return POSOpenShift{result->data.openShiftId, profile,
                           QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)};
}

QCoro::Task<std::optional<QString>> OpenShiftCubit::openShift()
{
    // A second start while one runs would open a second shift on the server.
    if (m_opening) {
        co_return localized(u"open_shift_loading"_s);
    }
    // This snapshot is both validated and sent, so amounts edited while the browser downloads do
    // not change the request.
    const OpenShiftState selected = m_state;
    if (auto problem = selected.validate()) {
        co_return problem;
    }
    const QPointer<OpenShiftCubit> self(this);
    // Set only after validation, so a refused start needs no reset. Nothing suspends between the
    // check above and this line, so a second start cannot slip in between.
    m_opening = true;
    std::exception_ptr error;
    std::optional<QString> failure;
    try {
        co_await ensureBrowser();
        if (self) {
            // Taken from the current state, not from the snapshot, to keep what the download and
            // the user changed meanwhile.
            OpenShiftState opening = m_state;
            opening.isLoading = true;
            opening.loadingText = localized(u"open_shift_loading"_s);
            emitState(std::move(opening));
        }
        auto toStore = shiftToStore(*selected.selectedProfile);
        const auto shift = co_await std::move(toStore);
        if (const QString *message = std::get_if<QString>(&shift)) {
            // The caller gets the message through this variable; the copy in the loading text is
            // cleared again by the common ending below.
            failure = *message;
            if (self) {
                OpenShiftState failed = m_state;
                failed.isLoading = false;
                failed.loadingText = *message;
                emitState(std::move(failed));
            }
        } else {
            // A store that throws a standard exception becomes a message here, whereas exceptions
            // of the browser set-up or the server call reach the outer handler and are rethrown.
            try {
                co_await m_journal.storeOpenedShift(std::get<POSOpenShift>(shift));
                // Fired only after the store has finished, so a failed store announces nothing.
                eventBus().fire(POSShiftStateChangedEvent{true});
            } catch (const std::exception &storeError) {
                m_logger.error(u"The shift the server opened could not be stored"_s, QString::fromUtf8(storeError.what()));
                failure = localized(u"shift_opened_not_saved"_s);
            }
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (self) {
        // Reached after success, failure and exception alike; if the flag stayed set, each later
        // start would be answered with the loading text.
        m_opening = false;
        OpenShiftState done = m_state;
        done.isLoading = false;
        done.loadingText.clear();
        emitState(std::move(done));
    }
    if (error) {
        std::rethrow_exception(error);
    }
    co_return failure;
}

void OpenShiftCubit::start()
{
    runDetached(runStart());
}

QCoro::Task<> OpenShiftCubit::runStart()
{
    // Read before the wait, because another profile may be chosen, or the choice dropped by a
    // reload, while the opening runs.
    const QString profileId = m_state.selectedProfileId();
    const QPointer<OpenShiftCubit> self(this);
    const std::optional<QString> failure = co_await openShift();
    if (!self) {
        co_return;
    }
    // An exception from openShift leaves this coroutine before this point, so neither signal is
    // sent then.
    if (failure) {
        Q_EMIT openFailed(*failure);
    } else {
        Q_EMIT shiftOpened(profileId);
    }
}
