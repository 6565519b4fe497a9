/*
 * Sends customer changes to the server and copies what it accepted into the local store. Most
 * methods follow one path: build a request from the domain model, send it through callApi, and on
 * success fetch the repository from the session and write. Some writes are awaited before the
 * result returns, others go to writeInBackground and may finish after it. addNewCustomer differs
 * by asking the store before the server, and updateCustomerAfterTransaction touches only the
 * store. The session is held by reference, so it must outlive the manager and its running calls.
 */
#include "pos_customer_manager.h"

#include "api/call_api.h"
#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "pos_v3/database/repositories/pos_customer_repository.h"
#include "pos_session.h"

#include <exception>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace
{
// Turns the customer's stored buyer ids into the request's type, in the same order. A customer
// without a zatcaConfig gives an empty list, so the update request is still sent, with no ids in
// it.
QList<ZatcaBuyerIdsIn> buyerIdsOf(const POSCustomer &customer)
{
    QList<ZatcaBuyerIdsIn> ids;
    if (customer.zatcaConfig) {
        for (const auto &id : customer.zatcaConfig->buyerIds) {
            ids.append({id.typeCode, id.value});
        }
    }
    return ids;
}
} // namespace

POSCustomerManager::POSCustomerManager(POSSession &session, const UserSessionData &user)
    : m_session(session)
    , m_client(std::make_shared<const POSClient>(user.site, user.token))
{
}

// Called after the server has accepted a change, so a failing write is logged and does not turn
// the accepted call into a failure. A reader that queries the store right after the result may
// still find the old data.
void POSCustomerManager::writeInBackground(POSCustomerRepository repository, StoreWrite write) const
{
    // Parameters, not captures: the coroutine frame keeps its own copies of the store and the write.
    runDetached([](POSCustomerRepository store, StoreWrite storeWrite, Logger logger) -> QCoro::Task<> {
        // No caller awaits this coroutine, so the exception has to be handled here.
        try {
            co_await storeWrite(store);
        } catch (const std::exception &error) {
            logger.error(u"Storing a customer change failed"_s, QString::fromUtf8(error.what()));
        }
    }(std::move(repository), std::move(write), m_logger));
}

QCoro::Task<ApiResult<POSCustomerBalanceOutputModel>> POSCustomerManager::getCustomerBalance(QString customerId,
                                                                                            QString profileId) const
{
    // The lambda holds its own reference to the client, so the request does not depend on this
    // manager while it is in flight. The other calls below do the same.
    const auto client = m_client;
    auto task = callApi([client, customerId, profileId]() { return client->getCustomerBalance(customerId, profileId); });
    co_return co_await std::move(task);
}

