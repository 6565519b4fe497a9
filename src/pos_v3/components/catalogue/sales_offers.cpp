/*
 * Lists the offers of a sales transaction with their applied flags and controls the side list that
 * shows them. Rows are read from the controller, not copied, so a new set of offers resets the
 * model and hooks up its flags again. toggle() changes one offer's choice through the controller,
 * and apply() then has it process the choices; until that ends, both are ignored.
 */
#include "sales_offers.h"

#include "offer_card.h"

#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "pos_v3/domain_models/observable_value.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/services/cart_service.h"
#include "pos_v3/transactions/sales_transaction_controller.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

SalesOffers::SalesOffers(SalesTransactionController &controller, QObject *parent)
    : QAbstractListModel(parent)
    , m_controller(controller)
    , m_sideBar(controller.session(), controller.userSession())
{
    connect(&controller, &SalesTransactionController::offersChanged, this, &SalesOffers::takeOffers);
    connect(&controller.session(), &POSSession::currentTransactionChanged, this, &SalesOffers::changed);
    connect(&m_sideBar, &ItemsOffersCubit::stateChanged, this, &SalesOffers::changed);
    // The controller may already hold offers, for which no further signal would come.
    takeOffers();
}

QString SalesOffers::summary(int available, int applied)
{
    return localizedFormat(u"offer_summary_format"_s, {QString::number(available), QString::number(applied)});
}

bool SalesOffers::canShow() const
{
    return !m_controller.disableShowOffersButton();
}

int SalesOffers::availableCount() const
{
    return int(m_controller.offers().size());
}

int SalesOffers::appliedCount() const
{
    const auto &offers = m_controller.offers();
    // Counts the flags as they stand now, so a choice shows in the number before apply() has run.
    return int(std::ranges::count_if(offers, [](const Offer &offer) { return offer.isApplied->value(); }));
}

void SalesOffers::toggleShown()
{
    // An open list can be closed even when showing offers is disabled; only opening needs
    // canShow().
    if (shown() || canShow()) {
        m_sideBar.toggleShowOffers();
    }
}

void SalesOffers::close()
{
    m_sideBar.closeOffersList();
    // Also drops the cart line selection, which closeOffersList() leaves alone.
    m_controller.cartService().selectedCartLine.setValue(nullptr);
}

void SalesOffers::closeOffersList()
{
    m_sideBar.closeOffersList();
}

void SalesOffers::toggle(int row)
{
    if (row >= 0 && row < rowCount() && !m_applying) {
        m_controller.updateOfferApplied(row);
    }
}

void SalesOffers::apply()
{
    if (!m_applying) {
        runDetached(applyChoices());
    }
}

QCoro::Task<> SalesOffers::applyChoices()
{
    // The object may be deleted while the update is awaited, so members are touched afterwards
    // only if this guarded pointer is still set.
    QPointer<SalesOffers> self(this);
    // Set before the first suspension, so a second apply() finds it and does not start another
    // update.
    m_applying = true;
    Q_EMIT changed();
    co_await m_controller.updateOfferStatus();
    if (self) {
        m_applying = false;
        Q_EMIT changed();
    }
}

void SalesOffers::takeOffers()
{
    beginResetModel();
    // Connections to the previous offers carry their old row numbers; if such an offer lived on,
    // its change would be reported for the wrong row.
    for (const auto &connection : std::as_const(m_flagConnections)) {
        disconnect(connection);
    }
    m_flagConnections.clear();
    const auto &offers = m_controller.offers();
    for (qsizetype row = 0; row < offers.size(); ++row) {
        // The row is captured by value and holds until the next offersChanged, when all the
        // connections are made anew.
        m_flagConnections.append(connect(offers.at(row).isApplied.get(), &ObservableBool::valueChanged, this, [this, row] {
            Q_EMIT dataChanged(index(int(row)), index(int(row)), {AppliedRole});
            Q_EMIT changed();
        }));
    }
    endResetModel();
    Q_EMIT changed();
}

int SalesOffers::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : availableCount();
}

QVariant SalesOffers::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const Offer &offer = m_controller.offers().at(index.row());
    switch (role) {
    case NameRole:
        return offer.name;
    case FieldsRole:
        // No unit price is passed, so the line with the price after the discount does not appear
        // here.
        return OfferCard::fieldRows(offer, std::nullopt);
    case AppliedRole:
        return offer.isApplied->value();
    default:
        return {};
    }
}

QHash<int, QByteArray> SalesOffers::roleNames() const
{
    return {{NameRole, "name"}, {FieldsRole, "fields"}, {AppliedRole, "applied"}};
}
