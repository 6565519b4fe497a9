/*
 * Builds the landscape and portrait drawer models over one host and carries out what their entries
 * ask for. The layouts choose the entries, and the constructor takes out the reload and online
 * entries that have no callback. Actions come back through the PosDrawerHost methods, which call
 * the opener's callbacks or signal the screen. Ways out of the page ask `mayLeave` first, and the
 * object may be destroyed during that wait, so its members are used afterwards only behind a
 * QPointer check.
 */
#include "pos_screen_drawer.h"

#include "app/core/app_dialogs.h"
#include "app/core/coroutines.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/managers/pos_session.h"

#include <QJSEngine>
#include <QPointer>

using namespace Qt::StringLiterals;

PosScreenDrawer::Layouts PosScreenDrawer::salesLayouts(TransactionType type, PosEnums::SalesOperationMode mode)
{
    const bool lossOfSales = mode != PosEnums::SalesOperationMode::Cashier;
    // For a return the current feature is VexaPOS_Returns in landscape but VexaPOS_Sales in
    // portrait, so the two models can list different features.
    return {
        .landscape = {.currentFeatureCode = type == TransactionType::Sales ? u"VexaPOS_Sales"_s : u"VexaPOS_Returns"_s,
                      .showAddLossOfSales = lossOfSales},
        // The portrait drawer leaves sales out for a return too.
        .portrait = {.currentFeatureCode = u"VexaPOS_Sales"_s,
                     .hasReload = true,
                     .hasOnlineToggle = true,
                     .showViewDatabase = true,
                     .showCloseShift = true,
                     .showAddLossOfSales = lossOfSales},
    };
}

PosScreenDrawer::Layouts PosScreenDrawer::paymentEntryLayouts()
{
    const QString code = u"VexaPOS_Payment_Entry"_s;
    return {.landscape = {.currentFeatureCode = code},
            .portrait = {.currentFeatureCode = code, .showViewDatabase = true, .showCloseShift = true}};
}

PosScreenDrawer::PosScreenDrawer(std::shared_ptr<POSSession> session, std::shared_ptr<UserSessionData> user,
                                 const Layouts &layouts, Services services, QObject *parent)
    : QObject(parent)
    , m_session(std::move(session))
    , m_user(std::move(user))
    , m_services(std::move(services))
{
    const auto model = [this](PosDrawerModel::Settings settings) {
        // An entry whose action the opener did not give stays hidden.
        settings.hasReload = settings.hasReload && m_services.reloadMasterData;
        // An empty std::function counts as false: the portrait sales layout asks for the switch,
        // but without a callback true && false hides it.
        settings.hasOnlineToggle = settings.hasOnlineToggle && m_services.toggleOnlineMode;
        // The model keeps references to the navigator, the manager and this host. This object owns
        // the model and so covers the last; the opener must keep the other two alive.
        auto made = std::make_unique<PosDrawerModel>(
            std::move(settings),
            PosDrawerModel::Services{m_session, m_user, m_services.navigator, m_services.manager, *this});
        // The model has no parent and belongs to a unique_ptr, so the QML engine must not claim
        // and delete it too.
        QJSEngine::setObjectOwnership(made.get(), QJSEngine::CppOwnership);
        return made;
    };
    m_landscape = model(layouts.landscape);
    m_portrait = model(layouts.portrait);
}

PosScreenDrawer::~PosScreenDrawer() = default;

void PosScreenDrawer::viewDatabase()
{
    // Session and drawer are parameters, not captures: parameters are copied into the coroutine
    // frame, while captures would end with the temporary lambda at the first suspension.
    runDetached([](std::shared_ptr<POSSession> session, PosScreenDrawer *drawer) -> QCoro::Task<> {
        const QPointer<PosScreenDrawer> self(drawer);
        const QString path = co_await session->dbController().dbFullPath();
        if (self) {
            co_await self->openDatabaseViewer(path);
        }
    }(m_session, this));
}

void PosScreenDrawer::showFeatureNotSupported()
{
    if (AppDialogs *dialogs = AppDialogs::instance()) {
        dialogs->showFeatureNotSupported();
    }
}

void PosScreenDrawer::closeDrawer()
{
    Q_EMIT drawerCloseRequested();
}

QCoro::Task<bool> PosScreenDrawer::closeHostingPage()
{
    return leave(&PosScreenDrawer::leaveRequested);
}

QCoro::Task<bool> PosScreenDrawer::goHome()
{
    return leave(&PosScreenDrawer::homeRequested);
}

QCoro::Task<bool> PosScreenDrawer::leave(void (PosScreenDrawer::*request)())
{
    // The screen may go while its user is being asked. The pointer is then null, no signal is
    // sent, and the result is false even if the answer was yes.
    const QPointer<PosScreenDrawer> self(this);
    bool agreed = true;
    if (m_services.mayLeave) {
        auto asked = m_services.mayLeave();
        agreed = co_await std::move(asked);
    }
    if (agreed && self) {
        Q_EMIT(this->*request)();
    }
    co_return agreed && self;
}

QCoro::Task<> PosScreenDrawer::reloadMasterData(bool fullReload)
{
    if (m_services.reloadMasterData) {
        co_await m_services.reloadMasterData(fullReload);
    }
}

QCoro::Task<> PosScreenDrawer::toggleOnlineMode()
{
    if (m_services.toggleOnlineMode) {
        co_await m_services.toggleOnlineMode();
    }
}

QCoro::Task<> PosScreenDrawer::openDatabaseViewer(QString databasePath)
{
    // The opener's road outlives this page: the viewer may stay open after it.
    const auto open = m_services.openDatabaseViewer;
    co_await open(std::move(databasePath));
}

QCoro::Task<> PosScreenDrawer::openCloseShift()
{
    // A closed shift leaves the screen: its work is asked for first, as on every other way out.
    if (m_services.mayLeave) {
        const QPointer<PosScreenDrawer> self(this);
        auto asked = m_services.mayLeave();
        // The answer is awaited before `self` is tested, because `m_services` below may be used
        // only while this object still exists.
        if (!co_await std::move(asked) || !self) {
            co_return;
        }
    }
    // Called without a test for an empty function, so the opener must supply this callback, as it
    // must `openDatabaseViewer`.
    m_services.closeShift();
}

QCoro::Task<> PosScreenDrawer::showLossOfSales()
{
    // The parent frees a form that is still there when the drawer goes.
    auto *form = new LossOfSalesForm(*m_user, std::nullopt, this);
    QJSEngine::setObjectOwnership(form, QJSEngine::CppOwnership);
    // Handed out before loading starts, so the screen can follow the load from its beginning.
    Q_EMIT lossOfSalesRequested(form);
    form->load();
    // Nothing is awaited here; this makes the function a coroutine, as its Task return type needs.
    co_return;
}
