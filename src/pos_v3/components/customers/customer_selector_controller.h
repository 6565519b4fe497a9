#pragma once

#include "customer_form_controller.h"
#include "customer_search_controller.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class SalesTransactionController;
class SalesTransactionViewModel;

/**
 * @class CustomerSelectorController
 * The customer box of a sales, returns or quotation screen and the customer dialogs it opens: the
 * transaction's customer (name and avatar), the search (`search`, whose choice becomes the transaction's
 * customer through the sales controller), the form of a new customer and the form of the shown customer
 * (`form`, also opened from a search row on top of the search), and clearing the customer. The screen
 * says which actions it offers; a screen that offers none only shows the customer. The ZATCA flag of the
 * POS profile goes to every form.
 */
class CustomerSelectorController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screen with its sales controller")
    Q_PROPERTY(bool hasCustomer READ hasCustomer NOTIFY customerChanged)
    Q_PROPERTY(QString customerName READ customerName NOTIFY customerChanged)
    Q_PROPERTY(QString customerInitials READ customerInitials NOTIFY customerChanged)
    /// @brief The avatar's local picture; empty shows the initials.
    Q_PROPERTY(QUrl customerPicture READ customerPicture NOTIFY customerChanged)
    /// @brief The screen offers choosing a customer (a tap on the box opens the search).
    Q_PROPERTY(bool selectEnabled READ selectEnabled WRITE setSelectEnabled NOTIFY actionsChanged)
    /// @brief The screen offers the add button.
    Q_PROPERTY(bool addEnabled READ addEnabled WRITE setAddEnabled NOTIFY actionsChanged)
    /// @brief The screen offers clearing the customer (the clear button shows with a customer).
    Q_PROPERTY(bool clearEnabled READ clearEnabled WRITE setClearEnabled NOTIFY actionsChanged)
    /// @brief The screen offers the details button.
    Q_PROPERTY(bool detailsEnabled READ detailsEnabled WRITE setDetailsEnabled NOTIFY actionsChanged)
    /// @brief The details button acts: a customer is shown and the screen offers details.
    Q_PROPERTY(bool canShowDetails READ canShowDetails NOTIFY actionsChanged)
    /// @brief The open search; null while none is open.
    Q_PROPERTY(CustomerSearchController *search READ search NOTIFY searchChanged)
    /// @brief The open customer form; null while none is open.
    Q_PROPERTY(CustomerFormController *form READ form NOTIFY formChanged)

public:
    /// The sales controller must outlive the selector.
    explicit CustomerSelectorController(SalesTransactionController &sales, QObject *parent = nullptr);

    [[nodiscard]] bool hasCustomer() const { return m_customer.has_value(); }
    [[nodiscard]] QString customerName() const;
    [[nodiscard]] QString customerInitials() const;
    [[nodiscard]] QUrl customerPicture() const;
    [[nodiscard]] bool selectEnabled() const { return m_selectEnabled; }
    void setSelectEnabled(bool enabled);
    [[nodiscard]] bool addEnabled() const { return m_addEnabled; }
    void setAddEnabled(bool enabled);
    [[nodiscard]] bool clearEnabled() const { return m_clearEnabled; }
    void setClearEnabled(bool enabled);
    [[nodiscard]] bool detailsEnabled() const { return m_detailsEnabled; }
    void setDetailsEnabled(bool enabled);
    [[nodiscard]] bool canShowDetails() const { return hasCustomer() && m_detailsEnabled; }
    [[nodiscard]] CustomerSearchController *search() const { return m_search; }
    [[nodiscard]] CustomerFormController *form() const { return m_form; }

    /// Opens the search in the window's orientation.
    Q_INVOKABLE void select(bool landscape);
    Q_INVOKABLE void add();
    Q_INVOKABLE void showDetails();
    Q_INVOKABLE void clear();
    /// The search was closed without a choice: the transaction keeps its customer.
    Q_INVOKABLE void closeSearch();
    /// The form was closed by the cashier (ignored while it saves or a row's change runs).
    Q_INVOKABLE void closeForm();

    /// Who takes a customer chosen in the search or the form: the sales controller unless set (a sale's
    /// cashier side, which refuses the cash customer for a credit-facility sale).
    using Chooser = std::function<QCoro::Task<>(std::optional<POSCustomer>)>;
    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }

    /// The search's choice (or none) handed on, awaited by tests.
    QCoro::Task<> applyChoice(std::optional<POSCustomer> customer);

Q_SIGNALS:
    void customerChanged();
    void actionsChanged();
    void searchChanged();
    void formChanged();
    void toastRequested(const QString &message);

private:
    void followTransaction();
    void followCustomer();
    void openForm(std::optional<POSCustomer> customer);
    void dropSearch();
    void dropForm();

    SalesTransactionController &m_sales;
    Chooser m_chooser;
    QPointer<SalesTransactionViewModel> m_transaction;
    std::optional<POSCustomer> m_customer;
    bool m_selectEnabled = false;
    bool m_addEnabled = false;
    bool m_clearEnabled = false;
    bool m_detailsEnabled = false;
    QPointer<CustomerSearchController> m_search;
    QPointer<CustomerFormController> m_form;
};
