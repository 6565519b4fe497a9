#pragma once

// The signed-in part of the composition root as main makes it, over a fake printer and a reachable
// network: the page navigator, the display hold of long runs and the POS modules. The session goes to a
// secure store in memory (the test's own, when it made one): the system keyring is shared by every test
// that runs at the same time.

#include "../sales/printer_fakes.h"
#include "fake_display_keep_awake.h"
#include "fake_reachability.h"
#include "memory_secure_store.h"

#include "app/app_state.h"
#include "app/core/application.h"
#include "app/core/instance_locator.h"
#include "app/core/page_navigator.h"
#include "app/pos_modules.h"
#include "configuration/connectivity/app_offline_controller.h"

#include <optional>

struct ClientModules {
    /// With a browser the printer makes real PDFs through it.
    ClientModules(Application &application, AppState &root, const AppLocalizations &localizations,
                  HtmlToPdfRenderer *browser = nullptr)
        : ClientModules(application, root, localizations, browser, std::make_unique<FakeReachabilityChecker>())
    {
    }

    std::optional<MemorySecureStore> secureStore;
    std::shared_ptr<FakeDisplayKeepAwake> keepAwake = std::make_shared<FakeDisplayKeepAwake>();
    PageNavigator pages{nullptr};
    /// The network as the client sees it: `report(false)` cuts it.
    FakeReachabilityChecker *reachability;
    FakePrinter printer;
    AppOfflineController offline;
    PosModules modules;

private:
    ClientModules(Application &application, AppState &root, const AppLocalizations &localizations,
                  HtmlToPdfRenderer *browser, std::unique_ptr<FakeReachabilityChecker> checker)
        : reachability(checker.get())
        , printer(localizations, browser)
        , offline(std::make_unique<FakeConnectivitySource>(), std::move(checker), ReachabilitySettings{}, nullptr)
        , modules({application, root, offline, printer.service, pages}, nullptr)
    {
        InstanceLocator::instance().putOver<DisplayKeepAwake>(keepAwake);
        if (!MemorySecureStore::current()) {
            secureStore.emplace();
        }
    }
};