// The steps run from cheapest to final: validate the details, look for the phone in the store,
// create on the server, then store under the id the server gave. A return before the server call
// leaves both sides unchanged.
QCoro::Task<std::expected<NewCustomer, QString>> POSCustomerManager::addNewCustomer(POSCustomer customer,
                                                                                   QList<ZatcaBuyerIdsIn> buyerIds) const
{
    CreateCustomerIn request;
    try {
        // Incomplete details surface as std::invalid_argument. The reason goes to the log, while
        // the caller gets a translated general text.
        request = CreateCustomerIn::fromDomainModel(customer, buyerIds);
    } catch (const std::invalid_argument &error) {
        m_logger.warning(u"Customer not sent: "_s + QString::fromUtf8(error.what()));
        co_return std::unexpected(localized(u"customer_details_incomplete"_s));
    }
    auto repository = co_await m_session.dbController().getCustomerRepository();
    // The store refuses a second customer with the same primary phone; asking the server first would
    // create a customer there that this device never stores, and again on every retry.
    const bool phoneTaken = co_await repository.hasCustomerWithPhone(request.phone);
    if (phoneTaken) {
        co_return std::unexpected(localized(u"customer_already_exist"_s));
    }
    const auto client = m_client;
    auto task = callApi([client, request]() { return client->createCustomer(request); });
    const auto result = co_await std::move(task);
    if (!result) {
        co_return std::unexpected(result.error().message);
    }
    QList<ZatcaBuyerId> ids;
    for (const auto &id : buyerIds) {
        ids.append({id.code, id.value});
    }
    // The server's id is known only now, so the stored copy combines the caller's details, that id
    // and the buyer ids in their domain form.
    POSCustomer stored = POSCustomer::withNewId(customer, result->data.id, ids);
    // A site that lost the customers it had made (restored, or a demo site restarted) numbers new ones
    // again from the start: the id names the server's new customer now, not the one stored under it.
    if (std::optional<QString> replaced = co_await repository.replaceStoredCustomer(stored)) {
        m_logger.warning(u"The server created customer "_s + stored.id + u", a number stored here for "_s + *replaced
                         + u"; the server's customer replaces it"_s);
        co_return NewCustomer{std::move(stored), std::move(replaced)};
    }
    const qint64 rowId = co_await repository.addNewCustomer(stored);
    // The earlier phone check ran before the server call, and the store may have changed during
    // that wait, so the insert's own refusal, row id -1, is handled as well.
    if (rowId == -1) {
        m_logger.warning(u"The server created customer "_s + stored.id + u" whose phone is already stored"_s);
        co_return std::unexpected(localized(u"customer_already_exist"_s));
    }
    co_await repository.saveCustomer(stored);
    co_return NewCustomer{std::move(stored), std::nullopt};
}

QCoro::Task<ApiResult<QJsonValue>> POSCustomerManager::updateCustomerDetails(POSCustomer customer) const
{
    // The request takes its values now, because the customer is moved into the store write below.
    const UpdateCustomerIn request{customer.id, customerVatForRequest(customer), buyerIdsOf(customer)};
    const auto client = m_client;
    auto task = callApi([client, request]() { return client->updateCustomer(request); });
    auto result = co_await std::move(task);
    if (result) {
        auto repository = co_await m_session.dbController().getCustomerRepository();
        // Awaited, so a caller that reads the store after a successful result finds the new
        // details.
        co_await repository.updateExistingCustomer(std::move(customer));
    }
    co_return result;
}

QCoro::Task<ApiResult<TitledItem>> POSCustomerManager::createAddress(CustomerAddress address) const
{
    const auto request = CustomerAddressInputModel::fromDomainModel(address, m_session.sessionProfileId());
    const auto client = m_client;
    auto task = callApi([client, request]() { return client->createCustomerAddress(request); });
    auto result = co_await std::move(task);
    if (result) {
        auto repository = co_await m_session.dbController().getCustomerRepository();
        // The address was sent without a server id of its own; the copy saved here carries the one
        // from the answer.
        QList<CustomerAddress> stored{CustomerAddress::withNewId(address, result->data.id)};
        // The save must finish before the reload below, which is handed this same repository and
        // should find the new address in it.
        co_await repository.saveAddresses(std::move(stored));
        // A customer opened from the search list while none is selected has nothing to reload.
        if (m_session.currentTransaction().selectedCustomer.value()) {
            co_await m_session.currentTransaction().reloadCustomer(repository);
        }
    }
    co_return result;
}

QCoro::Task<ApiResult<TitledItem>> POSCustomerManager::updateCustomerAddress(CustomerAddress address) const
{
    // The server finds the address by its id, so without one the call fails here and nothing is
    // sent or stored.
    if (!address.addressId) {
        ApiFailure failure{u"InvalidAddress"_s, localized(u"address_without_id"_s)};
        co_return std::unexpected(std::move(failure));
    }
    const auto request = UpdateCustomerAddressIn::fromDomainModel(address);
    const auto client = m_client;
    auto task = callApi([client, request]() { return client->updateCustomerAddress(request); });
    auto result = co_await std::move(task);
    if (result) {
        auto repository = co_await m_session.dbController().getCustomerRepository();
        // The lambda captures copies, because the write can still be running when this coroutine
        // and its parameters are gone. The same holds for the other background writes below.
        writeInBackground(std::move(repository), [=](POSCustomerRepository &store) { return store.saveAddresses({CustomerAddress::withNewId(address, result->data.id)}); });
    }
    co_return result;
}

