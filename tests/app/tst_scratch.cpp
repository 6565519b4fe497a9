/*
 * Loads the login screen in a harness window and prints the state of its language switch, with the
 * harness's warnings, for reading by eye. The one check is that the screen loads.
 */
#include "view_harness.h"
#include "test_environment.h"
#include "app/app_state.h"
#include <QTest>
using namespace Qt::StringLiterals;
class TestScratch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void press() {
        TestEnvironment environment;
        AppState appState(environment.application(), nullptr);
        ViewHarness harness;
        QVERIFY(harness.load(QUrl(u"qrc:/qt/qml/VexaSell/App/LoginScreen.qml"_s)));
        // isVisible() is also false under a hidden ancestor, so the parent's is printed beside it.
        for (auto *item : harness.window().contentItem()->findChildren<QQuickItem *>(u"languageAr"_s))
            qDebug() << item << item->isVisible() << item->isEnabled() << item->size() << item->opacity() << item->parentItem() << item->parentItem()->isVisible();
        auto *sw = harness.find(u"languageSwitch"_s);
        qDebug() << sw << sw->isVisible() << sw->size() << sw->childItems();
        qDebug() << harness.warnings();
    }
};
QTEST_MAIN(TestScratch)
#include "tst_scratch.moc"
