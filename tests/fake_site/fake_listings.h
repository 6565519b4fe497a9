#pragma once

#include "fake_site.h"

#include <QStringList>

/**
 * Serves the server-described listings with deterministic demo data:
 *
 * - "customer": 45 customers, 15 in each group; its metadata names every filter plug-in ("Equality"
 *   pos_profile_id (not editable), "DropDown" customer_group with initial selections, "DateTime" created_after,
 *   "Flag" has_balance, "Equality" mobile_no) and one of an unknown type, a sort, a search and a scanned code. Each row has fields for
 *   every display style (posting_date, status, full_name, mobile_no, customer_group, outstanding_amount,
 *   creation, modified without a display value, docstatus, and notes without a value), the actions
 *   SendReminder, PrintPDF, DownloadPDF and SharePDF, and a statement, a PDF, a location (a map's, but
 *   CUST-0004's is a program's address), a last-invoice link (whose "filters" already hold a key) and a
 *   receipt on another origin of the same machine ("localhost" in place of the address asked).
 * - "sales-invoice": the 30 unpaid invoices of those customers, filtered by status (a drop-down of several)
 *   and customer_id.
 *
 * "listing_metadata" and "listing" sit at the site's root, "submit_listing_action" below the site's
 * path; the linked documents are small PDFs under "/files/". An unknown business object, action or row
 * is refused (417) as the server refuses it.
 */
void addListingEndpoints(FakeSite &site);

/// A "listing" answer of rows with these ids, each with its id as "full_name".
[[nodiscard]] FakeResponse listingRowsAnswer(const QStringList &ids);
