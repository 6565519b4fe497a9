/*
 * Connects the two material-request screens to their holders. Each page builds its holder first
 * and then the line views, which send picked catalogue items to the holder; the holder's
 * cartChanged signal brings a new cart back to those views. Calls from the screen are passed on to
 * the holder, with picked dates converted on the way, while the status helpers turn the server's
 * words into card texts and colours. Closing shuts the holders down before closed is emitted.
 */
#include "material_request_pages.h"

#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "pos_v3/managers/pos_session.h"

#include <QHash>

#include <QPointer>

using namespace Qt::StringLiterals;

namespace MaterialRequestCards
{
QDate pickedDate(const QVariant &picked)
{
    // The stored type is compared exactly, so a text that merely looks like a date is not
    // converted.
    if (picked.typeId() == QMetaType::QDate) {
        return picked.toDate();
    }
    // The day is taken in local time: 22:30 UTC on the 1st becomes the 2nd for a user at UTC+3.
    if (picked.typeId() == QMetaType::QDateTime) {
        return picked.toDateTime().toLocalTime().date();
    }
    return {};
}

QString statusText(const QString &status, const QString &transferStatus)
{
    return transferStatus.isEmpty() ? status : transferStatus;
}

QString shownText(const QString &serverText)
{
    // The table is built once and holds translation keys, not texts, so the translation is looked
    // up on each call. The match is exact: "pending" in lower case is not found and comes back
    // unchanged.
    static const QHash<QString, QString> keys{
        {u"Pending"_s, u"material_request_pending"_s},
        {u"In Transit"_s, u"material_request_in_transit"_s},
        {u"Stopped"_s, u"material_request_stopped"_s},
        {u"Received"_s, u"material_request_received"_s},
        {u"Completed"_s, u"material_request_completed"_s},
        {u"Ordered"_s, u"material_request_ordered"_s},
        {u"Cancelled"_s, u"material_request_cancelled"_s},
        {u"Transferred"_s, u"material_request_transferred"_s},
        {u"Submitted"_s, u"material_request_submitted"_s},
        {u"Issued"_s, u"material_request_issued"_s},
        {u"Draft"_s, u"material_request_draft"_s},
        {u"Inward"_s, u"material_request_inward"_s},
        {u"Outward"_s, u"material_request_outward"_s},
    };
    const auto key = keys.constFind(serverText);
    return key == keys.cend() ? serverText : localized(*key);
}

// Expects the server's own word, not the result of shownText(): a translated word would match no
// list and get the fallback colour.
QColor statusColor(const QString &text)
{
    static const QStringList done{u"Submitted"_s, u"Transferred"_s, u"Received"_s, u"Ordered"_s, u"Completed"_s};
    static const QStringList ended{u"Issued"_s, u"Cancelled"_s, u"Stopped"_s};
    if (done.contains(text)) {
        return QColor(0xFF00BC35);
    }
    if (ended.contains(text)) {
        return QColor(0xFFFF2650);
    }
    if (text == "Pending"_L1) {
        return QColor(0xFFEB5333);
    }
    return QColor(0xFFF9AD42);
}
} // namespace MaterialRequestCards

// Member order matters here. The dialogs are declared before the holders that are given them, and
// the line views last, so destruction runs the other way: the views go first, while the holder
// whose cart they refer to still exists. The session is copied into both holders and moved only at
// its last use, in the body.
MaterialRequestListPage::MaterialRequestListPage(MaterialRequestType type, std::shared_ptr<POSSession> session,
                                                 const UserSessionData &user, ItemListMode mode, Services services,
                                                 QObject *parent)
    : QObject(parent)
    , m_type(type)
    , m_requests(std::make_unique<GetMaterialRequestsCubit>(
          mode, type, session, user,
          GetMaterialRequestsCubit::Services{services.cartDialogs, m_dialogs, services.printer}))
    , m_warehouses(std::make_unique<CreateNewItemRequestCubit>(
          session, user, ItemListMode::full, CreateNewItemRequestCubit::Services{services.cartDialogs, m_dialogs}))
{
    // The callback keeps a bare pointer to the holder, which is enough because m_lines owns the
    // callback and is destroyed before m_requests.
    GetMaterialRequestsCubit *requests = m_requests.get();
    m_lines = std::make_unique<MaterialRequestLines>(
        std::move(session), user, m_requests->requestCart(), mode,
        [requests](SearchItemResult item) { return requests->addItemToCart(std::move(item)); });
    // The line views are the connection's context, so it ends with them and a late cartChanged
    // cannot reach a destroyed m_lines.
    connect(requests, &GetMaterialRequestsCubit::cartChanged, m_lines.get(),
            [this] { m_lines->followCart(m_requests->cart()); });
    m_warehouses->loadWarehouses();
}

MaterialRequestListPage::~MaterialRequestListPage() = default;

QUrl MaterialRequestListPage::screenUrl()
{
    return QUrl(u"qrc:/qt/qml/VexaSell/MaterialRequest/MaterialRequestScreen.qml"_s);
}

QString MaterialRequestListPage::titleKey() const
{
    return m_type == MaterialRequestType::Inward ? u"item_request_inward"_s : u"item_request_outward"_s;
}

