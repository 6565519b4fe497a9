#pragma once

#include "identity/user_session_data.h"
#include "pos_v3/invoices/invoice_card.h"
#include "pos_v3/invoices/invoice_list_cubit.h"
#include "pos_v3/invoices/return_screen_opener.h"
#include "pos_v3/pos_home/pos_drawer_model.h"

#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

class AppOfflineController;
class PageNavigator;
class POSSession;
class PrinterService;

/// What the return screen needs of the client: its page navigator and the services its controller borrows.
struct ReturnScreenServices {
    PageNavigator &pages;
    AppOfflineController &offline;
    PrinterService &printer;
};

/// The return screen ("qrc:/qt/qml/VexaSell/App/ReturnInvoiceScreen.qml") for one invoice, its controller
/// made and started for the session; completes when the screen has gone, true when the return was
/// submitted and the screen closed with "close". A profile whose user has no role shows the error instead.
QCoro::Task<bool> pushReturnScreen(ReturnScreenServices services, std::shared_ptr<POSSession> session,
                                   UserSessionData user, InvoiceCardData card, bool validated);

/// The client's return screens for the screens below it (registered by PosModules).
class ReturnScreens : public ReturnScreenOpener
{
public:
    explicit ReturnScreens(ReturnScreenServices services)
        : m_services(services)
    {
    }

    QCoro::Task<bool> openReturn(std::shared_ptr<POSSession> session, UserSessionData user, InvoiceCardData card,
                                 bool validated) override
    {
        return pushReturnScreen(m_services, std::move(session), std::move(user), std::move(card), validated);
    }

private:
    ReturnScreenServices m_services;
};

/**
 * @class InvoiceSearchPage
 * The C++ half of one opened invoice search (InvoiceSearchScreen.qml, its `page` property): the list's
 * state holder, the POS drawer without the hosting feature, and what the cards ask for (the return
 * screen) and the app bar's close-shift entry. The opener makes one for the session the shift road
 * handed it and deletes it once the screen has gone.
 */
class InvoiceSearchPage : public QObject, public PosDrawerHost
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the opener of the invoice search")

    Q_PROPERTY(InvoiceListCubit *list READ list CONSTANT)
    Q_PROPERTY(PosDrawerModel *drawer READ drawer CONSTANT)

public:
    static constexpr auto FeatureCode = "VexaPOS_Return_Invoice";

    struct Services {
        ReturnScreenServices returns;
        /// The POS features the drawer opens, with the registered session manager.
        FeatureNavigator &navigator;
        POSSessionManager &manager;
        /// The close-shift screen; the calling page is left when the shift was closed.
        std::function<void()> closeShift;
    };

    InvoiceSearchPage(std::shared_ptr<POSSession> session, std::shared_ptr<UserSessionData> user, Services services,
                      QObject *parent = nullptr);
    ~InvoiceSearchPage() override;

    /// The screen's address: "qrc:/qt/qml/VexaSell/App/InvoiceSearchScreen.qml".
    [[nodiscard]] static QUrl screenUrl();

    [[nodiscard]] InvoiceListCubit *list() const { return m_list.get(); }
    [[nodiscard]] PosDrawerModel *drawer() const { return m_drawer.get(); }

    /// A card's "return" (an InvoiceCardData): the return screen, not yet validated.
    Q_INVOKABLE void openReturn(const QVariant &card);
    Q_INVOKABLE void closeShift();

    // PosDrawerHost: this screen's drawer offers no reload, online switch, database or loss of sales.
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

private:
    std::shared_ptr<POSSession> m_session;
    std::shared_ptr<UserSessionData> m_user;
    Services m_services;
    std::unique_ptr<InvoiceListCubit> m_list;
    std::unique_ptr<PosDrawerModel> m_drawer;
};
