#include "receipt_data.h"

#include "amount_text.h"
#include "template_sections.h"

#include "app/core/date_time_helper.h"
#include "pos_v3/domain_models/cart_line.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/domain_models/pos_customer.h"
#include "pos_v3/domain_models/pos_transaction.h"
#include "pos_v3/models/draft_invoice_models.h"

using namespace Qt::StringLiterals;

QString isoLocal(const QDateTime &time)
{
    return time.toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
}

QString isoUtc(const QDateTime &time)
{
    return isoLocal(time.toUTC()) + u'Z';
}

TemplateMap receiptData(const POSTransaction &transaction, const POSCart &cart, const POSCustomer &customer,
                        const ReceiptContext &context)
{
    const double sign = transaction.transactionType == TransactionType::Returns ? -1 : 1;
    const auto signedAmount = [sign](double value) { return TemplateValue(amountText(value * sign)); };

    TemplateList payments;
    bool hasPayment = false;
    for (const POSPayment &payment : transaction.payments) {
        if (!payment.paymentMethod.id) {
            throw std::invalid_argument("A payment of the receipt has no payment method");
        }
        const bool hasAmount = payment.amount > 0; // false for not-a-number too
        hasPayment = hasPayment || hasAmount;
        payments.emplace_back(TemplateMap{
            {u"payment_method"_s, *payment.paymentMethod.id},
            {u"paid_amount"_s, signedAmount(payment.amount)},
            {u"has_amount"_s, hasAmount},
        });
    }

    TemplateList items;
    for (const CartLinePtr &line : cart.lines()) {
        items.emplace_back(TemplateMap{
            {u"id"_s, line->id()},
            {u"title"_s, line->title()},
            {u"qty"_s, line->enteredQuantity() * sign},
            // The unit prices are the rate as charged, after the line's discount, as the server's
            // receipts print them.
            {u"unit_untaxed_price"_s, signedAmount(line->chargedRate() / (1 + line->taxesPercentIncluded() / 100))},
            {u"unit_price"_s, signedAmount(line->chargedRate())},
            {u"unit_discount_value"_s, signedAmount(line->enteredDiscountValue())},
            // Signed like the amounts: templates written for the server's return receipts expect "-15.00".
            {u"unit_tax_percent"_s, signedAmount(line->taxPercent())},
            {u"unit_total_price"_s, signedAmount(line->lineTotal())},
            {u"line_untaxed_price"_s, signedAmount(line->lineNet())},
            {u"line_tax_value"_s, signedAmount(line->lineTaxValue())},
            {u"line_total"_s, signedAmount(line->lineTotal())},
            {u"line_taxed_total"_s, signedAmount(line->lineTaxedTotal())},
            {u"line_discount_value"_s, signedAmount(line->lineDiscountValue())},
            {u"line_grand_total"_s, signedAmount(line->lineTaxedTotal())},
        });
    }

    TemplateList salesPerson;
    if (transaction.salesPerson) {
        salesPerson.emplace_back(transaction.salesPerson->title);
    }

    return {
        {u"json"_s, buildJSON({})},
        {u"tlv"_s, buildTLV({})},
        {u"pos_transaction_id"_s, transaction.posTransactionId.value_or(QString())},
        {u"server_transaction_id"_s, TemplateValue::optional(transaction.serverId)},
        {u"transaction_type"_s, QString(enumName(transaction.transactionType) + " - "_L1 + context.translatedType)},
        {u"has_return_invoice"_s, transaction.returnedInvoiceId.has_value()},
        {u"returned_invoice_id"_s, TemplateValue::optional(transaction.returnedInvoiceId)},
        {u"user_id"_s, transaction.userId},
        {u"user_full_name"_s, context.userFullName},
        {u"device_id"_s, transaction.deviceId},
        {u"net_total"_s, signedAmount(cart.netTotal())},
        {u"total_discount_value"_s, signedAmount(transaction.grandTotalDiscountValue)},
        {u"total_tax"_s, signedAmount(cart.totalTaxes())},
        {u"taxed_total"_s, signedAmount(cart.total())},
        {u"grand_total"_s, signedAmount(cart.grandTotal())},
        {u"timestamp_utc"_s, isoUtc(transaction.timestamp)},
        {u"timestamp_local"_s, isoLocal(transaction.timestamp)},
        {u"time"_s, DateTimeHelper::formatDateIn(transaction.timestamp, u"EEE, d MMM yyyy '@' h:mm a"_s, u"en_US"_s)},
        {u"customer_name"_s, customer.title},
        {u"sales_person"_s, std::move(salesPerson)},
        {u"due_date"_s, TemplateValue::optional(transaction.dueDate)},
        {u"customer_phone"_s, TemplateValue::optional(customer.phone)},
        {u"change_amount"_s, amountText(transaction.changeAmount)},
        {u"balance_before"_s, amountText(transaction.balanceBefore)},
        {u"balance_after"_s, transaction.balanceAfter ? TemplateValue(amountText(*transaction.balanceAfter)) : TemplateValue()},
        {u"has_payment"_s, hasPayment},
        {u"payments"_s, std::move(payments)},
        {u"items"_s, std::move(items)},
        {u"is_offline"_s, context.isOffline},
        {u"is_duplicate"_s, context.isDuplicate},
    };
}

TemplateMap pickSlipData(const POSCart &cart, const QString &customerName, const DraftInvoiceOut &draftInvoice,
                         const QString &posProfileName, const QDateTime &transactionDate)
{
    TemplateList items;
    for (const CartLinePtr &line : cart.lines()) {
        const auto &location = line->pickingLocation();
        items.emplace_back(TemplateMap{
            {u"item_code"_s, line->id()},
            {u"item_name"_s, line->title()},
            {u"location"_s, location ? TemplateValue(location->title) : TemplateValue()},
            {u"qty"_s, line->enteredQuantity()},
        });
    }
    return {
        {u"sales_order_id"_s, draftInvoice.invoiceId},
        {u"customer_name"_s, customerName},
        {u"pos_profile_name"_s, posProfileName},
        {u"transaction_date"_s, isoLocal(transactionDate)},
        {u"net_total"_s, draftInvoice.netTotal},
        {u"total_taxes_and_charges"_s, cart.totalTaxes()},
        {u"grand_total"_s, draftInvoice.grandTotal},
        {u"items"_s, std::move(items)},
    };
}
