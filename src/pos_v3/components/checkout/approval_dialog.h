#pragma once

#include "enums/pos_enums.h"
#include "pos_v3/transactions/cashier/cashier_enums.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class CashierCubit;
class CreditApprovalTransactionCubit;
class ObservableBase;

/**
 * @class ApprovalFilter
 * The filter row above an approval list: the approval status it narrows the list to (a choice always
 * reloads the list), and the search text, searched trimmed 800 ms after the last change, at once on
 * Enter and when cleared. The list's holder keeps both, so they show again when the dialog reopens.
 */
class ApprovalFilter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by an approval list")

    /// @brief "invoice_filter" or "order_filter".
    Q_PROPERTY(QString titleKey READ titleKey CONSTANT)
    /// @brief "basic_invoice_search_hint" or "basic_order_search_hint".
    Q_PROPERTY(QString hintKey READ hintKey CONSTANT)
    /// @brief The translation keys of the four statuses, in the drop-down's order.
    Q_PROPERTY(QStringList statusKeys READ statusKeys CONSTANT)
    /// @brief The row of the status the list is narrowed to.
    Q_PROPERTY(int statusIndex READ statusIndex NOTIFY statusChanged)
    /// @brief The search text the list was last searched with, for the field's first text.
    Q_PROPERTY(QString initialSearch READ initialSearch CONSTANT)

public:
    using Status = CashierEnums::OverdueInvoicesStatus;
    static constexpr std::chrono::milliseconds SearchDelay{800};

    struct Binding {
        std::function<Status()> status;
        std::function<QCoro::Task<>(Status)> setStatus;
        std::function<QCoro::Task<>(QString)> search;
        QString initialSearch;
        bool invoices = true;
    };

    ApprovalFilter(Binding binding, const QObject &holder, QObject *parent = nullptr);

    [[nodiscard]] QString titleKey() const;
    [[nodiscard]] QString hintKey() const;
    [[nodiscard]] static QStringList statusKeys();
    [[nodiscard]] int statusIndex() const;
    [[nodiscard]] QString initialSearch() const { return m_binding.initialSearch; }
    void setSearchDelay(std::chrono::milliseconds delay) { m_timer.setInterval(delay); }

    Q_INVOKABLE void chooseStatus(int index);
    /// The cashier typed: searched after the pause.
    Q_INVOKABLE void edit(const QString &text);
    /// Enter, or the field's clear button (with the empty text): searched at once.
    Q_INVOKABLE void submit(const QString &text);

Q_SIGNALS:
    void statusChanged();

private:
    Binding m_binding;
    QTimer m_timer;
    QString m_text;
};

/**
 * @class ApprovalBody
 * One approval list of the approval dialog: the rows of its holder's paged list as cards, what the list
 * area shows (the list, the loading indicator or the failed load's message) and the tap on a row, which
 * opens an approved invoice or order in the sale (the dialog closes first) and only explains itself for
 * any other row. It reloads its list from the first page when made; the rows, statuses and filters stay
 * in the holders.
 */
class ApprovalBody : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the approval dialog")

    Q_PROPERTY(Area area READ area NOTIFY changed)
    /// @brief The message of the failed load of this list.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    /// @brief The list has ended without rows: the view shows `emptyKey`.
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    /// @brief "no_invoices" or "no_orders".
    Q_PROPERTY(QString emptyKey READ emptyKey CONSTANT)
    /// @brief A page is being read: the list ends with the loading indicator.
    Q_PROPERTY(bool pageLoading READ pageLoading NOTIFY changed)
    /// @brief Invoice cards (true) or order cards.
    Q_PROPERTY(bool invoices READ invoices CONSTANT)
    Q_PROPERTY(ApprovalFilter *filter READ filter CONSTANT)

