/*
 * Unpacks one listing row, kept as a QVariant, into the id, name, initials and document address
 * that a view shows. No derived value is cached: the getters read the stored row again through
 * rowOf, so they follow a new selection at once. The document address depends on the row and the
 * site, and its visibility also on the details flag, so changes to these three are merged into one
 * signal.
 */
#include "person_selector.h"

#include "app_theme/string_extensions.h"
#include "listing_card.h"
#include "listing_models.h"

using namespace Qt::StringLiterals;

namespace
{
std::optional<ListingItemOut> rowOf(const QVariant &value)
{
    if (!value.canConvert<ListingItemOut>()) {
        return std::nullopt;
    }
    return value.value<ListingItemOut>();
}
} // namespace

PersonSelector::PersonSelector(QObject *parent)
    : QObject(parent)
{
    connect(this, &PersonSelector::selectedChanged, this, &PersonSelector::documentChanged);
    connect(this, &PersonSelector::showDetailsChanged, this, &PersonSelector::documentChanged);
    connect(this, &PersonSelector::siteAddressChanged, this, &PersonSelector::documentChanged);
}

void PersonSelector::setSelected(const QVariant &row)
{
    // A value that cannot become a listing row is stored as an empty QVariant, which clears the
    // earlier choice instead of keeping it.
    m_selected = rowOf(row) ? row : QVariant();
    Q_EMIT selectedChanged();
}

void PersonSelector::setShowDetails(bool show)
{
    if (show != m_showDetails) {
        m_showDetails = show;
        Q_EMIT showDetailsChanged();
    }
}

void PersonSelector::setSiteAddress(const QUrl &address)
{
    if (address != m_siteAddress) {
        m_siteAddress = address;
        Q_EMIT siteAddressChanged();
    }
}

bool PersonSelector::hasSelection() const
{
    return rowOf(m_selected).has_value();
}

QString PersonSelector::selectedId() const
{
    const auto row = rowOf(m_selected);
    return row ? row->id.value_or(QString()) : QString();
}

QString PersonSelector::name() const
{
    const auto row = rowOf(m_selected);
    if (!row || !row->data) {
        return {};
    }
    // A missing field and a field without a value both give an empty name.
    const auto field = std::ranges::find(*row->data, u"full_name"_s, &ListingItemPropertyOut::id);
    return field == row->data->end() ? QString() : field->value.value_or(QString());
}

QString PersonSelector::initials() const
{
    return StringExtensions::getInitials(name());
}

QUrl PersonSelector::documentUrl() const
{
    const auto row = rowOf(m_selected);
    if (!row || !row->links) {
        return {};
    }
    const auto link = std::ranges::find(*row->links, u"pdf"_s, &ListingItemLinkOut::id);
    if (link == row->links->end()) {
        return {};
    }
    // No address from the helper becomes an empty URL, which in turn makes detailsVisible false.
    return ListingLinks::documentAddress(link->url, m_siteAddress).value_or(QUrl());
}
