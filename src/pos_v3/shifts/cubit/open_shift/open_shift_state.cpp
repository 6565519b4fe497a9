/*
 * Builds the states of the open-shift screen and derives from them what the screen reads, such as
 * list rows and the reason for refusing a start. Nothing here alters an existing state: the two
 * builders return new values, and the other functions only read.
 */
#include "open_shift_state.h"

#include "api/models/money.h"
#include "app/core/app_localizations.h"

#include <QVariantMap>

#include <algorithm>

using namespace Qt::StringLiterals;

OpenShiftState OpenShiftState::profilesLoaded(QList<POSProfile> profiles)
{
    OpenShiftState state;
    state.profiles = std::move(profiles);
    return state;
}

OpenShiftState OpenShiftState::plainCopy(bool loading, QString text, std::optional<QString> error) const
{
    // Starts from an empty state, so the profiles, the choice and the marks of bad entries are
    // left behind on purpose of being plain.
    OpenShiftState copy;
    copy.isLoading = loading;
    copy.loadingText = std::move(text);
    copy.errorText = std::move(error);
    copy.isDownloading = isDownloading;
    copy.downloadProgress = downloadProgress;
    return copy;
}

std::optional<QString> OpenShiftState::validate() const
{
    if (!selectedProfile) {
        return localized(u"select_profile_first"_s);
    }
    // The marks are checked before the amounts because a rejected entry leaves the older number in
    // the profile: a field emptied after 50 still holds 50 there and would pass the last check.
    if (!unreadableAmounts.isEmpty()) {
        return localized(u"opening_amount_required"_s);
    }
    if (!amountsAboveCeiling.isEmpty()) {
        return Money::ceilingMessage();
    }
    // Covers all payment methods, not just the cash ones shown. Zero is accepted, -0.01 is
    // refused, and a profile without amounts passes.
    const bool negative = std::ranges::any_of(selectedProfile->shiftAmounts,
                                              [](const POSShiftAmount &amount) { return amount.openingAmount.value() < 0; });
    return negative ? std::optional(localized(u"invalid_opening_amount"_s)) : std::nullopt;
}

QVariantList OpenShiftState::profileRows() const
{
    QVariantList rows;
    for (const POSProfile &profile : profiles.value_or(QList<POSProfile>())) {
        rows.append(QVariantMap{{u"id"_s, profile.id}, {u"title"_s, profile.title}});
    }
    return rows;
}

QString OpenShiftState::selectedProfileId() const
{
    return selectedProfile ? selectedProfile->id : QString();
}

bool OpenShiftState::showsOpeningAmounts() const
{
    // If the profile does not separate the cashier from the sales user, the amounts are shown to
    // any user; if it does, only when its user is a cashier.
    return selectedProfile && (!selectedProfile->separateCashierFromSalesUser || selectedProfile->user.cashier);
}

QVariantList OpenShiftState::openingAmountRows() const
{
    QVariantList rows;
    if (!showsOpeningAmounts()) {
        return rows;
    }
    for (const POSShiftAmount &amount : selectedProfile->shiftAmounts) {
        // Other methods are merely hidden from the screen; their amounts are still validated and
        // sent with the request.
        if (amount.isCash()) {
            rows.append(QVariantMap{{u"id"_s, amount.id},
                                    {u"title"_s, amount.title},
                                    {u"amount"_s, DoubleExtensionHelper::asFixed(amount.openingAmount.value())},
                                    {u"isReadOnly"_s, amount.isReadOnly}});
        }
    }
    return rows;
}

QString OpenShiftState::toString() const
{
    const auto flag = [](bool value) { return value ? u"true"_s : u"false"_s; };
    QString text = u"OpenShiftState("_s;
    // The presence of the list, even an empty one, decides which kind of state is logged.
    if (profiles) {
        text = u"ProfilesSuccessState("_s + QString::number(profiles->size()) + u" profiles, selected "_s
            + (selectedProfile ? selectedProfile->id : u"none"_s) + u", "_s;
    }
    return text + u"loading "_s + flag(isLoading) + u", downloading "_s + flag(isDownloading) + u' '
        + QString::number(downloadProgress) + u", text '"_s + loadingText + u"', error '"_s + errorTextValue()
        + u"')"_s;
}
