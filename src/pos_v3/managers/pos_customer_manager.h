#pragma once

#include "api/api_result.h"
#include "api/models/titled_item.h"
#include "app/core/logging.h"
#include "identity/user_session_data.h"
#include "pos_v3/domain_models/pos_customer.h"
#include "pos_v3/models/customer_models.h"
#include "pos_v3/database/repositories/pos_customer_repository.h"
#include "pos_v3/pos_client.h"

#include <QJsonValue>
#include <QString>

#include <QCoro/QCoroTask>

#include <expected>
#include <functional>
#include <memory>

class POSSession;

/// A customer the server created, as stored here.
struct NewCustomer {
    POSCustomer customer;
    /// The name of the customer this device held under the server's id, which the new one replaced.
    std::optional<QString> replaced;
};

/**
 * @class POSCustomerManager
 * Pairs each customer call to the server with the matching write to the local store, so that the store
 * mirrors what the server accepted: the store is written only after the call succeeded. Calls go through
 * the call wrapper, so they yield failures, never exceptions.
 */
class POSCustomerManager
{
public:
    POSCustomerManager(POSSession &session, const UserSessionData &user);

    [[nodiscard]] QCoro::Task<ApiResult<POSCustomerBalanceOutputModel>> getCustomerBalance(QString customerId,
                                                                                          QString profileId) const;
    /// The stored customer under the server's id, or the failure's message; the translated
    /// "customer_already_exist", without asking the server, when the store already holds a customer
    /// with the same primary phone. The server's id wins over a customer stored under it.
    [[nodiscard]] QCoro::Task<std::expected<NewCustomer, QString>> addNewCustomer(POSCustomer customer,
                                                                                 QList<ZatcaBuyerIdsIn> buyerIds) const;
    /// Sends the VAT number and ZATCA buyer ids; the store is written before the result returns.
    [[nodiscard]] QCoro::Task<ApiResult<QJsonValue>> updateCustomerDetails(POSCustomer customer) const;
    /// Stores the address under the server's id and reloads the selected customer, both waited for.
    [[nodiscard]] QCoro::Task<ApiResult<TitledItem>> createAddress(CustomerAddress address) const;
    [[nodiscard]] QCoro::Task<ApiResult<TitledItem>> updateCustomerAddress(CustomerAddress address) const;
    [[nodiscard]] QCoro::Task<ApiResult<QJsonValue>> deleteCustomerAddress(QString customerId, QString addressId) const;
    [[nodiscard]] QCoro::Task<ApiResult<QJsonValue>> createCustomerEmail(CustomerEmail email) const;
    [[nodiscard]] QCoro::Task<ApiResult<QJsonValue>> deleteCustomerEmail(QString customerId, QString email) const;
    /// The phone is stored before the result returns.
    [[nodiscard]] QCoro::Task<ApiResult<QJsonValue>> createCustomerPhone(POSCustomer customer, QString phone) const;
    [[nodiscard]] QCoro::Task<ApiResult<QJsonValue>> deleteCustomerPhone(QString customerId, QString phone) const;
    QCoro::Task<> updateCustomerAfterTransaction(POSCustomer customer) const;

private:
    using StoreWrite = std::function<QCoro::Task<>(POSCustomerRepository &)>;
    /// Starts a store write that the caller does not wait for; its failure is logged.
    void writeInBackground(POSCustomerRepository repository, StoreWrite write) const;

    POSSession &m_session;
    std::shared_ptr<const POSClient> m_client;
    Logger m_logger = makeLogger(QStringLiteral("POS Customer Manager"));
};
