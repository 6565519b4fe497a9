#pragma once

#include "pos_v3/transactions/sales_transaction_states.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class SalesTransactionController;

/**
 * @namespace PaymentAmountRules
 * The paid amount of a checkout's payment panel: what remains once every payment method's amount is
 * counted, and why a paid text is refused. Everything is counted in cents, so an exact payment of an
 * amount due such as 0.1 + 0.2 leaves "0.00", never "-0.00", and is not short. Change is given in cash
 * only: a method other than cash takes no more, as it is typed, than remains after the others, and such
 * methods together never pay more than is due.
 */
namespace PaymentAmountRules
{
struct Outcome {
    /// The sum of every method's amount less the amount due: change when above 0, missing when below.
    qint64 remainingCents = 0;
    /// "" when the paid text is accepted, else the message's key: "invalid_amount", "short_amount",
    /// "amount_above_ceiling_format" or "non_cash_above_remaining_format".
    QString errorKey;
    /// What the message's format names: the ceiling; a method and the most it may take.
    QStringList errorArguments;
    bool operator==(const Outcome &) const = default;
};

/// A payment method as the rules see it.
struct Method {
    QString title;
    bool cash = false;
    qint64 cents = 0;
};

struct Input {
    /// What the cashier typed for the selected method.
    QString paidText;
    /// The selected method (its cents are what the paid text reads as).
    Method selected{.cash = true};
    /// The other methods with their amounts.
    QList<Method> others;
    /// The paid text is the cashier's own, not the selected method's stored amount read back.
    bool typed = true;
    /// The amount due; its sign is ignored.
    double amountDue = 0;
    /// Paying less than the amount due is accepted.
    bool allowShortAmount = false;
    /// The largest paid amount accepted.
    std::optional<double> maxAllowedAmount;
    /// Written after the most a method may take.
    QString currencyTitle;
};

[[nodiscard]] Outcome evaluate(const Input &input);
/// The amount the selected method receives for a paid text: the amount read, rounded to the cent; 0 for
/// a text that reads as no amount or as one above the ceiling.
[[nodiscard]] double paidAmount(const QString &paidText);
} // namespace PaymentAmountRules

/**
 * @class PaymentAmountPanel
 * The payment panel of a checkout: the amount received for the selected payment method, written into
 * that method's entry of the transaction's payment list as it is typed, and what remains. The amounts
 * live in the payment list (the transaction's state), not in the panel or its view, so they survive a
 * view rebuilt by a layout switch; `leave()` sets them back to 0 when the checkout is closed.
 */
class PaymentAmountPanel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the checkout that shows the payment panel")

    /// @brief The paid amount's text, as typed or as the selected method's stored amount.
    Q_PROPERTY(QString paidText READ paidText NOTIFY changed)
    /// @brief The remaining amount with two decimals (negative while short).
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY changed)
    /// @brief The paid field's message in the selected language, shown after the cashier edited it.
    Q_PROPERTY(QString message READ message NOTIFY changed)
    /// @brief The paid text is accepted.
    Q_PROPERTY(bool valid READ valid NOTIFY changed)
    /// @brief Something is due: the panel shows.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)

public:
    /// Where the panel reads and writes the amounts.
    struct Source {
        /// The transaction's payment methods; each entry's amount is what is paid with it.
        std::function<PaymentMethodList()> methods;
        /// The method being paid now (may be none).
        std::function<PaymentMethodPtr()> selected;
        /// The amount due.
        std::function<double()> amountDue;
        /// The title of the currency the amounts are in.
        QString currencyTitle;
        /// The amounts changed (the panel wrote them).
        std::function<void()> written;
    };
    struct Options {
        bool allowShortAmount = false;
        std::optional<double> maxAllowedAmount;
    };

    PaymentAmountPanel(Source source, Options options, QObject *parent = nullptr);
    ~PaymentAmountPanel() override;

    /// The panel of the sales checkout: the controller's payment list and selected method, the cart's
    /// outstanding amount, short payments as the profile allows them (always for a return). It follows
    /// the controller: another method chosen or an amount put in from elsewhere shows in the field.
    [[nodiscard]] static std::unique_ptr<PaymentAmountPanel> forSales(SalesTransactionController &controller,
                                                                      QObject *parent = nullptr);

    [[nodiscard]] QString paidText() const { return m_paidText; }
    [[nodiscard]] QString remainingText() const;
    [[nodiscard]] QString message() const;
    [[nodiscard]] bool valid() const { return m_outcome.errorKey.isEmpty(); }
    [[nodiscard]] bool shown() const;

    /// The cashier changed the paid text: it is written into the selected method's entry.
    Q_INVOKABLE void edit(const QString &text);
    /// Reads the selected method's stored amount into the field again (another method was chosen, an
    /// amount was put in from elsewhere, the amount due changed).
    void refresh();
    /// The checkout closes: every method's amount goes back to 0.
    Q_INVOKABLE void leave();

Q_SIGNALS:
    void changed();

private:
    void evaluate();
    [[nodiscard]] QList<PaymentAmountRules::Method> otherMethods(const PaymentMethodPtr &selected) const;

    Source m_source;
    Options m_options;
    QString m_paidText;
    PaymentAmountRules::Outcome m_outcome;
    bool m_edited = false;
    bool m_writing = false;
    /// Connections to the parts of the current transaction state, made again when it is replaced.
    QList<QMetaObject::Connection> m_followed;
};
