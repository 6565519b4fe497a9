#pragma once

#include "fake_invoice_desk.h"

class FakeSite;
class FakeSiteState;

/**
 * The sales orders, invoices and approvals of the fake site, for tests and the demo site: orders ready to
 * pay, waiting for or holding a paid prepayment, on credit facility, held for approval for each block
 * reason (waiting, rejected, approved) and stopped; paid invoices and invoices held for approval; the PDF
 * of every order and invoice; and the order actions (send to the cashier, pay a prepayment, submit, stop),
 * which change the orders they act on; a sale handed to the cashier (through a FakeDraftInvoices joined to
 * the desk) becomes a new order to pay. Every action checks its body and refuses an unknown order; a
 * successful one answers with data (the client takes an answer without data for a failure).
 *
 * The orders' lines use the item codes "ITEM-1", "ITEM-2" and "ITEM-3", but for two orders of the demo
 * catalogue (SO-0011 to pay, SO-0012 with its prepayment paid); the profile is "Main POS". The invoices are
 * a FakeInvoiceDesk of the demo invoices, which is returned; a sale submitted against an order (through a
 * FakeDraftInvoices joined to the desk) bills it, so that it leaves the lists. With a state file the orders
 * and the invoices are kept in it.
 */
FakeInvoiceDesk addOrderEndpoints(FakeSite &site, FakeSiteState *state = nullptr);
