// The POS drawer's view over its model: the header, the features and the hosting screen's entries,
// each reached and pressed by keyboard (Shift+Enter reloads fully), and the drawer's edge in Arabic.

#include "pos_v3/pos_home/pos_drawer_model.h"

#include "../home/home_fakes.h"
#include "pos_drawer_fakes.h"

#include "app/core/app_localizations.h"
#include "app_theme/color_contrast.h"
#include "identity/feature_out.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/managers/pos_session_manager.h"
#include "pos_v3/managers/pos_session.h"
#include "test_environment.h"
#include "test_waits.h"
#include "view_harness.h"
#include "view_items.h"

#include <QColor>
#include <QFont>
#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
// Shows the real PosDrawer in a minimal page and works it by key presses, with the effects read
// from the fake host's calls. open builds the model from the given settings, loads this page with
// it and waits until the drawer is open; item and press then find entries by object name, so a
// test has to call open first. The page requires its model at creation, and its alias lets the C++
// side reach the drawer as a property of the root.
const QByteArray Host = R"(
import QtQuick
import VexaSell.PosHome

Item {
    id: page

    required property var model
    readonly property alias drawer: drawer

    PosDrawer {
        id: drawer

        model: page.model
    }
}
)";
} // namespace

class TestPosDrawerViews : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    FakeNavigator m_navigator;
    FakeHost m_host;
    std::shared_ptr<POSSessionManager> m_manager;
    std::shared_ptr<POSSession> m_session;
    std::unique_ptr<PosDrawerModel> m_model;
    // Declared after the model so that it is also destroyed before it; the loaded page holds a
    // plain pointer to the model.
    std::unique_ptr<ViewHarness> m_harness;

    // Gives null when no shown item has the name, which is how the tests prove that an entry is
    // absent.
    QQuickItem *item(const QString &objectName) const { return findShownItem(m_harness->window().contentItem(), objectName); }

    void open(PosDrawerModel::Settings settings)
    {
        auto user = std::make_shared<UserSessionData>();
        user->fullName = u"Sara Cashier"_s;
        user->features = {FeatureOut{u"VexaPOS_Sales"_s, u"Sales"_s, std::nullopt},
                          FeatureOut{u"VexaPOS_Return_Invoice"_s, u"Return"_s, std::nullopt}};
        // Made before the harness loads the page, since the page receives the model's address.
        m_model = std::make_unique<PosDrawerModel>(std::move(settings),
                                                   PosDrawerModel::Services{m_session, user, m_navigator, *m_manager, m_host});
        m_harness = std::make_unique<ViewHarness>();
        QVERIFY(m_harness->loadData(Host, {{u"model"_s, QVariant::fromValue(m_model.get())}}));
        QObject *drawer = m_harness->root()->property("drawer").value<QObject *>();
        // The drawer is known here only as a QObject, so its open method is called by name.
        QMetaObject::invokeMethod(drawer, "open");
        // opened turns true only when the opening transition is over, so presses do not hit a
        // moving drawer.
        QTRY_VERIFY(drawer->property("opened").toBool());
    }

    // Focuses the entry as tabbing to it would, then sends Return to the window, which passes it
    // to the focused item. An entry that is not shown fails with its name in the message.
    void press(const QString &objectName, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QQuickItem *entry = item(objectName);
        QVERIFY2(entry, qPrintable(objectName));
        entry->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&m_harness->window(), Qt::Key_Return, modifiers);
    }

