#pragma once

#include "cart_line.h"

#include <QList>
#include <QObject>
#include <QVariant>

#include <optional>

/**
 * @class POSCart
 * The sale under construction: its lines, the transaction discount and the server's totals of the last
 * draft invoice, which win over the local sums until clearFetchedData.
 */
class POSCart : public QObject
{
    Q_OBJECT
    /// @brief The lines in order of adding (CartLine objects).
    Q_PROPERTY(QList<QObject *> lines READ lineObjects NOTIFY linesChanged)
    /// @brief Transaction discount percent.
    Q_PROPERTY(double discountPercent READ discountPercent WRITE setDiscountPercent NOTIFY totalsChanged)
    Q_PROPERTY(double netTotal READ netTotal NOTIFY totalsChanged)
    Q_PROPERTY(double totalTaxes READ totalTaxes NOTIFY totalsChanged)
    Q_PROPERTY(double total READ total NOTIFY totalsChanged)
    Q_PROPERTY(double discountValue READ discountValue NOTIFY totalsChanged)
    Q_PROPERTY(double grandTotal READ grandTotal NOTIFY totalsChanged)
    Q_PROPERTY(double outstandingAmount READ outstandingAmount NOTIFY totalsChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY linesChanged)
    Q_PROPERTY(double cartLinesTotalQty READ cartLinesTotalQty NOTIFY totalsChanged)
    Q_PROPERTY(int cartLinesCountDistinct READ cartLinesCountDistinct NOTIFY linesChanged)

public:
    explicit POSCart(QList<CartLinePtr> lines = {}, double discountPercent = 0, QObject *parent = nullptr);

    [[nodiscard]] const QList<CartLinePtr> &lines() const { return m_lines; }
    [[nodiscard]] double discountPercent() const { return m_discountPercent; }
    /// The transaction discount the user gave (typed, or brought by a loaded document or held sale).
    void setDiscountPercent(double percent);
    [[nodiscard]] std::optional<double> discountAmount() const { return m_discountAmount; }
    void setDiscountAmount(std::optional<double> amount);
    /// The user's own transaction discount, whatever the server's offers made of it.
    [[nodiscard]] double ownDiscountPercent() const { return m_ownDiscountPercent; }
    /// The transaction discount of the server's draft invoice, which its offers may have changed; the
    /// user's own is kept.
    void takeServerDiscount(double percent, double amount);

    /// The server's totals of the last draft invoice.
    struct FetchedTotals {
        std::optional<double> netTotal;
        std::optional<double> total;
        std::optional<double> grandTotal;
        std::optional<double> advancePaid;
        std::optional<double> outstandingAmount;
        std::optional<double> totalTaxes;

        bool operator==(const FetchedTotals &) const = default;
    };
    [[nodiscard]] const FetchedTotals &fetched() const { return m_fetched; }
    /// Takes the server's totals as they are (the sales controller's take-over of a draft invoice).
    void setFetched(const FetchedTotals &fetched);

    /// Merges a line that is neither batch- nor serial-required into the first equal line (which gains
    /// exactly 1), otherwise appends it and emits lineAdded.
    void addLine(const CartLinePtr &line, bool allowMergeWithExistingLine = true);
    void removeLine(const CartLinePtr &line);
    void removeLineAt(qsizetype index);
    void replaceLines(const QList<CartLinePtr> &lines);
    /// Takes the server's totals; absent values set none.
    void updateFetchedData(double discountPercent, double grandTotal, double outstandingAmount,
                           std::optional<double> netTotal = std::nullopt, std::optional<double> total = std::nullopt,
                           std::optional<double> totalTaxes = std::nullopt,
                           std::optional<double> advancePaid = std::nullopt);
    void clearFetchedData();
    /// A line the user entered, with the quantity this transaction's offers moved out of it.
    struct UserLine {
        CartLinePtr line;
        double quantity = 0;
    };
    /// The lines the user entered and those another document gave (a given line naming that document's
    /// line, `returnedLineId`), in order, each with every quantity an offer moved out of it (a line
    /// `discountedQuantityFrom` it) folded back; the lines this transaction's offers gave are left out.
    [[nodiscard]] QList<UserLine> userLines() const;
    /// Makes the cart its `userLines`: the folded quantities set, the offers' lines removed.
    void removeFreeOfferLines();
    void resetItemDiscount();
    void resetTransactionDiscount();
    /// Takes back what the server's offers gave: every line and the transaction keep the user's own discount.
    void resetOfferDiscounts();

    [[nodiscard]] double total() const;
    /// The server's, else the net of the grand total: the lines' nets after the whole-sale discount.
    [[nodiscard]] double netTotal() const;
    /// The server's, else round2(grandTotal − netTotal).
    [[nodiscard]] double totalTaxes() const;
    /// The transaction discount: the amount when above 0, else `discountOf` the percent and the total.
    [[nodiscard]] double discountValue() const;
    /// The discount a percent takes off a total, to the cent: the one rule for what a transaction discount
    /// dialog shows and what the cart applies.
    [[nodiscard]] static double discountOf(double percent, double total);
    /// The server's, else round2(total − discountValue).
    [[nodiscard]] double grandTotal() const;
    [[nodiscard]] double outstandingAmount() const;
    [[nodiscard]] bool isEmpty() const { return m_lines.isEmpty(); }
    [[nodiscard]] bool isNotEmpty() const { return !m_lines.isEmpty(); }
    [[nodiscard]] bool allItemsFree() const;
    [[nodiscard]] double cartLinesTotalQty() const;
    [[nodiscard]] int cartLinesCountDistinct() const;

Q_SIGNALS:
    void linesChanged();
    /// Any total may have changed.
    void totalsChanged();
    /// A line was appended (the bus event LineAddedToCartEvent carries it).
    void lineAdded(const CartLinePtr &line);
    /// A line was removed (the bus event LineRemovedFromCartEvent carries it).
    void lineRemoved(const CartLinePtr &line);

private:
    [[nodiscard]] QList<QObject *> lineObjects() const;
    void attach(const CartLinePtr &line);
    void detach(const CartLinePtr &line);
    void takeLineAt(qsizetype index);

    QList<CartLinePtr> m_lines;
    double m_discountPercent;
    double m_ownDiscountPercent;
    std::optional<double> m_discountAmount;
    FetchedTotals m_fetched;
};
