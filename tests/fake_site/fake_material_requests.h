#pragma once

#include "fake_site.h"
#include "pos_v3/material_request/models/material_request_models.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class FakeSiteState;

/// One line of a request the fake server holds.
struct FakeMaterialRequestLine {
    QString itemCode;
    QString itemName;
    double rate = 0;
    double qty = 0;
    QString uom = QStringLiteral("Nos");
    std::optional<TitledItem> pickingLocation;
};

/// A material request the fake server holds; "Inward" or "Outward" for the branch of the POS profile.
struct FakeMaterialRequest {
    QString id;
    QString status = QStringLiteral("Pending");
    QString transferStatus;
    QString transferType = QStringLiteral("Inward");
    QString sourceWarehouse;
    QString targetWarehouse;
    /// "yyyy-MM-dd".
    QString scheduleDate;
    QList<FakeMaterialRequestLine> lines;
};

/**
 * @class FakeMaterialRequests
 * The server side of the material-request endpoints, read and written with the client's own wire
 * models: "get_warehouses" names the profile's warehouses; "get_material_requests" pages the requests of
 * a transfer type (20 a page), filtered by warehouse (source or target), schedule date and a search of
 * the id or a warehouse; "get_material_request_details" answers one; "create_material_request" stores a
 * new inward request "MR-1001", "MR-1002", …; "stop_material_request" stops one that can be stopped;
 * "validate_material_transfer" makes a stock entry "STE-0001", … (or keeps the one sent back) and
 * accepts the sent lines, a line sent without a picking location getting the request line's; and
 * "submit_material_transfer" puts an outward request in transit or completes an inward one, the request
 * then holding the lines of that validation (a line the user added too), with the stock entry's document
 * under "/files/". A handle over shared state that its endpoints keep alive;
 * install one per site. Thread-safe.
 */
class FakeMaterialRequests
{
public:
    FakeMaterialRequests();

    void install(FakeSite &site);

    void setWarehouses(const QStringList &warehouses);
    void addRequest(const FakeMaterialRequest &request);
    /// The request as the server holds it now.
    [[nodiscard]] std::optional<FakeMaterialRequest> request(const QString &id) const;

    /// Keeps the requests, their stock entries with the lines validated and the number series in the
    /// state file (after install).
    void keepIn(FakeSiteState &state);

    /// Every validation, submission and creation body as read, in order.
    [[nodiscard]] QList<ValidateMaterialRequestIn> validations() const;
    [[nodiscard]] QList<SubmitMaterialTransferIn> submissions() const;
    [[nodiscard]] QList<CreateMaterialRequestInputModel> creations() const;

    /// Where a stock entry's transfer document is served.
    [[nodiscard]] static QString documentPath(const QString &stockEntryId);

private:
    struct State;
    std::shared_ptr<State> m_state;
};
