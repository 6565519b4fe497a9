/*
 * Turns a listing row into what a card shows and handles clicks on its links. The styles object
 * maps field and link ids to kinds; the widget factory uses them to pick header entries, body
 * cells and the footer chip from the row's fields, and the model hands these to the view as
 * variant maps. Changes to the row, styles or layout all raise rowChanged, on which the view reads
 * again. A link click first awaits the link's address, then acts by the link's kind: a document is
 * checked and offered with actions, a place is opened.
 */
#include "listing_card.h"

#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "app/core/date_time_helper.h"
#include "app/core/logging.h"
#include "identity/user_session_data.h"

#include <QDesktopServices>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace
{
// The top byte is the alpha, FF for opaque. getStatusColor keeps the other three bytes and lowers
// only the alpha for a background: 0x26 is 38 of 255, about 15 percent.
const QColor HeaderStatusColor = QColor::fromRgba(0xFFF9AD42);
const QColor SubmittedColor = QColor::fromRgba(0xFF00BC35);
const QColor DraftColor = QColor::fromRgba(0xFFF9AD42);
const QColor OtherStatusColor = QColor::fromRgba(0xFF626262);
/// The alpha of a status colour's background form (0x26 of 0xFF).
constexpr int BackgroundAlpha = 0x26;

} // namespace

// Names are matched exactly, and an unknown or empty one gives Hidden, so a misspelt style makes
// the field disappear from the card.
ListingCardKinds::FieldStyle ListingCardKinds::fieldStyleNamed(const QString &name)
{
    static const QMap<QString, FieldStyle> styles{{u"Info"_s, Info},
                                                  {u"InfoDate"_s, InfoDate},
                                                  {u"HeaderDate"_s, HeaderDate},
                                                  {u"HeaderStatus"_s, HeaderStatus},
                                                  {u"FooterStatus"_s, FooterStatus}};
    return styles.value(name, Hidden);
}

// Any other name gives NoLink, for which a click does nothing.
ListingCardKinds::LinkKind ListingCardKinds::linkKindNamed(const QString &name)
{
    if (name == "PDF"_L1) {
        return PDF;
    }
    return name == "GPS"_L1 ? GPS : NoLink;
}

// Entries follow the order of the row's fields. A field without a value is left out, and dates are
// formatted from the raw value, not from the shown form.
QList<ListingHeaderEntry> ListingWidgetFactory::createItemHeader(const ListingItemOut &row,
                                                                 const ListingFieldStyleOf &styleOf,
                                                                 const CardStyle &style)
{
    QList<ListingHeaderEntry> entries;
    for (const ListingItemPropertyOut &field : row.fieldList()) {
        if (!field.value) {
            continue;
        }
        switch (styleOf(field.id)) {
        case ListingCardKinds::HeaderDate:
            entries.append({ListingCardKinds::DateEntry, dateText(*field.value), style.textColor});
            break;
        case ListingCardKinds::HeaderStatus:
            // A status without a shown form shows its word.
            entries.append({ListingCardKinds::StatusEntry, field.displayValue.value_or(*field.value), HeaderStatusColor});
            break;
        default:
            break;
        }
    }
    return entries;
}

// A field without a value gets no cell at all, while one that has a value but no shown form keeps
// its cell with the title and an empty value.
QList<ListingBodyCell> ListingWidgetFactory::createItemBody(const ListingItemOut &row, const ListingFieldStyleOf &styleOf,
                                                            const CardStyle &style)
{
    QList<ListingBodyCell> cells;
    for (const ListingItemPropertyOut &field : row.fieldList()) {
        if (!field.value) {
            continue;
        }
        const ListingCardKinds::FieldStyle fieldStyle = styleOf(field.id);
        if (fieldStyle != ListingCardKinds::Info && fieldStyle != ListingCardKinds::InfoDate) {
            continue;
        }
        std::optional<QString> value;
        if (field.displayValue) {
            // For a date the shown form only decides whether there is a value; the text itself is
            // formatted from the raw one.
            value = fieldStyle == ListingCardKinds::Info ? *field.displayValue : dateText(*field.value);
        }
        cells.append({field.title, value, style.titleWeight, style.valueWeight});
    }
    return cells;
}

// A card has one chip: the first footer field with a value wins and later ones are ignored. Its
// text prefers the shown form, but both colours come from the raw value.
std::optional<ListingFooterChip> ListingWidgetFactory::buildFooter(const ListingItemOut &row,
                                                                   const ListingFieldStyleOf &styleOf)
{
    for (const ListingItemPropertyOut &field : row.fieldList()) {
        if (field.value && styleOf(field.id) == ListingCardKinds::FooterStatus) {
            return ListingFooterChip{field.displayValue.value_or(*field.value), getStatusColor(field),
                                     getStatusColor(field, true)};
        }
    }
    return std::nullopt;
}

