/*
 * Turns an opened shift into JSON text and back, and keeps it in QSettings beside a list of closed
 * shift ids, under keys built from site and user. Both store methods write their record, sync,
 * await the repository and then drop the record; an exception from the repository skips the drop.
 * recover() sends whatever is left through the same two methods, so a replay takes the path of a
 * first try. The records live in QSettings rather than in members, so they are read afresh when
 * needed.
 */
#include "shift_journal.h"

#include "api/json/json_model.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/managers/pos_session_manager.h"

#include <QJsonDocument>
#include <QSettings>
#include <QUrl>

#include <exception>

using namespace Qt::StringLiterals;

namespace
{
/// A payment method's opening amount as the journal keeps it.
struct JournalAmount {
    QString id;
    QString title;
    std::optional<QString> type;
    double openingAmount = 0;

    static auto jsonFields()
    {
        using M = JournalAmount;
        return std::tuple{jsonField(u"id", &M::id), jsonField(u"title", &M::title), jsonField(u"type", &M::type),
                          jsonField(u"opening_amount", &M::openingAmount)};
    }
};

/// An opened shift as the journal keeps it: what the store needs of it.
struct JournalShift {
    QString id;
    QString timestamp;
    QString profileId;
    QString profileTitle;
    TitledItem currency;
    bool cashier = false;
    bool sales = false;
    bool separateCashierFromSalesUser = false;
    QList<JournalAmount> amounts;

    // These names are the stored format: a record saved before a restart is read back by them, so
    // a renamed key no longer matches it.
    static auto jsonFields()
    {
        using M = JournalShift;
        return std::tuple{jsonField(u"id", &M::id), jsonField(u"timestamp", &M::timestamp),
                          jsonField(u"profile_id", &M::profileId), jsonField(u"profile_title", &M::profileTitle),
                          jsonField(u"currency", &M::currency), jsonField(u"cashier", &M::cashier),
                          jsonField(u"sales", &M::sales),
                          jsonField(u"separate_cashier_from_sales_user", &M::separateCashierFromSalesUser),
                          jsonField(u"amounts", &M::amounts)};
    }

    // The braces fill JournalShift in declaration order, so moving a member there without moving
    // it here could silently swap values of one type, such as id and timestamp.
    static JournalShift of(const POSOpenShift &shift)
    {
        const POSProfile &profile = shift.profile;
        JournalShift record{shift.id,
                            shift.timestamp,
                            profile.id,
                            profile.title,
                            profile.currency,
                            profile.user.cashier,
                            profile.user.sales,
                            profile.separateCashierFromSalesUser,
                            {}};
        for (const POSShiftAmount &amount : profile.shiftAmounts) {
            record.amounts.append({amount.id, amount.title, amount.type, amount.openingAmount.value()});
        }
        return record;
    }

    // Rebuilds only the recorded part of the shift; m() turns the stored double back into an
    // amount.
    [[nodiscard]] POSOpenShift toShift() const
    {
        POSOpenShift shift{id, {profileId, profileTitle, currency, {}, {cashier, sales}, separateCashierFromSalesUser},
                           timestamp};
        for (const JournalAmount &amount : amounts) {
            POSShiftAmount shiftAmount;
            shiftAmount.id = amount.id;
            shiftAmount.title = amount.title;
            shiftAmount.type = amount.type;
            shiftAmount.openingAmount = m(amount.openingAmount);
            shift.profile.shiftAmounts.append(shiftAmount);
        }
        return shift;
    }
};
} // namespace

ShiftJournal::ShiftJournal(POSSessionManager &manager)
    : m_logger(makeLogger(u"Shift Journal"_s))
    , m_manager(manager)
{
}

// One group per site and user; encoded, since a user id may hold characters that QSettings reads as
// group separators.
QString ShiftJournal::key(const char *name) const
{
    // Lower-casing gives "Cashier1" and "cashier1" one group: on a site named "shop" the opened
    // shift lies under shiftJournal/shop%7Ccashier1/opened.
    const QString owner = m_manager.dbController().siteName() + u'|' + m_manager.userId().toLower();
    return u"shiftJournal/"_s + QString::fromLatin1(QUrl::toPercentEncoding(owner)) + u'/' + QLatin1StringView(name);
}

QCoro::Task<> ShiftJournal::storeOpenedShift(POSOpenShift shift)
{
    QSettings settings;
    settings.setValue(key("opened"), QString::fromUtf8(writeJsonModel(JournalShift::of(shift)).toJson()));
    // QSettings may otherwise write later, and a client stopped during the awaits below would
    // leave no record.
    settings.sync();
    auto shifts = co_await m_manager.dbController().getPOSShiftRepository();
    co_await shifts.createShift(m_manager.userId(), shift);
    QSettings().remove(key("opened"));
}

QCoro::Task<> ShiftJournal::storeClosedShift(QString shiftId)
{
    QSettings settings;
    QStringList closed = unstoredClosedShifts();
    // recover() passes ids that are already listed; without this test a replay would add them
    // twice.
    if (!closed.contains(shiftId)) {
        closed.append(shiftId);
    }
    settings.setValue(key("closed"), closed);
    settings.sync();
    auto shifts = co_await m_manager.dbController().getPOSShiftRepository();
    co_await shifts.setShiftAsClosed(shiftId);
    // Read again, since another close may have been recorded during the awaits: with A stored and
    // B added meanwhile, the list is now A, B and must end as B.
    closed = unstoredClosedShifts();
    closed.removeAll(shiftId);
    QSettings().setValue(key("closed"), closed);
}

std::optional<POSOpenShift> ShiftJournal::unstoredOpenedShift() const
{
    const QString text = QSettings().value(key("opened")).toString();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    try {
        // fromJson() does not throw: malformed text gives an empty object, which the model reader
        // then receives.
        return readJsonModel<JournalShift>(QJsonDocument::fromJson(text.toUtf8()).object()).toShift();
    } catch (const std::exception &error) {
        // Kept for a look by hand: the shift it names may be open on the server.
        m_logger.error(u"The recorded opened shift cannot be read: "_s + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

QStringList ShiftJournal::unstoredClosedShifts() const
{
    return QSettings().value(key("closed")).toStringList();
}

QCoro::Task<bool> ShiftJournal::recover()
{
    // The opened shift goes first, so that a shift found in both records is in the store before it
    // is marked closed.
    const std::optional<POSOpenShift> opened = unstoredOpenedShift();
    if (opened) {
        m_logger.info(u"Storing the shift "_s + opened->id + u" that the server opened"_s);
        co_await storeOpenedShift(*opened);
    }
    // The loop walks its own copy of the list, so storeClosedShift() may rewrite the setting
    // meanwhile. An exception ends the loop and leaves the remaining ids recorded.
    for (const QString &shiftId : unstoredClosedShifts()) {
        m_logger.info(u"Closing the shift "_s + shiftId + u" that the server closed"_s);
        co_await storeClosedShift(shiftId);
    }
    co_return opened.has_value();
}