public:
    /// What the list area shows.
    enum Area { List, Loading, Error };
    Q_ENUM(Area)
    enum Role { CardRole = Qt::UserRole + 1 };
    Q_ENUM(Role)

    /// The list's view of its holder.
    struct Binding {
        std::function<int()> count;
        std::function<QVariantMap(int)> card;
        /// The row's id and approval status.
        std::function<std::pair<QString, std::optional<QString>>(int)> row;
        std::function<Area()> area;
        std::function<QString()> errorMessage;
        std::function<bool()> pageLoading;
        std::function<bool()> ended;
        std::function<QCoro::Task<>()> refresh;
        std::function<QCoro::Task<>()> fetchNextPage;
        /// Opens an approved row's transaction in the sale.
        std::function<QCoro::Task<>(QString)> open;
        /// Told of every change of the rows and of the holder's state.
        const ObservableBase *rowChanges = nullptr;
        const QObject *holder = nullptr;
        bool invoices = true;
        ApprovalFilter::Binding filter;
    };

    /// The kinds of list a tab shows.
    enum class Kind {
        overdueInvoices,
        customerCreditLimitInvoices,
        discountInvoices,
        overdueOrders,
        discountOrders,
        customerCreditLimitOrders,
        creditFacilityOrders,
    };

    explicit ApprovalBody(Binding binding, QObject *parent = nullptr);

    /// The list of that kind in its holder.
    [[nodiscard]] static std::unique_ptr<ApprovalBody> make(Kind kind, CreditApprovalTransactionCubit &invoices,
                                                            CashierCubit &orders, QObject *parent = nullptr);

    [[nodiscard]] Area area() const { return m_binding.area(); }
    [[nodiscard]] QString errorMessage() const { return m_binding.errorMessage(); }
    [[nodiscard]] bool empty() const;
    [[nodiscard]] QString emptyKey() const;
    [[nodiscard]] bool pageLoading() const { return m_binding.pageLoading(); }
    [[nodiscard]] bool invoices() const { return m_binding.invoices; }
    [[nodiscard]] ApprovalFilter *filter() { return &m_filter; }

    /// The list from its first page (pull to refresh, "try_again", the filter row's refresh button).
    Q_INVOKABLE void refresh();
    /// A row came into view: within three rows of the end the next page is read.
    Q_INVOKABLE void rowShown(int row);
    /// A row was tapped.
    Q_INVOKABLE void tap(int row);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void changed();
    /// An approved row was tapped: the dialog closes before its transaction is opened.
    void closeRequested();
    /// The translation key of a notice ("invoice_not_approved", "order_not_approved").
    void toastRequested(const QString &key);

private:
    void takeRows();

    Binding m_binding;
    ApprovalFilter m_filter;
    int m_rows = 0;
};

/**
 * @class ApprovalDialog
 * The approval dialog: one tab per kind of approval offered in the operation mode, and the selected
 * tab's list. The tabs are chosen once, when the dialog is made; choosing another tab makes its list
 * anew (so it reloads), choosing the selected one keeps it.
 */
class ApprovalDialog : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sales screen's approvals action")

    /// @brief The translation keys of the tabs, in order.
    Q_PROPERTY(QStringList tabKeys READ tabKeys CONSTANT)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY bodyChanged)
    Q_PROPERTY(ApprovalBody *body READ body NOTIFY bodyChanged)

public:
    using ApprovalType = CashierEnums::ApprovalType;
    using Mode = PosEnums::SalesOperationMode;

    /// The holders must outlive the dialog.
    ApprovalDialog(CreditApprovalTransactionCubit &invoices, CashierCubit &orders, Mode mode, bool showOverdue,
                   bool showDiscount, QObject *parent = nullptr);
    ~ApprovalDialog() override;

    /// The kinds offered, in order: overdue and discount only with their flags, credit facility never
    /// to a cashier, the credit-limit orders only to a cashier who also sells.
    [[nodiscard]] static QList<ApprovalType> availableApprovals(Mode mode, bool showOverdue, bool showDiscount);
    /// The list a kind's tab shows in the mode.
    [[nodiscard]] static ApprovalBody::Kind bodyKind(ApprovalType type, Mode mode);

    [[nodiscard]] const QList<ApprovalType> &approvals() const { return m_approvals; }
    [[nodiscard]] QStringList tabKeys() const;
    [[nodiscard]] int currentIndex() const { return m_current; }
    [[nodiscard]] ApprovalBody *body() const { return m_body.get(); }

    Q_INVOKABLE void selectTab(int index);

Q_SIGNALS:
    void bodyChanged();
    /// The dialog closes (an approved row is being opened).
    void closeRequested();
    void toastRequested(const QString &key);

private:
    void makeBody();

    CreditApprovalTransactionCubit &m_invoices;
    CashierCubit &m_orders;
    Mode m_mode;
    QList<ApprovalType> m_approvals;
    int m_current = 0;
    std::unique_ptr<ApprovalBody> m_body;
};
