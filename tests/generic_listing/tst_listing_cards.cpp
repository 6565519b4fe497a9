// Listing cards: the parts each display style gives, status colours, the table of cells, dates in both
// languages, and the links: PDF documents only on the site's own origin, places only as map addresses.

#include "api/api_calls.h"
#include "app/core/app_localizations.h"
#include "listing_card.h"
#include "listing_clients.h"

#include "listing_site_fixture.h"
#include "test_waits.h"
#include "wait_for_task.h"

#include <QSignalSpy>
#include <QTest>

#include <ctime>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// The title is made from the id, so "status" gets "status title". The value and its shown form are
// separate: a test can give a field something to show and still leave it without a value.
ListingItemPropertyOut displayField(const QString &id, std::optional<QString> value, std::optional<QString> shown = std::nullopt)
{
    return {id, id + u" title"_s, std::move(value), std::move(shown)};
}

// Builds a row in memory, without asking the site, for cases its customers do not cover. The id is
// the same for each row made here, so tests tell rows apart by their fields and links.
ListingItemOut rowWith(QList<ListingItemPropertyOut> fields, QList<ListingItemLinkOut> links = {})
{
    ListingItemOut row;
    row.id = u"ROW-1"_s;
    row.data = std::move(fields);
    row.links = std::move(links);
    return row;
}

/// The statement screen's choice: dates in the header, statuses in the header and footer, the rest as
/// information.
ListingFieldStyleOf statementStyles()
{
    // The map is built on the first call and shared by later ones. It holds no state of the row,
    // so the returned function can be called in any order and more than once per field.
    return [](const QString &id) {
        static const QMap<QString, ListingCardKinds::FieldStyle> styles{{u"posting_date"_s, ListingCardKinds::HeaderDate},
                                                                        {u"status"_s, ListingCardKinds::HeaderStatus},
                                                                        {u"docstatus"_s, ListingCardKinds::FooterStatus},
                                                                        {u"creation"_s, ListingCardKinds::InfoDate},
                                                                        {u"modified"_s, ListingCardKinds::InfoDate}};
        // An id without an entry falls back to Info, so with these styles a field is left out for
        // lack of a value and not for lack of a style.
        return styles.value(id, ListingCardKinds::Info);
    };
}
} // namespace

// Checks the card parts at three levels: the ListingWidgetFactory functions on a bare row, the
// ListingLinks address rules on plain text, and a ListingCardModel wired up by card(), whose
// signals and opened addresses are recorded.
class TestListingCards : public QObject
{
    Q_OBJECT

private:
    // Its site is started once for the whole program, while its environment exists only between
    // init() and cleanup(), so code that uses the environment belongs inside a test.
    ListingSiteFixture m_fixture;

    // Fetches the row through the real client, filtered by the id as qr_code, and takes the first
    // item of page 1. The result is used without a check, so the id must be that of a customer the
    // fake site knows.
    [[nodiscard]] ListingItemOut customerRow(const QString &id)
    {
        const DefaultListingClient client(m_fixture.site.url(), u"token-1"_s, u"customer"_s);
        ListingParams params;
        params.set(u"qr_code"_s, {id});
        return waitForTask(client.getList(1, params))->data.items->first();
    }
    /// A card of the row with the statement's styles, opening links through `opened`.
    std::unique_ptr<ListingCardModel> card(const ListingItemOut &row, ListingCardStyles &styles, QList<QUrl> &opened,
                                           bool canOpen = true)
    {
        // The model is given the address of `styles`, and the opener refers to `opened`, so both
        // must outlive the card. The tests declare them before the model, which is therefore
        // destroyed first.
        auto made = std::make_unique<ListingCardModel>();
        made->setSiteAddress(m_fixture.site.url());
        // Stands in for the system's opener. It records the address before it answers, so a
        // refused opening (canOpen false) still shows in `opened`, and a test can tell "handed
        // over but refused" from "not handed over".
        made->setOpenUrl([&opened, canOpen](const QUrl &url) {
            opened.append(url);
            return canOpen;
        });
        made->setStyles(&styles);
        made->setRow(row);
        return made;
    }
    // LOCATION is the only id given a kind of its own. Any other link id takes the default kind,
    // PDF, which is why the tests can use ids such as "PDF" without registering them.
    static void linkStyles(ListingCardStyles &styles)
    {
        styles.setLinkKinds({{u"LOCATION"_s, u"GPS"_s}});
        styles.setDefaultLinkKind(u"PDF"_s);
        styles.setHiddenLinkIds({u"statement_of_account"_s});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A zone ahead of UTC, so that a date shown in local time differs from its UTC date near midnight.
        qputenv("TZ", "Asia/Riyadh");
        // Makes the C library take up the new TZ at once. This has to come before the first
        // conversion to local time, or the expected days near midnight would depend on the
        // machine's own zone.
        tzset();
        // Qt Test skips the test functions when initTestCase() fails, so none of them runs against
        // a site that did not start.
        QVERIFY(m_fixture.start());
    }
    // Qt Test calls this before each data row too, not just before each function, so a language
    // switched or a request recorded in one row does not reach the next.
    void init() { m_fixture.beginTest(); }
    void cleanup() { m_fixture.endTest(); }

