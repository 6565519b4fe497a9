// The page frame, the application bar and the sign-in screen's banner as views, offscreen: which leading
// control the bar shows, the areas of the frame, right to left, unfocusing taps, and no QML warning.

#include "app/core/app_localizations.h"

#include "test_environment.h"
#include "view_harness.h"
#include "widget_views.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace WidgetViews;

namespace
{
// An item that was not created and one that is hidden both count as not shown. isVisible() also
// takes hidden parents into account.
bool isShown(const ViewHarness &harness, const QString &objectName)
{
    QQuickItem *item = harness.find(objectName);
    return item && item->isVisible();
}
} // namespace

// The environment outlives the single tests and carries the language; the harness and the view are
// made anew in each.
class TestWidgetFrame : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;

private Q_SLOTS:
    // Runs after each data row as well, also after a failure, so the Arabic rows do not reach the
    // tests that expect English names.
    void cleanup() { m_environment.localizations().updateLanguageAndReloadApp(u"en"_s); }

    void appBarLeadingControl_data()
    {
        // Holds QML source that is pasted among the bar's properties, so a row can set several of
        // them or bring its own leading item.
        QTest::addColumn<QByteArray>("flags");
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("home");
        QTest::addColumn<bool>("custom");
        QTest::newRow("back by default") << QByteArray("") << true << false << false;
        QTest::newRow("back wins over home") << QByteArray("hasHome: true") << true << false << false;
        QTest::newRow("home") << QByteArray("hasBackButton: false; hasHome: true") << false << true << false;
        // The object "custom" exists in this row alone; in the others the lookup finds nothing,
        // which isShown() reports as false.
        QTest::newRow("the caller's leading view") << QByteArray("hasBackButton: false; leading: Rectangle { objectName: \"custom\"; width: 20; height: 20 }")
                                                   << false << false << true;
        QTest::newRow("none") << QByteArray("hasBackButton: false") << false << false << false;
    }

    void appBarLeadingControl()
    {
        QFETCH(QByteArray, flags);
        QFETCH(bool, back);
        QFETCH(bool, home);
        QFETCH(bool, custom);
        ViewHarness harness;
        QVERIFY(harness.loadData(snippet("CustomAppBar { width: 400; title: \"Customers\"; " + flags + " }")));
        QCOMPARE(isShown(harness, u"appBarBack"_s), back);
        QCOMPARE(isShown(harness, u"appBarHome"_s), home);
        QCOMPARE(isShown(harness, u"custom"_s), custom);
        // The name is read just where the button is expected, as the other rows show no home
        // button.
        if (home) {
            QCOMPARE(accessibleOf(harness.find(u"appBarHome"_s))->text(QAccessible::Name), u"Home"_s);
        }
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void appBarTitleIsCentredAndMirrored_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << u"en"_s;
        QTest::newRow("Arabic") << u"ar"_s;
    }

    void appBarTitleIsCentredAndMirrored()
    {
        QFETCH(QString, language);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        const bool rtl = language == "ar"_L1;
        ViewHarness harness;
        harness.window().resize(400, 800);
        QVERIFY(harness.loadData(snippet(R"qml(
            AppDirectionalScaffold {
                anchors.fill: parent
                title: "Statement"
                appBar: CustomAppBar {
                    title: "Statement"
                    secondTitle: "CUST-0001"
                    AppBarButton { objectName: "refresh"; text: "Refresh"; icon.source: "qrc:/assets/refresh.svg" }
                }
            }
        )qml")));
        QQuickItem *title = harness.find(u"appBarTitle"_s);
        QQuickItem *second = harness.find(u"appBarSecondTitle"_s);
        // `start` is the left edge of the title and `end` the right edge of the second part, which
        // are the outer edges of the pair in left to right order.
        const qreal start = title->mapToScene(QPointF()).x();
        const qreal end = second->mapToScene(QPointF(second->width(), 0)).x();
        // In Arabic the second part lies to the left, so the outer edges are picked by minimum and
        // maximum instead of by role.
        const qreal firstX = std::min(start, second->mapToScene(QPointF()).x());
        const qreal lastX = std::max(end, title->mapToScene(QPointF(title->width(), 0)).x());
        // The pair is centred as a whole on 200, half the window's width. One pixel of tolerance
        // allows for rounded positions.
        QVERIFY2(std::abs((firstX + lastX) / 2 - 200) <= 1, "the title is not centred");
        QCOMPARE(rtl, second->mapToScene(QPointF()).x() < start); // the second part follows the first
        const qreal titleEnd = title->mapToScene(QPointF(title->width(), 0)).x();
        // The facing edges swap with the direction: from the title's right edge to the second
        // part's left edge, or in Arabic from the second part's right edge to the title's left
        // edge.
        const qreal gap = rtl ? start - end : second->mapToScene(QPointF()).x() - titleEnd;
        QVERIFY2(gap >= 3, "the two parts of the title touch");
        QCOMPARE(second->property("color").value<QColor>(), QColor(u"#BC4229"_s));
        const qreal backX = harness.find(u"appBarBack"_s)->mapToScene(QPointF()).x();
        const qreal refreshX = harness.find(u"refresh"_s)->mapToScene(QPointF()).x();
        // Back stands at the start and the action at the end, so in Arabic back has the larger x.
        QCOMPARE(rtl, backX > refreshX);
        QCOMPARE(accessibleOf(harness.find(u"appBarBack"_s))->text(QAccessible::Name), rtl ? u"رجوع"_s : u"Back"_s);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void frameAreas()
    {
        ViewHarness harness;
        harness.window().resize(400, 800);
        QQuickItem *root = harness.loadData(snippet(R"qml(
            AppDirectionalScaffold {
                objectName: "page"
                anchors.fill: parent
                title: "Sales"
                appBar: CustomAppBar { title: "Sales" }
                statusBar: Rectangle { objectName: "status"; height: 20; color: "green" }
                bottomNavigationBar: Rectangle { objectName: "bottom"; height: 50 }
                floatingActionButton: AppButton2 { objectName: "fab"; text: "+"; width: 56 }
                Label { objectName: "body"; text: "Body" }
            }
        )qml"));
        QVERIFY(root);
        QQuickItem *page = harness.find(u"page"_s);
        QCOMPARE(qvariant_cast<QQuickItem *>(page->property("header"))->height(), 80.0);
        // The snippet gives the status bar a height but no width; the frame stretches it across
        // the window.
        QCOMPARE(harness.find(u"status"_s)->width(), 400.0);
        QCOMPARE(harness.find(u"body"_s)->mapToScene(QPointF()).y(), 80.0);
        // The bottom bar ends at the window's edge: 800 - 50 = 750.
        QCOMPARE(harness.find(u"bottom"_s)->mapToScene(QPointF()).y(), 750.0);
        // The snippet sets the width of 56 but not the height, so the corner comes out right only
        // if the button is also 46 high. Its bottom right is then at (384, 734), 16 from the side
        // and 16 above the bottom bar.
        const QRectF fab = harness.find(u"fab"_s)->mapRectToScene(QRectF(0, 0, 56, 46));
        QCOMPARE(fab.bottomRight(), QPointF(400 - 16, 750 - 16));
        QCOMPARE(accessibleOf(page)->text(QAccessible::Name), u"Sales"_s);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void tapOutsideControlsClearsTheFocus_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("page frame") << QByteArray("AppDirectionalScaffold");
        QTest::newRow("unfocus wrapper") << QByteArray("AppUnFocusWidget");
    }

    void tapOutsideControlsClearsTheFocus()
    {
        QFETCH(QByteArray, frame);
        ViewHarness harness;
        // The row's type name is put in front of a common body, so both wrappers are tested on
        // identical content.
        QQuickItem *root = harness.loadData(snippet(frame + R"qml( {
                anchors.fill: parent
                Column {
                    TextField { objectName: "field" }
                    Label { objectName: "label"; text: "A label"; width: 200; height: 40 }
                    Button { objectName: "button"; text: "Go"; onClicked: root.clicks++ }
                }
            }
        )qml"));
        QVERIFY(root);
        QQuickItem *field = harness.find(u"field"_s);
        field->forceActiveFocus();
        // The wrapper's tap handling must not swallow the click meant for the button.
        QVERIFY(harness.click(u"button"_s));
        QCOMPARE(root->property("clicks").toInt(), 1);
        // The field is focused again, so the next check does not depend on what the button's click
        // did to the focus.
        field->forceActiveFocus();
        QVERIFY(harness.click(u"label"_s));
        QVERIFY(!field->hasActiveFocus());
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void errorBannerIsAnnouncedCutAndDismissible()
    {
        ViewHarness harness;
        harness.window().resize(400, 800);
        QQuickItem *root = harness.loadData(snippet(R"qml(
            AppErrorWidget {
                objectName: "banner"
                y: 100
                message: "The site could not be reached. ".repeat(12)
                onClosed: root.clicks++
            }
        )qml"));
        QVERIFY(root);
        QQuickItem *banner = harness.find(u"banner"_s);
        // Leaves a margin of 16 on each side, which gives 368 in a window of 400.
        QCOMPARE(banner->width(), 400.0 - 32);
        QQuickItem *message = harness.find(u"errorBannerMessage"_s);
        // The sentence repeated twelve times needs far more than two lines, so the text must be
        // cut.
        QCOMPARE(message->property("lineCount").toInt(), 2);
        QVERIFY(message->property("truncated").toBool());
        // The message takes at most about two thirds of the window, 266.8, with half a pixel for
        // rounding.
        QVERIFY(message->width() <= 400 * 0.667 + 0.5);
        QCOMPARE(accessibleOf(banner)->role(), QAccessible::Notification);

        banner->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&harness.window(), Qt::Key_Escape);
        // Escape and the accessible press each count once. The handler just counts and leaves the
        // banner in place, so one banner serves all three ways of closing.
        accessibleOf(banner)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(root->property("clicks").toInt(), 2);

        // A swipe sideways beyond a third of its width.
        const QPoint start = banner->mapToScene(QPointF(100, banner->height() / 2)).toPoint();
        QTest::mousePress(&harness.window(), Qt::LeftButton, {}, start);
        // Ten steps of 20 make 200 in all, beyond a third of the width (368 / 3 is about 123). The
        // move is split up so that it is recognised as a drag.
        for (int step = 1; step <= 10; ++step) {
            QTest::mouseMove(&harness.window(), start + QPoint(step * 20, 0), 10);
        }
        QTest::mouseRelease(&harness.window(), Qt::LeftButton, {}, start + QPoint(200, 0));
        QCOMPARE(root->property("clicks").toInt(), 3);
        // After the swipe the banner is back at its own position, ready to be shown again.
        QCOMPARE(banner->x(), 0.0);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }
};

// Supplies main(); the include after it brings in the moc output for the class declared in this
// .cpp file.
QTEST_MAIN(TestWidgetFrame)
#include "tst_widget_frame.moc"