// Fills rows from left to right and pads the last one. Five cells in two columns start rows at 0,
// 2 and 4, and the third row becomes cell 4 plus one empty place. The column count must be at
// least 1, as it is used as a divisor.
QList<QList<std::optional<ListingBodyCell>>> ListingWidgetFactory::tableRows(const QList<ListingBodyCell> &cells,
                                                                             int columns)
{
    QList<QList<std::optional<ListingBodyCell>>> rows;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i % columns == 0) {
            rows.append(QList<std::optional<ListingBodyCell>>());
        }
        rows.last().append(cells.at(i));
    }
    // Without cells there is no last row to pad, and last() must not be called on an empty list.
    if (!rows.isEmpty()) {
        while (rows.last().size() < columns) {
            rows.last().append(std::nullopt);
        }
    }
    return rows;
}

int ListingWidgetFactory::columnCount(bool landscape, qreal width)
{
    // The condition covers both tests: landscape gives 4 columns at any width, portrait gives 4
    // from 600 on and 2 at 599.
    return landscape || width >= 600 ? 4 : 2;
}

QColor ListingWidgetFactory::getStatusColor(const ListingItemPropertyOut &field, bool isBackground)
{
    // Compares the raw value in lower case, so "Submitted" and "SUBMITTED" get the same colour
    // whatever text the card shows. A missing value falls to the colour for other states.
    const QString status = field.value.value_or(QString()).toLower();
    QColor color = OtherStatusColor;
    if (status == "submitted"_L1) {
        color = SubmittedColor;
    } else if (status == "draft"_L1) {
        color = DraftColor;
    }
    if (isBackground) {
        color.setAlpha(BackgroundAlpha);
    }
    return color;
}

QString ListingWidgetFactory::dateText(const QString &value)
{
    const std::optional<QDateTime> date = parseIsoDateTime(value);
    // A text that is no date is shown as it stands rather than dropped.
    if (!date) {
        return value;
    }
    // A time in UTC or with an offset is moved to local time first, which can change the day:
    // 23:30 UTC on 1 May is shown as 2 May two hours further east.
    return DateTimeHelper::formatDate(date->timeSpec() == Qt::LocalTime ? *date : date->toLocalTime(),
                                      u"EEE, d MMM yyyy"_s);
}

// Gives the absolute web address of a document, or none. Strict parsing refuses malformed input,
// and an empty text is not valid either.
std::optional<QUrl> ListingLinks::documentAddress(const QString &address, const QUrl &siteAddress)
{
    const QUrl reference(address.trimmed(), QUrl::StrictMode);
    if (!reference.isValid()) {
        return std::nullopt;
    }
    // Resolving comes before the scheme test, because a relative address such as "docs/a.pdf" gets
    // its scheme and host from the site. With an empty site it has neither and is refused.
    const QUrl resolved = siteAddress.resolved(reference);
    const QString scheme = resolved.scheme().toLower();
    if ((scheme != "http"_L1 && scheme != "https"_L1) || resolved.host().isEmpty()) {
        return std::nullopt;
    }
    return resolved;
}

// There is no base address here, so a relative one has no scheme and gives none.
std::optional<QUrl> ListingLinks::mapAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid()) {
        return std::nullopt;
    }
    // A geo address such as "geo:48.1,11.5" has no host; its coordinates are the path, so that is
    // what must not be empty.
    if (scheme == "geo"_L1 && !url.path().isEmpty()) {
        return url;
    }
    if ((scheme == "http"_L1 || scheme == "https"_L1) && !url.host().isEmpty()) {
        return url;
    }
    return std::nullopt;
}

// Like the other setters of this class, it signals without comparing; cards that use these styles
// pass the signal on as their own rowChanged.
void ListingCardStyles::setFieldStyles(const QVariantMap &styles)
{
    m_fieldStyles = styles;
    Q_EMIT changed();
}

void ListingCardStyles::setDefaultFieldStyle(const QString &style)
{
    m_defaultFieldStyle = style;
    Q_EMIT changed();
}

void ListingCardStyles::setLinkKinds(const QVariantMap &kinds)
{
    m_linkKinds = kinds;
    Q_EMIT changed();
}

void ListingCardStyles::setDefaultLinkKind(const QString &kind)
{
    m_defaultLinkKind = kind;
    Q_EMIT changed();
}

void ListingCardStyles::setHiddenLinkIds(const QStringList &ids)
{
    m_hiddenLinkIds = ids;
    Q_EMIT changed();
}

