#pragma once

#include "listing_models.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

/// How a card shows a field and what a link opens; the screen maps the server's ids to them.
namespace ListingCardKinds
{
Q_NAMESPACE
QML_ELEMENT

/// "Info", "InfoDate", "HeaderDate", "HeaderStatus", "FooterStatus"; any other name hides the field.
enum FieldStyle { Hidden, Info, InfoDate, HeaderDate, HeaderStatus, FooterStatus };
Q_ENUM_NS(FieldStyle)

/// "PDF" or "GPS"; any other kind makes the link do nothing.
enum LinkKind { NoLink, PDF, GPS };
Q_ENUM_NS(LinkKind)

/// An entry of a card's header line.
enum HeaderEntry { DateEntry, StatusEntry };
Q_ENUM_NS(HeaderEntry)

[[nodiscard]] FieldStyle fieldStyleNamed(const QString &name);
[[nodiscard]] LinkKind linkKindNamed(const QString &name);
} // namespace ListingCardKinds

/// The colours, weights and sizes of list cards (also the quotation and invoice cards).
struct CardStyle {
    Q_GADGET
    QML_VALUE_TYPE(cardStyle)

    Q_PROPERTY(QColor backgroundColor MEMBER backgroundColor)
    Q_PROPERTY(QColor primaryColor MEMBER primaryColor)
    Q_PROPERTY(QColor secondaryTextColor MEMBER secondaryTextColor)
    Q_PROPERTY(QColor textColor MEMBER textColor)
    Q_PROPERTY(QColor borderColor MEMBER borderColor)
    /// @brief Font weight of a cell's title (QFont weights: 500 medium).
    Q_PROPERTY(int titleWeight MEMBER titleWeight)
    /// @brief Font weight of a cell's value (700 bold).
    Q_PROPERTY(int valueWeight MEMBER valueWeight)
    Q_PROPERTY(int titleSize MEMBER titleSize)
    Q_PROPERTY(int valueSize MEMBER valueSize)
    Q_PROPERTY(int spacing MEMBER spacing)

public:
    QColor backgroundColor = QColor(0xFF, 0xFF, 0xFF);
    QColor primaryColor = QColor::fromRgba(0xFFEB5333);
    QColor secondaryTextColor = QColor::fromRgba(0xFF626262);
    QColor textColor = QColor::fromRgba(0xFF22242A);
    QColor borderColor = QColor::fromRgba(0xFFD6D6D6);
    int titleWeight = 500;
    int valueWeight = 700;
    int titleSize = 10;
    int valueSize = 10;
    int spacing = 20;

    bool operator==(const CardStyle &) const = default;
};

/// One part of a card, as the factory builds it for the view.
struct ListingHeaderEntry {
    ListingCardKinds::HeaderEntry kind = ListingCardKinds::DateEntry;
    QString text;
    QColor color;
    bool operator==(const ListingHeaderEntry &) const = default;
};
struct ListingBodyCell {
    QString title;
    /// The display value, or the value as a date; none shows the title alone.
    std::optional<QString> value;
    int titleWeight = 500;
    int valueWeight = 700;
    bool operator==(const ListingBodyCell &) const = default;
};
struct ListingFooterChip {
    QString text;
    QColor color;
    QColor background;
    bool operator==(const ListingFooterChip &) const = default;
};

/// The display style of a field id, as the screen chooses it.
using ListingFieldStyleOf = std::function<ListingCardKinds::FieldStyle(const QString &fieldId)>;

/**
 * The parts of a listing card: header entries, body cells, the table they fill and the footer chip.
 * Only fields with a value are drawn, whatever their style.
 */
class ListingWidgetFactory
{
public:
    /// "HeaderDate" fields as dates in the text colour, "HeaderStatus" fields as a dot and the display value
    /// in amber (0xFFF9AD42), in field order.
    [[nodiscard]] static QList<ListingHeaderEntry> createItemHeader(const ListingItemOut &row,
                                                                   const ListingFieldStyleOf &styleOf,
                                                                   const CardStyle &style = {});
    /// A cell per "Info" field (title, display value) and "InfoDate" field (title, value as a date when the
    /// field has a display value), in field order.
    [[nodiscard]] static QList<ListingBodyCell> createItemBody(const ListingItemOut &row,
                                                              const ListingFieldStyleOf &styleOf,
                                                              const CardStyle &style = {});
    /// The chip of the first "FooterStatus" field with a value, in its status colours.
    [[nodiscard]] static std::optional<ListingFooterChip> buildFooter(const ListingItemOut &row,
                                                                      const ListingFieldStyleOf &styleOf);
    /// The cells in table rows of `columns`, left to right, the last row filled up with empty cells.
    [[nodiscard]] static QList<QList<std::optional<ListingBodyCell>>> tableRows(const QList<ListingBodyCell> &cells,
                                                                                int columns);
    /// 4 columns in landscape or from a logical width of 600, else 2.
    [[nodiscard]] static int columnCount(bool landscape, qreal width);
    /// By the value in any case: "submitted" green, "draft" amber, any other status neutral grey (an
    /// unknown status is never shown as success); the background form is the same colour, translucent.
    [[nodiscard]] static QColor getStatusColor(const ListingItemPropertyOut &field, bool isBackground = false);
    /// "EEE, d MMM yyyy" of an ISO 8601 value in local time, in the selected language; a text that is
    /// not a date-time is shown as it came.
    [[nodiscard]] static QString dateText(const QString &value);
};

