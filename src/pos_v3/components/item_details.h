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