// The default applies only to an id that is not in the map. An id listed with an unknown style
// name is hidden instead.
ListingCardKinds::FieldStyle ListingCardStyles::styleOf(const QString &fieldId) const
{
    return ListingCardKinds::fieldStyleNamed(m_fieldStyles.value(fieldId, m_defaultFieldStyle).toString());
}

ListingCardKinds::LinkKind ListingCardStyles::kindOf(const QString &linkId) const
{
    return ListingCardKinds::linkKindNamed(m_linkKinds.value(linkId, m_defaultLinkKind).toString());
}

// Keeps the row's order and leaves out the hidden ids, compared without regard to case: a hidden
// "map" also removes "MAP".
QList<ListingItemLinkOut> ListingCardStyles::chooserLinks(const ListingItemOut &row) const
{
    QList<ListingItemLinkOut> links;
    for (const ListingItemLinkOut &link : row.linkList()) {
        const bool hidden = std::ranges::any_of(m_hiddenLinkIds, [&](const QString &id) {
            return id.toUpper() == link.id.toUpper();
        });
        if (!hidden) {
            links.append(link);
        }
    }
    return links;
}

QVariantList ListingLinkDetailsRequest::actionRows() const
{
    QVariantList rows;
    for (const TitledItem &action : actions) {
        rows.append(QVariantMap{{u"id"_s, action.id}, {u"title"_s, action.title}});
    }
    return rows;
}

// Starts with working defaults, so a card can be used without further set-up: a link's address is
// its own url, and places are opened by the desktop.
ListingCardModel::ListingCardModel(QObject *parent)
    : QObject(parent)
    , m_linkAddress([](ListingItemLinkOut link) -> QCoro::Task<std::optional<QString>> { co_return link.url; })
    , m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
}

// An equal row is ignored, which spares the view from rebuilding the same card.
void ListingCardModel::setRow(const ListingItemOut &row)
{
    if (!(row == m_row)) {
        m_row = row;
        Q_EMIT rowChanged();
    }
}

void ListingCardModel::setLinkAddresses(ListingLinkAddresses *addresses)
{
    if (addresses == m_linkAddresses) {
        return;
    }
    m_linkAddresses = addresses;
    // The closure watches the screen instead of owning it: once the screen is gone, or if none was
    // given, each link answers no address and the click ends quietly.
    const QPointer<ListingLinkAddresses> screen(addresses);
    m_linkAddress = [screen](ListingItemLinkOut link) -> QCoro::Task<std::optional<QString>> {
        if (!screen) {
            co_return std::nullopt;
        }
        // The captures are read before the first suspension only: the closure may be gone after it.
        auto pending = screen->linkAddress(std::move(link));
        std::optional<QString> address = co_await std::move(pending);
        co_return address;
    };
    Q_EMIT rowChanged();
}

void ListingCardModel::setStyles(ListingCardStyles *styles)
{
    if (styles == m_styles) {
        return;
    }
    if (m_styles) {
        // The former styles may live on and serve other cards; without this their changes would
        // still refresh this one.
        disconnect(m_styles, nullptr, this, nullptr);
    }
    m_styles = styles;
    if (m_styles) {
        connect(m_styles, &ListingCardStyles::changed, this, &ListingCardModel::rowChanged);
    }
    Q_EMIT rowChanged();
}

void ListingCardModel::setLandscape(bool landscape)
{
    if (landscape != m_landscape) {
        m_landscape = landscape;
        Q_EMIT rowChanged();
    }
}

void ListingCardModel::setWindowWidth(qreal width)
{
    // Compared exactly, so each change of width signals, even when the number of columns stays the
    // same.
    if (width != m_windowWidth) {
        m_windowWidth = width;
        Q_EMIT rowChanged();
    }
}

// The function holds a guarded pointer to the styles and not the card itself, so it can be kept
// longer than either; without styles all fields are hidden.
ListingFieldStyleOf ListingCardModel::styleOf() const
{
    const QPointer<ListingCardStyles> styles = m_styles;
    return [styles](const QString &fieldId) { return styles ? styles->styleOf(fieldId) : ListingCardKinds::Hidden; };
}

QVariantList ListingCardModel::headerEntries() const
{
    QVariantList entries;
    for (const ListingHeaderEntry &entry : ListingWidgetFactory::createItemHeader(m_row, styleOf())) {
        entries.append(QVariantMap{{u"kind"_s, entry.kind}, {u"text"_s, entry.text}, {u"color"_s, entry.color}});
    }
    return entries;
}

