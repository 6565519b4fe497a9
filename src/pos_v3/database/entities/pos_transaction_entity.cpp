/*
 * Translates a stored transaction to named column values and back. Both directions spell the
 * column names out by hand, so a field survives a save and a load only when it is listed in both
 * under the same name. The values pass through as they are: no total is computed, no time is
 * parsed and no combination of state flags is checked.
 */
#include "pos_transaction_entity.h"

using namespace Qt::StringLiterals;

// A new field has to be added here, in fromRow and in the table itself; equality picks it up by
// itself, since the comparison is defaulted.
SqlColumns POSTransactionEntity::toColumns() const
{
    return {
        {u"dbTransactionId"_s, dbTransactionId},
        {u"transactionId"_s, transactionId},
        {u"serverId"_s, serverId},
        {u"transactionType"_s, transactionType},
        {u"shiftId"_s, shiftId},
        {u"userId"_s, userId},
        {u"deviceId"_s, deviceId},
        {u"customerId"_s, customerId},
        {u"grandTotal"_s, grandTotal},
        {u"changeAmount"_s, changeAmount},
        {u"currency"_s, currency},
        {u"timestamp"_s, timestamp},
        {u"forceOnline"_s, forceOnline},
        {u"isDraft"_s, isDraft},
        {u"isHeld"_s, isHeld},
        {u"isReadOnly"_s, isReadOnly},
        {u"isSynced"_s, isSynced},
        {u"hasFailed"_s, hasFailed},
        {u"lastSync"_s, lastSync},
        {u"deviceName"_s, deviceName},
        {u"returnedInvoiceId"_s, returnedInvoiceId},
        {u"notes"_s, notes},
        {u"needsReview"_s, needsReview},
        {u"grandTotalDiscountPercentage"_s, grandTotalDiscountPercentage},
        {u"grandTotalDiscountValue"_s, grandTotalDiscountValue},
        {u"bypassGrandTotalDiscountValidations"_s, bypassGrandTotalDiscountValidations},
        {u"dueDate"_s, dueDate},
        {u"sentForSubmission"_s, sentForSubmission},
    };
}

// Starts from the struct's defaults and overwrites them by name, so the order of the lines is
// free. A field left out would silently keep its default, which for isDraft is true.
POSTransactionEntity POSTransactionEntity::fromRow(const SqlRow &row)
{
    POSTransactionEntity entity;
    entity.dbTransactionId = row.optionalInteger(u"dbTransactionId"_s);
    entity.transactionId = row.optionalText(u"transactionId"_s);
    entity.serverId = row.optionalText(u"serverId"_s);
    entity.transactionType = row.text(u"transactionType"_s);
    entity.shiftId = row.text(u"shiftId"_s);
    entity.userId = row.text(u"userId"_s);
    entity.deviceId = row.text(u"deviceId"_s);
    entity.customerId = row.text(u"customerId"_s);
    entity.grandTotal = row.real(u"grandTotal"_s);
    entity.changeAmount = row.real(u"changeAmount"_s);
    entity.currency = row.text(u"currency"_s);
    entity.timestamp = row.text(u"timestamp"_s);
    entity.forceOnline = row.boolean(u"forceOnline"_s);
    entity.isDraft = row.boolean(u"isDraft"_s);
    entity.isHeld = row.boolean(u"isHeld"_s);
    entity.isReadOnly = row.boolean(u"isReadOnly"_s);
    // Read as optional to keep "not set" apart from false, as for hasFailed, needsReview and
    // bypassGrandTotalDiscountValidations. The plain flags, such as isHeld, have just two states.
    entity.isSynced = row.optionalBoolean(u"isSynced"_s);
    entity.hasFailed = row.optionalBoolean(u"hasFailed"_s);
    entity.lastSync = row.optionalText(u"lastSync"_s);
    entity.deviceName = row.optionalText(u"deviceName"_s);
    entity.returnedInvoiceId = row.optionalText(u"returnedInvoiceId"_s);
    entity.notes = row.optionalText(u"notes"_s);
    entity.needsReview = row.optionalBoolean(u"needsReview"_s);
    entity.grandTotalDiscountPercentage = row.real(u"grandTotalDiscountPercentage"_s);
    entity.grandTotalDiscountValue = row.real(u"grandTotalDiscountValue"_s);
    entity.bypassGrandTotalDiscountValidations = row.optionalBoolean(u"bypassGrandTotalDiscountValidations"_s);
    entity.dueDate = row.optionalText(u"dueDate"_s);
    entity.sentForSubmission = row.boolean(u"sentForSubmission"_s);
    return entity;
}
