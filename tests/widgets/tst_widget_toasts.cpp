// Toasts, banners and notifications: the service's rules (how long, one per form, the kinds, the margins)
// and the overlay that draws them above the screens, offscreen, with no QML warning.

#include "app/core/toasts.h"
#include "app/core/url_helper.h"
#include "app_theme/color_contrast.h"

#include "test_environment.h"
#include "test_waits.h"
#include "view_harness.h"
#include "widget_views.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace WidgetViews;
using namespace std::chrono_literals;

namespace
{
/// The overlay over a navigator with one screen, as the root window has them.
const QByteArray OverlayScene = R"qml(
import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
Item {
    id: root
    function pushScreen() { navigator.push(screen) }
    StackView {
        id: navigator
        objectName: "navigator"
        anchors.fill: parent
        initialItem: Rectangle { color: "steelblue" }
    }
    Component {
        id: screen
        Rectangle { objectName: "secondScreen"; color: "white" }
    }
    // Where a text toast stands unless it has the keys.
    TextField { objectName: "lowField"; y: parent.height * 0.9 - 20; width: parent.width; height: 40 }
    ToastOverlay { anchors.fill: parent; z: 1; backdrop: navigator }
}
)qml";
} // namespace

// All slots work on the one toast service of the environment, and the overlay in a loaded scene
// shows the notices of that same service. A notice or a display time left by one slot therefore
// carries over to the next.
class TestWidgetToasts : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;

