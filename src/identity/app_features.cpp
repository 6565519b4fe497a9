#include "app_features.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace
{
const QStringList &platformFeatureCodes()
{
    static const QStringList codes{
        u"VexaPOS_Sales"_s,
        u"VexaPOS_Returns"_s,
        u"VexaPOS_Return_Invoice"_s,
        u"VexaPOS_Payment_Entry"_s,
        u"VexaPOS_Customer_SOA"_s,
        u"VexaPOS_Material_Requests_Inward"_s,
        u"VexaPOS_Material_Requests_Outward"_s,
        u"VexaPOS_Create_Material_Requests"_s,
        u"VexaPOS_Quotation"_s,
    };
    return codes;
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
    const bool supported = platformFeatureCodes().contains(code);
    if (supported) {
        onSupported();
    } else {
        onNotSupported();
    }
    return supported;
}

QList<FeatureOut> AppFeatures::getDefaultFeatures()
{
    QList<FeatureOut> features;
    for (const QString &code : defaultFeatureCodes()) {
        features.append(FeatureOut{code, QString(code).replace(u'_', u' '), std::nullopt});
    }
    return features;
}
