/*
 * Builds the label and value lines of an offer's card, leaving out those that do not apply.
 * fields() decides which lines appear and keeps labels as translation keys; fieldRows() translates
 * them and packs each line into a map for the view.
 */
#include "offer_card.h"

#include "api/models/money.h"
#include "app/core/app_localizations.h"
#include "pos_shared/template_value.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace OfferCard
{
QList<Field> fields(const Offer &offer, std::optional<double> unitPrice)
{
    QList<Field> fields;
    const auto text = [&fields](const char *label, const QString &value, int maxLines = 1) {
        if (!value.isEmpty()) {
            fields.append({QString::fromLatin1(label), value, maxLines});
        }
    };
    // A limit that is missing, 0 or negative counts as not set and gets no line.
    const auto positive = [&fields](const char *label, std::optional<double> value) {
        if (value && *value > 0) {
            fields.append({QString::fromLatin1(label), numberText(*value)});
        }
    };
    // QT_TR_NOOP returns the key unchanged and only marks it for the translation tools; the
    // translation itself happens in fieldRows().
    text(QT_TR_NOOP("offer_title"), offer.title);
    text(QT_TR_NOOP("offer_description"), offer.description, 2);
    text(QT_TR_NOOP("offer_type"), offer.type);
    text(QT_TR_NOOP("valid_to"), offer.validTo.value_or(QString()));
    positive(QT_TR_NOOP("minimum_quantity"), offer.minimumQuantity);
    positive(QT_TR_NOOP("maximum_quantity"), offer.maximumQuantity);
    positive(QT_TR_NOOP("minimum_amount"), offer.minimumAmount);
    positive(QT_TR_NOOP("maximum_amount"), offer.maximumAmount);
    if (offer.discountPercentage != 0) {
        fields.append({u"discount_percentage"_s, numberText(offer.discountPercentage) + u'%'});
        // A price of 80 with 25 percent off gives 80 - 20 = 60. Without a unit price the result is
        // 0, which drops the line; a discount of 100 percent drops it in the same way.
        const double price = unitPrice.value_or(0);
        const double discounted = price - offer.discountPercentage / 100 * price;
        if (discounted != 0) {
            fields.append({u"unit_price_after_discount"_s, DoubleExtensionHelper::asFixed(discounted)});
        }
    }
    if (offer.discountAmount != 0) {
        fields.append({u"discount_value"_s, numberText(offer.discountAmount)});
    }
    if (offer.discountedQuantity != 0) {
        fields.append({u"discount_quantity"_s, numberText(offer.discountedQuantity)});
    }
    return fields;
}

QVariantList fieldRows(const Offer &offer, std::optional<double> unitPrice)
{
    QVariantList rows;
    for (const Field &field : fields(offer, unitPrice)) {
        rows.append(QVariantMap{{u"label"_s, AppLocalizations::instance()->translate(field.label)},
                                {u"value"_s, field.value},
                                {u"maxLines"_s, field.maxLines}});
    }
    return rows;
}
} // namespace OfferCard