QString MaterialRequestListPage::statusText(const QString &status, const QString &transferStatus) const
{
    return MaterialRequestCards::shownText(MaterialRequestCards::statusText(status, transferStatus));
}

QString MaterialRequestListPage::typeText(const QString &transferType) const
{
    return MaterialRequestCards::shownText(transferType);
}

// The colour is chosen from the same word the card shows, before translation: status "Pending"
// with transfer status "Transferred" gives green, and with an empty transfer status the colour for
// pending.
QColor MaterialRequestListPage::statusColor(const QString &status, const QString &transferStatus) const
{
    return MaterialRequestCards::statusColor(MaterialRequestCards::statusText(status, transferStatus));
}

void MaterialRequestListPage::search(const QString &text)
{
    m_requests->searchMaterialRequests(text, m_type);
}

void MaterialRequestListPage::filterByWarehouse(const QString &name)
{
    // The field reports its choice on Enter and again as it loses the focus: one reading of the list.
    if (name != m_requests->state().warehouseText()) {
        m_requests->selectedWarehouse(name, m_type);
    }
}

void MaterialRequestListPage::selectFilterDate(const QVariant &picked)
{
    m_requests->selectDate(MaterialRequestCards::pickedDate(picked), m_type);
}

void MaterialRequestListPage::clearFilters()
{
    m_requests->clearFilters(m_type);
}

void MaterialRequestListPage::refresh()
{
    m_requests->refreshMaterialRequests(isInward());
}

// The tap handler is set only when the holder's state allows choosing a location; otherwise it
// stays empty. The preview belongs to the caller and may outlive this page, hence the guarded
// pointer. The row is looked up at the moment of the tap, so it follows the lines as they are
// then.
PickSlipPreview *MaterialRequestListPage::pickSlip()
{
    PickSlipPreview::Options options;
    if (m_requests->state().canChoosePickingLocation()) {
        const QPointer<MaterialRequestListPage> self(this);
        options.onTap = [self](const CartLinePtr &line) {
            if (self) {
                Q_EMIT self->pickingLocationRequested(int(self->m_requests->lines().indexOf(line)));
            }
        };
    }
    return new PickSlipPreview(m_requests->lines(), std::move(options));
}

void MaterialRequestListPage::detailsClosed()
{
    m_requests->clearCartLines();
}

// The signal comes last because the opener may delete the page in answer to it; nothing here may
// use a member after the emit.
void MaterialRequestListPage::close()
{
    m_requests->close();
    m_warehouses->close();
    Q_EMIT closed();
}

NewMaterialRequestPage::NewMaterialRequestPage(std::shared_ptr<POSSession> session, const UserSessionData &user,
                                               ItemListMode mode, CartServiceDialogs &cartDialogs, QObject *parent)
    : QObject(parent)
    , m_cubit(std::make_unique<CreateNewItemRequestCubit>(session, user, mode,
                                                          CreateNewItemRequestCubit::Services{cartDialogs, m_dialogs}))
{
    // As in the list page, the views' callback relies on m_cubit being declared before m_lines and
    // so outliving it.
    CreateNewItemRequestCubit *cubit = m_cubit.get();
    m_lines = std::make_unique<MaterialRequestLines>(
        std::move(session), user, m_cubit->requestCart(), mode,
        [cubit](SearchItemResult item) { return cubit->addItemToCart(std::move(item)); });
    connect(cubit, &CreateNewItemRequestCubit::cartChanged, m_lines.get(), [this] { m_lines->followCart(m_cubit->cart()); });
    m_cubit->loadWarehouses();
}

NewMaterialRequestPage::~NewMaterialRequestPage() = default;

QUrl NewMaterialRequestPage::screenUrl()
{
    return QUrl(u"qrc:/qt/qml/VexaSell/MaterialRequest/CreateNewItemRequestScreen.qml"_s);
}

// A dismissed picker still reaches the holder, as an invalid date; no check is made here.
void NewMaterialRequestPage::selectDate(const QVariant &picked)
{
    m_cubit->selectDate(MaterialRequestCards::pickedDate(picked));
}

void NewMaterialRequestPage::leave()
{
    askToLeave(&NewMaterialRequestPage::backRequested);
}

void NewMaterialRequestPage::closeWindow()
{
    askToLeave(&NewMaterialRequestPage::windowCloseAgreed);
}

// Both ways out share this question and differ only in the signal passed in, so a refusal emits
// nothing and the screen stays.
void NewMaterialRequestPage::askToLeave(void (NewMaterialRequestPage::*agreed)())
{
    // The lambda captures nothing and takes its values as parameters, because parameters are kept
    // in the coroutine's frame while captures would vanish with the temporary lambda at the first
    // suspension. The page may be deleted while the question is open, so the pointer is tested
    // again after the wait.
    runDetached([](QPointer<NewMaterialRequestPage> self, void (NewMaterialRequestPage::*agreed)()) -> QCoro::Task<> {
        const bool leave = co_await self->m_cubit->mayLeave();
        if (leave && self) {
            Q_EMIT(self->*agreed)();
        }
    }(this, agreed));
}

void NewMaterialRequestPage::close()
{
    m_cubit->close();
    Q_EMIT closed();
}
