/*
 * Defines the three fixed customers of the demo orders and invoices and their JSON form.
 * fromJson() reads back the five fields a FakeCustomer has; the territory, group and type that
 * json() adds are the same for everyone and are dropped again.
 */
#include "fake_customers.h"

#include <QJsonValue>

#include <cmath>

using namespace Qt::StringLiterals;

double FakeAccountDocument::leftAtTill() const
{
    // Rounded to two decimals so that binary fractions do not show: 0.3 less 0.1 gives 0.2, not
    // 0.19999999999999998. A return of -50 with -20 paid out leaves -30.
    return std::round((grandTotal - paidAtTill) * 100) / 100;
}

namespace FakeCustomers
{
const FakeCustomer Noura{u"CUST-0001"_s, u"Noura Saleh"_s, u"0501234567"_s, 5000, 0};
const FakeCustomer Faisal{u"CUST-0002"_s, u"Faisal Omar"_s, u"0557654321"_s, 1000, 2400};
const FakeCustomer Hala{u"CUST-0003"_s, u"Hala Pharmacy"_s, u"0112345678"_s, 0, 0};

QJsonObject titled(const QString &id)
{
    return {{u"id"_s, id}, {u"title"_s, id}};
}

QJsonObject json(const FakeCustomer &customer)
{
    return {{u"id"_s, customer.id},
            {u"title"_s, customer.title},
            {u"email"_s, QJsonValue()},
            {u"national_id"_s, QJsonValue()},
            {u"phone"_s, customer.phone},
            {u"territory"_s, titled(u"Riyadh"_s)},
            {u"customer_group"_s, titled(u"Individual"_s)},
            {u"customer_type"_s, titled(u"Individual"_s)},
            {u"profile_picture_url"_s, QJsonValue()},
            {u"total_unpaid"_s, customer.totalUnpaid},
            {u"notes"_s, QJsonValue()},
            {u"credit_limit"_s, customer.creditLimit}};
}

FakeCustomer fromJson(const QJsonObject &json)
{
    return {json.value(u"id"_s).toString(), json.value(u"title"_s).toString(), json.value(u"phone"_s).toString(),
            json.value(u"credit_limit"_s).toDouble(), json.value(u"total_unpaid"_s).toDouble()};
}
} // namespace FakeCustomers