QCoro::Task<ApiResult<QJsonValue>> POSCustomerManager::deleteCustomerAddress(QString customerId, QString addressId) const
{
    const auto client = m_client;
    auto task = callApi([client, customerId, addressId]() { return client->deleteCustomerAddress(customerId, addressId); });
    auto result = co_await std::move(task);
    if (result) {
        auto repository = co_await m_session.dbController().getCustomerRepository();
        // The captured ids are the ones sent to the server, so both sides drop the same address.
        writeInBackground(std::move(repository), [=](POSCustomerRepository &store) { return store.deleteCustomerAddress(customerId, addressId); });
    }
    co_return result;
}

QCoro::Task<ApiResult<QJsonValue>> POSCustomerManager::createCustomerEmail(CustomerEmail email) const
{
    const auto request = CustomerEmailIn::fromDomainModel(email);
    const auto client = m_client;
    auto task = callApi([client, request]() { return client->createCustomerEmail(request); });
    auto result = co_await std::move(task);
    if (result) {
        // Only the customer id and the email are filled in; the entity's other fields keep their
        // defaults.
        POSCustomerEmailEntity entity;
        entity.customerId = email.customerId;
        entity.email = email.email;
        auto repository = co_await m_session.dbController().getCustomerRepository();
        writeInBackground(std::move(repository), [=](POSCustomerRepository &store) { return store.saveEmails({entity}); });
    }
    co_return result;
}

QCoro::Task<ApiResult<QJsonValue>> POSCustomerManager::deleteCustomerEmail(QString customerId, QString email) const
{
    const auto client = m_client;
    auto task = callApi([client, customerId, email]() { return client->deleteCustomerEmail(customerId, email); });
    auto result = co_await std::move(task);
    if (result) {
        auto repository = co_await m_session.dbController().getCustomerRepository();
        // An email is identified by its customer and its text, with no separate id, in the request
        // and in the store alike.
        writeInBackground(std::move(repository), [=](POSCustomerRepository &store) { return store.deleteCustomerEmail(customerId, email); });
    }
    co_return result;
}

QCoro::Task<ApiResult<QJsonValue>> POSCustomerManager::createCustomerPhone(POSCustomer customer, QString phone) const
{
    const CustomerPhoneIn request{customer.id, phone};
    const auto client = m_client;
    auto task = callApi([client, request]() { return client->createCustomerPhone(request); });
    auto result = co_await std::move(task);
    if (result) {
        auto repository = co_await m_session.dbController().getCustomerRepository();
        // The parameters can be moved because the request above holds its own copies and this is
        // their last use.
        co_await repository.saveCustomerPhone(std::move(customer), std::move(phone));
    }
    co_return result;
}

QCoro::Task<ApiResult<QJsonValue>> POSCustomerManager::deleteCustomerPhone(QString customerId, QString phone) const
{
    const auto client = m_client;
    auto task = callApi([client, customerId, phone]() { return client->deleteCustomerPhone(customerId, phone); });
    auto result = co_await std::move(task);
    if (result) {
        auto repository = co_await m_session.dbController().getCustomerRepository();
        writeInBackground(std::move(repository), [=](POSCustomerRepository &store) { return store.deleteCustomerPhone(customerId, phone); });
    }
    co_return result;
}

// Makes no server call: the caller passes the customer as it should be stored. There is no
// ApiResult to carry an error, so a failing store write reaches the awaiting caller as an
// exception.
QCoro::Task<> POSCustomerManager::updateCustomerAfterTransaction(POSCustomer customer) const
{
    auto repository = co_await m_session.dbController().getCustomerRepository();
    co_await repository.updateExistingCustomer(std::move(customer));
}
