#pragma once

// The client as its program puts it together, over the test fakes, and the login form filled as a user does.

#include "client_modules.h"
#include "root_window.h"
#include "test_environment.h"
#include "test_waits.h"

#include <QUrl>

/// The application root, the POS modules and the root window (Main.qml) of one client.
struct ClientUnderTest {
    /// With a browser the printer makes real PDFs through it.
    explicit ClientUnderTest(TestEnvironment &environment, HtmlToPdfRenderer *browser = nullptr)
        : root(environment.application(), nullptr)
        , modules(environment.application(), root, environment.localizations(), browser)
    {
    }
    AppState root;
    ClientModules modules;
    RootWindow window;
};

/// Signs in through the login form once it shows: the site, the user and the password typed, then Enter;
/// true once home offers the feature (the sales module unless named).
inline bool signInThroughForm(RootWindow &window, const QUrl &site, const QString &userId, const QString &password,
                              const QString &homeFeature = u"feature_VexaPOS_Sales"_s)
{
    // A sanitized client on a busy machine can take many seconds for each step. The form is filled once its
    // first field has the focus that the screen gives: a focus placed later would take the keys away.
    const auto formReady = [&window] {
        const QQuickItem *site = window.find(u"siteField"_s);
        return window.topScreen() == "loginScreen"_L1 && site && site->hasActiveFocus();
    };
    if (!window.exposed || !TestWaits::waitFor(formReady, TestWaits::Bound)) {
        return false;
    }
    for (const auto &[field, value] : {std::pair{u"siteField"_s, site.toString()}, std::pair{u"userIdField"_s, userId},
                                       std::pair{u"passwordField"_s, password}}) {
        window.find(field)->setProperty("text", QString());
        window.type(field, value);
    }
    QTest::keyClick(window.window, Qt::Key_Return);
    return TestWaits::waitFor([&] { return window.find(homeFeature) != nullptr; }, TestWaits::Bound);
}
