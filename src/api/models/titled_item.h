#pragma once

#include "api/json/json_writer.h"

#include <QJsonObject>
#include <QString>

/// An id and a display title; the base of most records that have a code and a name.
struct TitledItem {
    QString id;
    QString title;

    /// "id" and "title" are required texts.
    [[nodiscard]] static TitledItem fromJson(const QJsonObject &json);
    [[nodiscard]] JsonObjectWriter toJson() const;

    bool operator==(const TitledItem &) const = default;
};
