#pragma once

#include "fake_draft_invoices.h"
#include "fake_site.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

struct CustomerOut;
class FakeSiteState;

/// The size and shape of the demo POS data; the same settings always give the same data.
struct PosDemoData {
    QString profileId = QStringLiteral("Main POS");
    int itemCount = 120;
    /// The first items arrive in a ZIP package named by the first item page, the rest in pages.
    int packagedItemCount = 40;
    int itemsPerPackageFile = 15;
    int customerCount = 45;
    int templateCount = 3;
    int pageSize = 50;
    /// Without it the profile has no receipt print format.
    bool withPrintFormat = true;
    /// The receipt print format exactly as sent, in place of the demo receipt's Base64.
    std::optional<QString> sentPrintFormat;
    /// Lines carry picking locations (the demo program's profile does; the tests' by default not).
    bool locationBasedPicking = false;
};

/// Where the item package is served.
[[nodiscard]] QString posPackagePath();
/// The item code of the demo item with this index.
[[nodiscard]] QString demoItemCode(int index);
/// Whether the demo item with this index is serial tracked (the profile then lists two serials of it).
[[nodiscard]] bool demoItemHasSerials(int index);
/// The demo customers as the master data sends them: the cash customer, then the pages'.
[[nodiscard]] QList<CustomerOut> demoCustomers(const PosDemoData &data);
/// The receipt template the demo profile sends (Base64 of it on the wire): the shop, the lines, VAT,
/// totals, payments and change, and the e-invoice QR code drawn in the page.
[[nodiscard]] QString demoReceiptTemplate();
/// The ZIP package of the packaged items, as served.
[[nodiscard]] QByteArray demoItemPackage(const PosDemoData &data);

/**
 * Adds every POS endpoint to the site, answering from deterministic demo data: a profile with payment
 * methods, taxes, sales persons and lookups; items with prices, batches, serials, barcodes, units,
 * taxes, drug data, alternatives and templates; customers with phones, e-mails, addresses and buyer
 * ids. Master data is paged with "page" tokens and the first item page names a ZIP package. Draft
 * invoices are priced and submitted by a FakeDraftInvoices with the profile's discount limits and VAT,
 * offering a free gift to sales of demo item 1 (given once applied);
 * shifts are opened and closed by a FakeShiftDesk with the demo profiles; quotations (a free gift on every
 * draft) by a FakeQuotations and material requests by a FakeMaterialRequests. The draft invoices are
 * returned, so that an invoice desk can be joined to them.
 */
FakeDraftInvoices addPosEndpoints(FakeSite &site, const PosDemoData &data = {});

/**
 * The demo site program's endpoints: the POS endpoints (with location-based picking), stock and picking
 * locations, orders and invoices, listings and payment entries, joined so that the closing report counts the
 * sales (the offline ones uploaded too) and payment entries of its shift, and serving every document as itself. With a state file every
 * desk's bookings are kept in it and restored from it.
 */
void addDemoSite(FakeSite &site, FakeSiteState *state);
