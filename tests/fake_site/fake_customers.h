#pragma once

#include <QJsonObject>
#include <QString>

/// A customer of the fake site's orders and invoices.
struct FakeCustomer {
    QString id;
    QString title;
    QString phone;
    double creditLimit = 0;
    double totalUnpaid = 0;
};

namespace FakeCustomers
{
extern const FakeCustomer Noura;
extern const FakeCustomer Faisal;
extern const FakeCustomer Hala;

/// The customer as an order or invoice names it ("customer" of the details).
[[nodiscard]] QJsonObject json(const FakeCustomer &customer);
/// The customer of json().
[[nodiscard]] FakeCustomer fromJson(const QJsonObject &json);
/// {"id": id, "title": id}.
[[nodiscard]] QJsonObject titled(const QString &id);
} // namespace FakeCustomers
