/*
 * Presents the payment methods as a flat list model and passes taps on its rows to the owner's
 * callbacks. The rows come from a local copy of the list that reload() renews, while the selection
 * is asked of the source on every read. In a sale, a choice changes the controller, whose signals
 * lead back to reload(), so the views learn of it that way and not from choose() itself.
 */
#include "payment_method_selector.h"

#include "checkout_amounts.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/transactions/sales_transaction_controller.h"

using namespace Qt::StringLiterals;

// The list is fetched through the member, since the parameter has been moved from by then. This
// relies on m_source being declared before m_methods.
PaymentMethodSelector::PaymentMethodSelector(Source source, bool showAmounts, QObject *parent)
    : QAbstractListModel(parent)
    , m_source(std::move(source))
    , m_showAmounts(showAmounts)
    , m_methods(m_source.methods())
{
}

// The callbacks keep a reference to the controller, so it must outlive the selector. The currency
// title is copied once.
std::unique_ptr<PaymentMethodSelector> PaymentMethodSelector::forSales(SalesTransactionController &controller,
                                                                       std::function<void()> cashChosen, QObject *parent)
{
    const auto loaded = [&controller] { return std::dynamic_pointer_cast<LoadedState>(controller.state()); };
    Source source{
        .methods = [loaded] {
            const auto state = loaded();
            return state ? *state->paymentMethods : PaymentMethodList{};
        },
        .selected = [loaded] {
            const auto state = loaded();
            return state ? state->selectedPaymentMethod->value() : PaymentMethodPtr{};
        },
        .currencyTitle = controller.session().profileData().currency.title,
        .choose =
            [&controller, cashChosen = std::move(cashChosen)](const PaymentMethodPtr &method) {
                // Selecting comes first because the assignment works on whichever method is
                // selected. The cash callback runs last, when both are done, and may be empty.
                controller.selectPaymentMethod(method);
                controller.assignTotalGrandToSelectedPaymentMethod();
                if (method->id == "Cash"_L1 && cashChosen) {
                    cashChosen();
                }
            },
        .doubleTap = [&controller](const PaymentMethodPtr &) { controller.assignRemainingToSelectedPaymentMethod(); },
    };
    auto selector = std::make_unique<PaymentMethodSelector>(std::move(source), true, parent);
    PaymentMethodSelector *self = selector.get();
    // The selection object belongs to one loaded state, so its connection is remade whenever the
    // state is replaced; in other states there is none and the list reloads empty.
    const auto follow = [self, loaded] {
        for (const auto &connection : std::as_const(self->m_followed)) {
            disconnect(connection);
        }
        self->m_followed.clear();
        if (const auto state = loaded()) {
            self->m_followed << connect(state->selectedPaymentMethod.get(), &ObservableBase::changed, self,
                                        &PaymentMethodSelector::reload);
        }
        self->reload();
    };
    connect(&controller, &SalesTransactionController::stateChanged, self, follow);
    connect(&controller, &SalesTransactionController::paymentsChanged, self, &PaymentMethodSelector::reload);
    follow();
    return selector;
}

// Ids are matched exactly and with case: "cash" or an empty id gets the card picture.
QUrl PaymentMethodSelector::iconFor(const QString &methodId)
{
    if (methodId == "Cash"_L1) {
        return QUrl(u"qrc:/assets/cash_icon.svg"_s);
    }
    if (methodId == "Cheque"_L1) {
        return QUrl(u"qrc:/assets/cheque_icon.svg"_s);
    }
    if (methodId == "Bank Draft"_L1) {
        return QUrl(u"qrc:/assets/bank_icon.svg"_s);
    }
    return QUrl(u"qrc:/assets/credit_card_icon.svg"_s);
}

// The method is copied out of the list before the owner hears of it: choosing reloads the list, and the
// reloaded list may no longer hold the entry the choice was made from.
void PaymentMethodSelector::choose(int row)
{
    // A row outside the list, such as -1, is ignored, and so is a tap when no callback is set.
    if (row >= 0 && row < m_methods.size() && m_source.choose) {
        const PaymentMethodPtr method = m_methods.at(row);
        m_source.choose(method);
    }
}

// Holds its own copy of the method for the same reason as choose().
void PaymentMethodSelector::doubleTap(int row)
{
    if (row >= 0 && row < m_methods.size() && m_source.doubleTap) {
        const PaymentMethodPtr method = m_methods.at(row);
        m_source.doubleTap(method);
    }
}

// An equal count is reported as changed data, so views can keep their cards: three methods
// announce rows 0 to 2, even if the entries are different ones. Another count needs a full reset.
// An empty list that stays empty announces nothing, as it has no valid index.
void PaymentMethodSelector::reload()
{
    const PaymentMethodList methods = m_source.methods();
    if (methods.size() == m_methods.size()) {
        m_methods = methods;
        if (!m_methods.isEmpty()) {
            Q_EMIT dataChanged(index(0), index(int(m_methods.size()) - 1));
        }
        return;
    }
    // The list may change only between these two calls, or views would see a row count that does
    // not match what they were told.
    beginResetModel();
    m_methods = methods;
    endResetModel();
}

// A row has no children, so a valid parent gives 0.
int PaymentMethodSelector::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_methods.size());
}

QVariant PaymentMethodSelector::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const PaymentMethodPtr &method = m_methods.at(index.row());
    const QString id = method->id.value_or(QString());
    switch (role) {
    case MethodIdRole:
        return id;
    case TitleRole:
        return method->title.value_or(id);
    case IconRole:
        return iconFor(id);
    case SelectedRole: {
        // Compared by id because the selected object may not be the one in the list. The answer
        // can change without the list changing, which is why a new selection also has to trigger
        // reload().
        const PaymentMethodPtr selected = m_source.selected();
        return selected && selected->id == method->id;
    }
    case AmountRole:
        return CurrencyAmount::text(method->amount, m_source.currencyTitle);
    default:
        return {};
    }
}

QHash<int, QByteArray> PaymentMethodSelector::roleNames() const
{
    // These are the names QML delegates bind to; renaming one breaks them.
    return {{MethodIdRole, "methodId"}, {TitleRole, "title"}, {IconRole, "icon"}, {SelectedRole, "selected"},
            {AmountRole, "amount"}};
}
