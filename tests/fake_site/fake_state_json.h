#pragma once

// The desks' wire models in the demo site's state file, written and read as the client's own models are.

#include "api/json/json_model.h"
#include "api/json/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

namespace FakeStateJson
{
template<typename Model>
[[nodiscard]] QJsonObject object(const Model &model)
{
    return QJsonDocument::fromJson(JsonModelDetail::writeObject(model).toJson()).object();
}

template<typename Model>
[[nodiscard]] QJsonArray array(const QList<Model> &models)
{
    QJsonArray array;
    for (const Model &model : models) {
        array.append(object(model));
    }
    return array;
}

/// Throws, naming the first key that breaks the model's rules.
template<typename Model>
[[nodiscard]] Model model(const QJsonValue &value)
{
    return JsonModelDetail::readObject<Model>(value.toObject());
}

template<typename Model>
[[nodiscard]] QList<Model> list(const QJsonValue &value)
{
    QList<Model> models;
    for (const QJsonValue &element : value.toArray()) {
        models.append(model<Model>(element));
    }
    return models;
}
} // namespace FakeStateJson