/// The addresses of listing links.
class ListingLinks
{
public:
    /// A document address resolved against the site; none unless it is a web address. Whether the user's
    /// token goes with it is the PDF client's decision (`authorizationForLink`: only to the site's origin).
    [[nodiscard]] static std::optional<QUrl> documentAddress(const QString &address, const QUrl &siteAddress);
    /// A place's address as the system may open it: a "geo:" location, or a web map page (http or https
    /// with a host); none for anything else (a file, another program's scheme).
    [[nodiscard]] static std::optional<QUrl> mapAddress(const QString &address);
};

/**
 * @class ListingCardStyles
 * The screen's mapping of field ids to display styles and of link ids to link kinds, with the style and
 * kind of ids it does not list; link ids hidden from the card's link chooser compare in upper case.
 */
class ListingCardStyles : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// @brief Field id → style name ("Info", "InfoDate", "HeaderDate", "HeaderStatus", "FooterStatus").
    Q_PROPERTY(QVariantMap fieldStyles READ fieldStyles WRITE setFieldStyles NOTIFY changed)
    /// @brief The style of fields not listed ("" hides them).
    Q_PROPERTY(QString defaultFieldStyle READ defaultFieldStyle WRITE setDefaultFieldStyle NOTIFY changed)
    /// @brief Link id → kind ("PDF", "GPS").
    Q_PROPERTY(QVariantMap linkKinds READ linkKinds WRITE setLinkKinds NOTIFY changed)
    /// @brief The kind of links not listed ("" makes them do nothing).
    Q_PROPERTY(QString defaultLinkKind READ defaultLinkKind WRITE setDefaultLinkKind NOTIFY changed)
    /// @brief Link ids left out of the card's link chooser.
    Q_PROPERTY(QStringList hiddenLinkIds READ hiddenLinkIds WRITE setHiddenLinkIds NOTIFY changed)

public:
    using QObject::QObject;

    [[nodiscard]] const QVariantMap &fieldStyles() const { return m_fieldStyles; }
    void setFieldStyles(const QVariantMap &styles);
    [[nodiscard]] const QString &defaultFieldStyle() const { return m_defaultFieldStyle; }
    void setDefaultFieldStyle(const QString &style);
    [[nodiscard]] const QVariantMap &linkKinds() const { return m_linkKinds; }
    void setLinkKinds(const QVariantMap &kinds);
    [[nodiscard]] const QString &defaultLinkKind() const { return m_defaultLinkKind; }
    void setDefaultLinkKind(const QString &kind);
    [[nodiscard]] const QStringList &hiddenLinkIds() const { return m_hiddenLinkIds; }
    void setHiddenLinkIds(const QStringList &ids);

    [[nodiscard]] ListingCardKinds::FieldStyle styleOf(const QString &fieldId) const;
    [[nodiscard]] ListingCardKinds::LinkKind kindOf(const QString &linkId) const;
    /// The row's links the card's chooser offers.
    [[nodiscard]] QList<ListingItemLinkOut> chooserLinks(const ListingItemOut &row) const;

Q_SIGNALS:
    void changed();

private:
    QVariantMap m_fieldStyles;
    QString m_defaultFieldStyle;
    QVariantMap m_linkKinds;
    QString m_defaultLinkKind;
    QStringList m_hiddenLinkIds;
};

/// What a card asks the screen to open for a PDF link: the link details page.
struct ListingLinkDetailsRequest {
    Q_GADGET
    QML_VALUE_TYPE(listingLinkDetailsRequest)

    Q_PROPERTY(QUrl address MEMBER address)
    Q_PROPERTY(QString title MEMBER title)
    /// @brief The page's actions, {"id", "title"}.
    Q_PROPERTY(QVariantList actions READ actionRows)
    Q_PROPERTY(bool autoPrint MEMBER autoPrint)
    Q_PROPERTY(bool showPdfViewer MEMBER showPdfViewer)

public:
    QUrl address;
    QString title;
    QList<TitledItem> actions;
    bool autoPrint = false;
    bool showPdfViewer = true;

    [[nodiscard]] QVariantList actionRows() const;
    bool operator==(const ListingLinkDetailsRequest &) const = default;
};

/**
 * @class ListingLinkAddresses
 * The address a screen gives a card's link when it is opened (the customer statement places the chosen
 * company in it); none cancels the click. A card without one opens the link's own address.
 */
class ListingLinkAddresses : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given by the screen that shows the cards")

