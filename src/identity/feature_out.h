#pragma once

#include "api/json/json_writer.h"

#include <QJsonObject>
#include <QString>

#include <optional>

/// A feature's one-time-code settings. The key is a secret: kept in memory and in the secure store only.
struct TotpOut {
    std::optional<QString> key;
    /// Seconds; any JSON number is accepted and truncated.
    std::optional<qint64> interval;
    std::optional<bool> needsAuth;

    /// "key", "interval", "needs_auth", all optional.
    [[nodiscard]] static TotpOut fromJson(const QJsonObject &json);
    [[nodiscard]] JsonObjectWriter toJson() const;

    bool operator==(const TotpOut &) const = default;
};

/// One feature granted to the user: its code, title and optional one-time-code settings.
struct FeatureOut {
    QString id;
    QString title;
    std::optional<TotpOut> totp;

    /// "id" and "title" required texts, "totp" an optional object.
    [[nodiscard]] static FeatureOut fromJson(const QJsonObject &json);
    /// "id", "title", "totp" (null when absent).
    [[nodiscard]] JsonObjectWriter toJson() const;

    bool operator==(const FeatureOut &) const = default;
};
