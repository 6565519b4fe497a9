#pragma once

#include "fake_customers.h"
#include "fake_payment_entries.h"

#include <QList>
#include <QString>

#include <functional>

class FakeSite;

/// A customer as the site's customer listing shows it.
struct FakeAccountCustomer {
    QString id;
    QString name;
    QString mobile;
    QString group;
};

/**
 * The customers' accounts of the demo site, kept by its books: the "customer" listing (that the statement
 * screen and the payment entry's customer search read) lists the customers the POS sells to, each with the
 * balance its account shows, searchable by name, mobile or id; each customer's statement of account lists the
 * sales and returns booked and the payment entries, in the order they were made, with what the till took of
 * each and the running balance; its card shows the balance. Both are PDFs under "/files/" named by the
 * query's "customer". Other business objects go to the listing endpoints installed before. The sources are
 * asked at every request, so what is booked shows at once.
 */
void addCustomerAccounts(FakeSite &site, std::function<QList<FakeAccountCustomer>()> customers,
                         std::function<QList<FakeAccountDocument>()> books, const FakePaymentEntries &payments);
