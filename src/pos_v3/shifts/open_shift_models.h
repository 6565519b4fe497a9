#pragma once

#include "api/json/json_model.h"
#include "pos_v3/domain_models/pos_shift.h"

#include <QDateTime>
#include <QList>
#include <QString>

/// One opening amount of the "open_shift" request.
struct OpenShiftAmountIn {
    QString paymentMethod;
    double amount = 0;

    [[nodiscard]] static OpenShiftAmountIn fromDomainModel(const POSShiftAmount &amount);
    static auto jsonFields()
    {
        using M = OpenShiftAmountIn;
        return std::tuple{jsonField(u"payment_method", &M::paymentMethod), jsonField(u"amount", &M::amount)};
    }
    bool operator==(const OpenShiftAmountIn &) const = default;
};

/// The body of "open_shift": the profile, the time in UTC and every payment method's opening amount in
/// the profile's order.
struct OpenShiftIn {
    QString profileId;
    QDateTime timestamp;
    QList<OpenShiftAmountIn> openingAmounts;

    [[nodiscard]] static OpenShiftIn fromDomainModel(const POSProfile &profile, const QDateTime &time);
    static auto jsonFields()
    {
        using M = OpenShiftIn;
        return std::tuple{jsonField(u"profile_id", &M::profileId), jsonField(u"timestamp", &M::timestamp),
                          jsonField(u"opening_amounts", &M::openingAmounts)};
    }
    bool operator==(const OpenShiftIn &) const = default;
};

/// The data of "open_shift": the server's id of the new shift.
struct OpenShiftOut {
    QString openShiftId;

    static auto jsonFields() { return std::tuple{jsonField(u"open_shift_id", &OpenShiftOut::openShiftId)}; }
    bool operator==(const OpenShiftOut &) const = default;
};
