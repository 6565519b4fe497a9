#pragma once

#include "identity/user_session_data.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>

class POSSessionManager;

/// The screens the home's feature buttons open.
namespace HomeFeatures
{
Q_NAMESPACE
QML_ELEMENT

enum class FeatureScreen {
    Sales,
    ReturnInvoice,
    Returns,
    PaymentEntry,
    CustomerStatement,
    MaterialRequestsInward,
    MaterialRequestsOutward,
    CreateMaterialRequest,
    Quotation,
};
Q_ENUM_NS(FeatureScreen)
} // namespace HomeFeatures

using FeatureScreen = HomeFeatures::FeatureScreen;

/**
 * @class FeatureNavigator
 * How a feature button reaches its screen; the views implement it. A POS module's screen passes the
 * shift gate: without an open shift the open-shift screen first (left without a shift, nothing more),
 * then the POS session is made sure of (its failure in the shared error dialog), then the screen is
 * pushed with the session. Each completes when its screen has closed.
 */
class FeatureNavigator
{
public:
    virtual ~FeatureNavigator() = default;
    virtual QCoro::Task<> openBehindShift(FeatureScreen screen, POSSessionManager &manager) = 0;
    /// A screen that needs no shift (the customer statement).
    virtual QCoro::Task<> open(FeatureScreen screen) = 0;
};

/// One feature button: its code, title key, icon and what it does once the gates are passed.
struct FeatureDescription {
    Q_GADGET
    QML_VALUE_TYPE(featureDescription)

    /// @brief The feature code.
    Q_PROPERTY(QString code MEMBER code)
    /// @brief The translation key of the button's title.
    Q_PROPERTY(QString titleKey MEMBER titleKey)
    /// @brief The asset path of the button's icon.
    Q_PROPERTY(QString icon MEMBER icon)

public:
    QString code;
    QString titleKey;
    QString icon;
    std::function<QCoro::Task<>()> onTap;

    /// Equal buttons: the action plays no part.
    bool operator==(const FeatureDescription &other) const
    {
        return code == other.code && titleKey == other.titleKey && icon == other.icon;
    }
};

/// One module of the home screen: a titled group of feature buttons.
struct ModuleDescription {
    Q_GADGET
    QML_VALUE_TYPE(moduleDescription)

    /// @brief "VexaPOS", "VexaAccounting", "VexaMaterialRequest" or "VexaPOSQuotation".
    Q_PROPERTY(QString id MEMBER id)
    /// @brief The translation key of the module's title.
    Q_PROPERTY(QString titleKey MEMBER titleKey)
    /// @brief The named route of the module's home ("" for a module without one).
    Q_PROPERTY(QString route READ routeText)
    /// @brief The module has a home of its own: its header shows an arrow and opens it.
    Q_PROPERTY(bool hasRoute READ hasRoute)
    /// @brief The asset path of the module's icon.
    Q_PROPERTY(QString icon MEMBER icon)
    /// @brief The buttons (FeatureDescription values) in display order.
    Q_PROPERTY(QVariantList features READ featureValues)
    /// @brief The module has at least one button.
    Q_PROPERTY(bool isModuleNotEmpty READ isModuleNotEmpty)

public:
    QString id;
    QString titleKey;
    std::optional<QString> route;
    QString icon;
    QList<FeatureDescription> features;

    [[nodiscard]] QString routeText() const { return route.value_or(QString()); }
    [[nodiscard]] bool hasRoute() const { return route.has_value(); }
    [[nodiscard]] bool isModuleNotEmpty() const { return !features.isEmpty(); }
    [[nodiscard]] QVariantList featureValues() const;
    bool operator==(const ModuleDescription &) const = default;
};

/// True when some module of the list has a button.
[[nodiscard]] bool hasFeatures(const QList<ModuleDescription> &modules);

/// The buttons of one module's table rows granted to the user, in table order.
struct HomeModuleBuilder {
    const UserSessionData &user;
    FeatureNavigator &navigator;
    POSSessionManager &manager;

    /// The POS module: sales, return invoice, returns, payment entry.
    [[nodiscard]] QList<FeatureDescription> posFeatures() const;
    /// The accounting module: the customer statement of accounts (no shift needed).
    [[nodiscard]] QList<FeatureDescription> accountingFeatures() const;
    /// The material-request module: inward, outward, create.
    [[nodiscard]] QList<FeatureDescription> materialRequestFeatures() const;
    /// The quotation module: quotation.
    [[nodiscard]] QList<FeatureDescription> quotationFeatures() const;
    /// The four modules, always all four, in order; a module may be empty.
    [[nodiscard]] QList<ModuleDescription> modules() const;

private:
    struct Row {
        const char16_t *code;
        const char16_t *icon;
        FeatureScreen screen;
    };
    [[nodiscard]] QList<FeatureDescription> granted(std::initializer_list<Row> rows, bool behindShift) const;
};
