#pragma once

#include "pos_v3/domain_models/cart_line.h"
#include "pos_v3/transactions/cashier/cashier_enums.h"

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class CashierCubit;
class SalesTransactionController;

/**
 * @class TransactionTypeSwitch
 * How an order of the cashier workflow is paid (cash, prepayment request, credit facility), chosen in a
 * small menu. The choice is the cashier holder's; a choice it refuses (credit facility for the cash
 * customer) leaves the sale as it was and tells nobody that the transaction changed.
 */
class TransactionTypeSwitch : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sales screen's main pane")

    /// @brief The selected kind's title key, or "transaction_type" while none is selected.
    Q_PROPERTY(QString titleKey READ titleKey NOTIFY changed)
    /// @brief The menu's entries: the kinds' title keys in order.
    Q_PROPERTY(QStringList entryKeys READ entryKeys CONSTANT)
    /// @brief The checked entry, -1 while none is selected.
    Q_PROPERTY(int checkedIndex READ checkedIndex NOTIFY changed)
    Q_PROPERTY(bool disabled READ disabled NOTIFY changed)

public:
    /// `whileOrderLoaded`: the switch is also disabled while an order is loaded (the landscape screen).
    TransactionTypeSwitch(CashierCubit &cashier, bool disabledWhileOrderLoaded, QObject *parent = nullptr);

    [[nodiscard]] QString titleKey() const;
    [[nodiscard]] static QStringList entryKeys();
    [[nodiscard]] int checkedIndex() const;
    [[nodiscard]] bool disabled() const;

    /// An entry's checkbox was ticked or unticked; true when the choice changed.
    Q_INVOKABLE bool toggle(int index);

Q_SIGNALS:
    void changed();

private:
    CashierCubit &m_cashier;
    bool m_disabledWhileOrderLoaded;
};

/**
 * @class SendToCashierButton
 * The sales person's hand-over of the sale to the cashier: loading while the hand-over runs, and on
 * each change of its status (and only then) the error or the notice "sent_to_cashier_message" with the
 * screen's step after it.
 */
class SendToCashierButton : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sales screen's action bar")

    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)

public:
    struct Actions {
        /// The screen's hand-over (it calls CashierCubit::sendToCashier).
        std::function<void()> press;
        /// Run after a successful hand-over.
        std::function<void()> sent;
        /// Whether the screen allows the hand-over now.
        std::function<bool()> allowed;
    };

    SendToCashierButton(CashierCubit &cashier, Actions actions, QObject *parent = nullptr);

    [[nodiscard]] bool loading() const;
    [[nodiscard]] bool enabled() const;
    Q_INVOKABLE void press();
    /// The screen's conditions changed.
    void recheck() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();
    void errorRequested(const QString &message);
    void toastRequested(const QString &key);

private:
    void onStateChanged();

    CashierCubit &m_cashier;
    Actions m_actions;
    CashierEnums::CashierStatus m_status;
};

/**
 * @class SubmitCreditFacilityButton
 * Submits the sale as a credit-facility order. It may be pressed when the sale is neither stored nor
 * submitted, has lines, a customer, no line open in an editor, a validation since its last change, and
 * no submission runs; or, failing that, when the loaded order is a credit-facility one.
 */
class SubmitCreditFacilityButton : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sales screen's action bar")

    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)

public:
    SubmitCreditFacilityButton(SalesTransactionController &controller, CashierCubit &cashier,
                               QObject *parent = nullptr);

    [[nodiscard]] bool loading() const;
    [[nodiscard]] bool enabled() const;
    /// Submits (nothing while loading or disabled); without a customer "select_customer_first".
    Q_INVOKABLE void press();

Q_SIGNALS:
    void changed();
    void errorRequested(const QString &message);

private:
    void follow();

    SalesTransactionController &m_controller;
    CashierCubit &m_cashier;
    QList<QMetaObject::Connection> m_followed;
};

/**
 * @class PickSlipPreview
 * The pick slip before it prints: the cart's lines with their item code, name, quantity and picking
 * location (the translation of "NA" without one), following each line's quantity and location. A row tap
 * and the print button are there only when the opener gives them.
 */
class PickSlipPreview : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the openers of the pick-slip preview")

    Q_PROPERTY(bool empty READ empty CONSTANT)
    Q_PROPERTY(bool rowsTappable READ rowsTappable CONSTANT)
    Q_PROPERTY(bool showPrintButton READ showPrintButton CONSTANT)
    Q_PROPERTY(bool printEnabled READ printEnabled CONSTANT)
    Q_PROPERTY(bool printLoading READ printLoading CONSTANT)

public:
    enum Role { ItemCodeRole = Qt::UserRole + 1, ItemNameRole, QuantityRole, LocationRole };
    Q_ENUM(Role)

    struct Options {
        bool isPickSlipLoading = false;
        bool isPrintPickSlipEnabled = false;
        std::function<void()> onPrintPickSlip;
        std::function<void(const CartLinePtr &)> onTap;
    };

    PickSlipPreview(QList<CartLinePtr> lines, Options options, QObject *parent = nullptr);

    [[nodiscard]] bool empty() const { return m_lines.isEmpty(); }
    [[nodiscard]] bool rowsTappable() const { return bool(m_options.onTap); }
    [[nodiscard]] bool showPrintButton() const { return bool(m_options.onPrintPickSlip); }
    [[nodiscard]] bool printEnabled() const { return m_options.isPrintPickSlipEnabled; }
    [[nodiscard]] bool printLoading() const { return m_options.isPickSlipLoading; }

    Q_INVOKABLE void tap(int row);
    Q_INVOKABLE void print();

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    QList<CartLinePtr> m_lines;
    Options m_options;
};
