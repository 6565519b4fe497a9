#pragma once

class FakeSite;

/**
 * Serves the server-described listings with deterministic demo data:
 *
 * - "customer": 45 customers, 15 in each group; its metadata names every filter plug-in ("Equality"
 *   pos_profile_id, "DropDown" customer_group with initial selections, "DateTime" created_after, "Flag"
 *   has_balance) and one of an unknown type, a sort, a search and a scanned code. Each row has fields for
 *   every display style (posting_date, status, full_name, mobile_no, customer_group, outstanding_amount,
 *   creation, modified without a display value, docstatus, and notes without a value), the actions
 *   SendReminder, PrintPDF, DownloadPDF and SharePDF, and a statement, a PDF, a location and a last-invoice link
 *   (whose "filters" already hold a key).
 * - "sales-invoice": the 30 unpaid invoices of those customers, filtered by status (a drop-down of several)
 *   and customer_id.
 *
 * "listing_metadata" and "listing" sit at the site's root, "submit_listing_action" below the site's
 * path; the linked documents are small PDFs under "/files/". An unknown business object, action or row
 * is refused (417) as the server refuses it.
 */
void addListingEndpoints(FakeSite &site);
