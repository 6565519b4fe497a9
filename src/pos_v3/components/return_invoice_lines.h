#pragma once

#include "pos_v3/components/cart/cart_line_details_controller.h"
#include "pos_v3/components/checkout/order_hand_over.h"
#include "pos_v3/components/checkout/pricing_summary.h"

#include "identity/user_session_data.h"
#include "pos_v3/domain_models/observable.h"
#include "pos_v3/material_request/widgets/picking_location_selection.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class POSReturnInvoiceController;
class POSSession;

/**
 * @class ReturnInvoiceLines
 * The return screen's lines beyond what the return controller holds: a quantity typed into a row, read
 * by the POS number rule; the editor of the selected line (its rate where the profile allows it, its
 * quantity within what is left of it to return); the picking locations of a line; the pick-slip preview;
 * the totals, as the sales screen shows them, with what is still to be returned as the outstanding amount.
 *
 * The selection stays the controller's: the editor follows it, and an editor that closes clears it.
 */
class ReturnInvoiceLines : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the opener of the return screen with its controller")
    /// @brief The selected line's editor; null while no line is selected.
    Q_PROPERTY(CartLineDetailsController *editor READ editor NOTIFY editorChanged)
    /// @brief The loaded return's totals; null until the invoice is loaded.
    Q_PROPERTY(PricingSummary *summary READ summary NOTIFY summaryChanged)

public:
    /// The controller, made for the same session and user, must outlive this object.
    ReturnInvoiceLines(POSReturnInvoiceController &controller, std::shared_ptr<POSSession> session,
                       UserSessionData user, QObject *parent = nullptr);
    ~ReturnInvoiceLines() override;

    [[nodiscard]] CartLineDetailsController *editor() const { return m_editor; }
    [[nodiscard]] PricingSummary *summary() const { return m_summary.get(); }

    /// A row's typed quantity: a number above 0 and at most what is left of the line to return becomes
    /// its quantity; any other text (empty, a number beyond those limits, anything that is no number
    /// such as "1,000") changes nothing and yields the message shown under the row; "" once taken.
    Q_INVOKABLE QString enterQuantity(int row, const QString &text);
    /// A row's tap: its line becomes the selected line, which the editor opens.
    Q_INVOKABLE void edit(int row);
    /// The picking locations of the row's item, asked for with `pickingLocationsRequested`; a location
    /// chosen there becomes the line's (unless the profile turns manual picking off).
    Q_INVOKABLE void openPickingLocations(int row);
    /// The title of the row's picking location; "" without one.
    Q_INVOKABLE QString pickingLocationTitle(int row) const;
    /// The pick slip of the cart's lines; its print button (there once the return is validated) closes
    /// the preview and prints the slip.
    Q_INVOKABLE PickSlipPreview *openPickSlip();
    Q_INVOKABLE void closePickSlip();

Q_SIGNALS:
    void editorChanged();
    void summaryChanged();
    void pickingLocationsRequested(PickingLocationSelection *list);
    /// The preview was closed from here (its print action): the view closes its dialog.
    void pickSlipClosed();

private:
    [[nodiscard]] CartLineEditorSettings editorSettings(const CartLinePtr &line);
    [[nodiscard]] int rowOf(const CartLinePtr &line) const;
    /// The editor follows the controller's selection.
    void followSelection();
    /// The totals follow the cart of each invoice loaded.
    void followCart();

    POSReturnInvoiceController &m_controller;
    std::shared_ptr<POSSession> m_session;
    UserSessionData m_user;
    /// The selected line as the editor sees it: the editor clears it when it closes.
    Observable<CartLinePtr> m_selected;
    QPointer<CartLineDetailsController> m_editor;
    QPointer<PickSlipPreview> m_pickSlip;
    std::unique_ptr<PricingSummary> m_summary;
};
