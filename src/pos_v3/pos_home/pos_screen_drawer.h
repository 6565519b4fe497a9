#pragma once

#include "identity/user_session_data.h"
#include "pos_v3/components/catalogue/loss_of_sales_form.h"
#include "pos_v3/pos_home/pos_drawer_model.h"
#include "enums/pos_enums.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

class POSSession;

/**
 * @class PosScreenDrawer
 * The POS drawer of one opened working screen (sales, returns, payment entry) in both layouts, each
 * with its own entries, and what those entries do in the client. The screen shows `landscape` or
 * `portrait` as its orientation asks and acts on the requests: closing the drawer, leaving the page,
 * going home, and the loss-of-sales form.
 */
class PosScreenDrawer : public QObject, public PosDrawerHost
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the opener of a POS screen")

    Q_PROPERTY(PosDrawerModel *landscape READ landscape CONSTANT)
    Q_PROPERTY(PosDrawerModel *portrait READ portrait CONSTANT)

public:
    /// What each layout's drawer offers.
    struct Layouts {
        PosDrawerModel::Settings landscape;
        PosDrawerModel::Settings portrait;
    };
    struct Services {
        FeatureNavigator &navigator;
        /// The registered manager of the site and user.
        POSSessionManager &manager;
        std::function<QCoro::Task<>(QString)> openDatabaseViewer;
        /// The close-shift screen; the calling page is left when the shift was closed. Opened once
        /// `mayLeave` agrees.
        std::function<void()> closeShift;
        /// The screen's master-data reload and online switch, for a layout whose drawer offers them.
        std::function<QCoro::Task<>(bool)> reloadMasterData = {};
        std::function<QCoro::Task<>()> toggleOnlineMode = {};
        /// Whether the screen may go (it may ask its user first); none: it always may.
        std::function<QCoro::Task<bool>()> mayLeave = {};
    };

    /// The sales screen's drawers, for a sale or a return: the landscape one without reload, online
    /// switch, database and close shift (its app bar has them); loss of sales unless a cashier works.
    [[nodiscard]] static Layouts salesLayouts(TransactionType type, PosEnums::SalesOperationMode mode);
    /// The payment entry's drawers: database and close shift in portrait only, never loss of sales.
    [[nodiscard]] static Layouts paymentEntryLayouts();

    PosScreenDrawer(std::shared_ptr<POSSession> session, std::shared_ptr<UserSessionData> user, const Layouts &layouts,
                    Services services, QObject *parent = nullptr);
    ~PosScreenDrawer() override;

    [[nodiscard]] PosDrawerModel *landscape() const { return m_landscape.get(); }
    [[nodiscard]] PosDrawerModel *portrait() const { return m_portrait.get(); }

    /// The site's database in the viewer (the landscape sales app bar's button).
    Q_INVOKABLE void viewDatabase();

    // PosDrawerHost
    void showFeatureNotSupported() override;
    void closeDrawer() override;
    QCoro::Task<bool> closeHostingPage() override;
    QCoro::Task<bool> goHome() override;
    QCoro::Task<> reloadMasterData(bool fullReload) override;
    QCoro::Task<> toggleOnlineMode() override;
    QCoro::Task<> openDatabaseViewer(QString databasePath) override;
    QCoro::Task<> openCloseShift() override;
    QCoro::Task<> showLossOfSales() override;

Q_SIGNALS:
    void drawerCloseRequested();
    void leaveRequested();
    void homeRequested();
    /// A loss-of-sales form without an item, loading its reasons; it deletes itself when closed.
    void lossOfSalesRequested(LossOfSalesForm *form);

private:
    /// The screen's request to go (`leaveRequested`, `homeRequested`) once `Services::mayLeave` agrees;
    /// whether it went.
    QCoro::Task<bool> leave(void (PosScreenDrawer::*request)());

    std::shared_ptr<POSSession> m_session;
    std::shared_ptr<UserSessionData> m_user;
    Services m_services;
    std::unique_ptr<PosDrawerModel> m_landscape;
    std::unique_ptr<PosDrawerModel> m_portrait;
};
