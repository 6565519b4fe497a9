/*
 * Builds the home screen's modules from fixed tables of features, keeping the rows the user has
 * been granted. Each kept row becomes a button whose tap action calls the navigator, either
 * through the shift gate or directly, as its module's table decides. Nothing is opened while
 * building; the actions are stored in the buttons and run later, so the navigator and the session
 * manager must outlive the buttons. The result is a snapshot: a change in the user's features
 * shows only after the modules are built again.
 */
#include "home_modules.h"

#include "identity/app_features.h"
#include "pos_v3/managers/pos_session_manager.h"

using namespace Qt::StringLiterals;

QVariantList ModuleDescription::featureValues() const
{
    QVariantList values;
    for (const FeatureDescription &feature : features) {
        // Wrapped one by one, as QML reads the buttons from a list of variants.
        values.append(QVariant::fromValue(feature));
    }
    return values;
}

bool hasFeatures(const QList<ModuleDescription> &modules)
{
    // The module list itself is never empty when it comes from modules(), so its size tells
    // nothing; the buttons have to be looked at.
    return std::ranges::any_of(modules, &ModuleDescription::isModuleNotEmpty);
}

QList<FeatureDescription> HomeModuleBuilder::granted(std::initializer_list<Row> rows, bool behindShift) const
{
    QList<FeatureDescription> features;
    for (const Row &row : rows) {
        const QString code = QString::fromUtf16(row.code);
        // A feature that is not granted leaves no trace: no disabled button, just a shorter list
        // in the same order.
        if (!user.hasFeature(code)) {
            continue;
        }
        // The action outlives both this builder and the temporary row table, so it captures the
        // two pointers and the screen by value, not `this` or `row`.
        FeatureNavigator *const target = &navigator;
        POSSessionManager *const sessions = &manager;
        const FeatureScreen screen = row.screen;
        auto onTap = [target, sessions, screen, behindShift] {
            return behindShift ? target->openBehindShift(screen, *sessions) : target->open(screen);
        };
        features.append(
            {code, AppFeatures::titleKey(code).value_or(code), QString::fromUtf16(row.icon), std::move(onTap)});
    }
    return features;
}

QList<FeatureDescription> HomeModuleBuilder::posFeatures() const
{
    return granted(
        {
            {u"VexaPOS_Sales", u"assets/create_pos_transaction.svg", FeatureScreen::Sales},
            {u"VexaPOS_Return_Invoice", u"assets/return_invoice_feature_icon.svg", FeatureScreen::ReturnInvoice},
            {u"VexaPOS_Returns", u"assets/return_item_feature_icon.svg", FeatureScreen::Returns},
            {u"VexaPOS_Payment_Entry", u"assets/payment_entry_feature_icon.svg", FeatureScreen::PaymentEntry},
        },
        true);
}

QList<FeatureDescription> HomeModuleBuilder::accountingFeatures() const
{
    // The `false` passed here sends the tap straight to open(); the other three tables pass `true`
    // and go through openBehindShift().
    return granted({{u"VexaPOS_Customer_SOA", u"assets/ticket_icon_small.svg", FeatureScreen::CustomerStatement}},
                   false);
}

QList<FeatureDescription> HomeModuleBuilder::materialRequestFeatures() const
{
    return granted(
        {
            {u"VexaPOS_Material_Requests_Inward", u"assets/inward.svg", FeatureScreen::MaterialRequestsInward},
            {u"VexaPOS_Material_Requests_Outward", u"assets/outward.svg", FeatureScreen::MaterialRequestsOutward},
            {u"VexaPOS_Create_Material_Requests", u"assets/stocktaking_create_icon.svg",
             FeatureScreen::CreateMaterialRequest},
        },
        true);
}

QList<FeatureDescription> HomeModuleBuilder::quotationFeatures() const
{
    return granted({{u"VexaPOS_Quotation", u"assets/vexa_reports_module_icon.svg", FeatureScreen::Quotation}}, true);
}

QList<ModuleDescription> HomeModuleBuilder::modules() const
{
    // A user granted only VexaPOS_Quotation still gets four modules: three with no buttons and the
    // last with one, so hasFeatures() is true. The accounting module has no route, which makes its
    // hasRoute() false.
    return {
        {u"VexaPOS"_s, u"vexa_pos"_s, u"/pos"_s, u"assets/vexa_pos_module_icon.svg"_s, posFeatures()},
        {u"VexaAccounting"_s, u"vexa_accounting"_s, std::nullopt, u"assets/vexa-accounting-small.svg"_s,
         accountingFeatures()},
        {u"VexaMaterialRequest"_s, u"vexa_material_requests"_s, u"/material-request"_s,
         u"assets/vexa-accounting-small.svg"_s, materialRequestFeatures()},
        {u"VexaPOSQuotation"_s, u"vexa_quotation"_s, u"/quotation"_s, u"assets/vexa_reports_module_icon.svg"_s,
         quotationFeatures()},
    };
}
