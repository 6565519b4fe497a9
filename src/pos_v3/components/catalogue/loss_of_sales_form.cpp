/*
 * Backs a form that records a lost sale, leaving the reasons, the chosen reason and the sending to
 * a cubit. load() must run for the reasons to arrive; chooseReason() then maps a title to its id,
 * and submit() adds the item's id, if there is one. The quantity helpers are static and only check
 * or rewrite text, without storing it.
 */
#include "loss_of_sales_form.h"

#include "api/models/money.h"
#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{
// The whole trimmed text must be a number: " 2.5 " gives 2.5, while "" and "2 kg" give nothing.
std::optional<double> quantityOf(const QString &text)
{
    bool isNumber = false;
    const double quantity = text.trimmed().toDouble(&isNumber);
    return isNumber ? std::optional(quantity) : std::nullopt;
}
} // namespace

LossOfSalesForm::LossOfSalesForm(const UserSessionData &user, std::optional<POSItem> item, QObject *parent)
    : QObject(parent)
    , m_item(std::move(item))
    , m_cubit(user)
{
    // This one signal follows every state change of the cubit, so canSubmit and submitting are
    // refreshed by it too, not just the reasons.
    connect(&m_cubit, &LossOfSaleCubit::stateChanged, this, &LossOfSalesForm::reasonsChanged);
    connect(&m_cubit, &LossOfSaleCubit::closeRequested, this, &LossOfSalesForm::closeRequested);
}

QStringList LossOfSalesForm::reasonTitles() const
{
    QStringList titles;
    for (const TitledItem &reason : m_cubit.state().lossOfSalesReasons) {
        titles.append(reason.title);
    }
    return titles;
}

bool LossOfSalesForm::loadingReasons() const
{
    const RequestStatus status = m_cubit.state().getLossOfSalesReasons;
    // The initial status counts as loading, so the form waits from the start instead of briefly
    // showing an empty reason list.
    return status == RequestStatus::initial || status == RequestStatus::loading;
}

QString LossOfSalesForm::reasonsError() const
{
    return m_cubit.state().getLossOfSalesReasons == RequestStatus::error ? m_cubit.state().reasonsErrorText() : QString();
}

void LossOfSalesForm::load()
{
    m_cubit.loadReasons();
}

void LossOfSalesForm::chooseReason(const QString &title)
{
    const QList<TitledItem> &reasons = m_cubit.state().lossOfSalesReasons;
    const auto found = std::ranges::find(reasons, title, &TitledItem::title);
    if (found != reasons.end()) {
        m_cubit.selectReason(found->id);
    }
}

QString LossOfSalesForm::quantityError(const QString &text)
{
    const std::optional<double> quantity = quantityOf(text);
    if (quantity && Money::aboveCeiling(*quantity)) {
        return Money::ceilingMessage();
    }
    return quantity && *quantity <= 0 ? AppLocalizations::instance()->translate(u"invalid_entered_qty"_s) : QString();
}

QString LossOfSalesForm::formattedQuantity(const QString &text)
{
    const std::optional<double> quantity = quantityOf(text);
    // "3" becomes "3.00". A number beyond the ceiling stays as typed, so quantityError() still
    // judges what the user entered.
    return quantity && !Money::aboveCeiling(*quantity) ? DoubleExtensionHelper::asFixed(*quantity) : text;
}

QCoro::Task<bool> LossOfSalesForm::submit()
{
    // Stays empty for a form without an item, so the record is sent without an item code.
    std::optional<QString> itemCode;
    if (m_item) {
        itemCode = m_item->id;
    }
    co_return co_await m_cubit.createLossOfSale(std::move(itemCode));
}

void LossOfSalesForm::send()
{
    // Starts the sending without waiting and drops the result; the view learns the outcome through
    // the cubit's signals.
    runDetached(submit());
}

void LossOfSalesForm::close()
{
    deleteLater();
}
