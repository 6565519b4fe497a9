// The small display views: the expandable description, server pictures (with the file controller against
// the fake site), information rows, the two-column grid, the focus catcher and the disabler, offscreen,
// with no QML warning.

#include "app/core/logging.h"
#include "controls/streamed_image.h"

#include "fake_site.h"
#include "test_environment.h"
#include "test_waits.h"
#include "view_harness.h"
#include "widget_views.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace WidgetViews;

namespace
{
// Builds a real PNG in memory, so that the fake site can serve a picture without a file on disk.
QByteArray pngPicture()
{
    QImage image(8, 8, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    image.fill(Qt::red);
    QByteArray bytes;
    // The buffer writes straight into the byte array and does not own it, and it has to be open
    // before the image is saved. The format is named in save() because a buffer has no file suffix
    // to tell it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace

// Every test that loads a view builds its own harness and ends with the check for QML warnings.
// The QtTest macros return from the slot on failure, so that last check is reached when all the
// others have passed.
class TestWidgetDisplay : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;

private Q_SLOTS:
    void descriptionExpandsOnlyWhenItNeedsMoreThanThreeLines()
    {
        ViewHarness harness;
        // The window height matters below: the expanded text is limited to 800 / 3.5, about 229
        // pixels.
        harness.window().resize(400, 800);
        QQuickItem *root = harness.loadData(snippet(R"qml(
            property string description: "Short details."
            TitleDescriptionExpandableWidget {
                objectName: "block"
                width: parent.width
                title: "Error details"
                description: root.description
            }
        )qml"));
        QVERIFY(root);
        QQuickItem *button = harness.find(u"expandButton"_s);
        // The button exists from the start and is merely hidden for a short text, so it can be
        // looked up once and used throughout.
        QVERIFY(!button->isVisible());

        // Thirty copies of a 57-character sentence make 1710 characters, far more than three lines
        // of a 400 pixel wide view can hold.
        root->setProperty("description", QStringLiteral("The server answered with an error while saving the sale. ").repeated(30));
        // The property change needs a pass of the event loop before the line count and the
        // button's visibility can be relied on.
        harness.settle();
        QVERIFY(button->isVisible());
        QCOMPARE(accessibleOf(button)->text(QAccessible::Name), u"See more"_s);
        QCOMPARE(harness.find(u"collapsedDescription"_s)->property("lineCount").toInt(), 3);
        // The text is opened by keyboard here and closed by a click further down, so both ways of
        // using the button are covered.
        button->forceActiveFocus(Qt::TabFocusReason);
        pressKey(harness.window(), Qt::Key_Return);
        QQuickItem *expanded = harness.find(u"expandedDescription"_s);
        QVERIFY(expanded->isVisible());
        QCOMPARE(expanded->height(), 800 / 3.5); // the text scrolls inside
        QVERIFY(expanded->property("contentHeight").toReal() > expanded->height());
        QCOMPARE(accessibleOf(button)->text(QAccessible::Name), u"See less"_s);
        QVERIFY(harness.click(button));
        QVERIFY(!expanded->isVisible());
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // Loads one picture that arrives and then one that fails, through the same object, so that the
    // second load also shows what happens to the first result.
    void pictureStreamsIntoThePrivateFolder()
    {
        FakeSite site;
        QVERIFY(site.start());
        // Both answers are set up before the first load. The second one is found by its path
        // alone, since the address loaded later carries a query.
        site.script("GET", u"/files/panadol.png"_s, {FakeResponse::raw(200, pngPicture(), "image/png")});
        site.script("GET", u"/api/method/image"_s, {FakeResponse::raw(404, "missing")});
        StreamedImage picture(std::make_shared<const StreamFileClient>(site.url(), u"token 1:2"_s), site.url());
        QSignalSpy changes(&picture, &StreamedImage::changed);
        QCOMPARE(picture.status(), StreamedImage::Initial);

        picture.load(u"/files/panadol.png"_s, u"ITEM-1"_s); // relative: read against the site
        QTRY_COMPARE(picture.status(), StreamedImage::Success);
        // The local file takes its name from the last part of the address.
        const QString written = QDir(StreamedImage::pictureFolder()).filePath(u"panadol.png"_s);
        QCOMPARE(picture.file(), QUrl::fromLocalFile(written));
        QVERIFY(QFileInfo::exists(written));
        // Masks the folder's permissions down to the read bits of the group and of others, and
        // expects neither of them to be set.
        QCOMPARE(QFileInfo(StreamedImage::pictureFolder()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
        QCOMPARE(changes.size(), 2); // loading, then the file
        // The client's second argument is sent unchanged as the authorization header.
        QCOMPARE(site.requests().front().headers.value("authorization"), "token 1:2");

        picture.load(u"/api/method/image?item=ITEM-1"_s, u"ITEM-1"_s);
        QTRY_COMPARE(picture.status(), StreamedImage::Error);
        // A failed load must clear the file of the earlier one, or the view would go on showing
        // the wrong picture.
        QVERIFY(picture.file().isEmpty());
        bool logged = false;
        for (const LogRecord &record : m_environment.logHistory().records()) {
            // Once a matching record is found the flag stays true, so later records cannot reset
            // it.
            logged = logged
                || (record.loggerName == "StreamFileController"_L1
                    && record.message == "State transition: StreamFileLoadingState -> StreamFileErrorState"_L1);
        }
        QVERIFY(logged);
    }

    // An address counts as a picture when it has a slash somewhere, written plainly or encoded as
    // %2F. A bare file name and an empty address do not.
    void pictureAddressRule_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("picture");
        QTest::newRow("path") << u"/files/panadol.png"_s << true;
        QTest::newRow("full address") << u"https://pharmacy.example.com/files/a.png"_s << true;
        QTest::newRow("no slash") << u"panadol.png"_s << false;
        QTest::newRow("encoded slash") << u"files%2Fpanadol.png"_s << true;
        QTest::newRow("empty") << QString() << false;
    }

    void pictureAddressRule()
    {
        QFETCH(QString, address);
        QFETCH(bool, picture);
        QCOMPARE(StreamedImage::isPictureAddress(address), picture);
    }

    // No address and an address without a slash are told apart, although neither counts as a
    // picture address: the first shows the package, the second shows nothing.
    void itemPictureShowsThePlaceholderWithoutAPicture_data()
    {
        QTest::addColumn<QByteArray>("view");
        QTest::addColumn<bool>("placeholder");
        QTest::newRow("no address: the package") << QByteArray("ItemImageWidget { width: 60; height: 60; itemId: \"ITEM-1\" }") << true;
        QTest::newRow("loading off: the package")
            << QByteArray("ItemImageWidget { width: 60; height: 60; imageAddress: \"/files/a.png\"; loads: false }") << true;
        QTest::newRow("failed download: the package")
            << QByteArray("ItemImageWidget { width: 60; height: 60; imageAddress: \"/files/a.png\"; itemId: \"ITEM-1\" }") << true;
        QTest::newRow("an address without a slash: nothing")
            << QByteArray("ItemImageWidget { width: 60; height: 60; imageAddress: \"a.png\"; itemId: \"ITEM-1\" }") << false;
    }

    void itemPictureShowsThePlaceholderWithoutAPicture()
    {
        QFETCH(QByteArray, view);
        QFETCH(bool, placeholder);
        ViewHarness harness;
        QVERIFY(harness.loadData(snippet(view)));
        // Nobody is signed in: a download fails at once.
        QTRY_COMPARE(harness.find(u"packagePicture"_s) && harness.find(u"packagePicture"_s)->isVisible(), placeholder);
        // Where no placeholder is expected, the check above can pass at once, before anything has
        // been loaded, so this pause gives the row its meaning.
        harness.settle(100); // time for a picture to show, were one wrongly streamed
        QQuickItem *picture = harness.find(u"streamedPicture"_s);
        // The picture item may be missing or just hidden; both are accepted.
        QVERIFY(!picture || !picture->isVisible());
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void infoRowReadsLabelAndValue()
    {
        ViewHarness harness;
        // The QML uses root and its clicks property without declaring them, so snippet() has to
        // provide both around this text.
        QQuickItem *root = harness.loadData(snippet(R"qml(
            ItemInfoWidget { objectName: "row"; width: 300; label: "Available credit"; value: "1,250.00 SAR"; tappable: true; onClicked: root.clicks++ }
        )qml"));
        QVERIFY(root);
        QQuickItem *row = harness.find(u"row"_s);
        // Screen readers get the label and the value as one name, joined by a comma.
        QCOMPARE(accessibleOf(row)->text(QAccessible::Name), u"Available credit, 1,250.00 SAR"_s);
        // The row must be at least 88 pixels high, even with one short line of text.
        QVERIFY(row->height() >= 72 + 16);
        row->forceActiveFocus(Qt::TabFocusReason);
        pressKey(harness.window(), Qt::Key_Space);
        QCOMPARE(root->property("clicks").toInt(), 1);
        QCOMPARE(harness.find(u"infoValue"_s)->property("font").value<QFont>().bold(), true);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // The cells read modelData and cellIndex from properties they declare themselves, and the grid
    // has to fill both. The index also names each cell, so that it can be found.
    void gridPutsTwoViewsARow()
    {
        ViewHarness harness;
        harness.window().resize(400, 800);
        QVERIFY(harness.loadData(snippet(R"qml(
            FlexibleGridView {
                objectName: "grid"
                width: 400
                height: 600
                items: ["Brand", "Group", "Code", "Name", "Barcode"]
                cell: Rectangle {
                    property string modelData
                    property int cellIndex
                    objectName: "cell_" + cellIndex
                    height: 40
                }
            }
        )qml")));
        QQuickItem *grid = harness.find(u"grid"_s);
        // The count is of rows, not of items: five items in pairs make three rows, the last one
        // half filled.
        QCOMPARE(grid->property("count").toInt(), 3);
        QQuickItem *first = harness.find(u"cell_0"_s);
        QQuickItem *second = harness.find(u"cell_1"_s);
        QQuickItem *fifth = harness.find(u"cell_4"_s);
        // The 8 pixel gap is taken off before halving, so each cell is 196 wide and the second one
        // starts at 204.
        QCOMPARE(first->width(), (400 - 8) / 2.0);
        QCOMPARE(second->mapToScene(QPointF()).x(), first->width() + 8);
        // The fifth item is alone in its row and keeps the width of half a row instead of
        // stretching over all of it.
        QCOMPARE(fifth->width(), first->width());
        // Two rows of 40 pixels, each followed by a gap of 8, lie above the third one, which puts
        // it at 96.
        QCOMPARE(fifth->mapToScene(QPointF()).y(), 2 * (40 + 8.0));
        QVERIFY(!harness.find(u"cell_5"_s));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // Goes through the same steps twice, first disabled and then enabled, using the mouse and the
    // keyboard. The two counters show whether the area or the button inside it got the input.
    void disablerKeepsItsViewsFromInput()
    {
        ViewHarness harness;
        QQuickItem *root = harness.loadData(snippet(R"qml(
            property bool offline: true
            property int notices: 0
            Column {
                TextField { objectName: "before" }
                WidgetDisabler {
                    objectName: "disabler"
                    disabled: root.offline
                    tappableWhileDisabled: true
                    accessibleName: "Sync"
                    onDisabledTapped: root.notices++
                    Button { objectName: "sync"; text: "Sync"; onClicked: root.clicks++ }
                }
                TextField { objectName: "after" }
            }
        )qml"));
        QVERIFY(root);
        QQuickItem *disabler = harness.find(u"disabler"_s);
        QVERIFY(harness.click(disabler));
        QCOMPARE(root->property("clicks").toInt(), 0);
        QCOMPARE(root->property("notices").toInt(), 1);
        // The dimming is on the item that holds the button, not on the button itself.
        QCOMPARE(harness.find(u"sync"_s)->parentItem()->opacity(), 0.5);
        // Focus is put on the field before the area, so that a single Tab shows which item comes
        // next in the focus order.
        harness.find(u"before"_s)->forceActiveFocus();
        pressKey(harness.window(), Qt::Key_Tab);
        QCOMPARE(harness.window().activeFocusItem(), disabler); // the area, not the button
        pressKey(harness.window(), Qt::Key_Space);
        QCOMPARE(root->property("notices").toInt(), 2);
        QCOMPARE(accessibleOf(disabler)->text(QAccessible::Name), u"Sync"_s);

        // Enabling has to work on the live view, without loading it again.
        root->setProperty("offline", false);
        harness.settle();
        QVERIFY(harness.click(u"sync"_s));
        QCOMPARE(root->property("clicks").toInt(), 1);
        // Still 2: once enabled, the area no longer takes the click for itself.
        QCOMPARE(root->property("notices").toInt(), 2);
        harness.find(u"before"_s)->forceActiveFocus();
        pressKey(harness.window(), Qt::Key_Tab);
        // The enabled area drops out of the tab order, so one Tab goes straight from the field to
        // the button.
        QCOMPARE(harness.window().activeFocusItem(), harness.find(u"sync"_s));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // Loads the remaining small views together in one column, mainly to see that they come up
    // without QML warnings.
    void smallViewsLoad()
    {
        ViewHarness harness;
        QQuickItem *root = harness.loadData(snippet(R"qml(
            Column {
                TextField { objectName: "field" }
                FocusRequester {
                    objectName: "catcher"
                    width: 200
                    height: 40
                }
                ProfilePicturePlaceholder { objectName: "avatar" }
                CustomTableTextWidget { text: "Alt + S" }
                AppCard { objectName: "card"; Label { text: "Inside" } }
            }
        )qml"));
        QVERIFY(root);
        QQuickItem *catcher = harness.find(u"catcher"_s);
        QVERIFY(catcher->hasActiveFocus()); // it takes the focus when first shown
        // The focus is moved away first. Otherwise the catcher would still hold it from loading
        // and the click would prove nothing.
        harness.find(u"field"_s)->forceActiveFocus();
        QVERIFY(harness.click(catcher));
        QVERIFY(catcher->hasActiveFocus());
        QCOMPARE(harness.find(u"avatar"_s)->width(), 53.0);
        // The card holds a single short label, so a height over 100 has to come from the card
        // itself.
        QVERIFY(harness.find(u"card"_s)->height() > 100);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }
};

QTEST_MAIN(TestWidgetDisplay)
#include "tst_widget_display.moc"
