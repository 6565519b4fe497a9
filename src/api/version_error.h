#pragma once

#include "api/api_response.h"

#include <QJsonObject>
#include <QString>

#include <optional>

/// The data of a 426 answer: where to get the new version, and why this one is refused.
struct VersionErrorOut {
    std::optional<QString> link;
    QString errorMessage;

    /// "link" optional; "error_message", "current_version" and "minimum_version" required texts (the
    /// two versions are checked, not kept).
    [[nodiscard]] static VersionErrorOut fromJson(const QJsonObject &json);

    bool operator==(const VersionErrorOut &) const = default;
};

/// The envelope of a 426 answer, read from its "message" object.
struct VersionErrorResponse : ApiResponse<VersionErrorOut> {
    [[nodiscard]] static VersionErrorResponse fromJson(const QJsonObject &json);
};