private Q_SLOTS:
    void initTestCase()
    {
        setDatabasesPath(m_environment.tempPath());
        m_manager = std::make_shared<POSSessionManager>(QUrl(u"https://demo.example.com"_s), u"sara"_s);
    }

    void init()
    {
        // The environment is shared by the tests and arabicOpensFromTheRight changes its language,
        // so each test starts from English again.
        m_environment.localizations().updateLanguageAndReloadApp(u"en"_s);
        POSProfileData profile;
        profile.posProfileId = u"Main POS"_s;
        m_session = std::make_shared<POSSession>(POSOpenShift{u"SHIFT-0007"_s, {}, {}}, profile,
                                                 std::make_shared<POSDatabaseController>(u"drawer-views"_s));
        m_host.calls.clear();
    }

    void cleanup()
    {
        // The page goes before the model, so no binding is left reading a destroyed object.
        m_harness.reset();
        m_model.reset();
    }

    void theInvoiceSearchOffersTheOtherFeaturesOnly()
    {
        // Every other setting keeps its default, so the hosting screen allows none of the optional
        // entries checked in the loop.
        open({.currentFeatureCode = u"VexaPOS_Return_Invoice"_s});
        QVERIFY(item(u"drawerFeature_VexaPOS_Sales"_s));
        QVERIFY(!item(u"drawerFeature_VexaPOS_Return_Invoice"_s));
        for (const QString &entry : {u"drawerReload"_s, u"drawerDatabase"_s, u"drawerOnline"_s, u"drawerCloseShift"_s,
                                     u"drawerLossOfSales"_s}) {
            QVERIFY2(!item(entry), qPrintable(entry));
        }
        // Home is offered even without any of those settings.
        press(u"drawerHome"_s);
        QTRY_VERIFY(m_host.calls.contains(u"home"_s));
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void everyEntryIsPressedByKeyboard()
    {
        open({.hasReload = true, .hasOnlineToggle = true, .showViewDatabase = true, .showCloseShift = true,
              .showAddLossOfSales = true});
        press(u"drawerReload"_s);
        // The same entry as the line before; only the modifier differs, and it has to turn the
        // reload into a full one.
        press(u"drawerReload"_s, Qt::ShiftModifier);
        press(u"drawerOnline"_s);
        press(u"drawerCloseShift"_s);
        press(u"drawerLossOfSales"_s);
        // Waits for the call of the last press; the earlier ones are then checked without waiting.
        QTRY_VERIFY(m_host.calls.contains(u"loss of sales"_s));
        for (const QString &call : {u"reload"_s, u"full reload"_s, u"toggle"_s, u"close shift"_s}) {
            QVERIFY2(m_host.calls.contains(call), qPrintable(call));
        }
        // count compares whole strings, so "full reload" does not add to it: two presses of the
        // entry, one plain reload.
        QCOMPARE(m_host.calls.count(u"reload"_s), 1); // Shift+Enter asks for the full reload only
        // Read after the switch was pressed, so the shown text must agree with the model's title
        // at this point.
        QCOMPARE(item(u"drawerOnline"_s)->property("text").toString(), m_model->onlineSwitchTitle());
        // The white header lines read on their fill; the reload entry's text is as large as the others'.
        const QColor header = item(u"posDrawerHeader"_s)->property("color").value<QColor>();
        QVERIFY2(ColorContrast::ratio(Qt::white, header) >= ColorContrast::TextMinimum, qPrintable(header.name()));
        // The text size sits on the font of the entry's contentItem, while the home entry states
        // its size in titleFontSize; both are pixels and can be compared directly.
        const QFont reload = item(u"drawerReload"_s)->property("contentItem").value<QQuickItem *>()->property("font").value<QFont>();
        QCOMPARE(reload.pixelSize(), item(u"drawerHome"_s)->property("titleFontSize").toInt());
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void arabicOpensFromTheRight()
    {
        // Set after init has chosen English and before open, so the page is loaded with the Arabic
        // layout already in force.
        m_environment.localizations().updateLanguageAndReloadApp(u"ar"_s);
        open({});
        QObject *drawer = m_harness->root()->property("drawer").value<QObject *>();
        // The edge is an enum property, so both sides are compared as integers.
        QCOMPARE(drawer->property("edge").toInt(), int(Qt::RightEdge));
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }
};

QTEST_MAIN(TestPosDrawerViews)
#include "tst_pos_drawer_views.moc"
