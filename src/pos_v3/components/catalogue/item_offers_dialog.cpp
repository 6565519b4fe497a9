/*
 * Shows the offers one ItemsOffersCubit holds as list rows, keeping no copy of them. Each cubit
 * state change resets the model and emits `stateChanged`, after which the view reads the status
 * flags, `rowCount` and `data` afresh from that state.
 */
#include "item_offers_dialog.h"

#include "offer_card.h"

ItemOffersDialog::ItemOffersDialog(const POSSession &session, const UserSessionData &user, SearchItemResult item,
                                   QObject *parent)
    : QAbstractListModel(parent)
    , m_itemCode(item.item.id)
    , m_unitPrice(item.item.price())
    , m_cubit(session, user)
{
    // A full reset, because the row count depends on the request status as well as on the offers:
    // a change to loading alone takes it to 0.
    connect(&m_cubit, &ItemsOffersCubit::stateChanged, this, [this] {
        beginResetModel();
        endResetModel();
        Q_EMIT stateChanged();
    });
}

bool ItemOffersDialog::loading() const
{
    return m_cubit.state().getItemOffersStatus == RequestStatus::loading;
}

bool ItemOffersDialog::failed() const
{
    return m_cubit.state().getItemOffersStatus == RequestStatus::error;
}

QString ItemOffersDialog::errorMessage() const
{
    return failed() ? m_cubit.state().errorText() : QString();
}

bool ItemOffersDialog::noOffers() const
{
    return m_cubit.state().getItemOffersStatus == RequestStatus::success && m_cubit.state().offers.isEmpty();
}

void ItemOffersDialog::load()
{
    m_cubit.loadItemOffers(m_itemCode);
}

void ItemOffersDialog::close()
{
    // Deletion waits for the event loop, so the view's handler that called this can finish first.
    deleteLater();
}

int ItemOffersDialog::rowCount(const QModelIndex &parent) const
{
    // Offers show only once loaded; a later request's loading hides the earlier list.
    return parent.isValid() || loading() || failed() ? 0 : int(m_cubit.state().offers.size());
}

QVariant ItemOffersDialog::data(const QModelIndex &index, int role) const
{
    // `checkIndex` also tests the row against `rowCount`, which keeps `at()` below in range and
    // rejects each row while loading or failed.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Offer offer = m_cubit.state().offers.at(index.row()).toDomain();
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return offer.name;
    case FieldsRole:
        return OfferCard::fieldRows(offer, m_unitPrice);
    default:
        return {};
    }
}

QHash<int, QByteArray> ItemOffersDialog::roleNames() const
{
    return {{NameRole, "name"}, {FieldsRole, "fields"}};
}
