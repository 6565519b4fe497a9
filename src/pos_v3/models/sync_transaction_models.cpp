/*
 * Turns a stored sale or return into the body of the offline upload in two steps.
 * fromDomainModel() copies the transaction into plain upload structs, settling the id, time format
 * and line numbers there. toJson() then writes those structs under the server's keys without
 * changing values, building the nested lists before the object that holds them.
 */
#include "sync_transaction_models.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

// The unit, batch and serial go through addIfPresent, so a line without them has no such keys; the
// other keys are written even when their value is 0.
JsonObjectWriter POSSyncItemInputModel::toJson() const
{
    JsonObjectWriter writer;
    writer.add(u"id"_s, id)
        .add(u"line_number"_s, lineNumber)
        .add(u"quantity"_s, quantity)
        .add(u"rate"_s, rate)
        .add(u"total_applied_discount_value"_s, totalAppliedDiscountValue)
        .addIfPresent(u"uom"_s, uom)
        .addIfPresent(u"batch_number"_s, batchNumber)
        .addIfPresent(u"serial_number"_s, serialNumber);
    return writer;
}

JsonObjectWriter POSSyncPaymentInputModel::toJson() const
{
    JsonObjectWriter writer;
    writer.add(u"payment_method"_s, paymentMethod).add(u"paid_amount"_s, paidAmount);
    return writer;
}

SyncTransactionsIn SyncTransactionsIn::fromDomainModel(const POSTransaction &transaction)
{
    // Checked before anything is copied, because the id is dereferenced below and reading an empty
    // optional is undefined behaviour.
    if (!transaction.posTransactionId) {
        throw std::invalid_argument("A stored transaction without its id cannot be uploaded");
    }
    SyncTransactionsIn in;
    in.isReturn = transaction.transactionType == TransactionType::Returns;
    in.localId = *transaction.posTransactionId;
    in.openShift = transaction.shiftId;
    in.user = transaction.userId;
    in.deviceId = transaction.deviceId;
    in.returnedInvoice = transaction.returnedInvoiceId;
    // Converted to UTC first, so the text ends in "Z" and does not depend on the zone of the
    // device: 14:30 two hours ahead of UTC is written as 12:30:00.000Z.
    in.timestamp = transaction.timestamp.toUTC().toString(Qt::ISODateWithMs);
    in.changeAmount = transaction.changeAmount;
    in.currency = transaction.currency.id;
    in.customer = transaction.customer.id;
    for (const POSPayment &payment : transaction.payments) {
        // A payment whose method has no id is still uploaded, with an empty method, so its amount
        // is not lost from the list.
        in.payments.append({payment.paymentMethod.id.value_or(QString()), payment.amount});
    }
    // Runs by index because the position is the fallback for the line number.
    for (qsizetype index = 0; index < transaction.items.size(); ++index) {
        const POSTransactionItem &item = transaction.items.at(index);
        // Uploaded line numbers start at 1. A stored number above 0 is raised by one, so 3 becomes
        // 4; a stored 0 takes the position instead, so the first line gets 1 and the third gets 3.
        in.items.append({
            .id = item.id,
            .lineNumber = item.lineNumber > 0 ? item.lineNumber + 1 : int(index) + 1,
            .quantity = item.quantity,
            // The stored rate is already that of the line's unit, as every stored sale has kept it.
            .rate = item.rate,
            .totalAppliedDiscountValue = item.discountValue,
            .uom = item.selectedUOM,
            .batchNumber = item.batchNumber,
            .serialNumber = item.serialNumber,
        });
    }
    in.grandTotalDiscountPercentage = transaction.grandTotalDiscountPercentage;
    in.grandTotalDiscountValue = transaction.grandTotalDiscountValue;
    in.bypassGrandTotalDiscountValidations = transaction.bypassGrandTotalDiscountValidations;
    in.notes = transaction.notes;
    in.needsReview = transaction.needsReview;
    // The list holds one entry at most. Without a sales person it stays empty, and toJson() still
    // writes the key with an empty array.
    if (transaction.salesPerson) {
        in.salesPersons.append({transaction.salesPerson->id, 100});
    }
    in.dueDate = transaction.dueDate;
    return in;
}

JsonObjectWriter SyncTransactionsIn::toJson() const
{
    // The arrays follow the order of the lists, so payments and lines are uploaded in the order in
    // which the transaction holds them.
    JsonArrayWriter paymentList;
    for (const POSSyncPaymentInputModel &payment : payments) {
        paymentList.append(payment.toJson());
    }
    JsonArrayWriter itemList;
    for (const POSSyncItemInputModel &item : items) {
        itemList.append(item.toJson());
    }
    JsonArrayWriter salesPersonList;
    for (const SalesPersonIn &person : salesPersons) {
        salesPersonList.append(writeJsonModel(person));
    }
    JsonObjectWriter writer;
    writer.add(u"is_return"_s, isReturn)
        .add(u"local_id"_s, localId)
        .add(u"open_shift"_s, openShift)
        .add(u"user"_s, user)
        .add(u"device_id"_s, deviceId)
        .addIfPresent(u"returned_invoice"_s, returnedInvoice)
        .add(u"timestamp"_s, timestamp)
        .add(u"change_amount"_s, changeAmount)
        .add(u"currency"_s, currency)
        .add(u"customer"_s, customer)
        .add(u"payments"_s, paymentList)
        .add(u"items"_s, itemList)
        .add(u"grand_total_discount_percentage"_s, grandTotalDiscountPercentage)
        .add(u"grand_total_discount_value"_s, grandTotalDiscountValue)
        .addIfPresent(u"bypass_grand_total_discount_validations"_s, bypassGrandTotalDiscountValidations)
        .addIfPresent(u"notes"_s, notes)
        .addIfPresent(u"needs_review"_s, needsReview)
        .add(u"sales_persons"_s, salesPersonList)
        .addIfPresent(u"due_date"_s, dueDate);
    return writer;
}
