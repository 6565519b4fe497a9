#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class POSCart;
class SalesTransactionController;

/**
 * @class PricingSummary
 * The totals block under a cart: net total, taxes, the total and the transaction discount when there
 * is a discount, the grand total and the outstanding amount. Every figure is the cart's (which prefers
 * the server's totals) written as the receipt writes it, so the summary and the printed receipt agree
 * to the cent. Its lines follow the cart; the expanded flag is the landscape table's own.
 */
class PricingSummary : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screen that shows a cart's totals")

    /// @brief The cart has lines: the table shows.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString netTotal READ netTotal NOTIFY changed)
    Q_PROPERTY(QString taxes READ taxes NOTIFY changed)
    Q_PROPERTY(QString total READ total NOTIFY changed)
    Q_PROPERTY(QString grandTotal READ grandTotal NOTIFY changed)
    /// @brief A discount is given: the "total" and discount lines show.
    Q_PROPERTY(bool hasDiscount READ hasDiscount NOTIFY changed)
    Q_PROPERTY(QString discountAmount READ discountAmount NOTIFY changed)
    /// @brief The discount line's percent: two decimals and "%".
    Q_PROPERTY(QString discountPercent READ discountPercent NOTIFY changed)
    /// @brief The outstanding line's amount: the one the caller passed, else the cart's.
    Q_PROPERTY(QString outstanding READ outstanding NOTIFY changed)
    /// @brief The outstanding line shows in portrait: only when the caller passed an amount.
    Q_PROPERTY(bool showOutstandingPortrait READ showOutstandingPortrait NOTIFY changed)
    /// @brief The outstanding line shows in the expanded landscape table: passed, or differing from the
    /// grand total.
    Q_PROPERTY(bool showOutstandingLandscape READ showOutstandingLandscape NOTIFY changed)
    /// @brief The collapsed landscape row shows the outstanding amount: the cart's differs from its
    /// grand total.
    Q_PROPERTY(bool showOutstandingCollapsed READ showOutstandingCollapsed NOTIFY changed)
    /// @brief The cart's own outstanding amount (the collapsed row's).
    Q_PROPERTY(QString cartOutstanding READ cartOutstanding NOTIFY changed)
    Q_PROPERTY(bool expandable READ expandable CONSTANT)
    /// @brief The landscape table shows every line (true at first).
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)

public:
    /// `outstanding`: an outstanding amount the caller supplies (the returns pass what is still due).
    PricingSummary(POSCart &cart, bool expandable, std::optional<double> outstanding = std::nullopt,
                   QObject *parent = nullptr);

    /// The summary of the sales screen's cart, following the cart of each new transaction.
    [[nodiscard]] static std::unique_ptr<PricingSummary> forSales(SalesTransactionController &controller,
                                                                  bool expandable, QObject *parent = nullptr);

    /// Shows another cart's figures.
    void setCart(POSCart &cart);

    [[nodiscard]] bool shown() const;
    [[nodiscard]] QString netTotal() const;
    [[nodiscard]] QString taxes() const;
    [[nodiscard]] QString total() const;
    [[nodiscard]] QString grandTotal() const;
    [[nodiscard]] bool hasDiscount() const;
    [[nodiscard]] QString discountAmount() const;
    [[nodiscard]] QString discountPercent() const;
    [[nodiscard]] QString outstanding() const;
    [[nodiscard]] QString cartOutstanding() const;
    [[nodiscard]] bool showOutstandingPortrait() const { return m_outstanding.has_value(); }
    [[nodiscard]] bool showOutstandingLandscape() const;
    [[nodiscard]] bool showOutstandingCollapsed() const;
    [[nodiscard]] bool expandable() const { return m_expandable; }
    [[nodiscard]] bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    /// The caller's outstanding amount changed (or went).
    void setOutstanding(std::optional<double> outstanding);

Q_SIGNALS:
    void changed();
    void expandedChanged();

private:
    [[nodiscard]] bool outstandingDiffers() const;

    QPointer<POSCart> m_cart;
    QList<QMetaObject::Connection> m_cartConnections;
    bool m_expandable;
    std::optional<double> m_outstanding;
    bool m_expanded = true;
};
