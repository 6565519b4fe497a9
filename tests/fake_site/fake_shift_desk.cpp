/*
 * Answers the point-of-sale requests that list profiles, open a shift and close one, keeping the
 * shifts in memory. The handlers registered by install hold a shared pointer to one State and lock
 * its mutex before calling open or close, which check the body and then append or update a shift.
 * Closing a shift can also register a PDF endpoint, whose content is worked out later from the
 * stored opening, the stored closing and the takings callback. install has to run before a shift
 * is closed or a closed one is restored, because registering that endpoint goes through the site
 * pointer it sets.
 */
#include "fake_shift_desk.h"

#include "fake_site_state.h"

#include <QDateTime>
#include <QJsonDocument>

#include <algorithm>
#include <mutex>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace
{
FakeResponse validationError(const QString &message)
{
    return FakeResponse::applicationError(417, u"ValidationError"_s, message);
}

QJsonObject paymentMethod(const QString &id, const QString &type, double amount, bool isReadOnly)
{
    return {{u"id"_s, id}, {u"title"_s, id}, {u"type"_s, type}, {u"amount"_s, amount}, {u"is_read_only"_s, isReadOnly}};
}

// The literal upper-case Z is required, so a time with an offset such as +00:00 is refused
// although it names the same instant. A missing or non-text value reads as an empty string and
// fails too.
bool isUtcTimestamp(const QJsonValue &value)
{
    const QString text = value.toString();
    return text.endsWith(u'Z') && QDateTime::fromString(text, Qt::ISODateWithMs).isValid();
}

/// The payment method ids in order, when every entry has a text "payment_method" and a number "amount"
/// (and the integer counts given).
std::optional<QStringList> methodsOf(const QJsonValue &entries, const QStringList &integerKeys)
{
    if (!entries.isArray()) {
        return std::nullopt;
    }
    QStringList methods;
    for (const QJsonValue &entry : entries.toArray()) {
        const QJsonObject object = entry.toObject();
        // toInteger gives 0 for a number with a fraction, so 2.5 compares as 2.5 against 0 and is
        // refused, while 3 passes. A missing count is not a double and fails as well. With no
        // integer keys the check passes.
        const bool counted = std::ranges::all_of(integerKeys, [&object](const QString &key) {
            const QJsonValue count = object.value(key);
            return count.isDouble() && count.toDouble() == double(count.toInteger());
        });
        if (!object.value(u"payment_method"_s).isString() || !object.value(u"amount"_s).isDouble() || !counted) {
            return std::nullopt;
        }
        methods.append(object.value(u"payment_method"_s).toString());
    }
    // An empty array gives an empty list, not nullopt; callers can tell "no methods" from
    // "malformed".
    return methods;
}

/// The amount of each entry by its payment method.
QMap<QString, double> amountsOf(const QJsonObject &body, const QString &key)
{
    QMap<QString, double> amounts;
    for (const QJsonValue &entry : body.value(key).toArray()) {
        amounts[entry.toObject().value(u"payment_method"_s).toString()] += entry.toObject().value(u"amount"_s).toDouble();
    }
    return amounts;
}

// The shift must already have a closing, since it is dereferenced unchecked; reports are
// registered only for closed shifts. The rows follow the order of the closing amounts.
FakeDocument closingReport(const FakeShiftDesk::Shift &shift, const QMap<QString, double> &takings)
{
    FakeDocument report{.kind = u"Closing report"_s,
                        .number = shift.id,
                        .facts = {{u"Profile"_s, shift.profileId},
                                  {u"Opened"_s, shift.opening.value(u"timestamp"_s).toString()},
                                  {u"Closed"_s, shift.closing->value(u"timestamp"_s).toString()},
                                  {u"Sales"_s, QString::number(shift.closing->value(u"transactions_count"_s).toInteger())},
                                  {u"Payment entries"_s,
                                   QString::number(shift.closing->value(u"payment_entries_count"_s).toInteger())}},
                        .columns = {u"Method"_s, u"Opening"_s, u"Expected"_s, u"Counted"_s, u"Difference"_s}};
    const QMap<QString, double> opening = amountsOf(shift.opening, u"opening_amounts"_s);
    const QMap<QString, double> counted = amountsOf(*shift.closing, u"closing_amounts"_s);
    double expectedTotal = 0;
    double countedTotal = 0;
    for (const QJsonValue &entry : shift.closing->value(u"closing_amounts"_s).toArray()) {
        const QString method = entry.toObject().value(u"payment_method"_s).toString();
        // A method missing from either map counts as 0. With 100 in the drawer at opening, 50
        // taken and 140 counted, the row shows 150 expected and a difference of 10.
        const double expected = opening.value(method) + takings.value(method);
        expectedTotal += expected;
        countedTotal += counted.value(method);
        report.rows.append({method, FakeDocument::amount(opening.value(method)), FakeDocument::amount(expected),
                            FakeDocument::amount(counted.value(method)),
                            FakeDocument::amount(expected - counted.value(method))});
    }
    // The difference as the closing screen shows it: what was expected less what was counted, above zero when
    // money is missing.
    report.figures = {{u"Expected"_s, FakeDocument::amount(expectedTotal)},
                      {u"Counted"_s, FakeDocument::amount(countedTotal)},
                      {u"Difference"_s, FakeDocument::amount(expectedTotal - countedTotal)}};
    return report;
}

// An open shift is written with a null closing, which shiftFrom reads back as still open.
QJsonObject shiftJson(const FakeShiftDesk::Shift &shift)
{
    return {{u"id"_s, shift.id},
            {u"profile_id"_s, shift.profileId},
            {u"opening"_s, shift.opening},
            {u"closing"_s, shift.closing ? QJsonValue(*shift.closing) : QJsonValue()}};
}

// Only the id and the opening are mandatory, and lacking either throws. A missing profile id
// becomes an empty string.
FakeShiftDesk::Shift shiftFrom(const QJsonObject &json)
{
    if (!json.value(u"id"_s).isString() || !json.value(u"opening"_s).isObject()) {
        throw std::invalid_argument("a shift without its id or opening");
    }
    const QJsonValue closing = json.value(u"closing"_s);
    return {json.value(u"id"_s).toString(), json.value(u"profile_id"_s).toString(), json.value(u"opening"_s).toObject(),
            closing.isObject() ? std::optional(closing.toObject()) : std::nullopt};
}
} // namespace

