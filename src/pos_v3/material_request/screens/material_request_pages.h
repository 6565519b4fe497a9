#pragma once

#include "material_request_lines.h"
#include "material_request_page_dialogs.h"

#include "identity/user_session_data.h"
#include "pos_v3/components/checkout/order_hand_over.h"
#include "pos_v3/material_request/cubit/create_new_item_request/create_new_item_request_cubit.h"
#include "pos_v3/material_request/cubit/get_material_requests/get_material_requests_cubit.h"

#include <QColor>
#include <QDate>
#include <QVariant>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

class CartServiceDialogs;
class POSSession;
class PrinterService;

/// How a request card shows its status.
namespace MaterialRequestCards
{
/// The day a date picker's answer names; invalid for anything else (a dismissed picker).
[[nodiscard]] QDate pickedDate(const QVariant &picked);
/// The transfer status when there is one, else the status.
[[nodiscard]] QString statusText(const QString &status, const QString &transferStatus);
/// A status or transfer type the server wrote, in the user's language where the client knows the word;
/// any other text as it came.
[[nodiscard]] QString shownText(const QString &serverText);
/// Green for a request done or on its way, red for one that ended unfulfilled, the primary colour while
/// pending, the secondary colour for anything else ("In Transit" among them); texts compared exactly.
[[nodiscard]] QColor statusColor(const QString &text);
} // namespace MaterialRequestCards

/**
 * @class MaterialRequestListPage
 * The C++ half of one opened list of inward or outward requests (MaterialRequestScreen.qml, its `page`
 * property) and of the details screens it opens: the list's holder, a new-request holder whose
 * warehouses the filter offers, the lines' views and the dialogs. The opener pushes `screenUrl()` with
 * it as `page` and deletes it once `closed` was emitted (the screen calls `close()` when it goes).
 */
class MaterialRequestListPage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the opener of the material-request lists")

    Q_PROPERTY(bool isInward READ isInward CONSTANT)
    /// @brief "item_request_inward" or "item_request_outward".
    Q_PROPERTY(QString titleKey READ titleKey CONSTANT)
    Q_PROPERTY(GetMaterialRequestsCubit *requests READ requests CONSTANT)
    /// @brief The requests of the screen's type.
    Q_PROPERTY(PagedListModel *list READ list CONSTANT)
    /// @brief The warehouses the filter offers.
    Q_PROPERTY(CreateNewItemRequestCubit *warehouses READ warehouses CONSTANT)
    Q_PROPERTY(MaterialRequestLines *lines READ lines CONSTANT)
    Q_PROPERTY(MaterialRequestPageDialogs *dialogs READ dialogs CONSTANT)

public:
    struct Services {
        CartServiceDialogs &cartDialogs;
        PrinterService &printer;
    };

    /// `mode` is the catalogue's: limited for a portrait window (one page of 6), else full.
    MaterialRequestListPage(MaterialRequestType type, std::shared_ptr<POSSession> session, const UserSessionData &user,
                            ItemListMode mode, Services services, QObject *parent = nullptr);
    ~MaterialRequestListPage() override;

    /// "qrc:/qt/qml/VexaSell/MaterialRequest/MaterialRequestScreen.qml".
    [[nodiscard]] static QUrl screenUrl();

    [[nodiscard]] MaterialRequestType type() const { return m_type; }
    [[nodiscard]] bool isInward() const { return m_type == MaterialRequestType::Inward; }
    [[nodiscard]] QString titleKey() const;
    [[nodiscard]] GetMaterialRequestsCubit *requests() const { return m_requests.get(); }
    [[nodiscard]] PagedListModel *list() const { return &m_requests->requests(m_type); }
    [[nodiscard]] CreateNewItemRequestCubit *warehouses() const { return m_warehouses.get(); }
    [[nodiscard]] MaterialRequestLines *lines() const { return m_lines.get(); }
    [[nodiscard]] MaterialRequestPageDialogs *dialogs() { return &m_dialogs; }

    /// The status a card shows, in the user's language.
    Q_INVOKABLE QString statusText(const QString &status, const QString &transferStatus) const;
    /// "Inward" or "Outward", in the user's language.
    Q_INVOKABLE QString typeText(const QString &transferType) const;
    Q_INVOKABLE QColor statusColor(const QString &status, const QString &transferStatus) const;
    // The filter of the screen's list; each reads the list again.
    Q_INVOKABLE void search(const QString &text);
    /// An empty name clears the warehouse filter; the warehouse already filtered by changes nothing.
    Q_INVOKABLE void filterByWarehouse(const QString &name);
    /// The filter's date picker closed: a picked date filters, anything else (dismissed) clears the filter.
    Q_INVOKABLE void selectFilterDate(const QVariant &picked);
    Q_INVOKABLE void clearFilters();
    /// The app bar's refresh.
    Q_INVOKABLE void refresh();
    /// The pick slip of the opened request's lines; a row of an inward request asks for its picking
    /// location (pickingLocationRequested). Owned by the caller.
    Q_INVOKABLE PickSlipPreview *pickSlip();
    /// A details page closed: its lines leave the cart.
    Q_INVOKABLE void detailsClosed();
    /// The screen has gone.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void pickingLocationRequested(int row);
    void closed();

