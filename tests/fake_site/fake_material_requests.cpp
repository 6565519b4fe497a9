/*
 * Answers the material-request endpoints out of one in-memory State that the handlers share. A
 * handler reads the body with the client's model where there is one, takes the State's mutex and
 * lets a State method decide, so those methods run with the lock already held. A transfer takes
 * two calls: validation gives it a stock entry number and sets the sent lines aside, then
 * submission, which must name that number, moves the lines into the request and publishes the
 * document. Publishing goes through the site pointer, so install must come before any submission
 * or restored state.
 */
#include "fake_material_requests.h"

#include "fake_site_state.h"
#include "fake_state_json.h"

#include "api/json/json_model.h"
#include "api/json/json_reader.h"

#include <QJsonDocument>

#include <algorithm>
#include <exception>
#include <mutex>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace
{
QString path(const QString &name)
{
    return u"/api/method/vexa_pos.api."_s + name;
}

// Refusals of a readable but unacceptable request use 417, as does a body that cannot be read; an
// unknown id gets the 404 of notFound instead.
FakeResponse validationError(const QString &message)
{
    return FakeResponse::applicationError(417, u"ValidationError"_s, message);
}

FakeResponse notFound(const QString &id)
{
    return FakeResponse::applicationError(404, u"DoesNotExistError"_s, u"Material Request "_s + id + u" not found"_s);
}

// Serialises with the client's own model writer, so the answer has the field names the client
// reads. The text is parsed back because the envelope takes a JSON object.
template<typename Model>
FakeResponse answerOf(const Model &model)
{
    return FakeResponse::envelope(QJsonDocument::fromJson(writeJsonModel(model).toJson()).object());
}

// Looks for the key itself, not its value, so a filter sent empty still counts as a filter:
// "warehouse=" matches only requests with an empty source or target warehouse, while leaving the
// key out matches any.
bool hasQuery(const RecordedRequest &request, QStringView key)
{
    return std::ranges::any_of(request.query, [key](const auto &pair) { return pair.first == key; });
}

/// Whether the request may still be stopped.
bool stoppable(const FakeMaterialRequest &request)
{
    // Either the status or a completed transfer closes a request. "Pending" with an empty transfer
    // status can be stopped; an outward request already submitted is "Transferred" and cannot.
    // "Stopped" is in the list, so a second stop is refused. The comparison is case-sensitive.
    static const QStringList closed{u"Submitted"_s, u"Transferred"_s, u"Received"_s,
                                    u"Ordered"_s,   u"Stopped"_s,     u"Cancelled"_s};
    return !closed.contains(request.status) && request.transferStatus != "Completed"_L1;
}

// The values are matched to the model by position, so their order must follow the field order of
// MaterialRequestOut; swapping the two warehouses would still compile.
MaterialRequestOut rowOf(const FakeMaterialRequest &request)
{
    return {request.id,
            request.status,
            request.transferStatus,
            request.transferType,
            request.sourceWarehouse,
            request.targetWarehouse,
            request.scheduleDate};
}

// A held request has one date and one pair of warehouses, so the schedule date also serves as the
// transaction date and each line repeats the request's warehouses. The stock quantity equals the
// line's quantity, with no unit conversion.
MaterialRequestDetailsOut detailsOf(const FakeMaterialRequest &request)
{
    MaterialRequestDetailsOut details{.id = request.id,
                                      .status = request.status,
                                      .transferStatus = request.transferStatus,
                                      .transactionDate = request.scheduleDate,
                                      .defaultSourceWarehouse = request.sourceWarehouse,
                                      .defaultTargetWarehouse = request.targetWarehouse,
                                      .scheduleDate = request.scheduleDate};
    for (const FakeMaterialRequestLine &line : request.lines) {
        details.items.append(MaterialRequestDetailsItemOut{.itemCode = line.itemCode,
                                                           .itemName = line.itemName,
                                                           .priceListRate = line.rate,
                                                           .qty = line.qty,
                                                           .uom = line.uom,
                                                           .sourceWarehouse = request.sourceWarehouse,
                                                           .targetWarehouse = request.targetWarehouse,
                                                           .description = line.itemName,
                                                           .stockQty = line.qty,
                                                           .scheduleDate = request.scheduleDate,
                                                           .pickingLocation = line.pickingLocation});
    }
    return details;
}

// Takes the request as it stands when called, so after a submission it shows the new status and
// the lines that were moved. The caller must hold the lock while the request is read.
FakeDocument stockEntryDocument(const FakeMaterialRequest &request, const QString &stockEntry)
{
    FakeDocument pdf{.kind = u"Stock entry"_s,
                     .number = stockEntry,
                     .facts = {{u"Material request"_s, request.id},
                               {u"Date"_s, request.scheduleDate},
                               {u"Source warehouse"_s, request.sourceWarehouse},
                               {u"Target warehouse"_s, request.targetWarehouse},
                               {u"Status"_s, request.status}},
                     .columns = {u"Item"_s, u"Quantity"_s, u"Unit"_s}};
    for (const FakeMaterialRequestLine &line : request.lines) {
        // The default number format drops trailing zeros and keeps six significant digits: 12
        // prints as "12" and 2.5 as "2.5".
        pdf.rows.append({line.itemCode + u' ' + line.itemName, QString::number(line.qty), line.uom});
    }
    return pdf;
}

// The counterpart of linesFrom: both must use the same keys. A line without a picking location is
// written with a JSON null, which linesFrom reads back as no location.
QJsonArray linesJson(const QList<FakeMaterialRequestLine> &lines)
{
    QJsonArray json;
    for (const FakeMaterialRequestLine &line : lines) {
        json.append(QJsonObject{{u"item_code"_s, line.itemCode},
                                {u"item_name"_s, line.itemName},
                                {u"rate"_s, line.rate},
                                {u"qty"_s, line.qty},
                                {u"uom"_s, line.uom},
                                {u"picking_location"_s, line.pickingLocation ? QJsonValue(FakeStateJson::object(*line.pickingLocation))
                                                                             : QJsonValue()}});
    }
    return json;
}

// Anything but an array gives no lines. A missing text becomes empty and a missing number 0; since
// each member is passed explicitly, a line without "uom" gets an empty unit and not the struct's
// default "Nos".
QList<FakeMaterialRequestLine> linesFrom(const QJsonValue &json)
{
    QList<FakeMaterialRequestLine> lines;
    for (const QJsonValue &value : json.toArray()) {
        const QJsonObject line = value.toObject();
        const QJsonValue location = line.value(u"picking_location"_s);
        // Only a JSON object counts as a location. Null and a missing key both give none, so the
        // model reader is not run on them.
        lines.append({line.value(u"item_code"_s).toString(), line.value(u"item_name"_s).toString(),
                      line.value(u"rate"_s).toDouble(), line.value(u"qty"_s).toDouble(), line.value(u"uom"_s).toString(),
                      location.isObject() ? std::optional(FakeStateJson::model<TitledItem>(location)) : std::nullopt});
    }
    return lines;
}

// Writes what requestFrom reads; a new member of FakeMaterialRequest has to be added to both or it
// is lost when the state file is loaded.
QJsonObject requestJson(const FakeMaterialRequest &request)
{
    return {{u"id"_s, request.id},
            {u"status"_s, request.status},
            {u"transfer_status"_s, request.transferStatus},
            {u"transfer_type"_s, request.transferType},
            {u"source_warehouse"_s, request.sourceWarehouse},
            {u"target_warehouse"_s, request.targetWarehouse},
            {u"schedule_date"_s, request.scheduleDate},
            {u"lines"_s, linesJson(request.lines)}};
}

// The id is the one member that must be there, because lookups and the stock entry maps depend on
// it. Other missing texts come back empty, even where the struct has a default such as "Pending".
FakeMaterialRequest requestFrom(const QJsonObject &json)
{
    if (!json.value(u"id"_s).isString()) {
        throw std::invalid_argument("a material request without its id");
    }
    FakeMaterialRequest request{.id = json.value(u"id"_s).toString(),
                                .status = json.value(u"status"_s).toString(),
                                .transferStatus = json.value(u"transfer_status"_s).toString(),
                                .transferType = json.value(u"transfer_type"_s).toString(),
                                .sourceWarehouse = json.value(u"source_warehouse"_s).toString(),
                                .targetWarehouse = json.value(u"target_warehouse"_s).toString(),
                                .scheduleDate = json.value(u"schedule_date"_s).toString(),
                                .lines = linesFrom(json.value(u"lines"_s))};
    return request;
}

/// The body read with the client's own model; none when it breaks the model's rules.
template<typename Model>
std::optional<Model> readBody(const RecordedRequest &request)
{
    // Turns whatever exception the parser or the model reader throws into an empty result, so that
    // a bad body ends as a 417 answer from the handler and does not escape it.
    try {
        return readJsonModel<Model>(parseJsonObject(request.body));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}
} // namespace

// The methods below do not lock: the caller holds the mutex. The mutex is not recursive, so a
// method that locked it again would block. The exception is the handler made in serveStockEntry,
// which runs later and locks for itself.
struct FakeMaterialRequests::State {
    std::mutex mutex;
    // Weak, since a strong pointer to itself would keep the State alive for good. serveStockEntry
    // turns it into a strong one for its handler.
    std::weak_ptr<State> self;
    // Not owned. It is null until install, and serveStockEntry uses it unchecked.
    FakeSite *site = nullptr;
    QStringList warehouses;
    QList<FakeMaterialRequest> requests;
    /// The stock entry each request was validated with last.
    QMap<QString, QString> stockEntries;
    /// The lines of that validation: a submission moves them, the ones the user added too, into the request.
    QMap<QString, QList<FakeMaterialRequestLine>> validatedLines;
    // The number of the next stock entry, padded to four digits: 1 gives "STE-0001". It is saved
    // with the state, so a restored series goes on where it stopped.
    int nextStockEntry = 1;
    int nextRequest = 1001;
    // The three lists record bodies before they are checked, so refused ones are in them too; a
    // body the model could not read is not. They are left out of the state file.
    QList<ValidateMaterialRequestIn> validations;
    QList<SubmitMaterialTransferIn> submissions;
    QList<CreateMaterialRequestInputModel> creations;

    // The pointer leads into the list, so it holds only until the list changes; create and a
    // restore both do that. Where two requests share an id, the first is found.
    FakeMaterialRequest *find(const QString &id)
    {
        const auto found = std::ranges::find(requests, id, &FakeMaterialRequest::id);
        return found == requests.end() ? nullptr : &*found;
    }

    FakeResponse list(const RecordedRequest &request)
    {
        // The type is compared without regard to case but is not optional: a query without it
        // matches only requests whose type is empty. The other filters narrow the result further.
        const QString type = request.queryValue(u"transfer_type"_s);
        const QString warehouse = request.queryValue(u"warehouse"_s);
        const QString date = request.queryValue(u"schedule_date"_s);
        const QString search = request.queryValue(u"search"_s);
        QList<MaterialRequestOut> matching;
        for (const FakeMaterialRequest &stored : std::as_const(requests)) {
            const bool kept = stored.transferType.compare(type, Qt::CaseInsensitive) == 0
                && (!hasQuery(request, u"warehouse")
                    || stored.sourceWarehouse == warehouse || stored.targetWarehouse == warehouse)
                && (!hasQuery(request, u"schedule_date") || stored.scheduleDate == date)
                && (search.isEmpty() || stored.id.contains(search, Qt::CaseInsensitive)
                    || stored.sourceWarehouse.contains(search, Qt::CaseInsensitive)
                    || stored.targetWarehouse.contains(search, Qt::CaseInsensitive));
            if (kept) {
                matching.append(rowOf(stored));
            }
        }
        // The page is cut after filtering and its size comes from the query: with 45 matches,
        // start 40 and limit 20 give the last 5. A start past the end gives an empty page, and so
        // does a missing limit, which reads as 0.
        const int start = request.queryValue(u"start"_s).toInt();
        const int limit = request.queryValue(u"limit"_s).toInt();
        return answerOf(MaterialRequestResponseOut{matching.mid(start, limit)});
    }

    FakeResponse validate(const ValidateMaterialRequestIn &body)
    {
        // Recorded ahead of the checks, so that a caller can also look at a validation that was
        // refused.
        validations.append(body);
        const FakeMaterialRequest *stored = find(body.materialRequest);
        if (!stored) {
            return notFound(body.materialRequest);
        }
        if (body.items.isEmpty()) {
            return validationError(u"A transfer needs at least one line"_s);
        }
        // Inserts an empty number on the first validation. A body without a stock entry, or with
        // another one than the request's, gets a new number: the first call makes "STE-0001",
        // sending that back keeps it, and sending none makes "STE-0002". The refusals above come
        // first, so they use up no number.
        QString &entry = stockEntries[stored->id];
        if (!body.stockEntry || *body.stockEntry != entry) {
            entry = u"STE-%1"_s.arg(nextStockEntry++, 4, 10, QChar(u'0'));
        }
        ValidateMaterialRequestOut answer{stored->id, stored->transferStatus, entry, {}, std::nullopt};
        // Emptied and filled again, so just the latest validation counts. The request's own lines
        // stay as they are until submit.
        QList<FakeMaterialRequestLine> &validated = validatedLines[stored->id];
        validated.clear();
        for (const MaterialRequestItemIn &line : body.items) {
            // The sent line carries no name or rate here, so these come from the first requested
            // line with the same item code. An unrequested item gets the struct's defaults, rate 0
            // and unit "Nos".
            const auto requested = std::ranges::find(stored->lines, line.itemCode, &FakeMaterialRequestLine::itemCode);
            // A line the user added is named by its item code, as a created request's lines are.
            FakeMaterialRequestLine taken = requested != stored->lines.end()
                ? *requested
                : FakeMaterialRequestLine{.itemCode = line.itemCode, .itemName = line.itemCode};
            taken.qty = line.qty;
            // The sent quantity replaces the requested one in any case, the location only if one
            // was sent. Location "A1" becomes id "A1" with the title "Shelf A1".
            if (line.pickingLocation) {
                taken.pickingLocation = TitledItem{*line.pickingLocation, u"Shelf "_s + *line.pickingLocation};
            }
            validated.append(taken);
            answer.items.append(MaterialRequestItemOut{taken.itemCode, taken.qty, taken.uom, taken.pickingLocation,
                                                       stored->scheduleDate});
        }
        return answerOf(answer);
    }

    FakeResponse submit(const SubmitMaterialTransferIn &body)
    {
        submissions.append(body);
        FakeMaterialRequest *stored = find(body.materialRequest);
        if (!stored) {
            return notFound(body.materialRequest);
        }
        // Only the number of the latest validation is accepted. For a request never validated the
        // lookup gives an empty text, which an empty stock entry would match; hence the separate
        // check for that.
        if (body.stockEntry.isEmpty() || stockEntries.value(stored->id) != body.stockEntry) {
            return validationError(u"Validate the transfer first"_s);
        }
        // The transfer moves what its validation carried (a state file kept before validations were kept
        // has none: the request's lines stay).
        if (validatedLines.contains(stored->id)) {
            // Taking the lines also removes them from the map, so the state file no longer carries
            // them as pending.
            stored->lines = validatedLines.take(stored->id);
        }
        // Any type other than "Outward" is completed as inward. The restore in keepIn recognises a
        // submitted request by the two statuses set here, so a changed status has to be changed
        // there as well.
        if (stored->transferType == "Outward"_L1) {
            stored->status = u"Transferred"_s;
            stored->transferStatus = u"In Transit"_s;
        } else {
            stored->status = u"Received"_s;
            stored->transferStatus = u"Completed"_s;
        }
        serveStockEntry(stored->id, body.stockEntry);
        return answerOf(ValidateMaterialRequestOut{stored->id, stored->transferStatus, body.stockEntry, {},
                                                   QUrl(documentPath(body.stockEntry))});
    }

    // The handler holds a strong pointer, so the State outlives the FakeMaterialRequests handle as
    // long as the site keeps the endpoint. It looks the request up by id instead of keeping a
    // pointer into the list, which a later create would invalidate. The request must still exist,
    // as the result of find is not checked.
    void serveStockEntry(const QString &requestId, const QString &stockEntry)
    {
        site->addEndpoint("GET", documentPath(stockEntry), [self = self.lock(), requestId, stockEntry](const RecordedRequest &request) {
            return self->site->document(u"Stock Entry "_s + stockEntry, [&] {
                // Locked here and not around the registration, which already happens under the
                // lock in submit and in the restore.
                const std::lock_guard lock(self->mutex);
                return stockEntryDocument(*self->find(requestId), stockEntry);
            }, request);
        });
    }

    FakeResponse create(const CreateMaterialRequestInputModel &body)
    {
        creations.append(body);
        if (!warehouses.contains(body.defaultSourceWarehouse)) {
            return validationError(u"Unknown warehouse "_s + body.defaultSourceWarehouse);
        }
        // An empty list is tested separately because any_of is false for it. One line with
        // quantity 0 or less refuses the whole request, before a number is used.
        if (body.items.isEmpty() || std::ranges::any_of(body.items, [](const auto &item) { return item.qty <= 0; })) {
            return validationError(u"Every line needs a quantity"_s);
        }
        // Status "Pending" and type "Inward" come from the struct's defaults. The first request
        // created is "MR-1001".
        FakeMaterialRequest created{.id = u"MR-%1"_s.arg(nextRequest++),
                                    .sourceWarehouse = body.defaultSourceWarehouse,
                                    .targetWarehouse = u"Main Store"_s,
                                    .scheduleDate = body.scheduleDate};
        for (const MaterialRequestInputItem &item : body.items) {
            // The body is used for the code and quantity; the code doubles as the name, the rate
            // is 0 and the unit stays "Nos".
            created.lines.append(FakeMaterialRequestLine{item.itemCode, item.itemCode, 0, item.qty});
        }
        // Put in front, so a new request leads the first page of the listing, whereas addRequest
        // appends.
        requests.prepend(created);
        return answerOf(MaterialTransactionOut{created.id, std::nullopt, std::nullopt});
    }

    // Changes the status alone; the transfer status stays and is sent back. The answer's stock
    // entry is empty if the request was never validated, and reading it with value() adds nothing
    // to the map.
    FakeResponse stop(const QString &id)
    {
        FakeMaterialRequest *stored = find(id);
        if (!stored) {
            return notFound(id);
        }
        if (!stoppable(*stored)) {
            return validationError(u"Material Request "_s + id + u" cannot be stopped"_s);
        }
        stored->status = u"Stopped"_s;
        return answerOf(MaterialTransactionOut{id, stored->transferStatus, stockEntries.value(id)});
    }
};

FakeMaterialRequests::FakeMaterialRequests()
    : m_state(std::make_shared<State>())
{
    // Has to happen here, because the shared_ptr that self observes does not exist yet while State
    // itself is being constructed.
    m_state->self = m_state;
}

// Hands over a saving and a loading callback, each with its own strong pointer to the State. The
// loader may publish documents, which needs the site that install sets.
void FakeMaterialRequests::keepIn(FakeSiteState &state)
{
    const std::shared_ptr<State> desk = m_state;
    state.keep(
        u"material_requests"_s,
        [desk] {
            const std::lock_guard lock(desk->mutex);
            QJsonArray requests;
            for (const FakeMaterialRequest &request : std::as_const(desk->requests)) {
                requests.append(requestJson(request));
            }
            QJsonObject stockEntries;
            for (const auto &[request, entry] : desk->stockEntries.asKeyValueRange()) {
                stockEntries.insert(request, entry);
            }
            QJsonObject validatedLines;
            for (const auto &[request, lines] : desk->validatedLines.asKeyValueRange()) {
                validatedLines.insert(request, linesJson(lines));
            }
            return QJsonValue(QJsonObject{{u"requests"_s, requests},
                                          {u"stock_entries"_s, stockEntries},
                                          {u"validated_lines"_s, validatedLines},
                                          {u"next_stock_entry"_s, desk->nextStockEntry},
                                          {u"next_request"_s, desk->nextRequest}});
        },
        [desk](const QJsonValue &saved) {
            // The requests are read in full before the lock is taken and anything is replaced, so
            // a request without an id throws while the State is still unchanged.
            const QJsonObject json = saved.toObject();
            QList<FakeMaterialRequest> requests;
            for (const QJsonValue &request : json.value(u"requests"_s).toArray()) {
                requests.append(requestFrom(request.toObject()));
            }
            const std::lock_guard lock(desk->mutex);
            // Replaced before the stock entries, since the loop below looks up each entry's
            // request to decide whether its document is served.
            desk->requests = requests;
            desk->stockEntries.clear();
            const QJsonObject stockEntries = json.value(u"stock_entries"_s).toObject();
            for (auto entry = stockEntries.begin(); entry != stockEntries.end(); ++entry) {
                desk->stockEntries.insert(entry.key(), entry.value().toString());
                const FakeMaterialRequest *request = desk->find(entry.key());
                // Documents exist only for submitted transfers. A request that was merely
                // validated gets its number back, and can still be submitted with it, but has no
                // document yet.
                if (request && (request->status == "Transferred"_L1 || request->status == "Received"_L1)) {
                    desk->serveStockEntry(entry.key(), entry.value().toString());
                }
            }
            desk->validatedLines.clear();
            const QJsonObject validatedLines = json.value(u"validated_lines"_s).toObject();
            for (auto lines = validatedLines.begin(); lines != validatedLines.end(); ++lines) {
                desk->validatedLines.insert(lines.key(), linesFrom(lines.value()));
            }
            // A file without the counter leaves the current one in place, which is 1 or 1001 in a
            // fresh State.
            desk->nextStockEntry = json.value(u"next_stock_entry"_s).toInt(desk->nextStockEntry);
            desk->nextRequest = json.value(u"next_request"_s).toInt(desk->nextRequest);
        });
}

// Each handler copies the shared_ptr, so the endpoints work on the same State even after this
// object is gone. The site is stored first because a submission may publish through it.
void FakeMaterialRequests::install(FakeSite &site)
{
    const std::shared_ptr<State> state = m_state;
    {
        const std::lock_guard lock(state->mutex);
        state->site = &site;
    }
    site.addEndpoint("GET", path(u"get_warehouses"_s), [state](const RecordedRequest &request) {
        const std::lock_guard lock(state->mutex);
        return answerOf(WarehousesResponseOut{request.queryValue(u"pos_profile_id"_s), state->warehouses});
    });
    site.addEndpoint("GET", path(u"get_material_requests"_s), [state](const RecordedRequest &request) {
        const std::lock_guard lock(state->mutex);
        return state->list(request);
    });
    site.addEndpoint("GET", path(u"get_material_request_details"_s), [state](const RecordedRequest &request) {
        const std::lock_guard lock(state->mutex);
        const QString id = request.queryValue(u"id"_s);
        const FakeMaterialRequest *stored = state->find(id);
        return stored ? answerOf(detailsOf(*stored)) : notFound(id);
    });
    site.addEndpoint("POST", path(u"create_material_request"_s), [state](const RecordedRequest &request) {
        // Read before locking, as parsing touches no shared state. An unreadable body is answered
        // here and does not reach the State or its recorded lists.
        const auto body = readBody<CreateMaterialRequestInputModel>(request);
        const std::lock_guard lock(state->mutex);
        return body ? state->create(*body) : validationError(u"Not a material request"_s);
    });
    site.addEndpoint("POST", path(u"stop_material_request"_s), [state](const RecordedRequest &request) {
        const std::lock_guard lock(state->mutex);
        // Although this is a POST, the id is taken from the query and the body is ignored.
        return state->stop(request.queryValue(u"id"_s));
    });
    site.addEndpoint("POST", path(u"validate_material_transfer"_s), [state](const RecordedRequest &request) {
        const auto body = readBody<ValidateMaterialRequestIn>(request);
        const std::lock_guard lock(state->mutex);
        return body ? state->validate(*body) : validationError(u"Not a material transfer"_s);
    });
    site.addEndpoint("POST", path(u"submit_material_transfer"_s), [state](const RecordedRequest &request) {
        const auto body = readBody<SubmitMaterialTransferIn>(request);
        const std::lock_guard lock(state->mutex);
        return body ? state->submit(*body) : validationError(u"Not a material transfer"_s);
    });
}

void FakeMaterialRequests::setWarehouses(const QStringList &warehouses)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->warehouses = warehouses;
}

void FakeMaterialRequests::addRequest(const FakeMaterialRequest &request)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->requests.append(request);
}

// Returns a copy made under the lock, so later endpoint calls do not change what the caller holds.
std::optional<FakeMaterialRequest> FakeMaterialRequests::request(const QString &id) const
{
    const std::lock_guard lock(m_state->mutex);
    const FakeMaterialRequest *stored = m_state->find(id);
    return stored ? std::optional(*stored) : std::nullopt;
}

QList<ValidateMaterialRequestIn> FakeMaterialRequests::validations() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->validations;
}

QList<SubmitMaterialTransferIn> FakeMaterialRequests::submissions() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->submissions;
}

QList<CreateMaterialRequestInputModel> FakeMaterialRequests::creations() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->creations;
}

// Both the endpoint and the URL in the submission's answer are built here, which keeps them the
// same: "STE-0001" gives "/files/STE-0001.pdf".
QString FakeMaterialRequests::documentPath(const QString &stockEntryId)
{
    return u"/files/"_s + stockEntryId + u".pdf"_s;
}