// The mutex is not recursive. open, close and the helpers they use expect the caller to hold it
// and must not lock it again, whereas report takes it itself and must be called without it.
struct FakeShiftDesk::State {
    std::mutex mutex;
    FakeSite *site = nullptr;
    QJsonArray profiles;
    QString closeWarning;
    bool reportsServed = true;
    QList<Shift> shifts;
    std::function<QMap<QString, double>(const QString &)> takings;

    /// Serves the closing report of a closed shift; the state outlives the site's endpoints.
    void serveReport(const std::shared_ptr<State> &self, const QString &id)
    {
        site->addEndpoint("GET", reportPath(id), [self, id](const RecordedRequest &request) {
            return self->site->document(u"Closing report "_s + id, [&] { return self->report(id); }, request);
        });
    }

    // Looking the shift up without an end check relies on shifts never being removed and on
    // reports being registered only for ids already in the list.
    FakeDocument report(const QString &id)
    {
        std::function<QMap<QString, double>(const QString &)> takenBy;
        Shift shift;
        {
            const std::lock_guard lock(mutex);
            shift = *std::ranges::find(shifts, id, &Shift::id);
            takenBy = takings;
        }
        // The callback runs on a copy after the lock is released, so it may call back into the
        // desk, for example shifts(), without deadlocking. With no callback set, the expected
        // amounts are just the opening ones.
        return closingReport(shift, takenBy ? takenBy(id) : QMap<QString, double>());
    }

    std::optional<QJsonObject> profileNamed(const QString &id) const
    {
        for (const QJsonValue &value : profiles) {
            if (value.toObject().value(u"id"_s).toString() == id) {
                return value.toObject();
            }
        }
        return std::nullopt;
    }

