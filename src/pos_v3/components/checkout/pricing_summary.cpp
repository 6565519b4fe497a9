/*
 * Turns a cart's totals into texts for display and signals when they may have changed. Nothing is
 * cached: each getter reads the current cart, so one shared signal is enough for all the figures.
 * setCart() moves the summary to another cart, and an outstanding amount given by the owner can
 * take the place of the cart's own.
 */
#include "pricing_summary.h"

#include "checkout_amounts.h"
#include "pos_shared/amount_text.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/transactions/sales_transaction_controller.h"

using namespace Qt::StringLiterals;

PricingSummary::PricingSummary(POSCart &cart, bool expandable, std::optional<double> outstanding, QObject *parent)
    : QObject(parent)
    , m_expandable(expandable)
    , m_outstanding(outstanding)
{
    setCart(cart);
}

// Passes no fixed outstanding amount, so the cart's is shown. The controller is held by reference
// and each new state hands over its cart.
std::unique_ptr<PricingSummary> PricingSummary::forSales(SalesTransactionController &controller, bool expandable,
                                                         QObject *parent)
{
    auto summary = std::make_unique<PricingSummary>(controller.currentTransaction().cart, expandable, std::nullopt, parent);
    PricingSummary *self = summary.get();
    connect(&controller, &SalesTransactionController::stateChanged, self,
            [self, &controller] { self->setCart(controller.currentTransaction().cart); });
    return summary;
}

// The cart is kept by address and not owned. Setting the same one again does nothing, and a new
// one is connected only after the old connections are cut, so a former cart can no longer signal
// changes here.
void PricingSummary::setCart(POSCart &cart)
{
    if (m_cart == &cart) {
        return;
    }
    for (const auto &connection : std::as_const(m_cartConnections)) {
        disconnect(connection);
    }
    m_cart = &cart;
    m_cartConnections = {connect(&cart, &POSCart::totalsChanged, this, &PricingSummary::changed),
                         connect(&cart, &POSCart::linesChanged, this, &PricingSummary::changed)};
    Q_EMIT changed();
}

bool PricingSummary::shown() const
{
    return m_cart && m_cart->isNotEmpty();
}

QString PricingSummary::netTotal() const
{
    return m_cart ? amountText(m_cart->netTotal()) : QString();
}

QString PricingSummary::taxes() const
{
    return m_cart ? amountText(m_cart->totalTaxes()) : QString();
}

QString PricingSummary::total() const
{
    return m_cart ? amountText(m_cart->total()) : QString();
}

QString PricingSummary::grandTotal() const
{
    return m_cart ? amountText(m_cart->grandTotal()) : QString();
}

bool PricingSummary::hasDiscount() const
{
    // Counted in cents, so a discount that rounds to 0.00 does not count as one.
    return m_cart && Cents::of(m_cart->discountValue()) > 0;
}

QString PricingSummary::discountAmount() const
{
    return m_cart ? amountText(m_cart->discountValue()) : QString();
}

QString PricingSummary::discountPercent() const
{
    return m_cart ? amountText(m_cart->discountPercent()) + u'%' : QString();
}

// A fixed amount wins even when it is 0.
QString PricingSummary::outstanding() const
{
    if (m_outstanding) {
        return amountText(*m_outstanding);
    }
    return cartOutstanding();
}

QString PricingSummary::cartOutstanding() const
{
    return m_cart ? amountText(m_cart->outstandingAmount()) : QString();
}

// Comparing cents keeps floating-point noise out: 0.1 + 0.2 and 0.3 are both 30 and do not differ.
bool PricingSummary::outstandingDiffers() const
{
    return m_cart && Cents::of(m_cart->outstandingAmount()) != Cents::of(m_cart->grandTotal());
}

// A fixed amount is shown here even if it equals the grand total; the collapsed form goes by the
// cart alone.
bool PricingSummary::showOutstandingLandscape() const
{
    return m_outstanding.has_value() || outstandingDiffers();
}

bool PricingSummary::showOutstandingCollapsed() const
{
    return outstandingDiffers();
}

void PricingSummary::setExpanded(bool expanded)
{
    // Stopping on an equal value keeps a two-way binding from signalling in circles.
    if (expanded != m_expanded) {
        m_expanded = expanded;
        Q_EMIT expandedChanged();
    }
}

void PricingSummary::setOutstanding(std::optional<double> outstanding)
{
    // An empty value brings back the cart's own outstanding amount.
    m_outstanding = outstanding;
    Q_EMIT changed();
}
