/*
 * Checks the text, date, link, clipboard, measuring and list tile helpers, first by calling them
 * from C++ and then, in the last slot, through the QML names they are registered under. Qt Test
 * runs a slot once per row of the table its `_data` partner fills, so most rules here are rows of
 * input and expected result. Slots that need QML bindings load a scene into a ViewHarness, let it
 * settle and read the answers from properties of the root item. The current language is state
 * shared by the slots: the date slot switches it to Arabic, and the cleanup after each slot puts
 * English back.
 */
#include "app/core/app_localizations.h"
#include "app/core/date_time_helper.h"
#include "app/core/toasts.h"
#include "app/core/url_helper.h"
#include "app_theme/clipboard_helper.h"
#include "app_theme/string_extensions.h"
#include "controls/list_tile_layout.h"
#include "controls/text_measure.h"
#include "test_environment.h"
#include "view_harness.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

// One environment serves the whole run. What a slot changes in it, such as the language, is seen
// by the next slot unless cleanup undoes it.
class TestWidgetHelpers : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;

private Q_SLOTS:
    // Runs after each slot and each data row, also when a check failed and left the slot early.
    // The clipboard slot compares an English message, so Arabic must not leak into it.
    void cleanup() { m_environment.localizations().updateLanguageAndReloadApp(u"en"_s); }

    // The rows sit on both sides of each limit: 599 is a phone, 600 already a small tablet, 719
    // still one, and 720 a large tablet. Each lower limit thus belongs to the wider class.
    // Landscape needs a width greater than the height, so the 800 by 800 square is not landscape.
    void windowMeasuresFollowTheWindow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("widthClass");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("599 wide") << 599 << 900 << u"phone"_s << false;
        QTest::newRow("600 wide") << 600 << 900 << u"small tablet"_s << false;
        QTest::newRow("719 wide") << 719 << 900 << u"small tablet"_s << false;
        QTest::newRow("720 wide") << 720 << 900 << u"large tablet"_s << false;
        QTest::newRow("square") << 800 << 800 << u"large tablet"_s << false;
        QTest::newRow("wider than tall") << 1280 << 800 << u"large tablet"_s << true;
    }

    // The scene is loaded before the window gets its size, so the values read at the end also
    // prove that the bindings follow a resize and are not fixed at load time.
    void windowMeasuresFollowTheWindow()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, widthClass);
        QFETCH(bool, landscape);
        ViewHarness harness;
        // The class name comes from the first flag that is true, and "none" shows up when no flag
        // is. The flags are read in QML because their users are bindings.
        QQuickItem *root = harness.loadData(R"(
            import QtQuick
            import VexaSell.Widgets
            Item {
                readonly property string widthClass: ContextExtensions.isPhone ? "phone"
                    : ContextExtensions.isSmallTablet ? "small tablet" : ContextExtensions.isLargeTablet ? "large tablet" : "none"
                readonly property bool landscape: ContextExtensions.isLandscape
                readonly property bool portrait: ContextExtensions.isPortrait
                readonly property bool tablet: ContextExtensions.isTablet
                readonly property real logicalWidth: ContextExtensions.width
            }
        )");
        QVERIFY(root);
        harness.window().resize(width, height);
        // The resize reaches the bindings through events, so the properties may be read only after
        // the harness has settled.
        harness.settle();
        QCOMPARE(root->property("widthClass").toString(), widthClass);
        QCOMPARE(root->property("landscape").toBool(), landscape);
        QCOMPARE(root->property("portrait").toBool(), !landscape);
        // Both tablet classes count as a tablet, so the flag must be the exact opposite of the
        // phone class.
        QCOMPARE(root->property("tablet").toBool(), widthClass != "phone"_L1);
        QCOMPARE(root->property("logicalWidth").toReal(), qreal(width));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // The initials are the first letters of the first two words, in the case they were typed:
    // "Sara Ali Hassan" gives "SA" and "sara ali" gives "sa".
    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("three blanks") << u"   "_s << QString();
        QTest::newRow("three words") << u"Sara Ali Hassan"_s << u"SA"_s;
        // Runs of blanks must not yield empty words, or the second initial would be lost.
        QTest::newRow("blanks around and between") << u"  sara    ali  "_s << u"sa"_s;
        QTest::newRow("one word") << u"Pharmacy"_s << u"P"_s;
        // Only a blank parts words here. The tab keeps "Sara" and "Ali" together as one word, so
        // the second initial comes from "Hassan".
        QTest::newRow("tab inside a word") << u"Sara\tAli Hassan"_s << u"SH"_s;
        // Letters are compared in stored order, first word first, however the text is drawn.
        QTest::newRow("Arabic") << u"محمد علي"_s << u"مع"_s;
    }

    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(StringExtensions::getInitials(name), expected);
    }

    void textHelpers()
    {
        // Each line feed becomes three blanks, not one.
        QCOMPARE(StringExtensions::linesToSpaces(u"a\nb\nc"_s), u"a   b   c"_s);
        QVERIFY(StringExtensions::equalsIgnoreCase(u"Pay"_s, u"pAY"_s));
        // Equality covers the whole text: a shared beginning, as in "Pay" and "Payment", is not
        // enough.
        QVERIFY(!StringExtensions::equalsIgnoreCase(u"Pay"_s, u"Payment"_s));
        // The searched part may run across a blank between words.
        QVERIFY(StringExtensions::containsIgnoreCase(u"Panadol Extra"_s, u"DOL e"_s));
        QVERIFY(!StringExtensions::containsIgnoreCase(u"Panadol"_s, u"Extra"_s));
    }

    // One copy has three effects: the clipboard holds the text, the signal goes out once, and the
    // toast service gets one text toast.
    void copyToClipboard()
    {
        // A service of its own starts without notices, so the row count below can only come from
        // this copy.
        Toasts shown(nullptr);
        ClipboardHelper helper(&shown);
        QSignalSpy toasts(&helper, &ClipboardHelper::toastRequested);
        helper.copyToClipboard(u"SINV-2025-00017"_s);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"SINV-2025-00017"_s);
        QCOMPARE(toasts.size(), 1);
        // The signal carries the translation key, while the toast row below holds the translated
        // sentence. A receiver of the signal has to translate it.
        QCOMPARE(toasts.front().front().toString(), u"copied_to_clipboard"_s);
        QCOMPARE(shown.rowCount(), 1);
        QCOMPARE(shown.index(0).data(Toasts::MessageRole).toString(), u"Copied to the clipboard"_s);
        QCOMPARE(shown.index(0).data(Toasts::FormRole).value<Toasts::Form>(), Toasts::TextToast);
    }

    // The whole text must be an address. The domain's last label needs two letters or more, a
    // blank in the local part is allowed only inside quotes, and an address in square brackets may
    // stand for the domain.
    void email_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("plain") << u"sara.ali@pharmacy.com.sa"_s << true;
        QTest::newRow("last label of one letter") << u"sara@pharmacy.c"_s << false;
        QTest::newRow("bracketed address") << u"sara@[192.168.0.1]"_s << true;
        QTest::newRow("quoted local part with blanks") << u"\"sara ali\"@pharmacy.com"_s << true;
        QTest::newRow("blank in local part") << u"sara ali@pharmacy.com"_s << false;
        QTest::newRow("two dots in a row") << u"sara..ali@pharmacy.com"_s << false;
        QTest::newRow("no at sign") << u"pharmacy.com"_s << false;
        // In Perl-style patterns a plain `$` also matches just before a final line feed, so this
        // row guards how the end of the pattern is anchored.
        QTest::newRow("trailing line feed") << u"sara@pharmacy.com\n"_s << false;
        QTest::newRow("upper case domain") << u"SARA@PHARMACY.COM"_s << true;
    }

    void email()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(StringExtensions::hasMatch(text), expected);
    }

    // A paragraph takes its direction from its first strongly directional letter. Text with Arabic
    // in it therefore gets an invisible right-to-left mark in front, and other text comes back
    // unchanged.
    void readingParagraphs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString rightToLeft(QChar(0x200F));
        // A Latin first word would make the paragraph left to right, its full stop landing at the start
        // of the Arabic sentence.
        QTest::newRow("Arabic after a code") << u"SINV-1 موجود في السلة بخصم."_s
                                             << rightToLeft + u"SINV-1 موجود في السلة بخصم."_s;
        // Digits and the full stop are not strong letters, yet the mark is still added: Arabic
        // anywhere later in the text is enough.
        QTest::newRow("Arabic after a number") << u"12.00 أكبر من المستحق."_s << rightToLeft + u"12.00 أكبر من المستحق."_s;
        // Marking twice must equal marking once, so text that has already been through the helper
        // can be passed again.
        QTest::newRow("already marked") << rightToLeft + u"نص."_s << rightToLeft + u"نص."_s;
        QTest::newRow("English") << u"The server is down."_s << u"The server is down."_s;
        QTest::newRow("empty") << QString() << QString();
    }

    void readingParagraphs()
    {
        QFETCH(QString, text);
        // QTEST compares with the value of the named column in the current row, which is why
        // "shown" is not fetched above.
        QTEST(StringExtensions::asReadingParagraph(text), "shown");
    }

    // Formats the same moment in English, switches the language and formats it again, so the
    // helper has to look up the language at each call.
    void fullDateInBothLanguages()
    {
        // Without a zone this is local time, so the day stays 5 March wherever the test runs.
        const QDateTime date(QDate(2025, 3, 5), QTime(10, 0));
        QCOMPARE(DateTimeHelper::asFullDate(date), u"Wed, 5 Mar 2025"_s);
        m_environment.localizations().updateLanguageAndReloadApp(u"ar"_s);
        const QString arabic = DateTimeHelper::asFullDate(date);
        // Gregorian, with the Arabic names of the "ar_SA" data and the digits 0-9 of the amounts beside it.
        QVERIFY2(arabic.contains(u"مارس"_s), qPrintable(arabic));
        QVERIFY2(arabic.contains(u"الأربعاء"_s), qPrintable(arabic));
        QVERIFY2(arabic.contains(u"2025"_s) && arabic.contains(u"5"_s), qPrintable(arabic));
        // The range covers the Arabic-Indic digits, which Arabic locale data may put in place of
        // 0-9.
        QVERIFY2(!arabic.contains(QRegularExpression(u"[\\x{0660}-\\x{0669}]"_s)), qPrintable(arabic));
        // Arabic is still the language here, so a purely numeric pattern must also come out in the
        // digits 0-9.
        QCOMPARE(DateTimeHelper::formatDate(date, u"yyyy-MM-dd"_s, false), u"2025-03-05"_s);
    }

    // The date is the day in UTC, not in the zone of the machine or of the text. Text that cannot
    // be read as a date gives no value instead of an empty string.
    void timeStampToDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("UTC mark, late evening") << u"2025-03-05T23:30:00Z"_s << std::optional(u"2025-03-05"_s);
        // 01:30 at +03:00 is 22:30 UTC on the day before, so the result is 5 March although the
        // text says 6 March.
        QTest::newRow("offset is taken to UTC") << u"2025-03-06T01:30:00+03:00"_s << std::optional(u"2025-03-05"_s);
        QTest::newRow("date only") << u"2025-03-05"_s << std::optional(u"2025-03-05"_s);
        QTest::newRow("blank separator") << u"2025-03-05 10:15:00"_s << std::optional(u"2025-03-05"_s);
        QTest::newRow("not a date") << u"yesterday"_s << std::optional<QString>();
    }

    void timeStampToDate()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(DateTimeHelper::convertTimeStampToDate(text), expected);
    }

    // Both helpers cut off and do not round. Half a second before midnight is the telling case:
    // rounding up would move it to 6 March.
    void dateTimeTruncation()
    {
        const QDateTime late(QDate(2025, 3, 5), QTime(23, 59, 59, 500));
        QCOMPARE(DateTimeHelper::dateTimeToDateOnly(late), QDateTime(QDate(2025, 3, 5), QTime(0, 0)));
        QCOMPARE(DateTimeHelper::dateTimeToZeroSeconds(late), QDateTime(QDate(2025, 3, 5), QTime(23, 59)));
    }

    // The first argument is the day waited for and the second is the present moment. Both are
    // brought to UTC before they are compared.
    void isAfterUtcComparesOneZone()
    {
        // 00:30 on 1 February at +03:00 is still 31 January in UTC: the deletion day has not come.
        const QDateTime deletion(QDate(2025, 2, 1), QTime(0, 0), Qt::UTC);
        const QDateTime nowInRiyadh(QDate(2025, 2, 1), QTime(0, 30), QTimeZone(3 * 3600));
        QVERIFY(!DateTimeHelper::isAfterUtc(deletion, nowInRiyadh));
        // Three hours later it is 03:30 at +03:00, which is 00:30 UTC on 1 February, so the day
        // has come.
        QVERIFY(DateTimeHelper::isAfterUtc(deletion, nowInRiyadh.addSecs(3 * 3600)));
        // The same instant seen from two zones is the same day.
        const QDateTime firstInRiyadh(QDate(2025, 2, 1), QTime(1, 0), QTimeZone(3 * 3600));
        // 01:00 at +03:00 on 1 February equals 22:00 UTC on 31 January. The answer is true, so
        // reaching the moment counts as after it.
        QVERIFY(DateTimeHelper::isAfterUtc(firstInRiyadh, QDateTime(QDate(2025, 1, 31), QTime(22, 0), Qt::UTC)));
    }

    // An address without a scheme gets https, http and https are kept, and any other scheme in the
    // table gives no address.
    void linkAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no scheme") << u"www.vexasell.com/update"_s << u"https://www.vexasell.com/update"_s;
        QTest::newRow("https") << u"https://www.vexasell.com"_s << u"https://www.vexasell.com"_s;
        QTest::newRow("http") << u"http://www.vexasell.com"_s << u"http://www.vexasell.com"_s;
        // QUrl writes schemes in lower case, so the comparison with http and https must not depend
        // on case.
        QTest::newRow("scheme in capitals") << u"HTTPS://www.vexasell.com"_s << u"https://www.vexasell.com"_s;
        QTest::newRow("file") << u"file:///etc/passwd"_s << QString();
        QTest::newRow("other scheme in capitals") << u"FTP://files.vexasell.com"_s << QString();
        QTest::newRow("script") << u"javascript:alert(1)"_s << QString();
        // Testing only whether the text starts with "http" would take this word for a full
        // address. It has no scheme, so https is put in front.
        QTest::newRow("http prefix of another word") << u"httpfoo"_s << u"https://httpfoo"_s;
        QTest::newRow("empty") << QString() << QString();
    }

    void linkAddress()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const std::optional<QUrl> url = UrlHelper::linkAddress(text);
        // A refused address becomes an empty string here, so that one text column can describe
        // both outcomes.
        QCOMPARE(url ? url->toString() : QString(), expected);
    }

    // Line breaks depend on the font of the machine, so the text at the limit is found by
    // measuring and not written down.
    void linesOfText()
    {
        const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        const QString word = u"Paracetamol "_s;
        const qreal width = 400;
        const QFontMetricsF metrics(font);
        QString text;
        // Adds words while one more still fits in three lines. At the end `text` is the longest
        // run that fits, and one more word starts a fourth line.
        while (TextMeasure::lineCount(text + word, font, width) <= 3) {
            text += word;
        }
        // The limit itself is allowed: three lines do not exceed three, and the fourth does.
        QVERIFY(!TextMeasure::exceedsLines(text, font, width, 3));
        QVERIFY(TextMeasure::exceedsLines(text + word, font, width, 3));
        // An empty line between two line feeds counts as a line, but an empty text has no lines at
        // all.
        QCOMPARE(TextMeasure::lineCount(u"a\n\nb"_s, font, width), 3);
        QCOMPARE(TextMeasure::lineCount(QString(), font, width), 0);
        // The width holds about five letters and the text has no blank to break at, so a word too
        // long for a line must be broken inside to be counted as many lines.
        QVERIFY(TextMeasure::exceedsLines(QString(200, u'x'), font, metrics.horizontalAdvance(u"xxxxx"_s), 3));
        QVERIFY(TextMeasure::exceedsLines(QString(40, u'ب').append(u' ').repeated(12), font, width, 3, true));
    }

    // A tile has a minimum height and centres a single title in it. The title point is the top
    // left corner of the text area, measured from the left edge even when the tile runs right to
    // left.
    void listTile_data()
    {
        QTest::addColumn<ListTileInput>("input");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<QPointF>("title");
        QTest::addColumn<QPointF>("subtitle");
        QTest::addColumn<qreal>("textWidth");

        // The minimum is 56, so the title starts at (56 - 20) / 2 = 18.
        ListTileInput oneLine{.width = 300, .titleHeight = 20, .titleBaseline = 15};
        QTest::newRow("one line") << oneLine << 56.0 << QPointF(0, 18) << QPointF(0, 0) << 300.0;
        ListTileInput tall = oneLine;
        // A title that does not fit keeps 5 above and below: 60 + 2 * 5 = 70.
        tall.titleHeight = 60;
        QTest::newRow("tall title grows") << tall << 70.0 << QPointF(0, 5) << QPointF(0, 0) << 300.0;
        ListTileInput dense = oneLine;
        dense.dense = true;
        // A dense line is 48 high and one step of density takes 4 off, which gives 44 and a title
        // at (44 - 20) / 2 = 12.
        dense.verticalDensity = -1;
        QTest::newRow("dense, compact") << dense << 44.0 << QPointF(0, 12) << QPointF(0, 0) << 300.0;

        // Two lines that fit are placed by their baselines: the title's at 15 + 13 = 28 and the
        // subtitle's at 37 + 11 = 48, inside a height of 64.
        ListTileInput twoLines{.width = 300, .dense = true, .titleHeight = 16, .titleBaseline = 13,
                               .subtitleHeight = 14, .subtitleBaseline = 11};
        QTest::newRow("dense two lines fit") << twoLines << 64.0 << QPointF(0, 15) << QPointF(0, 37) << 300.0;
        ListTileInput crowded = twoLines;
        // Placed by baselines, the title would start at 28 - 30 = -2 and end at 38, over the
        // subtitle at 37. The lines are stacked instead: 5 + 40 + 30 + 5 = 80, with the subtitle
        // at 45.
        crowded.titleHeight = 40;
        crowded.titleBaseline = 30;
        crowded.subtitleHeight = 30;
        QTest::newRow("dense two lines stack") << crowded << 80.0 << QPointF(0, 5) << QPointF(0, 45) << 300.0;

        ListTileInput sides = oneLine;
        // A small part still reserves a minimum, 31 on the leading side and 32 on the trailing
        // side, so the text keeps 300 - 31 - 32 = 237.
        sides.leading = QSizeF(10, 10);
        sides.trailing = QSizeF(10, 10);
        QTest::newRow("narrow side parts") << sides << 56.0 << QPointF(31, 18) << QPointF(31, 0) << 300.0 - 31 - 32;
        // Beyond the minimum a part reserves its own width and a gap of 15: 40 + 15 = 55 and 24 +
        // 15 = 39, which leaves 206 for the text.
        sides.leading = QSizeF(40, 40);
        sides.trailing = QSizeF(24, 24);
        QTest::newRow("wide side parts") << sides << 56.0 << QPointF(55, 18) << QPointF(55, 0) << 300.0 - 55 - 39;
        // Mirrored, the trailing part stands on the left, so the text starts after its 39. The
        // text width does not change.
        sides.rightToLeft = true;
        QTest::newRow("right to left") << sides << 56.0 << QPointF(39, 18) << QPointF(39, 0) << 300.0 - 55 - 39;
    }

    void listTile()
    {
        QFETCH(ListTileInput, input);
        QFETCH(qreal, height);
        QFETCH(QPointF, title);
        QFETCH(QPointF, subtitle);
        QFETCH(qreal, textWidth);
        const ListTileGeometry geometry = layoutListTile(input);
        QCOMPARE(geometry.height, height);
        QCOMPARE(geometry.title, title);
        // Without a subtitle height there is nothing to place, so the subtitle column of the
        // one-line rows is only a filler.
        if (input.subtitleHeight) {
            QCOMPARE(geometry.subtitle, subtitle);
        }
        QCOMPARE(geometry.textWidth, textWidth);
    }

    // One input is changed step by step, so each block inherits the values set before it, the
    // right-to-left direction included.
    void listTileSideParts()
    {
        ListTileInput input{.width = 300, .leading = QSizeF(40, 40), .trailing = QSizeF(24, 24), .titleHeight = 20,
                            .titleBaseline = 15};
        ListTileGeometry geometry = layoutListTile(input);
        // Both parts are centred in the height of 56: (56 - 40) / 2 = 8 and (56 - 24) / 2 = 16.
        // The trailing part ends at the right edge, 300 - 24 = 276.
        QCOMPARE(geometry.leading, QRectF(0, 8, 40, 40));
        QCOMPARE(geometry.trailing, QRectF(276, 16, 24, 24));

        input.rightToLeft = true;
        geometry = layoutListTile(input);
        // The parts swap edges and the leading one now ends at the right, 300 - 40 = 260. Their
        // tops stay the same.
        QCOMPARE(geometry.leading, QRectF(260, 8, 40, 40));
        QCOMPARE(geometry.trailing, QRectF(0, 16, 24, 24));

        // Taller than 72: both side parts 16 from the top; a side part is never taller than 56.
        input.titleHeight = 100;
        input.leading = QSizeF(40, 90);
        geometry = layoutListTile(input);
        // The title sets the height, 100 + 2 * 5 = 110. The leading part asks for 90 and does not
        // make the tile taller.
        QCOMPARE(geometry.height, 110.0);
        QCOMPARE(geometry.leading, QRectF(260, 16, 40, 56));
        QCOMPARE(geometry.trailing.top(), 16.0);

        // The intrinsic width asks the parts, whatever width the tile has (a tile not laid out yet).
        input.titleImplicitWidth = 120;
        const qreal intrinsic = layoutListTile(input).implicitWidth;
        // The leading side counts with its gap, 40 + 15, but the trailing side only with its own
        // 24, unlike in the text width.
        QCOMPARE(intrinsic, 55.0 + 120 + 24);
        input.width = 0;
        QCOMPARE(layoutListTile(input).implicitWidth, intrinsic);
        // 0 - 55 - 39 would be negative, so the text width stops at zero.
        QCOMPARE(layoutListTile(input).textWidth, 0.0);
    }

    // Drives the layout object by property names, as QML does. A name that no longer exists would
    // not stop the build, but the values read below would differ.
    void listTileLayoutForQml()
    {
        ListTileLayout layout;
        // A layout that has been told nothing already reports the height of an ordinary one-line
        // tile.
        QCOMPARE(layout.height(), 56.0);
        QCOMPARE(layout.titleFontSize(), 16);
        layout.setProperty("width", 200);
        layout.setProperty("dense", true);
        layout.setProperty("hasLeading", true);
        layout.setProperty("leadingWidth", 10);
        layout.setProperty("leadingHeight", 10);
        layout.setProperty("titleHeight", 16);
        // The dense minimum of 48 applies, as the title of 16 fits well inside it.
        QCOMPARE(layout.height(), 48.0);
        QCOMPARE(layout.titleX(), 31.0);
        // With no trailing part nothing is reserved on that side: 200 - 31 = 169.
        QCOMPARE(layout.textWidth(), 169.0);
        QCOMPARE(layout.titleFontSize(), 13);
        QCOMPARE(layout.subtitleFontSize(), 12);
    }

    // Loads the registered types and singletons in one scene. A missing registration or a renamed
    // property fails here, although the C++ slots above would still pass.
    void typesAreUsableFromQml()
    {
        ViewHarness harness;
        // A width of 1 puts each of the four letters on its own line, one more than the three
        // allowed. The typed "ca" matches both "Cash" and "Card" without regard to case.
        QQuickItem *root = harness.loadData(R"(
            import QtQuick
            import VexaSell.Widgets
            Item {
                readonly property string initials: StringExtensions.getInitials("Sara Ali")
                readonly property bool email: StringExtensions.hasMatch("sara@pharmacy.com")
                readonly property string date: DateTimeExtensions.convertTimeStampToDate("2025-03-05T10:00:00Z")
                readonly property string helpHeader: ShortcutHelp.headerKeys[0]
                readonly property bool exceeds: TextMeasure.exceedsLines("a b c d", Qt.application.font, 1, 3)
                readonly property int viewHeight: choices.viewHeight
                readonly property int shown: typeAhead.shownOptions.length
                readonly property string dialCode: phone.dialCode
                readonly property real tileHeight: tile.height
                readonly property bool idle: button.state === RoundedLoadingButtonController.Idle
                SimpleSelectorModel { id: choices; items: ["Name", "Date", "Amount"]; currentIndex: 1 }
                AutoCompleteModel { id: typeAhead; options: ["Cash", "Card"]; text: "ca" }
                MobileNumberController { id: phone; regionCode: "EG" }
                ListTileLayout { id: tile; width: 300; titleHeight: 20 }
                RoundedLoadingButtonController { id: button }
            }
        )");
        QVERIFY(root);
        QCOMPARE(root->property("initials").toString(), u"SA"_s);
        QVERIFY(root->property("email").toBool());
        QCOMPARE(root->property("date").toString(), u"2025-03-05"_s);
        // This is a translation key, not the text to show.
        QCOMPARE(root->property("helpHeader").toString(), u"shortcut"_s);
        QVERIFY(root->property("exceeds").toBool());
        QCOMPARE(root->property("viewHeight").toInt(), 290);
        QCOMPARE(root->property("shown").toInt(), 2);
        QCOMPARE(root->property("dialCode").toString(), u"+20"_s);
        QCOMPARE(root->property("tileHeight").toReal(), 56.0);
        QVERIFY(root->property("idle").toBool());
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }
};

// The macro creates the application before the test object, which the environment member, the
// clipboard and the fonts need. The class is defined in a .cpp file, so the moc output has to be
// included after it.
QTEST_MAIN(TestWidgetHelpers)
#include "tst_widget_helpers.moc"
