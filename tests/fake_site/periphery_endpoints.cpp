/*
 * Answers stock, shelf, loss-of-sale and payment-entry requests from fixed demo data, worked out
 * on each request. Nothing a client posts is kept: a loss report and a payment entry are checked
 * for one field each and answered with a constant id. The one figure that moves is the first
 * warehouse's stock, which follows the callback given at installation. Both shelf endpoints go
 * through locationPage(), which cuts a page out of the list that shelves() builds.
 */
#include "periphery_endpoints.h"

#include "fake_site.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace
{
QJsonObject bodyOf(const RecordedRequest &request)
{
    // A body that is not a JSON object gives an empty object, so the checks below see empty
    // strings and not an error.
    return QJsonDocument::fromJson(request.body).object();
}

FakeResponse badRequest(const QString &message)
{
    return FakeResponse::applicationError(417, u"ValidationError"_s, message);
}

/// Shelves "A-01" … "A-25"; shelf n holds n units.
QJsonArray shelves(const QString &search)
{
    QJsonArray locations;
    for (int n = 1; n <= 25; ++n) {
        // Padded to two digits, so shelf 3 is "A-03". The search looks in the title and ignores
        // case: "a-1" finds the ten shelves A-10 to A-19, and an empty text finds all 25.
        const QString id = u"A-%1"_s.arg(n, 2, 10, QLatin1Char('0'));
        const QString title = u"Shelf "_s + id;
        if (search.isEmpty() || title.contains(search, Qt::CaseInsensitive)) {
            locations.append(QJsonObject{{u"id"_s, id}, {u"title"_s, title}, {u"qty"_s, n}});
        }
    }
    return locations;
}

FakeResponse locationPage(const RecordedRequest &request, const QString &search)
{
    const QJsonArray all = shelves(search);
    const int offset = request.queryValue(u"offset"_s).toInt();
    const int count = request.queryValue(u"count"_s).toInt();
    QJsonArray page;
    // Offset 20 with count 20 gives the last five of the 25 shelves. An offset past the end gives
    // an empty page, and so does a count that is not a number, since it reads as 0.
    for (int i = offset; i < all.size() && i < offset + count; ++i) {
        page.append(all.at(i));
    }
    return FakeResponse::envelope(QJsonObject{{u"locations"_s, page}});
}

} // namespace

void addPeripheryEndpoints(FakeSite &site, std::function<double(const QString &itemCode)> sold)
{
    site.addEndpoint("POST", posEndpointPath(u"get_item_stock"_s), [sold = std::move(sold)](const RecordedRequest &request) {
        const QJsonArray codes = bodyOf(request).value(u"items"_s).toArray();
        QJsonArray items;
        for (const QJsonValue &code : codes) {
            // Calling an empty std::function throws, and the callback is empty by default; without
            // one, nothing counts as sold.
            const double left = 120 - (sold ? sold(code.toString()) : 0);
            const QJsonArray warehouses{
                QJsonObject{{u"warehouse"_s, u"Central Store"_s}, {u"qty"_s, left}, {u"reserved_qty"_s, 20},
                            {u"qty_in_transit"_s, 5}, {u"ordered_qty"_s, 40}},
                QJsonObject{{u"warehouse"_s, u"North Branch"_s}, {u"qty"_s, 14}, {u"reserved_qty"_s, 0},
                            {u"qty_in_transit"_s, 0}, {u"ordered_qty"_s, 0}},
                QJsonObject{{u"warehouse"_s, u"Airport Branch"_s}, {u"qty"_s, 3.5}, {u"reserved_qty"_s, 1},
                            {u"qty_in_transit"_s, 2}, {u"ordered_qty"_s, 6}}};
            // The 17.5 is the 14 and the 3.5 of the two fixed warehouses, so it must change with
            // them. With 10 sold, the first warehouse holds 110 and the item 127.5 in all.
            items.append(QJsonObject{{u"item_code"_s, code}, {u"qty"_s, left + 17.5}, {u"warehouse_stock"_s, warehouses}});
        }
        return FakeResponse::envelope(QJsonObject{{u"items"_s, items}});
    });
    // The item asked for plays no part: each item gets the full list of shelves.
    site.addEndpoint("GET", posEndpointPath(u"get_item_picking_locations"_s),
                     [](const RecordedRequest &request) { return locationPage(request, {}); });
    site.addEndpoint("GET", posEndpointPath(u"search_picking_locations"_s), [](const RecordedRequest &request) {
        return locationPage(request, request.queryValue(u"search"_s));
    });

    site.addEndpoint("GET", posEndpointPath(u"get_loss_of_sale_reasons"_s), [](const RecordedRequest &) {
        const QJsonArray reasons{QJsonObject{{u"id"_s, u"Out of Stock"_s}, {u"title"_s, u"Out of stock"_s}},
                                 QJsonObject{{u"id"_s, u"Price Too High"_s}, {u"title"_s, u"Price too high"_s}},
                                 QJsonObject{{u"id"_s, u"Other"_s}, {u"title"_s, u"Other"_s}}};
        return FakeResponse::envelope(QJsonObject{{u"reasons"_s, reasons}});
    });
    site.addEndpoint("POST", posEndpointPath(u"create_loss_of_sale"_s), [](const RecordedRequest &request) {
        if (bodyOf(request).value(u"reason"_s).toString().isEmpty()) {
            return badRequest(u"A reason is required"_s);
        }
        return FakeResponse::envelope(QJsonObject{{u"id"_s, u"LOS-0001"_s}});
    });

    site.addEndpoint("GET", posEndpointPath(u"get_payment_entry_master_data"_s), [](const RecordedRequest &) {
        const QJsonArray modes{QJsonObject{{u"id"_s, u"Cash"_s}, {u"title"_s, u"Cash"_s}, {u"allow_in_returns"_s, true},
                                           {u"type"_s, u"Cash"_s}, {u"needs_reference"_s, false}},
                               QJsonObject{{u"id"_s, u"Cheque"_s}, {u"title"_s, u"Cheque"_s},
                                           {u"allow_in_returns"_s, false}, {u"type"_s, u"Bank"_s},
                                           {u"needs_reference"_s, true}}};
        return FakeResponse::envelope(QJsonObject{
            {u"currency"_s, QJsonObject{{u"id"_s, u"SAR"_s}, {u"title"_s, u"SAR"_s}}},
            {u"modes_of_payment"_s, modes},
            {u"projects"_s, QJsonArray{QJsonObject{{u"id"_s, u"PRJ-1"_s}, {u"title"_s, u"Branch fit-out"_s}}}},
            {u"cost_centers"_s, QJsonArray{QJsonObject{{u"id"_s, u"Main"_s}, {u"title"_s, u"Main"_s}}}}});
    });
    site.addEndpoint("POST", posEndpointPath(u"create_payment_entry"_s), [](const RecordedRequest &request) {
        // Here "mode" is the direction of the payment, not one of the modes of payment listed
        // above, and the comparison is case-sensitive.
        const QString mode = bodyOf(request).value(u"mode"_s).toString();
        if (mode != "Pay"_L1 && mode != "Receive"_L1) {
            return badRequest(u"Unknown payment direction"_s);
        }
        return FakeResponse::envelope(QJsonObject{{u"payment_entry_id"_s, u"PE-0001"_s},
                                                  {u"receipt"_s, u"<p>Payment PE-0001</p>"_s}});
    });
}
