/*
 * Loads the reasons for a lost sale and submits a record of one, publishing progress as
 * whole-state snapshots. Each step copies the current state, changes a few fields and passes the
 * copy to emitState, which stores it and signals only real changes. The two server calls are
 * coroutines that hold a QPointer to the cubit across the await and then copy the state afresh, so
 * choices made meanwhile survive. loadReasons and submit start them detached for callers that
 * cannot await.
 */
#include "loss_of_sale_cubit.h"

#include "api/call_api.h"
#include "api/models/money.h"
#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"

#include <QMetaEnum>
#include <QPointer>
#include <QVariantMap>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{
QString statusName(RequestStatus status)
{
    // valueToKey gives null for a value the enum does not name, which becomes an empty string in
    // the log.
    return QString::fromLatin1(QMetaEnum::fromType<RequestStatus>().valueToKey(static_cast<int>(status)));
}

} // namespace

QVariantList LossOfSaleState::reasonRows() const
{
    QVariantList rows;
    for (const TitledItem &reason : lossOfSalesReasons) {
        rows.append(QVariantMap{{u"id"_s, reason.id}, {u"title"_s, reason.title}});
    }
    return rows;
}

LossOfSaleCubit::LossOfSaleCubit(const UserSessionData &session, QObject *parent)
    : QObject(parent)
    , m_client(std::make_shared<const POSClient>(session.site, session.token))
{
}

LossOfSaleCubit::~LossOfSaleCubit()
{
    m_logger.info(u"Loss Of Sales cubit Closed"_s);
}

void LossOfSaleCubit::emitState(LossOfSaleState state)
{
    m_logger.info(u"State: reasons "_s + statusName(state.getLossOfSalesReasons) + u", submit "_s
                  + statusName(state.submitLossOfSaleStatus) + u", reason "_s + state.selectedReasonText());
    // An equal state is logged but not signalled, so bindings are not re-evaluated for nothing.
    if (state == m_state) {
        return;
    }
    // Stored before the signal, so slots that read state() see the new value.
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

QCoro::Task<> LossOfSaleCubit::getLossOfSaleReasons()
{
    LossOfSaleState loading = m_state;
    loading.getLossOfSalesReasons = RequestStatus::loading;
    emitState(std::move(loading));
    const QPointer<LossOfSaleCubit> self(this);
    // Made apart from the await: g++ 12 destroys the temporaries of a co_await expression twice.
    auto call = callApi([client = m_client] { return client->getLostOfSalesReasons(); });
    const auto result = co_await std::move(call);
    // The cubit may have been destroyed during the call; no member may be touched then.
    if (!self) {
        co_return;
    }
    // Copied after the await, not reused from the loading copy: a reason selected during the call
    // would otherwise be undone.
    LossOfSaleState done = m_state;
    if (result) {
        done.getLossOfSalesReasons = RequestStatus::success;
        done.lossOfSalesReasons = result->data.reasons;
    } else {
        // The list is left alone on failure, so reasons from an earlier load stay selectable.
        done.getLossOfSalesReasons = RequestStatus::error;
        done.getLossOfSalesReasonsErrorMessage = result.error().message;
    }
    emitState(std::move(done));
}

void LossOfSaleCubit::selectReason(const QString &id)
{
    const bool known = std::ranges::any_of(m_state.lossOfSalesReasons,
                                           [&id](const TitledItem &reason) { return reason.id == id; });
    if (!known) {
        return;
    }
    LossOfSaleState selected = m_state;
    selected.selectedReason = id;
    emitState(std::move(selected));
}

void LossOfSaleCubit::clearReason()
{
    m_reasonText.clear();
    Q_EMIT reasonTextChanged();
    LossOfSaleState cleared = m_state;
    // This leaves an empty string rather than no value; canSubmit treats both as no choice.
    cleared.selectedReason = QString();
    emitState(std::move(cleared));
}

// Takes back the loading status that createLossOfSale sets before its checks. The false it returns
// lets the caller refuse and end in one statement.
bool LossOfSaleCubit::refuse(const QString &message)
{
    Q_EMIT toastRequested(message);
    LossOfSaleState idle = m_state;
    idle.submitLossOfSaleStatus = RequestStatus::initial;
    emitState(std::move(idle));
    return false;
}

QCoro::Task<bool> LossOfSaleCubit::createLossOfSale(std::optional<QString> itemCode)
{
    LossOfSaleState submitting = m_state;
    submitting.submitLossOfSaleStatus = RequestStatus::loading;
    emitState(std::move(submitting));

    std::optional<double> quantity;
    const QString quantityText = m_quantity.trimmed();
    if (itemCode && !quantityText.isEmpty()) {
        bool isNumber = false;
        quantity = quantityText.toDouble(&isNumber);
        if (!isNumber || *quantity <= 0) {
            co_return refuse(localized(u"invalid_entered_qty"_s));
        }
        if (Money::aboveCeiling(*quantity)) {
            co_return refuse(Money::ceilingMessage());
        }
    }
    // A reason cleared back to the empty text is no reason: the server would get an empty one.
    if (!m_state.canSubmit()) {
        co_return refuse(localized(u"select_loss_of_sale_reason"_s));
    }
    // Trimming serves only this check, so spaces alone do not count as a description; the record
    // carries the text as typed.
    if (m_description.trimmed().isEmpty() && !itemCode) {
        co_return refuse(localized(u"enter_loss_of_sale_description"_s));
    }

    // Reading selectedReason relies on the canSubmit check above, which passes only when it holds
    // a non-empty id. The input is copied here, so edits made during the call do not change what
    // is sent.
    const LossOfSaleIn lostSale{itemCode, quantity, *m_state.selectedReason, m_description};
    const QPointer<LossOfSaleCubit> self(this);
    auto call = callApi([client = m_client, lostSale] { return client->createLossOfSale(lostSale); });
    const auto result = co_await std::move(call);
    if (!self) {
        // With the cubit gone there is nobody to notify, but the awaiting caller still learns
        // whether the server accepted the record.
        co_return result.has_value();
    }
    LossOfSaleState done = m_state;
    if (result) {
        Q_EMIT toastRequested(localized(u"loss_of_sale_submitted"_s));
        done.submitLossOfSaleStatus = RequestStatus::success;
        emitState(std::move(done));
        // Emitted last, after the success state is in place; nothing after it touches a member, so
        // a slot may delete the cubit.
        Q_EMIT closeRequested();
        co_return true;
    }
    // The selected reason and the typed fields are not cleared, so the same input can be submitted
    // again.
    Q_EMIT toastRequested(result.error().message);
    done.submitLossOfSaleStatus = RequestStatus::error;
    done.submitLossOfSaleErrorMessage = result.error().message;
    emitState(std::move(done));
    co_return false;
}

void LossOfSaleCubit::loadReasons()
{
    runDetached(getLossOfSaleReasons());
}

void LossOfSaleCubit::submit(const QString &itemCode)
{
    // The empty code must become nullopt, because createLossOfSale tests only whether a value is
    // present: an empty string would count as an item and lift the need for a description.
    runDetached(createLossOfSale(itemCode.isEmpty() ? std::nullopt : std::optional<QString>(itemCode)));
}
