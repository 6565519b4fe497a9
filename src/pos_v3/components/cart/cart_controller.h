#pragma once

#include "cart_line_details_controller.h"
#include "cart_lines_model.h"
#include "pos_v3/components/catalogue/item_replacement_dialog.h"
#include "pos_v3/components/catalogue/item_stock_table.h"

#include "controls/keyboard_shortcut.h"
#include "pos_v3/material_request/widgets/picking_location_selection.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <utility>
#include <vector>

class SalesTransactionController;

/// What a key does to the cart row that has the focus.
enum class CartRowAction { Select, Increase, Decrease, Remove };

/// The keys of a focused cart row, in order (the first match wins): Alt+T selects the line; "+" of the
/// main keyboard (whatever Shift it takes on the layout) and of the keypad add one; the keypad's "−"
/// takes one off; Delete (also the keypad's, with Num Lock off) removes the line.
[[nodiscard]] const std::vector<std::pair<KeyboardShortcut, CartRowAction>> &cartRowShortcuts();

/**
 * @class CartController
 * The cart of a sales, returns or quotation screen: its rows, the row actions and keys, the portrait
 * list's collapsing, and the editor of the selected line.
 *
 * Row actions go through the cart service and act on the row's own line, never on a position: a line
 * removed while another is removed is never its neighbour. They do nothing in the Cashier operation
 * mode (the cashier takes payment and does not change what was sold), while the cart is read-only and
 * on a line an offer gave. The quantity of a serial-tracked line is locked. Buttons show the cart
 * service's message; keys show none.
 *
 * The editor (`editor`) is made for the selected line as it is selected, with the rights the profile
 * grants for the transaction type, and both layouts bind it; it goes when the selection does.
 */
class CartController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screen with its sales controller")
    Q_PROPERTY(CartLinesModel *lines READ lines CONSTANT)
    /// @brief The portrait list's rows: five while collapsed.
    Q_PROPERTY(CollapsedCartLinesModel *shownLines READ shownLines CONSTANT)
    Q_PROPERTY(bool expanded READ expanded NOTIFY expandedChanged)
    /// @brief More lines than the collapsed list shows: the toggle is offered.
    Q_PROPERTY(bool showToggle READ showToggle NOTIFY showToggleChanged)
    /// @brief The toggle's text key: "collapse" while expanded, else "expand".
    Q_PROPERTY(QString toggleTextKey READ toggleTextKey NOTIFY expandedChanged)
    /// @brief Set by the screen while a loaded order or invoice may not change.
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly NOTIFY readOnlyChanged)
    /// @brief Rows take taps, quantity changes, removal and keys.
    Q_PROPERTY(bool lineActionsEnabled READ lineActionsEnabled NOTIFY readOnlyChanged)
    Q_PROPERTY(bool showDiscount READ isSale CONSTANT)
    /// @brief The swap cell (replacing a line's item) is offered.
    Q_PROPERTY(bool canReplace READ isSale CONSTANT)
    /// @brief The selected line's editor; null while no line is selected.
    Q_PROPERTY(CartLineDetailsController *editor READ editor NOTIFY editorChanged)

public:
    /// The sales controller must outlive the cart controller.
    explicit CartController(SalesTransactionController &sales, QObject *parent = nullptr);

    [[nodiscard]] CartLinesModel *lines() const { return m_lines; }
    [[nodiscard]] CollapsedCartLinesModel *shownLines() const { return m_shownLines; }
    [[nodiscard]] bool expanded() const { return m_expanded; }
    [[nodiscard]] bool showToggle() const { return m_lines->count() > CollapsedCartLinesModel::CollapsedRows; }
    [[nodiscard]] QString toggleTextKey() const;
    [[nodiscard]] bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    [[nodiscard]] bool lineActionsEnabled() const;
    [[nodiscard]] bool isSale() const;
    [[nodiscard]] CartLineDetailsController *editor() const { return m_editor; }

    /// The rights and services the editor of a line gets on this screen.
    [[nodiscard]] CartLineEditorSettings editorSettings(const CartLinePtr &line) const;

    Q_INVOKABLE void toggleExpanded();
    /// A tap on the row: its line becomes the selected line.
    Q_INVOKABLE void select(int row);
    /// A tap on a row of the portrait list, whose line opens in a sheet: while the profile forces online
    /// work and the device has no connection, the no-internet pop-up instead.
    Q_INVOKABLE void selectInPortrait(int row);
    Q_INVOKABLE void increase(int row);
    Q_INVOKABLE void decrease(int row);
    Q_INVOKABLE void remove(int row);
    /// A key event of the focused row; true when it was taken.
    Q_INVOKABLE bool handleRowKey(int row, int key, int modifiers, bool release, bool autoRepeat);
    /// The picking locations of the row's item (the picking-location cell), asked for with
    /// `pickingLocationsRequested`; a location chosen there becomes the line's, or leaves it when it was
    /// the line's already. With the profile's manual picking turned off the list is only shown.
    Q_INVOKABLE void openPickingLocations(int row);
    /// The same for the line open in the editor.
    Q_INVOKABLE void openEditorPickingLocations();
    /// The offers of the row's line (its offer cell), asked for with `lineOffersRequested`; read-only rows too.
    Q_INVOKABLE void showOffersPerLine(int row);
    /// The alternatives of the row's item (the swap cell), asked for with `replacementRequested`: one
    /// may replace the line, which is removed and the chosen item added in its place.
    Q_INVOKABLE void openReplacement(int row);
    /// The same for the line open in the editor (its swap icon).
    Q_INVOKABLE void openEditorReplacement();
    /// The same for a line of the cart (a row of the pick-slip preview).
    void showPickingLocations(const CartLinePtr &line);

    /// The quantity buttons' steps, awaited by tests; `showMessage` for buttons, not for keys.
    QCoro::Task<> increaseLine(CartLinePtr line, bool showMessage);
    QCoro::Task<> decreaseLine(CartLinePtr line, bool showMessage);

Q_SIGNALS:
    void expandedChanged();
    void showToggleChanged();
    void readOnlyChanged();
    void editorChanged();
    void toastRequested(const QString &message);
    void pickingLocationsRequested(PickingLocationSelection *list);
    /// The offer cards of a line: each "name" and "fields" (the card's rows).
    void lineOffersRequested(const QVariantList &offers);
    void replacementRequested(ItemReplacementDialog *dialog);
    /// A related item's stock in the other warehouses (the replacement dialog's stock button).
    void stockRequested(ItemStockTable *table);

private:
    /// The row's line when the row may be acted on.
    [[nodiscard]] CartLinePtr actionableLine(int row) const;
    void showReplacement(const CartLinePtr &line);
    void followCart();
    void followSelection();

    SalesTransactionController &m_sales;
    CartLinesModel *m_lines;
    CollapsedCartLinesModel *m_shownLines;
    QPointer<CartLineDetailsController> m_editor;
    bool m_expanded = false;
    bool m_readOnly = false;
};
