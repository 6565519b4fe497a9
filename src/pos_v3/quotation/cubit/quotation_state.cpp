/*
 * Works out what a screen and the log read from the quotation state: the offer rows, the equality
 * of offer lists, whether the draft may be submitted, and a line of statuses. Nothing here changes
 * the state.
 */
#include "quotation_state.h"

#include <QVariantMap>

#include <algorithm>

using namespace Qt::StringLiterals;

QVariantList QuotationOffers::rows() const
{
    QVariantList rows;
    for (const Offer &offer : offers) {
        // The selection is read at this moment, so rows handed out earlier don't follow a later
        // change of the flag.
        rows.append(QVariantMap{{u"name"_s, offer.name},
                                {u"title"_s, offer.title},
                                {u"description"_s, offer.description},
                                {u"status"_s, offer.status},
                                {u"selected"_s, offer.isApplied->value()}});
    }
    return rows;
}

bool QuotationOffers::operator==(const QuotationOffers &other) const
{
    // Copies of an offer share its selection flag: the same offer is the same flag.
    return std::ranges::equal(offers, other.offers,
                              [](const Offer &a, const Offer &b) { return a.name == b.name && a.isApplied == b.isApplied; });
}

bool QuotationState::canSubmit() const
{
    // A draft may still be held while a new validation runs, so its presence alone is not enough.
    // A failed submission may be repeated; a running or successful one may not.
    return validatedQuotation.has_value() && validateQuotationStatus == RequestStatus::success
        && submitQuotationStatus != RequestStatus::loading && submitQuotationStatus != RequestStatus::success;
}

QString QuotationState::validatedQuotationId() const
{
    return validatedQuotation ? validatedQuotation->quotationId : QString();
}

QString QuotationState::toString() const
{
    return u"QuotationState(list: "_s + PosEnums::enumName(getQuotationsStatus) + u", details: "_s
        + PosEnums::enumName(getQuotationsDetailsStatus) + u", validate: "_s
        + PosEnums::enumName(validateQuotationStatus) + u", submit: "_s + PosEnums::enumName(submitQuotationStatus)
        + u", download: "_s + PosEnums::enumName(downloadSubmittedQuotationStatus) + u", draft: "_s
        + (validatedQuotation ? validatedQuotation->quotationId : u"none"_s) + u')';
}
