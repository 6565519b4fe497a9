#pragma once

#include "api/json/json_model.h"
#include "api/models/titled_item.h"

#include <QList>
#include <QString>

#include <optional>

/// The data of "get_loss_of_sale_reasons".
struct LossOfSalesReasonsOut {
    QList<TitledItem> reasons;

    static auto jsonFields() { return std::tuple{jsonField(u"reasons", &LossOfSalesReasonsOut::reasons)}; }
    bool operator==(const LossOfSalesReasonsOut &) const = default;
};

/// The body of "create_loss_of_sale": the item and quantity when the lost sale concerns one item.
struct LossOfSaleIn {
    std::optional<QString> item;
    std::optional<double> qty;
    QString reason;
    QString description;

    static auto jsonFields()
    {
        using M = LossOfSaleIn;
        return std::tuple{jsonField(u"item", &M::item), jsonField(u"qty", &M::qty), jsonField(u"reason", &M::reason),
                          jsonField(u"description", &M::description)};
    }
    bool operator==(const LossOfSaleIn &) const = default;
};