private Q_SLOTS:
    // Waits for the notices to run out instead of removing them, so the next slot starts with no
    // rows. The wait must process events, because the timers that end a notice run in the event
    // loop.
    void cleanup()
    {
        while (m_environment.toasts().rowCount() > 0) {
            QTest::qWait(50);
        }
    }

    // Follows the rows of the service without an overlay: a notice appears, is marked as leaving,
    // and its row is removed a little later.
    void noticesStayTwoSecondsOneOfEachForm()
    {
        Toasts &toasts = m_environment.toasts();
        // Shortens the display time to keep the test quick. The value stays in the shared service,
        // so slots that depend on the time set their own.
        toasts.setShownFor(200ms);
        // Reads one role from all rows in order, so that a whole state can be compared at once.
        const auto column = [&](Toasts::Role role) {
            QVariantList values;
            for (int row = 0; row < toasts.rowCount(); ++row) {
                values.append(toasts.index(row).data(role));
            }
            return values;
        };
        toasts.showToast(u"Saved"_s);
        toasts.top(Toasts::Success, u"Submitted"_s);
        toasts.showSnackbar(u"Offline"_s, u"Sales wait for the connection"_s);
        QCOMPARE(column(Toasts::MessageRole), (QVariantList{u"Saved"_s, u"Submitted"_s, u"Sales wait for the connection"_s}));
        // Row 1 is the banner. It was given no margin, so it has the default of 120.
        QCOMPARE(column(Toasts::TopMarginRole).at(1).toInt(), 120);

        // A newer text toast replaces the shown one: the old one leaves (256 ms), then goes.
        toasts.showToast(u"Copied"_s);
        // The replaced toast keeps its row while it leaves and the new one is added at the end, so
        // there are four rows for a moment and only the first is marked.
        QCOMPARE(column(Toasts::LeavingRole), (QVariantList{true, false, false, false}));
        QTRY_COMPARE(column(Toasts::MessageRole).first().toString(), u"Submitted"_s);

        // A tap closes a banner at once; the others go by themselves after their time.
        const int banner = toasts.index(0).data(Toasts::NoticeIdRole).toInt();
        toasts.dismiss(banner);
        toasts.dismiss(banner); // twice is once
        QTRY_COMPARE_WITH_TIMEOUT(toasts.rowCount(), 0, TestWaits::Bound);
    }

    // The kinds are compared by text, colour and icon. Neutral differs from error by its colour
    // and text only.
    void bannerKindsAndMargins_data()
    {
        QTest::addColumn<Toasts::AppBotToastEnum>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("icon");
        QTest::newRow("success") << Toasts::Success << u"AppBotToastEnum.Success"_s << QColor(u"#48A53A"_s)
                                 << u"qrc:/assets/success_toast_icon.svg"_s;
        QTest::newRow("error") << Toasts::Error << u"AppBotToastEnum.Error"_s << QColor(u"#F31717"_s)
                               << u"qrc:/assets/error_toast_icon.svg"_s;
        QTest::newRow("neutral: grey with the error icon") << Toasts::Neutral << u"AppBotToastEnum.Neutral"_s
                                                           << QColor(u"#9E9E9E"_s) << u"qrc:/assets/error_toast_icon.svg"_s;
    }

    void bannerKindsAndMargins()
    {
        QFETCH(Toasts::AppBotToastEnum, kind);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        QFETCH(QString, icon);
        QCOMPARE(Toasts::kindText(kind), text);
        QCOMPARE(Toasts::kindColor(kind), colour);
        QCOMPARE(Toasts::kindIcon(kind), QUrl(icon));
        QCOMPARE(Toasts::bannerSideMargin(400, 800), 60.0);
        QCOMPARE(Toasts::bannerSideMargin(800, 800), 60.0); // square is portrait
        // In landscape the margins are much wider: 1280 - 2 * 512 leaves a banner of 256. In
        // portrait a window 400 wide leaves 280.
        QCOMPARE(Toasts::bannerSideMargin(1280, 800), 512.0);
    }

    void overlayDrawsEachFormWhereItBelongs_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<qreal>("sideMargin");
        QTest::newRow("portrait") << QSize(400, 800) << 60.0;
        QTest::newRow("landscape") << QSize(1280, 800) << 512.0;
    }

    // Shows all three forms at once and checks place, size and accessible name. It then changes
    // the screen below them and closes two of them by hand.
    void overlayDrawsEachFormWhereItBelongs()
    {
        QFETCH(QSize, window);
        QFETCH(qreal, sideMargin);
        Toasts &toasts = m_environment.toasts();
        // The notices have to outlast the checks, the screen change and both gestures, so they
        // stay much longer than in the slot above.
        toasts.setShownFor(2000ms);
        ViewHarness harness;
        harness.window().resize(window);
        QVERIFY(harness.loadData(OverlayScene));

        toasts.showToast(u"Copied to the clipboard"_s);
        toasts.top(Toasts::Neutral, u"No changes"_s, 40);
        toasts.showSnackbar(u"Offline"_s, u"Sales wait for the connection"_s);
        // The notification was asked for last, so once its item exists the other two can be looked
        // up.
        QTRY_VERIFY(harness.find(u"snackbarToast"_s)); // the three are shown
        QQuickItem *text = harness.find(u"textToast"_s);
        QVERIFY(text);
        // The middle of the text toast stands at nine tenths of the height, 720 of 800. The low
        // field lies there too, but it does not have the focus, so the toast need not move. The
        // retry lets any movement on entry finish.
        QTRY_COMPARE(text->mapToScene(QPointF(0, text->height() / 2)).y(), window.height() * 0.9);
        QCOMPARE(accessibleOf(text)->role(), QAccessible::Notification);
        QCOMPARE(accessibleOf(text)->text(QAccessible::Name), u"Copied to the clipboard"_s);

        QQuickItem *banner = harness.find(u"bannerToast"_s);
        // The top is the margin of 40 passed in the call above, not the default.
        QTRY_COMPARE(banner->mapToScene(QPointF()), QPointF(sideMargin, 40));
        QCOMPARE(banner->width(), window.width() - 2 * sideMargin);
        // The neutral grey, darkened under its white text.
        QCOMPARE(banner->property("color").value<QColor>(), ColorContrast::readableAgainst(QColor(u"#9E9E9E"_s), Qt::white));
        QVERIFY(ColorContrast::ratio(Qt::white, banner->property("color").value<QColor>()) >= ColorContrast::TextMinimum);
        QCOMPARE(accessibleOf(banner)->text(QAccessible::Name), u"No changes"_s);

        QQuickItem *snackbar = harness.find(u"snackbarToast"_s);
        QTRY_COMPARE(snackbar->mapToScene(QPointF()).x(), 4.0);
        QCOMPARE(snackbar->width(), window.width() - 8.0);
        // The title and the message are joined into one name, so a screen reader gets both.
        QCOMPARE(accessibleOf(snackbar)->text(QAccessible::Name), u"Offline, Sales wait for the connection"_s);

        // They stay when the screen changes.
        QMetaObject::invokeMethod(harness.root(), "pushScreen");
        // Waits until the navigator has ended its transition, so that the visibility checks see
        // the final screen and not one still moving.
        QTRY_VERIFY(harness.find(u"secondScreen"_s) && !harness.find(u"navigator"_s)->property("busy").toBool());
        QVERIFY(harness.find(u"secondScreen"_s)->isVisible());
        QCOMPARE(toasts.rowCount(), 3);
        QVERIFY(harness.find(u"bannerToast"_s)->isVisible());

        // A tap closes the banner; a swipe upwards the notification.
        QVERIFY(harness.click(u"bannerToast"_s));
        // Starts 20 below the top edge of the notification, about halfway across, so that the
        // press lands on it.
        const QPoint start = harness.find(u"snackbarToast"_s)->mapToScene(QPointF(window.width() / 2.0, 20)).toPoint();
        QTest::mousePress(&harness.window(), Qt::LeftButton, {}, start);
        // The pointer moves in ten steps of 10 with a short delay after each. A single jump from
        // press to release would not look like a drag.
        for (int step = 1; step <= 10; ++step) {
            QTest::mouseMove(&harness.window(), start - QPoint(0, step * 10), 10);
        }
        QTest::mouseRelease(&harness.window(), Qt::LeftButton, {}, start - QPoint(0, 100));
        // The banner and the notification are gone, which leaves the text toast. Nobody closes
        // that one, so it goes when its time is over.
        QTRY_COMPARE(toasts.rowCount(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(toasts.rowCount(), 0, TestWaits::Bound);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // The result is the top of the notice. If it would cover the control it moves to the nearer
    // side with room, 8 away, and otherwise it stays where it was.
    void aNoticeStandsClearOfTheControlInUse_data()
    {
        QTest::addColumn<QRectF>("notice");
        QTest::addColumn<QRectF>("control");
        QTest::addColumn<qreal>("top");
        // In an area 800 high; 8 between the notice and the control.
        QTest::newRow("covers nothing") << QRectF(100, 700, 200, 40) << QRectF(0, 100, 400, 48) << 700.0;
        // The heights overlap but the notice ends at 300 and the control starts at 320, so nothing
        // is covered.
        QTest::newRow("beside it") << QRectF(100, 700, 200, 40) << QRectF(320, 690, 60, 48) << 700.0;
        // Below would end at 710 + 48 + 8 + 40 = 806, past the area of 800. Above gives 710 - 8 -
        // 40 = 662.
        QTest::newRow("above, no room below") << QRectF(100, 700, 200, 40) << QRectF(0, 710, 400, 48) << 662.0;
        // Below is 100 + 48 + 8 = 156, a move of 36. Above would be 100 - 8 - 48 = 44, a move of
        // 76.
        QTest::newRow("below, nearer") << QRectF(60, 120, 280, 48) << QRectF(0, 100, 400, 48) << 156.0;
        // Above is 150 - 8 - 48 = 94, a move of 26, against 86 for going below to 206.
        QTest::newRow("above, nearer") << QRectF(60, 120, 280, 48) << QRectF(0, 150, 400, 48) << 94.0;
        // Above would be 20 - 8 - 48 = -36, outside the area, so the notice goes below to 20 + 48
        // + 8 = 76.
        QTest::newRow("below, no room above") << QRectF(60, 10, 280, 48) << QRectF(0, 20, 400, 48) << 76.0;
        // The control fills 20 to 780, so neither side can hold 40 and the gap. The notice keeps
        // its place and covers the control.
        QTest::newRow("no room either side") << QRectF(0, 300, 400, 40) << QRectF(0, 20, 400, 760) << 300.0;
    }

    void aNoticeStandsClearOfTheControlInUse()
    {
        QFETCH(QRectF, notice);
        QFETCH(QRectF, control);
        QFETCH(qreal, top);
        QCOMPARE(Toasts::clearOf(notice, control, 800), top);
    }

    // The same rule in a real scene: the field that has the keys must stay uncovered by both the
    // text toast and the banner.
    void noticesLeaveTheFocusedFieldInSight()
    {
        Toasts &toasts = m_environment.toasts();
        toasts.setShownFor(2000ms);
        ViewHarness harness;
        harness.window().resize(400, 800);
        QVERIFY(harness.loadData(OverlayScene));
        QQuickItem *field = harness.find(u"lowField"_s);
        // The focus is set before the notices are asked for. Without it they would keep their
        // usual places, right over the field.
        field->forceActiveFocus();
        toasts.showToast(u"Item added"_s);
        // The field lies at 800 * 0.9 - 20 = 700. Passing that as the top margin makes the banner
        // aim straight at it, as the text toast does by default.
        toasts.top(Toasts::Success, u"Item added"_s, int(field->y()));
        const auto sceneRect = [](const QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        for (const QString &name : {u"textToast"_s, u"bannerToast"_s}) {
            // The item is looked up again at each try, as it may not exist yet or may still be
            // moving to its place.
            QTRY_VERIFY2(harness.find(name) && !sceneRect(harness.find(name)).intersects(sceneRect(field)), qPrintable(name));
            // Moving away from the field must not push a notice out of the window.
            QTRY_VERIFY2(QRectF(0, 0, 400, 800).contains(sceneRect(harness.find(name))), qPrintable(name));
        }
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // A long message may not grow the banner without limit: the text is cut after three lines and
    // the height stays below 80.
    void longBannerShrinksToThreeLines()
    {
        Toasts &toasts = m_environment.toasts();
        toasts.setShownFor(2000ms);
        ViewHarness harness;
        harness.window().resize(400, 800);
        QVERIFY(harness.loadData(OverlayScene));
        toasts.top(Toasts::Error, QStringLiteral("The server refused the customer because the VAT number is not valid. ").repeated(6));
        // The text is laid out some time after the call, so the test waits for the cut itself and
        // not just for the item.
        QTRY_VERIFY(harness.find(u"bannerMessage"_s) && harness.find(u"bannerMessage"_s)->property("truncated").toBool());
        QQuickItem *message = harness.find(u"bannerMessage"_s);
        QVERIFY(message->property("truncated").toBool());
        QVERIFY(message->property("lineCount").toInt() <= 3);
        QVERIFY(harness.find(u"bannerToast"_s)->height() < 80);
        // A new banner takes the place of the old one. The next check is retried because the
        // lookup can still find the tall one while it leaves.
        toasts.top(Toasts::Success, u"Done"_s);
        QTRY_COMPARE(harness.find(u"bannerToast"_s)->height(), 48.0); // one dense line
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // A refused address gives false and also tells the user, through the shared service, although
    // the caller passes no service in. The count of one relies on the cleanup before it having
    // emptied the rows.
    void aLinkThatCannotOpenSaysSoInAToast()
    {
        QVERIFY(!UrlHelper().openLink(u"file:///etc/passwd"_s));
        QCOMPARE(m_environment.toasts().rowCount(), 1);
        QCOMPARE(m_environment.toasts().index(0).data(Toasts::MessageRole).toString(), u"The link could not be opened."_s);
    }
};

QTEST_MAIN(TestWidgetToasts)
#include "tst_widget_toasts.moc"
