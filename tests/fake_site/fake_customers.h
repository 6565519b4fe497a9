#pragma once

#include <QDate>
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

/// A sale or return the site booked, as the customer's account holds it.
struct FakeAccountDocument {
    QString id;
    QString customer;
    /// "yyyy-MM-dd HH:mm".
    QString posted;
    QDate dueDate;
    /// Negative for a return.
    double grandTotal = 0;
    /// What the till took for it: paid less the change (negative, what it paid out, for a return).
    double paidAtTill = 0;

    /// What the till left of it: to pay (negative, to refund, for a return).
    [[nodiscard]] double leftAtTill() const;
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
