#pragma once

#include "invoice_card.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

/**
 * @class InvoiceViews
 * The invoice screens' rules as QML reads them: the card grid, the card's actions and the colours of
 * the sort and filter buttons (InvoiceCardRules holds the rules themselves).
 */
class InvoiceViews : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// Cells a row of the card's table: 3 in landscape or on a tablet, else 2.
    Q_INVOKABLE static int cellsPerRow(bool landscapeOrTablet);
    /// The width-to-height ratio of a cell of the landscape grid for a screen of width × height.
    Q_INVOKABLE static double aspectRatio(double width, double height);
    /// The card offers "return" (a return action given and allowed, the invoice no return itself).
    Q_INVOKABLE static bool showsReturn(const InvoiceCardData &card, bool hasReturnAction, bool allowReturn);
    /// Red while the button's criterion is applied, amber otherwise.
    Q_INVOKABLE static QColor criterionButtonColor(bool active);
    /// An amount as the cart writes it: two decimals, never "-0.00".
    Q_INVOKABLE static QString amountText(double value);
};
