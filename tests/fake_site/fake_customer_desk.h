#pragma once

#include "fake_site.h"

#include "pos_v3/models/customer_models.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class FakeSiteState;

/**
 * @class FakeCustomerDesk
 * The server side of customer editing. "create_customer" makes "CUST-NEW-0001", "CUST-NEW-0002", … from
 * a body with a name, a type and a phone, refusing a phone that another customer already has;
 * "update_customer" (api version 2) sets a known customer's VAT number (fifteen digits, 3 first and last)
 * and buyer ids; addresses ("ADDR-0001", …), e-mails and phones are added, updated and deleted one at a
 * time for known customers. Requests that break these rules get a 417 validation error. A customer made here
 * has no credit limit; the known ones keep theirs.
 *
 * A handle over shared state that the installed endpoints keep alive; thread-safe, since the fake site's
 * handlers run on its own threads. Install one per site.
 */
class FakeCustomerDesk
{
public:
    /// A customer as the server holds it.
    struct Customer {
        QString id;
        QString name;
        std::optional<QString> group;
        QString type;
        std::optional<QString> territory;
        double creditLimit = 0;
        QString phone;
        QStringList phones;
        QStringList emails;
        QString vat;
        QList<ZatcaBuyerIdsIn> buyerIds;
        /// Addresses by id, as last sent.
        QList<UpdateCustomerAddressIn> addresses;
        /// The create request, for a customer made through the desk.
        std::optional<CreateCustomerIn> created;
    };

    /// The customers the server knows from the start (the master data's).
    explicit FakeCustomerDesk(const QList<CustomerOut> &known = {});

    [[nodiscard]] QList<Customer> customers() const;
    [[nodiscard]] std::optional<Customer> customer(const QString &id) const;
    /// The customer as the master data would send it now; none for an unknown id.
    [[nodiscard]] std::optional<CustomerOut> customerOut(const QString &id) const;

    void install(FakeSite &site);
    /// Keeps the customers and the number series in the state file.
    void keepIn(FakeSiteState &state);

private:
    struct State;
    std::shared_ptr<State> m_state;
};
