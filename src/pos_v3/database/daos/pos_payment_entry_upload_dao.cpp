/*
 * Keeps the queue of payment entries to upload, with the state of a row held in two columns:
 * sendingSince is set while a sender holds it, and lastFailedAt is set once it was refused. A
 * sender picks rows from the two waiting lists, claims one, and then removes, releases or marks it
 * failed. Claimed rows are left out of the lists and the counts.
 */
#include "pos_payment_entry_upload_dao.h"

using namespace Qt::StringLiterals;

namespace
{
struct CountRow {
    int count = 0;
    static CountRow fromRow(const SqlRow &row) { return {int(row.integer(u"count"_s))}; }
};
} // namespace

std::vector<POSPaymentEntryUploadEntity> POSPaymentEntryUploadDAO::getNeverFailed(int limit)
{
    return connection().queryList<POSPaymentEntryUploadEntity>(
        u"SELECT * FROM POSPaymentEntryUploadEntity WHERE lastFailedAt IS NULL AND sendingSince IS NULL ORDER BY dbPaymentEntryId LIMIT ?1"_s,
        {limit});
}

std::vector<POSPaymentEntryUploadEntity> POSPaymentEntryUploadDAO::getFailed(int limit)
{
    // A new refusal moves lastFailedAt forward and so sends the row to the back; the entry id
    // settles equal times.
    return connection().queryList<POSPaymentEntryUploadEntity>(
        u"SELECT * FROM POSPaymentEntryUploadEntity WHERE lastFailedAt IS NOT NULL AND sendingSince IS NULL "
        "ORDER BY lastFailedAt, dbPaymentEntryId LIMIT ?1"_s,
        {limit});
}

bool POSPaymentEntryUploadDAO::claim(qint64 dbPaymentEntryId, const QString &time)
{
    bool claimed = false;
    connection().inTransaction([&] {
        // The sendingSince IS NULL test lets one sender win: for entry 7 the first claim changes 1
        // row and returns true, a second changes 0 and returns false.
        connection().execute(u"UPDATE POSPaymentEntryUploadEntity SET sendingSince = ?2 "
                             "WHERE dbPaymentEntryId = ?1 AND sendingSince IS NULL"_s,
                             {dbPaymentEntryId, time});
        // changes() reports the connection's latest write, so no other statement may come between
        // the update and this query.
        claimed = connection().querySingle<CountRow>(u"SELECT changes() AS count"_s)->count == 1;
    });
    return claimed;
}

void POSPaymentEntryUploadDAO::release(qint64 dbPaymentEntryId)
{
    // lastFailedAt stays, so a row refused earlier returns to the failed list, not to the
    // never-failed one.
    connection().execute(u"UPDATE POSPaymentEntryUploadEntity SET sendingSince = NULL WHERE dbPaymentEntryId = ?1"_s,
                         {dbPaymentEntryId});
}

void POSPaymentEntryUploadDAO::markFailed(qint64 dbPaymentEntryId, const QString &time, const QString &failure)
{
    connection().execute(u"UPDATE POSPaymentEntryUploadEntity SET lastFailedAt = ?2, failure = ?3, sendingSince = NULL "
                         "WHERE dbPaymentEntryId = ?1"_s,
                         {dbPaymentEntryId, time, failure});
}

void POSPaymentEntryUploadDAO::remove(qint64 dbPaymentEntryId)
{
    connection().execute(u"DELETE FROM POSPaymentEntryUploadEntity WHERE dbPaymentEntryId = ?1"_s, {dbPaymentEntryId});
}

int POSPaymentEntryUploadDAO::count()
{
    return connection().querySingle<CountRow>(u"SELECT COUNT(*) AS count FROM POSPaymentEntryUploadEntity WHERE sendingSince IS NULL"_s)->count;
}

int POSPaymentEntryUploadDAO::countForShift(const QString &shiftId)
{
    // The shift is known only to the stored entry, hence the join; an upload row without its entry
    // is not counted.
    return connection()
        .querySingle<CountRow>(u"SELECT COUNT(*) AS count FROM POSPaymentEntryUploadEntity AS upload "
                               "JOIN POSPaymentEntryEntity AS entry USING (dbPaymentEntryId) "
                               "WHERE entry.shiftId = ?1 AND upload.sendingSince IS NULL"_s,
                               {shiftId})
        ->count;
}
