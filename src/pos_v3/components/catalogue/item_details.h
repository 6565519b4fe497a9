#pragma once

#include "item_replacement_dialog.h"
#include "item_stock_table.h"
#include "loss_of_sales_form.h"
#include "pos_v3/material_request/widgets/picking_location_selection.h"
#include "pos_v3/domain_models/pos_item.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class SalesTransactionController;

/**
 * @class ItemDetails
 * What the item details show beyond the item's own values, and their actions: adding to the cart
 * (refused while the profile hides unavailable items and a sale has none of it), the related items, a
 * loss of sale, the picking locations and the pharmaceutical page. Dialogs are made here and handed to
 * the view by request signals.
 */
class ItemDetails : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sales screen's side pane or item sheet")

    Q_PROPERTY(QString itemId READ itemId CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString imageUrl READ imageUrl CONSTANT)
    /// @brief The picture may be downloaded: the sale is online.
    Q_PROPERTY(bool online READ online CONSTANT)
    Q_PROPERTY(QString groupTitle READ groupTitle CONSTANT)
    /// @brief The price as shown: two decimals, "NA" without one.
    Q_PROPERTY(QString displayPrice READ displayPrice CONSTANT)
    Q_PROPERTY(double price READ price CONSTANT)
    Q_PROPERTY(QString currencyId READ currencyId CONSTANT)
    Q_PROPERTY(QString currencyTitle READ currencyTitle CONSTANT)
    /// @brief The item's own maximum discount, "5 %".
    Q_PROPERTY(QString itemDiscountText READ itemDiscountText CONSTANT)
    /// @brief The item's minimum selling rate as a plain number.
    Q_PROPERTY(QString itemMinimumSellingRateText READ itemMinimumSellingRateText CONSTANT)
    /// @brief The user's maximum item discount (the profile's), "10 %".
    Q_PROPERTY(QString userMaximumDiscountText READ userMaximumDiscountText CONSTANT)
    /// @brief Company and branch cost mark-up percentages as plain numbers.
    Q_PROPERTY(QStringList costMarkupTexts READ costMarkupTexts CONSTANT)
    /// @brief The same with two decimals.
    Q_PROPERTY(QStringList fixedCostMarkupTexts READ fixedCostMarkupTexts CONSTANT)
    /// @brief The medicine's Arabic name; empty without one.
    Q_PROPERTY(QString arabicName READ arabicName CONSTANT)
    /// @brief The medicine's classification rows, each a list of "label" (translated), "value"; values
    /// the item lacks and rows left empty are not listed.
    Q_PROPERTY(QVariantList drugRows READ drugRows CONSTANT)
    /// @brief The item's description, HTML.
    Q_PROPERTY(QString description READ description CONSTANT)
    /// @brief The add-to-cart control is dimmed and inert.
    Q_PROPERTY(bool isOutOfStock READ isOutOfStock CONSTANT)
    /// @brief A sale: the stock, the codings, the alternatives and the loss of sale show.
    Q_PROPERTY(bool isSales READ isSales CONSTANT)
    Q_PROPERTY(QString availableQtyText READ availableQtyText CONSTANT)
    Q_PROPERTY(QString brandText READ brandText CONSTANT)
    /// @brief The four codes, "na" when empty: company and branch gross profit, company and branch parts movement.
    Q_PROPERTY(QStringList codeTexts READ codeTexts CONSTANT)
    /// @brief The lowest rate the user's maximum item discount allows.
    Q_PROPERTY(double minimumSellingRate READ minimumSellingRate CONSTANT)
    /// @brief The pharmaceutical page's entries that have a value: "label" (translated), "value".
    Q_PROPERTY(QVariantList pharmacyFields READ pharmacyFields CONSTANT)

public:
    /// `onAddToCart` is the embedding pane's add action.
    ItemDetails(SalesTransactionController &controller, POSItem item, std::function<void()> onAddToCart,
                QObject *parent = nullptr);

    [[nodiscard]] QString itemId() const { return m_item.id; }
    [[nodiscard]] QString title() const { return m_item.title; }
    [[nodiscard]] QString imageUrl() const { return m_item.imageUrl.value_or(QString()); }
    [[nodiscard]] bool online() const;
    [[nodiscard]] QString groupTitle() const { return m_item.itemGroup.title; }
    [[nodiscard]] QString displayPrice() const { return m_item.displayPrice(); }
    [[nodiscard]] double price() const { return m_item.price(); }
    [[nodiscard]] QString currencyId() const;
    [[nodiscard]] QString currencyTitle() const;
    [[nodiscard]] QString itemDiscountText() const;
    [[nodiscard]] QString itemMinimumSellingRateText() const;
    [[nodiscard]] QString userMaximumDiscountText() const;
    [[nodiscard]] QStringList costMarkupTexts() const;
    [[nodiscard]] QStringList fixedCostMarkupTexts() const;
    [[nodiscard]] QString arabicName() const;
    [[nodiscard]] QVariantList drugRows() const;
    [[nodiscard]] QString description() const { return m_item.description; }
    [[nodiscard]] bool isOutOfStock() const;
    [[nodiscard]] bool isSales() const;
    [[nodiscard]] QString availableQtyText() const;
    [[nodiscard]] QString brandText() const;
    [[nodiscard]] QStringList codeTexts() const;
    [[nodiscard]] double minimumSellingRate() const;
    [[nodiscard]] QVariantList pharmacyFields() const;
    /// The text, or the translated "na" when it is empty.
    [[nodiscard]] static QString displayValue(const QString &text);

    Q_INVOKABLE void addToCart();
    /// The landscape pane's close icon: no item is selected any more.
    Q_INVOKABLE void close();
    Q_INVOKABLE void openAlternatives();
    Q_INVOKABLE void openLossOfSales();
    Q_INVOKABLE void openPickingLocations();

Q_SIGNALS:
    void replacementRequested(ItemReplacementDialog *dialog);
    void stockRequested(ItemStockTable *table);
    void lossOfSalesRequested(LossOfSalesForm *form);
    void pickingLocationsRequested(PickingLocationSelection *list);

private:
    SalesTransactionController &m_controller;
    POSItem m_item;
    std::function<void()> m_onAddToCart;
};