    // One row goes through all three builders with the same styles: each builder picks the fields
    // whose style belongs to it, so a field appears in the header, the body or the footer and not
    // in two of them.
    void partsFollowTheDisplayStyles()
    {
        const ListingItemOut row = customerRow(u"CUST-0002"_s);
        const QList<ListingHeaderEntry> header = ListingWidgetFactory::createItemHeader(row, statementStyles());
        // Supplies the plain text colour expected for the date entry. The status entry beside it
        // has the colour of its status instead.
        const CardStyle style;
        QCOMPARE(header,
                 (QList<ListingHeaderEntry>{{ListingCardKinds::DateEntry, u"Mon, 8 Jan 2024"_s, style.textColor},
                                            {ListingCardKinds::StatusEntry, u"Draft"_s, QColor::fromRgba(0xFFF9AD42)}}));
        const QList<ListingBodyCell> body = ListingWidgetFactory::createItemBody(row, statementStyles());
        QCOMPARE(body,
                 (QList<ListingBodyCell>{{u"Name"_s, u"Omar Al-Harbi"_s, 500, 700},
                                         {u"Mobile"_s, u"+966500000002"_s, 500, 700},
                                         {u"Group"_s, u"Wholesale"_s, 500, 700},
                                         {u"Outstanding"_s, u"SAR 75.00"_s, 500, 700},
                                         {u"Created"_s, u"Mon, 8 Jan 2024"_s, 500, 700},
                                         // A date without a display value shows its title alone.
                                         {u"Modified"_s, std::nullopt, 500, 700}}));
        const std::optional<ListingFooterChip> footer = ListingWidgetFactory::buildFooter(row, statementStyles());
        QVERIFY(footer);
        QCOMPARE(footer->text, u"Draft"_s);
        QCOMPARE(footer->color, QColor::fromRgba(0xFFF9AD42));
        // The chip's background is the status colour with its alpha lowered from 0xFF to 0x26,
        // that is 38 of 255 or about 15 percent.
        QCOMPARE(footer->background, QColor::fromRgba(0x26F9AD42));
    }

    void onlyFieldsWithAValueAreShown()
    {
        // There is one field for each style that statementStyles() can give, and each has a shown
        // form but no value. It is the missing value that must hide them, whatever the shown form
        // says.
        const ListingItemOut row = rowWith({displayField(u"posting_date"_s, std::nullopt, u"shown"_s),
                                            displayField(u"status"_s, std::nullopt, u"Paid"_s),
                                            displayField(u"docstatus"_s, std::nullopt, u"Draft"_s),
                                            displayField(u"amount"_s, std::nullopt, u"12"_s),
                                            displayField(u"creation"_s, std::nullopt, u"today"_s)});
        QVERIFY(ListingWidgetFactory::createItemHeader(row, statementStyles()).isEmpty());
        QVERIFY(ListingWidgetFactory::createItemBody(row, statementStyles()).isEmpty());
        QVERIFY(!ListingWidgetFactory::buildFooter(row, statementStyles()));
        // An empty body gives no rows at all, rather than one row of empty places.
        QVERIFY(ListingWidgetFactory::tableRows({}, 2).isEmpty());
    }

    void statusesWithoutShownFormShowTheirWord()
    {
        // Both fields have a value and no shown form, the reverse of the test above: the text then
        // falls back to the value itself.
        const ListingItemOut row = rowWith({displayField(u"status"_s, u"Paid"_s), displayField(u"docstatus"_s, u"Submitted"_s)});
        QCOMPARE(ListingWidgetFactory::createItemHeader(row, statementStyles()).first().text, u"Paid"_s);
        QCOMPARE(ListingWidgetFactory::buildFooter(row, statementStyles())->text, u"Submitted"_s);
    }

