#include "receipt_data.h"

#include "amount_text.h"
#include "template_sections.h"

#include "app/date_time_helper.h"

#include <cmath>

using namespace Qt::StringLiterals;

QString isoLocal(const QDateTime &time)
{
    return time.toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
}

QString isoUtc(const QDateTime &time)
{
    return isoLocal(time.toUTC()) + u'Z';
}

TemplateMap receiptData(const ReceiptInput &input, const QString &translatedType)
{
    const double sign = input.transactionType == "Returns"_L1 ? -1 : 1;
    const auto signedAmount = [sign](double value) { return TemplateValue(amountText(value * sign)); };

    TemplateList payments;
    bool hasPayment = false;
    for (const ReceiptPayment &payment : input.payments) {
        if (!payment.paymentMethodId) {
            throw std::invalid_argument("A payment of the receipt has no payment method");
        }
        const bool hasAmount = payment.paidAmount > 0; // false for not-a-number too
        hasPayment = hasPayment || hasAmount;
        payments.emplace_back(TemplateMap{
            {u"payment_method"_s, *payment.paymentMethodId},
            {u"paid_amount"_s, signedAmount(payment.paidAmount)},
            {u"has_amount"_s, hasAmount},
        });
    }

    TemplateList items;
    for (const ReceiptLine &line : input.lines) {
        const double lineTotal = line.enteredRate * line.enteredQuantity;
        items.emplace_back(TemplateMap{
            {u"id"_s, line.itemCode},
            {u"title"_s, line.itemName},
            {u"qty"_s, line.enteredQuantity * sign},
            {u"unit_untaxed_price"_s, signedAmount(line.enteredRate / (1 + line.taxesPercentIncluded / 100))},
            {u"unit_price"_s, signedAmount(line.enteredRate)},
            {u"unit_discount_value"_s, signedAmount(line.enteredDiscountValue)},
            // A rate is no amount: a return does not make the tax rate negative.
            {u"unit_tax_percent"_s, amountText(line.taxPercent)},
            {u"unit_total_price"_s, signedAmount(lineTotal)},
            {u"line_untaxed_price"_s, signedAmount(line.lineNet)},
            {u"line_tax_value"_s, signedAmount(line.enteredQuantity * line.taxValue)},
            {u"line_total"_s, signedAmount(lineTotal)},
            {u"line_taxed_total"_s, signedAmount(line.lineTaxedTotal)},
            {u"line_discount_value"_s, signedAmount(line.lineDiscountValue)},
            {u"line_grand_total"_s, signedAmount(line.lineTaxedTotal)},
        });
    }

    TemplateList salesPerson;
    if (input.salesPerson) {
        salesPerson.emplace_back(*input.salesPerson);
    }

    return {
        {u"json"_s, buildJSON({})},
        {u"tlv"_s, buildTLV({})},
        {u"pos_transaction_id"_s, input.posTransactionId},
        {u"server_transaction_id"_s, TemplateValue::optional(input.serverTransactionId)},
        {u"transaction_type"_s, QString(input.transactionType + " - "_L1 + translatedType)},
        {u"has_return_invoice"_s, input.returnedInvoiceId.has_value()},
        {u"returned_invoice_id"_s, TemplateValue::optional(input.returnedInvoiceId)},
        {u"user_id"_s, input.userId},
        {u"user_full_name"_s, input.userFullName},
        {u"device_id"_s, input.deviceId},
        {u"net_total"_s, signedAmount(input.netTotal)},
        {u"total_discount_value"_s, signedAmount(input.totalDiscountValue)},
        {u"total_tax"_s, signedAmount(input.totalTaxes)},
        {u"taxed_total"_s, signedAmount(input.total)},
        {u"grand_total"_s, signedAmount(input.grandTotal)},
        {u"timestamp_utc"_s, isoUtc(input.timestamp)},
        {u"timestamp_local"_s, isoLocal(input.timestamp)},
        {u"time"_s, DateTimeHelper::formatDateIn(input.timestamp, u"EEE, d MMM yyyy '@' h:mm a"_s, u"en_US"_s)},
        {u"customer_name"_s, input.customerName},
        {u"sales_person"_s, std::move(salesPerson)},
        {u"due_date"_s, TemplateValue::optional(input.dueDate)},
        {u"customer_phone"_s, TemplateValue::optional(input.customerPhone)},
        {u"change_amount"_s, amountText(input.changeAmount)},
        {u"balance_before"_s, amountText(input.balanceBefore)},
        {u"balance_after"_s, amountText(input.balanceAfter)},
        {u"has_payment"_s, hasPayment},
        {u"payments"_s, std::move(payments)},
        {u"items"_s, std::move(items)},
        {u"is_offline"_s, input.isOffline},
        {u"is_duplicate"_s, input.isDuplicate},
    };
}

TemplateMap pickSlipData(const PickSlipInput &input)
{
    TemplateList items;
    for (const PickSlipLine &line : input.lines) {
        items.emplace_back(TemplateMap{
            {u"item_code"_s, line.itemCode},
            {u"item_name"_s, line.itemName},
            {u"location"_s, TemplateValue::optional(line.location)},
            {u"qty"_s, line.quantity},
        });
    }
    return {
        {u"sales_order_id"_s, input.salesOrderId},
        {u"customer_name"_s, input.customerName},
        {u"pos_profile_name"_s, input.posProfileName},
        {u"transaction_date"_s, isoLocal(input.transactionDate)},
        {u"net_total"_s, input.netTotal},
        {u"total_taxes_and_charges"_s, input.totalTaxesAndCharges},
        {u"grand_total"_s, input.grandTotal},
        {u"items"_s, std::move(items)},
    };
}
