/*
 * Answers, from one fixed table of codes and translation keys, whether this client knows a feature
 * and which key names it. The gate and the title lookup share one search, so a row added to the
 * table passes the gate and gets its title key at the same time. The table is built on first use
 * and stays unchanged, so pointers into it remain good.
 */
#include "app_features.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{
struct PlatformFeature {
    QString code;
    /// The client's translation key of the feature's name.
    QString titleKey;
};

const QList<PlatformFeature> &platformFeatures()
{
    // QT_TR_NOOP only marks the text for the translation tools and yields it unchanged, so the
    // table holds keys, not translated names.
    static const QList<PlatformFeature> features{
        {u"VexaPOS_Sales"_s, QStringLiteral(QT_TR_NOOP("sales"))},
        {u"VexaPOS_Returns"_s, QStringLiteral(QT_TR_NOOP("return_item"))},
        {u"VexaPOS_Return_Invoice"_s, QStringLiteral(QT_TR_NOOP("search_invoices"))},
        {u"VexaPOS_Payment_Entry"_s, QStringLiteral(QT_TR_NOOP("payment_entry"))},
        {u"VexaPOS_Customer_SOA"_s, QStringLiteral(QT_TR_NOOP("customer_statement_of_accounts"))},
        {u"VexaPOS_Material_Requests_Inward"_s, QStringLiteral(QT_TR_NOOP("item_request_inward"))},
        {u"VexaPOS_Material_Requests_Outward"_s, QStringLiteral(QT_TR_NOOP("item_request_outward"))},
        {u"VexaPOS_Create_Material_Requests"_s, QStringLiteral(QT_TR_NOOP("create_new_material_in_request"))},
        {u"VexaPOS_Quotation"_s, QStringLiteral(QT_TR_NOOP("create_quotation"))},
    };
    return features;
}

// Compares the whole code, case included: "VexaPOS_Sales" is found, "vexapos_sales" gives null.
// The pointer refers to the static table, so the caller must not delete it.
const PlatformFeature *platformFeature(const QString &code)
{
    const auto &features = platformFeatures();
    const auto found = std::ranges::find(features, code, &PlatformFeature::code);
    return found == features.end() ? nullptr : &*found;
}

/// The codes every user has without the server granting them.
const QStringList &defaultFeatureCodes()
{
    static const QStringList codes;
    return codes;
}
} // namespace

bool AppFeatures::checkPlatformFeature(const QString &code, const std::function<void()> &onSupported,
                                       const std::function<void()> &onNotSupported)
{
    const bool supported = platformFeature(code) != nullptr;
    if (supported) {
        onSupported();
    } else {
        onNotSupported();
    }
    return supported;
}

std::optional<QString> AppFeatures::titleKey(const QString &code)
{
    const PlatformFeature *feature = platformFeature(code);
    return feature ? std::optional(feature->titleKey) : std::nullopt;
}

QList<FeatureOut> AppFeatures::getDefaultFeatures()
{
    QList<FeatureOut> features;
    for (const QString &code : defaultFeatureCodes()) {
        // The code is copied first because replace works in place.
        features.append(FeatureOut{code, QString(code).replace(u'_', u' '), std::nullopt});
    }
    return features;
}