    // The status word is compared without regard to case. Words other than the submitted and draft
    // ones, the empty text included, share one grey, so an unfamiliar status does not look like a
    // success.
    void statusColours_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QRgb>("color");
        QTest::newRow("submitted") << u"submitted"_s << QRgb(0xFF00BC35);
        QTest::newRow("Submitted in capitals") << u"SUBMITTED"_s << QRgb(0xFF00BC35);
        QTest::newRow("draft") << u"Draft"_s << QRgb(0xFFF9AD42);
        QTest::newRow("cancelled is not success") << u"Cancelled"_s << QRgb(0xFF626262);
        QTest::newRow("overdue is not success") << u"overdue"_s << QRgb(0xFF626262);
        QTest::newRow("empty") << QString() << QRgb(0xFF626262);
    }
    void statusColours()
    {
        QFETCH(QString, status);
        QFETCH(QRgb, color);
        // No shown form is given, so the colour has to come from the value.
        const ListingItemPropertyOut field = displayField(u"status"_s, status);
        QCOMPARE(ListingWidgetFactory::getStatusColor(field).rgba(), color);
        QColor background = QColor::fromRgba(color);
        background.setAlpha(0x26);
        // With the second argument true the same colour comes back with alpha 0x26, the form used
        // behind the footer's text.
        QCOMPARE(ListingWidgetFactory::getStatusColor(field, true), background);
    }

    // The row count is the cells divided by the columns, rounded up, and the rest of the last row
    // stays empty. Eleven cells in two columns need 6 rows with 12 places, so 1 is empty; in four
    // columns they need 3 rows, again with 12 places.
    void tableRows_data()
    {
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("emptyInLastRow");
        QTest::newRow("eleven on a phone") << 11 << 2 << 6 << 1;
        QTest::newRow("eleven in landscape") << 11 << 4 << 3 << 1;
        QTest::newRow("four in landscape") << 4 << 4 << 1 << 0;
        QTest::newRow("one on a phone") << 1 << 2 << 1 << 1;
        QTest::newRow("none") << 0 << 4 << 0 << 0;
    }
    void tableRows()
    {
        QFETCH(int, cells);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, emptyInLastRow);
        QList<ListingBodyCell> body;
        for (int n = 0; n < cells; ++n) {
            // Each cell is titled with its index, so its place in the table shows whether the
            // order was kept.
            body.append({QString::number(n), QString::number(n)});
        }
        const auto table = ListingWidgetFactory::tableRows(body, columns);
        QCOMPARE(table.size(), rows);
        for (int r = 0; r < table.size(); ++r) {
            // The last row is filled up to the full number of columns as well, so the view can
            // rely on rows of equal length.
            QCOMPARE(table.at(r).size(), columns);
        }
        // Without cells there is no first or last row to look at, and first() and last() must not
        // be called on an empty list.
        if (rows > 0) {
            QCOMPARE(int(std::ranges::count_if(table.last(), [](const auto &cell) { return !cell; })), emptyInLastRow);
            QCOMPARE(table.first().first()->title, u"0"_s);
            // Finds the last filled place and expects the last cell there. For eleven cells in
            // four columns with one empty place this is row 2, column 4 - 1 - 1 = 2, which is
            // index 2 * 4 + 2 = 10. It holds only if the cells are laid out row by row.
            QCOMPARE(table.at(rows - 1).at(columns - emptyInLastRow - 1)->title, QString::number(cells - 1));
        }
    }

    // Either condition is enough for four columns: landscape, or a width of 600 in portrait. The
    // landscape case uses 599 to stay just below that width.
    void columnCount_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("phone in portrait") << false << 400.0 << 2;
        QTest::newRow("tablet in portrait") << false << 600.0 << 4;
        QTest::newRow("landscape") << true << 599.0 << 4;
    }
    void columnCount()
    {
        QFETCH(bool, landscape);
        QFETCH(qreal, width);
        QFETCH(int, columns);
        QCOMPARE(ListingWidgetFactory::columnCount(landscape, width), columns);
    }

    void datesInBothLanguages_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("english");
        // Riyadh is three hours ahead of UTC, so 22:30 on 4 March becomes 01:30 on 5 March and the
        // day shown moves on by one.
        QTest::newRow("UTC turns local") << u"2024-03-04T22:30:00Z"_s << u"Tue, 5 Mar 2024"_s;
        // Without a "Z" the time is taken as local already, so the same clock time stays on 4
        // March. The six-digit fraction must not stop it from being read.
        QTest::newRow("local stays") << u"2024-03-04 22:30:00.123456"_s << u"Mon, 4 Mar 2024"_s;
        QTest::newRow("a date alone") << u"2024-02-05"_s << u"Mon, 5 Feb 2024"_s;
        QTest::newRow("not a date is shown as it came") << u"next week"_s << u"next week"_s;
    }
    void datesInBothLanguages()
    {
        QFETCH(QString, value);
        QFETCH(QString, english);
        QCOMPARE(ListingWidgetFactory::dateText(value), english);
        // Switches the language only after the English text was checked. The next data row expects
        // English again, which it gets from the new environment made in init().
        m_fixture.environment->localizations().updateLanguageAndReloadApp(u"ar"_s);
        const QString arabic = ListingWidgetFactory::dateText(value);
        // An English text equal to the value marks the row whose value is not a date. Such text
        // must come back unchanged in Arabic too.
        if (english == value) {
            QCOMPARE(arabic, value);
        } else {
            // Looks for the Arabic month name, March or February, and below for the weekday,
            // Monday or Tuesday, as these are the ones the data rows lead to. The order and
            // punctuation of the Arabic text are left open.
            QVERIFY2(arabic.contains(u"مارس"_s) || arabic.contains(u"فبراير"_s), qPrintable(arabic));
            QVERIFY2(arabic.contains(u"الاثنين"_s) || arabic.contains(u"الثلاثاء"_s), qPrintable(arabic));
        }
    }

    void cardModelGivesTheViewItsParts()
    {
        ListingCardStyles styles;
        styles.setFieldStyles({{u"posting_date"_s, u"HeaderDate"_s},
                               {u"docstatus"_s, u"FooterStatus"_s},
                               {u"full_name"_s, u"Info"_s},
                               {u"modified"_s, u"InfoDate"_s},
                               {u"mobile_no"_s, u"Bold"_s}}); // an unknown style hides the field
        QList<QUrl> opened;
        const auto model = card(customerRow(u"CUST-0003"_s), styles, opened);
        // The spy is attached after card() has set the styles and the row, so it counts only what
        // the test itself changes later.
        QSignalSpy changed(model.get(), &ListingCardModel::rowChanged);
        QCOMPARE(model->headerEntries().size(), 1);
        const QVariantList table = model->tableRowValues();
        // Only full_name and modified have a style that puts them in the body, and two cells fill
        // one row of the two portrait columns. The date takes its place although it has no value
        // to show, hence hasValue is false for it.
        QCOMPARE(table.size(), 1);
        const QVariantList cells = table.first().toList();
        QCOMPARE(cells.size(), 2);
        QCOMPARE(cells.at(0).toMap().value(u"value"_s), QVariant(u"Lina Al-Harbi"_s));
        QCOMPARE(cells.at(1).toMap().value(u"hasValue"_s), QVariant(false));
        QCOMPARE(model->footer().value(u"text"_s), QVariant(u"Cancelled"_s));
        QCOMPARE(model->footer().value(u"color"_s).value<QColor>(), QColor::fromRgba(0xFF626262));
        // Changing the styles object after the card was made must reach the card: the model
        // announces it once through rowChanged and gives its parts anew, now with the fields that
        // had no style.
        styles.setDefaultFieldStyle(u"Info"_s);
        QCOMPARE(changed.size(), 1);
        model->setLandscape(true);
        // Six cells now (status, name, group, amount, created, modified): two rows of four.
        QCOMPARE(model->tableRowValues().size(), 2);
    }

    void pdfLinkOpensTheDocumentOfTheSite()
    {
        ListingCardStyles styles;
        linkStyles(styles);
        QList<QUrl> opened;
        const auto model = card(customerRow(u"CUST-0002"_s), styles, opened);
        QCOMPARE(model->linkTitles(), (QStringList{u"Customer card"_s, u"Location"_s, u"Last invoice"_s, u"Receipt"_s}));
        QSignalSpy requested(model.get(), &ListingCardModel::linkDetailsRequested);
        // chooseLink() returns before the click is finished, so the request has to be waited for.
        // Tests that call onLinkClick() wait for its task instead and can check right afterwards.
        model->chooseLink(u"Customer card"_s);
        QTRY_COMPARE(requested.size(), 1);
        const auto request = requested.first().first().value<ListingLinkDetailsRequest>();
        // The link holds only a path, which is completed with the address given to
        // setSiteAddress().
        QCOMPARE(request.address, m_fixture.site.url(u"/files/customer-CUST-0002.pdf"_s));
        QCOMPARE(request.title, u"Customer card"_s);
        QCOMPARE(request.actions, (QList<TitledItem>{{u"DownloadPDF"_s, u"Download"_s}, {u"SharePDF"_s, u"Share"_s}}));
        QVERIFY(!request.autoPrint);
        QVERIFY(request.showPdfViewer);
        // A document is handed on through the signal for the PDF viewer and does not go to the
        // system's opener.
        QVERIFY(opened.isEmpty());
        // The site serves the document there.
        const HttpResponse document = waitForTask(ApiCalls::get(request.address, 10s, u"token-1"_s));
        QCOMPARE(document.status, 200);
        QVERIFY(document.body.startsWith("%PDF-1.4"));
    }

    // An empty expected document means that the address is refused. Only http and https addresses
    // get through, after a relative one has been completed with the site's address.
    void documentAddressesAreWebAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("document");
        QTest::newRow("relative") << u"/files/a.pdf"_s << u"https://erp.example/"_s << u"https://erp.example/files/a.pdf"_s;
        // Without a leading slash the path is resolved below the site's own path. The slash at the
        // end of "/erp/" matters: by the usual URL rules, "/erp" would lose its last segment and
        // give "/files/a.pdf".
        QTest::newRow("below the site's path") << u"files/a.pdf"_s << u"https://erp.example/erp/"_s
                                               << u"https://erp.example/erp/files/a.pdf"_s;
        // The host comes back in lower case while the explicit port 443 is kept, so the text
        // differs from the address that went in.
        QTest::newRow("same origin, default port") << u"https://ERP.example:443/files/a.pdf"_s << u"https://erp.example"_s
                                                   << u"https://erp.example:443/files/a.pdf"_s;
        // Another origin opens too: the PDF client then sends no token (and fetches plain http from no
        // other machine).
        QTest::newRow("another host") << u"https://files.example/a.pdf"_s << u"https://erp.example/"_s
                                      << u"https://files.example/a.pdf"_s;
        // Such an address brings its own host and takes only the scheme from the site.
        QTest::newRow("scheme-relative") << u"//files.example/a.pdf"_s << u"https://erp.example/"_s
                                         << u"https://files.example/a.pdf"_s;
        QTest::newRow("a local file") << u"file:///etc/passwd"_s << u"https://erp.example/"_s << QString();
        QTest::newRow("a map") << u"geo:24.7,46.6"_s << u"https://erp.example/"_s << QString();
        QTest::newRow("another program") << u"ms-settings:privacy"_s << u"https://erp.example/"_s << QString();
    }
    void documentAddressesAreWebAddresses()
    {
        QFETCH(QString, address);
        QFETCH(QString, site);
        QFETCH(QString, document);
        const std::optional<QUrl> resolved = ListingLinks::documentAddress(address, QUrl(site));
        QCOMPARE(resolved ? resolved->toString() : QString(), document);
    }

    void pdfLinkThatIsNoWebAddressIsNotOpened()
    {
        ListingCardStyles styles;
        linkStyles(styles);
        QList<QUrl> opened;
        const auto model = card(rowWith({}, {{u"PDF"_s, u"Card"_s, u"file:///home/cashier/card.pdf"_s}}), styles, opened);
        QSignalSpy requested(model.get(), &ListingCardModel::linkDetailsRequested);
        // The click's task has finished when this returns, so the zero counts below are final and
        // need no extra waiting time.
        waitForTask(model->onLinkClick(model->row().linkList().first()));
        QCOMPARE(requested.size(), 0);
        QVERIFY(opened.isEmpty());
    }

    void linkAddressMayCancelTheClick()
    {
        ListingCardStyles styles;
        linkStyles(styles);
        QList<QUrl> opened;
        const auto model = card(customerRow(u"CUST-0002"_s), styles, opened);
        // Giving back no address cancels the click without a toast, unlike a place that cannot be
        // opened. The link is taken by value because a coroutine keeps its own copy of such a
        // parameter for as long as it runs.
        model->setLinkAddress([](ListingItemLinkOut) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
        QSignalSpy requested(model.get(), &ListingCardModel::linkDetailsRequested);
        QSignalSpy toasts(model.get(), &ListingCardModel::toastRequested);
        waitForTask(model->onLinkClick(model->row().linkList().at(1)));
        waitForTask(model->onLinkClick(model->row().linkList().at(2)));
        QCOMPARE(requested.size(), 0);
        QCOMPARE(toasts.size(), 0);
        QVERIFY(opened.isEmpty());
    }

    // chooseLink() knows only the title, and titles need not be unique. The first match in the
    // row's order wins, here the link with id A.
    void sameTitleOpensTheFirstLink()
    {
        ListingCardStyles styles;
        styles.setDefaultLinkKind(u"PDF"_s);
        QList<QUrl> opened;
        const auto model = card(rowWith({}, {{u"A"_s, u"Invoice"_s, u"/files/first.pdf"_s}, {u"B"_s, u"Invoice"_s, u"/files/second.pdf"_s}}),
                                styles, opened);
        QSignalSpy requested(model.get(), &ListingCardModel::linkDetailsRequested);
        model->chooseLink(u"Invoice"_s);
        QTRY_COMPARE(requested.size(), 1);
        QCOMPARE(requested.first().first().value<ListingLinkDetailsRequest>().address.path(), u"/files/first.pdf"_s);
    }

    void cardWithoutLinksOffersNone()
    {
        ListingCardStyles styles;
        linkStyles(styles);
        QList<QUrl> opened;
        const auto model = card(rowWith({}), styles, opened);
        QVERIFY(model->linkTitles().isEmpty());
        QSignalSpy requested(model.get(), &ListingCardModel::linkDetailsRequested);
        // The title belongs to no link of this row, as when the row changed after the titles were
        // shown. The choice must then be ignored.
        model->chooseLink(u"Location"_s);
        QTest::qWait(20); // time for a request, were one made
        QCOMPARE(requested.size(), 0);
    }

    // canOpen is the opener's answer and opens is the outcome for the user. They differ where the
    // address is refused before the opener is asked, as with "file:".
    void placesOpenOnlyAsMapAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("canOpen");
        QTest::addColumn<bool>("opens");
        QTest::newRow("geo") << u"geo:24.7136,46.6753"_s << true << true;
        QTest::newRow("web map") << u"https://maps.example/?q=24.7,46.6"_s << true << true;
        QTest::newRow("system cannot open it") << u"geo:24.7136,46.6753"_s << false << false;
        QTest::newRow("local file") << u"file:///etc/passwd"_s << true << false;
        QTest::newRow("script") << u"javascript:alert(1)"_s << true << false;
        QTest::newRow("another program") << u"ms-settings:privacy"_s << true << false;
        // The scheme alone is not enough: a geo address has to name a place.
        QTest::newRow("empty geo") << u"geo:"_s << true << false;
        // An address without a scheme is not completed to a web address but refused.
        QTest::newRow("no scheme") << u"maps.example/q"_s << true << false;
        QTest::newRow("not an address") << u"http://exa mple/"_s << true << false;
    }
    void placesOpenOnlyAsMapAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, canOpen);
        QFETCH(bool, opens);
        ListingCardStyles styles;
        linkStyles(styles);
        QList<QUrl> opened;
        const auto model = card(rowWith({}, {{u"LOCATION"_s, u"Location"_s, url}}), styles, opened, canOpen);
        QSignalSpy toasts(model.get(), &ListingCardModel::toastRequested);
        waitForTask(model->onLinkClick(model->row().linkList().first()));
        // Separates the two ways to fail. "geo:24.7136,46.6753" with canOpen false is a map
        // address, so it is handed over once and still ends in a toast; "javascript:alert(1)" is
        // not, so `opened` stays empty and the toast comes alone.
        const bool handedToTheSystem = ListingLinks::mapAddress(url).has_value();
        QCOMPARE(opened.size(), handedToTheSystem ? 1 : 0);
        QCOMPARE(toasts.size(), opens ? 0 : 1);
        if (!opens) {
            QCOMPARE(toasts.first().first().toString(), u"The location could not be opened"_s);
        }
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestListingCards)
#include "tst_listing_cards.moc"
