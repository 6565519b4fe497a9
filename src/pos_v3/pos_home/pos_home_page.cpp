/*
 * Joins the POS home page to the shared home controller and to a check for an open shift. Both
 * sources come from the instance locator when the page is made, and either may be missing: without
 * the controller there are no buttons and taps do nothing, and without the session manager no
 * check runs and the close-shift button stays hidden.
 */
#include "pos_home_page.h"

#include "app/core/instance_locator.h"
#include "home/home_screen_controller.h"
#include "pos_v3/managers/pos_session_manager.h"

using namespace Qt::StringLiterals;

namespace
{
// Takes the shared pointer by value, so the coroutine frame keeps the manager alive while the
// answer is awaited.
QCoro::Task<bool> hasOpenShift(std::shared_ptr<POSSessionManager> manager)
{
    co_return co_await manager->hasOpenShift();
}
} // namespace

PosHomePage::PosHomePage(QObject *parent)
    : QObject(parent)
    , m_logger(makeLogger(u"POSHomeScreen"_s))
    , m_home(InstanceLocator::instance().find<HomeScreenController>())
{
    const auto manager = InstanceLocator::instance().find<POSSessionManager>();
    if (!manager) {
        m_logger.warning(u"The POS home opened without a signed-in site"_s);
        return;
    }
    m_cubit = std::make_unique<PosHomeCubit>([manager] { return hasOpenShift(manager); });
    // Connected before the check starts, so a result that comes at once is still announced.
    connect(m_cubit.get(), &PosHomeCubit::stateChanged, this, &PosHomePage::showCloseShiftChanged);
    m_cubit->startCheckOpenShift();
}

PosHomePage::~PosHomePage()
{
    if (m_cubit) {
        m_cubit->close();
    }
}

QString PosHomePage::titleKey() const
{
    if (m_home) {
        for (const ModuleDescription &module : m_home->modules()) {
            if (module.id == QLatin1StringView(ModuleId)) {
                return module.titleKey;
            }
        }
    }
    return u"vexa_pos"_s;
}

QVariantList PosHomePage::features() const
{
    return m_home ? m_home->moduleFeatures(QString::fromLatin1(ModuleId)) : QVariantList();
}

bool PosHomePage::showCloseShift() const
{
    return m_cubit && m_cubit->state().isSuccess() && m_cubit->state().hasOpenShiftValue();
}

void PosHomePage::activate(const QString &code)
{
    if (m_home) {
        m_home->activate(code);
    }
}