private:
    MaterialRequestType m_type;
    MaterialRequestPageDialogs m_dialogs;
    std::unique_ptr<GetMaterialRequestsCubit> m_requests;
    std::unique_ptr<CreateNewItemRequestCubit> m_warehouses;
    std::unique_ptr<MaterialRequestLines> m_lines;
};

/**
 * @class NewMaterialRequestPage
 * The C++ half of one opened new-request screen (CreateNewItemRequestScreen.qml, its `page` property):
 * the holder, the lines' views and the dialogs; made, pushed and deleted as MaterialRequestListPage.
 */
class NewMaterialRequestPage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the opener of the new-request screen")

    Q_PROPERTY(CreateNewItemRequestCubit *cubit READ cubit CONSTANT)
    Q_PROPERTY(MaterialRequestLines *lines READ lines CONSTANT)
    Q_PROPERTY(MaterialRequestPageDialogs *dialogs READ dialogs CONSTANT)

public:
    NewMaterialRequestPage(std::shared_ptr<POSSession> session, const UserSessionData &user, ItemListMode mode,
                           CartServiceDialogs &cartDialogs, QObject *parent = nullptr);
    ~NewMaterialRequestPage() override;

    /// "qrc:/qt/qml/VexaSell/MaterialRequest/CreateNewItemRequestScreen.qml".
    [[nodiscard]] static QUrl screenUrl();

    [[nodiscard]] CreateNewItemRequestCubit *cubit() const { return m_cubit.get(); }
    [[nodiscard]] MaterialRequestLines *lines() const { return m_lines.get(); }
    [[nodiscard]] MaterialRequestPageDialogs *dialogs() { return &m_dialogs; }

    /// The date picker closed: a picked date is the schedule date; a dismissed picker changes nothing.
    Q_INVOKABLE void selectDate(const QVariant &picked);
    /// The user's way out (the bar's back or home button, Escape): a request with lines asks first.
    Q_INVOKABLE void leave();
    /// The window's close: a request with lines asks first, as for the other ways out.
    Q_INVOKABLE void closeWindow();
    /// The screen has gone.
    Q_INVOKABLE void close();

Q_SIGNALS:
    /// The user agreed to leave: the screen goes back.
    void backRequested();
    /// The user agreed to close the window.
    void windowCloseAgreed();
    void closed();

private:
    /// Asks whether the request may be dropped, and emits `agreed` if so.
    void askToLeave(void (NewMaterialRequestPage::*agreed)());

    MaterialRequestPageDialogs m_dialogs;
    std::unique_ptr<CreateNewItemRequestCubit> m_cubit;
    std::unique_ptr<MaterialRequestLines> m_lines;
};
