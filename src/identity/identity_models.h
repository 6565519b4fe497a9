#pragma once

#include "api/api_response.h"
#include "api/json/json_writer.h"
#include "identity/feature_out.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

/// The signed-in user's API token and profile, the data of the get_user_data answer.
struct UserDataOut {
    QString token;
    QString userId;
    QString email;
    QString fullName;

    /// "token", "user_id", "email", "full_name": all required texts.
    [[nodiscard]] static UserDataOut fromJson(const QJsonObject &json);

    bool operator==(const UserDataOut &) const = default;
};

/// The envelope of the get_user_data answer.
using UserDataResponse = ApiResponse<UserDataOut>;

/// The user's features, the data of the get_user_features answer.
struct GetFeaturesOut {
    QList<FeatureOut> features;

    /// "features": a required list of feature objects.
    [[nodiscard]] static GetFeaturesOut fromJson(const QJsonObject &json);
    [[nodiscard]] JsonObjectWriter toJson() const;

    bool operator==(const GetFeaturesOut &) const = default;
};

using GetFeaturesResponse = ApiResponse<GetFeaturesOut>;

/// The envelope of the get_companies answer: the site's company names, or no data.
using GetCompaniesResponse = ApiResponse<QStringList>;