public:
    using QObject::QObject;
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> linkAddress(ListingItemLinkOut link) = 0;
};

/**
 * @class ListingCardModel
 * One listing row as a card: the view binds `headerEntries`, `tableRows` and `footer`, offers
 * `linkTitles` in its link chooser and hands the choice to `chooseLink`. A PDF link asks for the link
 * details page (`linkDetailsRequested`), a map link opens in the system's map application.
 *
 * Header entries are {"kind" (ListingCardKinds.HeaderEntry), "text", "color"}; table rows are lists of
 * cells {"empty", "title", "value", "hasValue", "titleWeight", "valueWeight"}; the footer is {"visible",
 * "text", "color", "background"}.
 */
class ListingCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(ListingItemOut row READ row WRITE setRow NOTIFY rowChanged)
    Q_PROPERTY(ListingCardStyles *styles READ styles WRITE setStyles NOTIFY rowChanged)
    /// @brief The window's orientation and logical width, which choose the table's columns.
    Q_PROPERTY(bool landscape READ landscape WRITE setLandscape NOTIFY rowChanged)
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY rowChanged)
    /// @brief The table's columns: 4 in landscape or from a width of 600, else 2.
    Q_PROPERTY(int columns READ columns NOTIFY rowChanged)
    Q_PROPERTY(CardStyle cardStyle READ cardStyle CONSTANT)
    Q_PROPERTY(QVariantList headerEntries READ headerEntries NOTIFY rowChanged)
    Q_PROPERTY(QVariantList tableRows READ tableRowValues NOTIFY rowChanged)
    Q_PROPERTY(QVariantMap footer READ footer NOTIFY rowChanged)
    /// @brief The screen's addresses of links (none: each link's own address).
    Q_PROPERTY(ListingLinkAddresses *linkAddresses READ linkAddresses WRITE setLinkAddresses NOTIFY rowChanged)
    /// @brief The titles the link chooser offers; empty: the card has no expand button.
    Q_PROPERTY(QStringList linkTitles READ linkTitles NOTIFY rowChanged)

public:
    /// The address to open for a link; none cancels the click.
    using LinkAddress = std::function<QCoro::Task<std::optional<QString>>(ListingItemLinkOut)>;
    /// Opens an address with the system's registered application; false when it cannot.
    using OpenUrl = std::function<bool(const QUrl &)>;

    /// The site is the signed-in session's; links open as the server gives them.
    explicit ListingCardModel(QObject *parent = nullptr);

    [[nodiscard]] const ListingItemOut &row() const { return m_row; }
    void setRow(const ListingItemOut &row);
    [[nodiscard]] ListingCardStyles *styles() const { return m_styles; }
    void setStyles(ListingCardStyles *styles);
    [[nodiscard]] bool landscape() const { return m_landscape; }
    void setLandscape(bool landscape);
    [[nodiscard]] qreal windowWidth() const { return m_windowWidth; }
    void setWindowWidth(qreal width);
    [[nodiscard]] int columns() const { return ListingWidgetFactory::columnCount(m_landscape, m_windowWidth); }
    [[nodiscard]] CardStyle cardStyle() const { return {}; }
    /// The site whose origin documents must be on (default: the signed-in session's).
    void setSiteAddress(QUrl siteAddress) { m_siteAddress = std::move(siteAddress); }
    void setLinkAddress(LinkAddress linkAddress) { m_linkAddress = std::move(linkAddress); }
    [[nodiscard]] ListingLinkAddresses *linkAddresses() const { return m_linkAddresses; }
    void setLinkAddresses(ListingLinkAddresses *addresses);
    void setOpenUrl(OpenUrl openUrl) { m_openUrl = std::move(openUrl); }

    [[nodiscard]] QVariantList headerEntries() const;
    [[nodiscard]] QVariantList tableRowValues() const;
    [[nodiscard]] QVariantMap footer() const;
    [[nodiscard]] QStringList linkTitles() const;

    /// Opens the first chooser link with this title.
    Q_INVOKABLE void chooseLink(const QString &title);
    /// The link's address, then by its kind: the link details page for a PDF on the site, the map
    /// application for a place (else the toast "gps_location_error"), nothing for other kinds.
    QCoro::Task<> onLinkClick(ListingItemLinkOut link);

Q_SIGNALS:
    void rowChanged();
    void linkDetailsRequested(const ListingLinkDetailsRequest &request);
    void toastRequested(const QString &message);

private:
    [[nodiscard]] ListingFieldStyleOf styleOf() const;
    void handleGPSLocation(const ListingItemLinkOut &link);

    ListingItemOut m_row;
    QPointer<ListingCardStyles> m_styles;
    bool m_landscape = false;
    qreal m_windowWidth = 0;
    std::optional<QUrl> m_siteAddress;
    LinkAddress m_linkAddress;
    QPointer<ListingLinkAddresses> m_linkAddresses;
    OpenUrl m_openUrl;
};