    /// The payment method ids of the profile, in its order.
    QStringList methodIds(const QString &profileId) const
    {
        QStringList ids;
        for (const QJsonValue &method : profileNamed(profileId).value_or(QJsonObject()).value(u"payment_methods"_s).toArray()) {
            ids.append(method.toObject().value(u"id"_s).toString());
        }
        return ids;
    }

    FakeResponse open(const QJsonObject &body)
    {
        const auto chosen = profileNamed(body.value(u"profile_id"_s).toString());
        if (!chosen) {
            return validationError(u"Unknown POS profile"_s);
        }
        if (!isUtcTimestamp(body.value(u"timestamp"_s))) {
            return validationError(u"The timestamp must be UTC ISO-8601"_s);
        }
        // An optional without a value differs from any list, so this one comparison refuses
        // malformed entries as well as missing, extra or reordered methods.
        if (methodsOf(body.value(u"opening_amounts"_s), {}) != methodIds(chosen->value(u"id"_s).toString())) {
            return validationError(u"The opening amounts must name the profile's payment methods in order"_s);
        }
        // The number comes from the count of shifts, restored ones included: the first is
        // SHIFT-0001, and with 12 held the next is SHIFT-0013. The ids stay distinct only as long
        // as shifts are never removed from the list.
        const QString id = u"SHIFT-%1"_s.arg(shifts.size() + 1, 4, 10, QChar(u'0'));
        // The whole request body is kept as the opening, because the report later reads its
        // timestamp and opening amounts.
        shifts.append(Shift{id, chosen->value(u"id"_s).toString(), body, std::nullopt});
        return FakeResponse::envelope(QJsonObject{{u"open_shift_id"_s, id}});
    }

    // The checks all come before the shift is changed, so a refused closing leaves it open and the
    // client can try again. self is the owning pointer to this same state, needed by the report
    // endpoint.
    FakeResponse close(const std::shared_ptr<State> &self, const QJsonObject &body)
    {
        const QString id = body.value(u"open_shift_id"_s).toString();
        const auto shift = std::ranges::find(shifts, id, &Shift::id);
        if (shift == shifts.end()) {
            return validationError(u"Shift not found"_s);
        }
        if (shift->closing) {
            return validationError(u"The shift is already closed"_s);
        }
        const bool counted = body.value(u"transactions_count"_s).isDouble()
            && body.value(u"payment_entries_count"_s).isDouble();
        // Each entry needs its own whole-number counts, besides the two totals checked above. The
        // methods are compared with the profile as it is now, so replacing the profiles while a
        // shift is open changes what its closing must name.
        const auto methods = methodsOf(body.value(u"closing_amounts"_s),
                                       {u"transactions_count"_s, u"payment_entries_count"_s});
        if (!isUtcTimestamp(body.value(u"timestamp"_s)) || !counted || methods != methodIds(shift->profileId)) {
            return validationError(u"The closing must count the profile's payment methods in order"_s);
        }
        shift->closing = body;
        QJsonObject answer{{u"close_shift_id"_s, QString(u"CLOSE-"_s + id)},
                           {u"with_warning"_s, !closeWarning.isEmpty()},
                           {u"warning_message"_s, closeWarning}};
        // When reports are off, the answer has no "pdf" key at all and no endpoint is registered.
        if (reportsServed) {
            serveReport(self, id);
            answer.insert(u"pdf"_s, reportPath(id));
        }
        return FakeResponse::envelope(answer);
    }
};

FakeShiftDesk::FakeShiftDesk(const QString &profileId)
    : m_state(std::make_shared<State>())
{
    // The four profiles cover different roles: the first and "Counter" allow both cashier and
    // sales, "Cashier Desk" only cashier and "Sales Desk" only sales. The first alone does not
    // separate the two users.
    m_state->profiles = {demoProfile(profileId, false, true, true), demoProfile(u"Cashier Desk"_s, true, true, false),
                         demoProfile(u"Counter"_s, true, true, true), demoProfile(u"Sales Desk"_s, true, false, true)};
}

