#pragma once

#include "identity/user_session_data.h"
#include "pos_v3/components/cart/cart_line_details_controller.h"
#include "pos_v3/components/cart/cart_lines_model.h"
#include "pos_v3/components/catalogue/item_list_controller.h"
#include "pos_v3/domain_models/observable.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class MaterialRequestCart;
class POSCart;
class POSSession;

/**
 * @class MaterialRequestLines
 * The views' side of a material-request cart: the local item catalogue whose items go to the request
 * through the holder, the rows of the cart's lines, and the editor of the selected line (made when the
 * holder selects a line, which it does only while the lines may change).
 */
class MaterialRequestLines : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the material-request pages")

    Q_PROPERTY(ItemListController *catalogue READ catalogue CONSTANT)
    Q_PROPERTY(CartLinesModel *rows READ rows CONSTANT)
    /// @brief The editor of the selected line; null while none is selected.
    Q_PROPERTY(CartLineDetailsController *editor READ editor NOTIFY editorChanged)

public:
    /// Hands a catalogue item to the holder, which decides whether the request takes it.
    using AddItem = std::function<QCoro::Task<>(SearchItemResult)>;

    /// The catalogue is one page with a full view apart in the limited mode (portrait), else paged.
    MaterialRequestLines(std::shared_ptr<POSSession> session, const UserSessionData &user, MaterialRequestCart &cart,
                         ItemListMode mode, AddItem addItem, QObject *parent = nullptr);
    ~MaterialRequestLines() override;

    [[nodiscard]] ItemListController *catalogue() const { return m_catalogue.get(); }
    [[nodiscard]] CartLinesModel *rows() { return &m_rows; }
    [[nodiscard]] CartLineDetailsController *editor() const { return m_editor; }

    /// Follows the cart the holder works on (a new transaction brings a new one).
    void followCart(POSCart *cart);

Q_SIGNALS:
    void editorChanged();

private:
    void followSelection();
    [[nodiscard]] CartLineEditorSettings editorSettings(const CartLinePtr &line) const;

    std::shared_ptr<POSSession> m_session;
    UserSessionData m_user;
    MaterialRequestCart &m_cart;
    Observable<QString> m_searchText;
    Observable<bool> m_autoAdd{false};
    std::unique_ptr<ItemListController> m_catalogue;
    CartLinesModel m_rows;
    QPointer<CartLineDetailsController> m_editor;
};
