#pragma once

#include "app/core/logging.h"
#include "pos_v3/transactions/pos_home_cubit.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class HomeScreenController;

/**
 * @class PosHomePage
 * The POS home's half in C++ (PosHomeScreen.qml makes it): the POS module's feature buttons of the home
 * screen's controller, which runs their gates with the signed-in site's session manager, and whether the
 * user has an open shift (the close-shift button), checked once and then followed on the event bus.
 */
class PosHomePage : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// @brief The POS module's title key.
    Q_PROPERTY(QString titleKey READ titleKey CONSTANT)
    /// @brief The POS module's buttons (FeatureDescription values) the user holds, in display order.
    Q_PROPERTY(QVariantList features READ features CONSTANT)
    /// @brief A shift is known to be open: the close-shift button shows.
    Q_PROPERTY(bool showCloseShift READ showCloseShift NOTIFY showCloseShiftChanged)

public:
    static constexpr auto ModuleId = "VexaPOS";

    explicit PosHomePage(QObject *parent = nullptr);
    ~PosHomePage() override;

    [[nodiscard]] QString titleKey() const;
    [[nodiscard]] QVariantList features() const;
    [[nodiscard]] bool showCloseShift() const;

    /// A tap on the button of this code: its gates, then its module behind an open shift.
    Q_INVOKABLE void activate(const QString &code);

Q_SIGNALS:
    void showCloseShiftChanged();

private:
    Logger m_logger;
    std::shared_ptr<HomeScreenController> m_home;
    std::unique_ptr<PosHomeCubit> m_cubit;
};
