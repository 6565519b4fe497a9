#pragma once

#include "identity/user_session_data.h"
#include "pos_v3/transactions/items_offers_cubit.h"

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

class POSSession;

/**
 * @class ItemOffersDialog
 * The server's current offers of one item, asked when the dialog opens, as cards priced from the
 * item's unit price (0 without a price). Its own ItemsOffersCubit lives exactly as long as the dialog,
 * so an answer arriving after the dialog closed changes nothing, and a new opening asks again.
 */
class ItemOffersDialog : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the item list's offers button")

    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    /// @brief Loaded without offers: "no_offers_available".
    Q_PROPERTY(bool noOffers READ noOffers NOTIFY stateChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, FieldsRole };
    Q_ENUM(Role)

    ItemOffersDialog(const POSSession &session, const UserSessionData &user, SearchItemResult item,
                     QObject *parent = nullptr);

    [[nodiscard]] ItemsOffersCubit &cubit() { return m_cubit; }
    [[nodiscard]] bool loading() const;
    [[nodiscard]] bool failed() const;
    [[nodiscard]] QString errorMessage() const;
    [[nodiscard]] bool noOffers() const;

    /// Asks the server for the item's offers (the opening, and the error view's retry).
    Q_INVOKABLE void load();
    Q_INVOKABLE void close();

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void stateChanged();

private:
    QString m_itemCode;
    double m_unitPrice;
    ItemsOffersCubit m_cubit;
};
