/*
 * Mirrors the customer of the current transaction for a selector and opens the search and the form
 * that choose, show or create one. At most one search and one form are held at a time, each a
 * child of the controller. A pick closes the search and goes to m_chooser if one is set, else to
 * the sales controller. The mirrored customer is not set by the pick itself: it follows when the
 * transaction's own value changes. Closing clears the pointer, tells the view and deletes the
 * object later, in that order.
 */
#include "customer_selector_controller.h"

#include "customer_form_rules.h"

#include "app/core/coroutines.h"
#include "app_theme/string_extensions.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/services/customer_service.h"
#include "pos_v3/transactions/sales_transaction_controller.h"

#include <utility>

CustomerSelectorController::CustomerSelectorController(SalesTransactionController &sales, QObject *parent)
    : QObject(parent)
    , m_sales(sales)
{
    // A replaced transaction (cleared, resumed, switched online) brings its own customer.
    connect(&sales, &StateControllerBase::stateChanged, this, &CustomerSelectorController::followTransaction);
    followTransaction();
}

void CustomerSelectorController::followTransaction()
{
    SalesTransactionViewModel *transaction = &m_sales.currentTransaction();
    if (transaction != m_transaction) {
        if (m_transaction) {
            disconnect(&m_transaction->selectedCustomer, nullptr, this, nullptr);
        }
        m_transaction = transaction;
        connect(&transaction->selectedCustomer, &ObservableBase::changed, this, &CustomerSelectorController::followCustomer);
    }
    followCustomer();
}

void CustomerSelectorController::followCustomer()
{
    // Read before m_customer is replaced, because the available actions depend on whether there is
    // a customer. Going from one customer to another emits customerChanged alone; gaining or
    // losing one emits both signals.
    const bool had = hasCustomer();
    m_customer = m_transaction ? m_transaction->selectedCustomer.value() : std::nullopt;
    Q_EMIT customerChanged();
    if (had != hasCustomer()) {
        Q_EMIT actionsChanged();
    }
}

QString CustomerSelectorController::customerName() const
{
    return m_customer ? m_customer->title : QString();
}

QString CustomerSelectorController::customerInitials() const
{
    return StringExtensions::getInitials(customerName());
}

QUrl CustomerSelectorController::customerPicture() const
{
    return m_customer ? CustomerFormRules::avatarPicture(m_customer->profilePicturePath) : QUrl();
}

void CustomerSelectorController::setSelectEnabled(bool enabled)
{
    if (enabled != m_selectEnabled) {
        m_selectEnabled = enabled;
        Q_EMIT actionsChanged();
    }
}

void CustomerSelectorController::setAddEnabled(bool enabled)
{
    if (enabled != m_addEnabled) {
        m_addEnabled = enabled;
        Q_EMIT actionsChanged();
    }
}

void CustomerSelectorController::setClearEnabled(bool enabled)
{
    if (enabled != m_clearEnabled) {
        m_clearEnabled = enabled;
        Q_EMIT actionsChanged();
    }
}

void CustomerSelectorController::setDetailsEnabled(bool enabled)
{
    if (enabled != m_detailsEnabled) {
        m_detailsEnabled = enabled;
        Q_EMIT actionsChanged();
    }
}

void CustomerSelectorController::select(bool landscape)
{
    // A second request while a search is open does nothing, so the open search keeps its state and
    // its connections.
    if (!m_selectEnabled || m_search) {
        return;
    }
    m_search = new CustomerSearchController(m_sales.customerService(), m_customer, landscape, this);
    connect(m_search, &CustomerSearchController::chosen, this, [this](const POSCustomer &customer) {
        // The reference still holds after dropSearch because the deletion is deferred. applyChoice
        // takes the customer by value, so its coroutine keeps a copy after this handler returns.
        dropSearch();
        runDetached(applyChoice(customer));
    });
    connect(m_search, &CustomerSearchController::detailsRequested, this,
            [this](const POSCustomer &customer) { openForm(customer); });
    Q_EMIT searchChanged();
}

QCoro::Task<> CustomerSelectorController::applyChoice(std::optional<POSCustomer> customer)
{
    if (m_chooser) {
        co_await m_chooser(std::move(customer));
    } else {
        co_await m_sales.updateCustomer(std::move(customer));
    }
}

void CustomerSelectorController::closeSearch()
{
    dropSearch();
}

void CustomerSelectorController::dropSearch()
{
    // The view lets go of the search before it is deleted, so that no binding reads a deleted object.
    if (QPointer<CustomerSearchController> search = std::exchange(m_search, nullptr)) {
        Q_EMIT searchChanged();
        // Deferred because this can run inside the search's own chosen signal; deleting it at once
        // would destroy the emitter while its code is still running.
        search->deleteLater();
    }
}

void CustomerSelectorController::add()
{
    if (m_addEnabled) {
        openForm(std::nullopt);
    }
}

void CustomerSelectorController::showDetails()
{
    if (canShowDetails()) {
        openForm(m_customer);
    }
}

void CustomerSelectorController::clear()
{
    if (m_clearEnabled && hasCustomer()) {
        runDetached(m_sales.updateCustomer(std::nullopt));
    }
}

void CustomerSelectorController::openForm(std::optional<POSCustomer> customer)
{
    if (m_form) {
        return;
    }
    // The save callback below captures this by reference, so the service must outlive the form and
    // any save the form has started.
    CustomerService &service = m_sales.customerService();
    CustomerFormSettings settings{
        .customerGroups = service.profileCustomerGroups(),
        .customerTypes = service.customerTypes(),
        .territories = service.territories(),
        .countries = customer ? service.countries() : QList<Country>(),
        .defaultCountryCode = service.defaultCountryCode(),
        .isZatcaEnabled = m_sales.profileData().isZatcaEnabled,
        .customer = customer,
        .saveCallback = {},
        .customerServices = {},
    };
    // The two cases exclude each other: a stored customer gets the services and no save callback,
    // a new one gets the callback that creates it and no services.
    if (customer) {
        settings.customerServices = service.services();
    } else {
        settings.saveCallback = [&service](POSCustomer created, QList<ZatcaBuyerIdsIn> buyerIds) {
            return service.createCustomer(std::move(created), std::move(buyerIds));
        };
    }
    m_form = new CustomerFormController(std::move(settings), this);
    connect(m_form, &CustomerFormController::toastRequested, this, &CustomerSelectorController::toastRequested);
    connect(m_form, &CustomerFormController::closeRequested, this, &CustomerSelectorController::dropForm);
    Q_EMIT formChanged();
}

void CustomerSelectorController::closeForm()
{
    // A close from outside is refused while the form is busy, whereas the form's own
    // closeRequested goes straight to dropForm.
    if (m_form && !m_form->isBusy()) {
        dropForm();
    }
}

void CustomerSelectorController::dropForm()
{
    // The exchange empties m_form first, so a second call finds null and neither signals nor
    // deletes again.
    if (QPointer<CustomerFormController> form = std::exchange(m_form, nullptr)) {
        Q_EMIT formChanged();
        form->deleteLater();
    }
}