// Padding places become maps with only "empty" set, so a view must test that before reading the
// other entries. "hasValue" tells a missing value from an empty text, since both give the same
// "value".
QVariantList ListingCardModel::tableRowValues() const
{
    QVariantList rows;
    const auto table = ListingWidgetFactory::tableRows(ListingWidgetFactory::createItemBody(m_row, styleOf()), columns());
    for (const auto &tableRow : table) {
        QVariantList cells;
        for (const std::optional<ListingBodyCell> &cell : tableRow) {
            if (!cell) {
                cells.append(QVariantMap{{u"empty"_s, true}});
                continue;
            }
            cells.append(QVariantMap{{u"empty"_s, false},
                                     {u"title"_s, cell->title},
                                     {u"value"_s, cell->value.value_or(QString())},
                                     {u"hasValue"_s, cell->value.has_value()},
                                     {u"titleWeight"_s, cell->titleWeight},
                                     {u"valueWeight"_s, cell->valueWeight}});
        }
        // The explicit QVariant keeps the row nested. Appending the list directly would join its
        // cells to the outer list, so two rows of two would become four entries.
        rows.append(QVariant(cells));
    }
    return rows;
}

QVariantMap ListingCardModel::footer() const
{
    const std::optional<ListingFooterChip> chip = ListingWidgetFactory::buildFooter(m_row, styleOf());
    if (!chip) {
        // Without a chip only "visible" is present; the text and colours may be read only when it
        // is true.
        return {{u"visible"_s, false}};
    }
    return {{u"visible"_s, true}, {u"text"_s, chip->text}, {u"color"_s, chip->color}, {u"background"_s, chip->background}};
}

// Uses the same filtered list as chooseLink, so each title offered can be found again there.
// Without styles there are no titles.
QStringList ListingCardModel::linkTitles() const
{
    QStringList titles;
    if (m_styles) {
        for (const ListingItemLinkOut &link : m_styles->chooserLinks(m_row)) {
            titles.append(link.title);
        }
    }
    return titles;
}

// The chooser hands back a title, not an id, and the first link carrying it is taken. An unknown
// title does nothing.
void ListingCardModel::chooseLink(const QString &title)
{
    if (!m_styles) {
        return;
    }
    for (const ListingItemLinkOut &link : m_styles->chooserLinks(m_row)) {
        if (link.title == title) {
            runDetached(onLinkClick(link));
            return;
        }
    }
}

// Takes the link by value, so the coroutine keeps its own copy if the row changes while the
// address is awaited.
QCoro::Task<> ListingCardModel::onLinkClick(ListingItemLinkOut link)
{
    const QPointer<ListingCardModel> self(this);
    // The caller's function lives on in this frame, whatever becomes of the card meanwhile.
    const LinkAddress linkAddress = m_linkAddress;
    auto pending = linkAddress(link);
    const std::optional<QString> address = co_await std::move(pending);
    // The card is tested first because m_styles belongs to it: after the wait the card may be
    // gone, and reading the member would then touch freed memory. The styles may also have been
    // removed meanwhile.
    if (!self || !address || !m_styles) {
        co_return;
    }
    // The kind is looked up after the wait, so it follows the styles in force now, not those at
    // the click.
    switch (m_styles->kindOf(link.id)) {
    case ListingCardKinds::PDF: {
        // A site set on the card takes precedence over the session's; relative document addresses
        // are read against it.
        const QUrl site = m_siteAddress ? *m_siteAddress : UserSessionData::of()->site;
        const std::optional<QUrl> document = ListingLinks::documentAddress(*address, site);
        if (!document) {
            makeLogger(u"ListingItemCard"_s).warning(u"A document link that is no web address is not opened: "_s + *address);
            co_return;
        }
        // The card opens nothing itself here: it hands the checked address and two actions to the
        // view. The ids are fixed words for code to act on, and only the titles are translated.
        Q_EMIT linkDetailsRequested({*document,
                                     link.title,
                                     {{u"DownloadPDF"_s, localized(u"download"_s)}, {u"SharePDF"_s, localized(u"share"_s)}},
                                     false,
                                     true});
        break;
    }
    case ListingCardKinds::GPS:
        handleGPSLocation(link);
        break;
    case ListingCardKinds::NoLink:
        break;
    }
}

void ListingCardModel::handleGPSLocation(const ListingItemLinkOut &link)
{
    const std::optional<QUrl> place = ListingLinks::mapAddress(link.url);
    // The opener runs only when there is a usable place; an unusable address and a failed opening
    // show the same message.
    if (!place || !m_openUrl(*place)) {
        Q_EMIT toastRequested(localized(u"gps_location_error"_s));
    }
}