void FakeShiftDesk::setProfiles(QJsonArray profiles)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->profiles = std::move(profiles);
}

// An empty message turns the warning off, as the answer's "with_warning" flag is derived from it.
void FakeShiftDesk::setCloseWarning(QString message)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->closeWarning = std::move(message);
}

void FakeShiftDesk::setReportsServed(bool served)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->reportsServed = served;
}

QList<FakeShiftDesk::Shift> FakeShiftDesk::shifts() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->shifts;
}

// Cash starts at 100 and can be edited, Card at 0 and read-only. Their order matters, since
// opening and closing amounts must list Cash before Card.
QJsonObject FakeShiftDesk::demoProfile(const QString &id, bool separateCashierFromSalesUser, bool cashier, bool sales)
{
    return {{u"id"_s, id},
            {u"title"_s, id},
            {u"currency"_s, QJsonObject{{u"id"_s, u"SAR"_s}, {u"title"_s, u"Saudi Riyal"_s}}},
            {u"payment_methods"_s,
             QJsonArray{paymentMethod(u"Cash"_s, u"Cash"_s, 100, false), paymentMethod(u"Card"_s, u"Bank"_s, 0, true)}},
            {u"separate_cashier_from_sales_user"_s, separateCashierFromSalesUser},
            {u"user"_s, QJsonObject{{u"cashier"_s, cashier}, {u"sales"_s, sales}}}};
}

// Used both to register the endpoint and to fill the closing answer, so the two cannot drift
// apart. SHIFT-0001 gives /files/SHIFT-0001-closing.pdf.
QString FakeShiftDesk::reportPath(const QString &shiftId)
{
    return u"/files/"_s + shiftId + u"-closing.pdf"_s;
}

void FakeShiftDesk::install(FakeSite &site)
{
    m_state->site = &site;
    // The handlers capture the shared state rather than this object, so they keep working after
    // the desk itself is destroyed.
    const std::shared_ptr<State> state = m_state;
    site.addEndpoint("GET", posEndpointPath(u"get_profiles"_s), [state](const RecordedRequest &) {
        const std::lock_guard lock(state->mutex);
        return FakeResponse::envelope(QJsonObject{{u"profiles"_s, state->profiles}});
    });
    site.addEndpoint("POST", posEndpointPath(u"open_shift"_s), [state](const RecordedRequest &request) {
        const std::lock_guard lock(state->mutex);
        // A body that is not a JSON object parses to an empty one, which the checks in open
        // refuse; close_shift does the same.
        return state->open(QJsonDocument::fromJson(request.body).object());
    });
    site.addEndpoint("POST", posEndpointPath(u"close_shift"_s), [state](const RecordedRequest &request) {
        const std::lock_guard lock(state->mutex);
        return state->close(state, QJsonDocument::fromJson(request.body).object());
    });
}

void FakeShiftDesk::setTakings(std::function<QMap<QString, double>(const QString &shiftId)> takings)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->takings = std::move(takings);
}

// Hands over one callback that saves the shifts and one that restores them, both sharing ownership
// of the state.
void FakeShiftDesk::keepIn(FakeSiteState &state)
{
    const std::shared_ptr<State> desk = m_state;
    state.keep(
        u"shifts"_s,
        [desk] {
            const std::lock_guard lock(desk->mutex);
            QJsonArray shifts;
            for (const Shift &shift : std::as_const(desk->shifts)) {
                shifts.append(shiftJson(shift));
            }
            return QJsonValue(shifts);
        },
        [desk](const QJsonValue &saved) {
            const std::lock_guard lock(desk->mutex);
            for (const QJsonValue &shift : saved.toArray()) {
                // Restored shifts are appended in their saved order, which also carries the id
                // numbering on. A malformed entry throws out of the loop, leaving those before it
                // in the list.
                desk->shifts.append(shiftFrom(shift.toObject()));
                if (desk->shifts.constLast().closing) {
                    // Endpoints are not part of the saved data, so the report of each closed shift
                    // has to be registered again.
                    desk->serveReport(desk, desk->shifts.constLast().id);
                }
            }
        });
}
