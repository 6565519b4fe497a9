#include "invoice_views.h"

#include "pos_shared/amount_text.h"

int InvoiceViews::cellsPerRow(bool landscapeOrTablet)
{
    return InvoiceCardRules::cellsPerRow(landscapeOrTablet);
}

double InvoiceViews::aspectRatio(double width, double height)
{
    return InvoiceCardRules::aspectRatio(width, height);
}

bool InvoiceViews::showsReturn(const InvoiceCardData &card, bool hasReturnAction, bool allowReturn)
{
    return InvoiceCardRules::showsReturn(card, hasReturnAction, allowReturn);
}

QColor InvoiceViews::criterionButtonColor(bool active)
{
    // The light orange darkened to the theme's accent text colour: the idle icon keeps 3:1 on white.
    return active ? QColor(0xF3, 0x17, 0x17) : QColor(0x86, 0x5D, 0x24);
}

QString InvoiceViews::amountText(double value)
{
    return ::amountText(value);
}
