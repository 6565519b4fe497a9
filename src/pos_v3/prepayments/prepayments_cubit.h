#pragma once

#include "app/core/logging.h"
#include "controls/paged_list_model.h"
#include "pos_v3/invoices/order_card.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

class POSClient;

/// The list's state: loaded, or the message of its last failed page.
struct PrepaymentsState {
    Q_GADGET
    Q_PROPERTY(bool isError MEMBER isError)
    Q_PROPERTY(QString message MEMBER message)

public:
    bool isError = false;
    QString message;

    bool operator==(const PrepaymentsState &) const = default;
};

/**
 * @class PrepaymentsCubit
 * The orders of a POS profile whose prepayment has been paid, searched and paged 20 at a time
 * (`orders`, rows of OrderCardData). Choosing one closes the list first, then hands the order to the
 * sales side (which loads it for payment).
 */
class PrepaymentsCubit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sales screen, which loads the chosen order")
    Q_PROPERTY(PrepaymentsState state READ state NOTIFY stateChanged)
    Q_PROPERTY(PagedListModel *orders READ orders CONSTANT)
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)

public:
    /// Takes the chosen order's id (the cashier's loadOrder).
    using OnSelect = std::function<QCoro::Task<>(QString orderId)>;

    PrepaymentsCubit(std::shared_ptr<const POSClient> client, QString posProfileId, OnSelect onSelect,
                     QObject *parent = nullptr);
    ~PrepaymentsCubit() override;

    [[nodiscard]] const PrepaymentsState &state() const { return m_state; }
    [[nodiscard]] PagedListModel *orders() { return &m_orders; }
    [[nodiscard]] const QString &searchText() const { return m_searchText; }

    /// Sets the text and reads the list again from its first page, even for the same text.
    Q_INVOKABLE void search(const QString &text);
    /// Leaves an error behind and reads the list again from its first page.
    Q_INVOKABLE void refresh();
    /// The order at that row: the list closes, then the order goes to the sales side.
    Q_INVOKABLE void choose(int row);
    /// Pages that arrive later are dropped.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void stateChanged();
    void searchTextChanged();
    /// The dialog or sheet closes (before the chosen order is loaded).
    void closeRequested();

private:
    void emitState(PrepaymentsState state);
    QCoro::Task<QVariantList> fetchPage(int offset);

    Logger m_logger = makeLogger(QStringLiteral("PrepaymentsCubit"));
    std::shared_ptr<const POSClient> m_client;
    QString m_posProfileId;
    OnSelect m_onSelect;
    PrepaymentsState m_state;
    QString m_searchText;
    PagedListModel m_orders;
    bool m_closed = false;
};
