#pragma once

// What a cashier's hands do on the sales screen of a client under test: open the module behind a new
// shift, play a chord of the screen's keyboard map, press a control, scan a code.

#include "client_under_test.h"

#include "app/pos_modules.h"
#include "pos_v3/transactions/landscape/sales_screen_controller.h"
#include "pos_v3/transactions/sales_transaction_controller.h"
#include "test_waits.h"
#include "typed_keys.h"

#include <QCoreApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

/// The sales module opened by keyboard from home behind a new shift of the profile, its master data
/// loaded; the screen's transaction controller, or null (with a warning) when a step failed.
inline SalesTransactionController *openSalesBehindANewShift(ClientUnderTest &client,
                                                            const QString &profile = QStringLiteral("Main POS"))
{
    RootWindow &window = client.window;
    QSignalSpy controllers(&client.modules.modules, &PosModules::salesControllerMade);
    const auto shown = [&window](const QString &name) {
        return TestWaits::waitFor([&window, &name] { return window.find(name) != nullptr; }, TestWaits::Bound);
    };
    if (!window.activateByKeyboard(QStringLiteral("feature_VexaPOS_Sales")) || !shown(QStringLiteral("profile_") + profile)
        || !window.activateByKeyboard(QStringLiteral("profile_") + profile) || !shown(QStringLiteral("start_shift_button"))
        || !window.activateByKeyboard(QStringLiteral("start_shift_button"))
        || !shown(QStringLiteral("master_data_loader_ok_button"))
        || !window.activateByKeyboard(QStringLiteral("master_data_loader_ok_button"))
        || !TestWaits::waitFor([&window] { return window.topScreen() == QStringLiteral("salesTransactionScreen"); }, TestWaits::Bound)
        || controllers.size() != 1) {
        qWarning() << "The sales screen did not open:" << window.topScreen() << controllers.size();
        return nullptr;
    }
    return qobject_cast<SalesTransactionController *>(controllers.at(0).at(0).value<QObject *>());
}

/// The open sales screen's own controller (its state, flags and busy mark).
inline SalesScreenController *salesScreenOf(RootWindow &window)
{
    QQuickItem *screen = window.find(QStringLiteral("salesTransactionScreen"));
    return screen ? screen->property("sales").value<SalesScreenController *>() : nullptr;
}

/// Waits until the screen takes input again (it takes none while the server validates a change).
inline bool salesScreenIdle(RootWindow &window)
{
    return TestWaits::waitFor(
        [&window] {
            SalesScreenController *screen = salesScreenOf(window);
            return screen && !screen->busy();
        },
        TestWaits::Bound);
}

/// Alt, Ctrl or Shift with a key, as the screen's keyboard map hears it; false when the keyboard focus
/// does not come to the sales screen.
inline bool salesChord(RootWindow &window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QQuickItem *screen = window.find(QStringLiteral("salesTransactionScreen"));
    if (!screen || !TestWaits::waitFor([&] {
            QQuickItem *focus = window.window->activeFocusItem();
            return focus == screen || screen->isAncestorOf(focus);
        })) {
        return false;
    }
    QTest::keyClick(window.window, key, modifiers);
    return true;
}

/// The scanner types the code and Enter into the sales screen's search field.
inline bool scanCode(RootWindow &window, const QString &code)
{
    QQuickItem *field = window.find(QStringLiteral("itemSearchField"));
    if (!field) {
        return false;
    }
    field->forceActiveFocus();
    typeAsScanner(window.window, code);
    return true;
}

/// In the open line editor: the unit of this name, a step of the arrow keys from the line's own, and the
/// line saved, all by keyboard.
inline bool chooseUnitAndSave(RootWindow &window, const QString &unit)
{
    if (!window.tabTo(QStringLiteral("editorUnit"))) {
        return false;
    }
    QQuickItem *units = window.find(QStringLiteral("editorUnit"));
    if (!TestWaits::waitFor([&] { return units->property("model").toStringList().contains(unit); })) {
        return false;
    }
    const int wanted = units->property("model").toStringList().indexOf(unit);
    const int current = units->property("currentIndex").toInt();
    if (wanted != current) {
        QTest::keyClick(window.window, wanted < current ? Qt::Key_Up : Qt::Key_Down);
    }
    return TestWaits::waitFor([&] { return units->property("displayText").toString() == unit; })
        && window.activateByKeyboard(QStringLiteral("editorSave"), Qt::Key_Space)
        && TestWaits::waitFor([&] { return !window.find(QStringLiteral("editorSave")); });
}

/// Chooses the demo customer of this number by keyboard: Alt+S opens the customer search, the name is
/// typed, Return takes the row.
inline bool chooseDemoCustomer(RootWindow &window, int number)
{
    const QString row = QStringLiteral("customerRow_CUST-%1").arg(number, 5, 10, QChar(u'0'));
    if (!salesChord(window, Qt::Key_S, Qt::AltModifier)
        || !TestWaits::waitFor([&] { return window.find(QStringLiteral("pagedSelectorSearch")) != nullptr; })
        || !window.typeByKeyboard(QStringLiteral("pagedSelectorSearch"), QStringLiteral("Demo customer %1").arg(number))
        || !TestWaits::waitFor([&] { return window.find(row) != nullptr; }, TestWaits::Bound)) {
        return false;
    }
    window.find(row)->forceActiveFocus();
    QTest::keyClick(window.window, Qt::Key_Return);
    return TestWaits::waitFor([&] { return !window.find(QStringLiteral("customerSearchDialog")); });
}
