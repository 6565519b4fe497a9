// Start-up and composition root: makes the process-wide objects and hands them to the views.

#include "api/log_redaction.h"
#include "app/core/app_dialogs.h"
#include "app/core/app_fonts.h"
#include "app/core/app_localizations.h"
#include "app/app_state.h"
#include "app/core/application.h"
#include "app/core/display_keep_awake.h"
#include "app/core/error_handlers.h"
#include "app/core/instance_locator.h"
#include "app/core/log_history_model.h"
#include "app/core/logging.h"
#include "app/core/page_navigator.h"
#include "app/pos_modules.h"
#include "app/core/qml_setup.h"
#include "app/core/toasts.h"
#include "app/user_printer_session.h"
#include "app/core/window_step.h"
#include "configuration/app_storage.h"
#include "configuration/connectivity/app_offline_controller.h"
#include "pdf/headless_browser.h"
#include "pdf/print_dialog.h"
#include "pos_shared/printer_service.h"
#include "pos_v3/scan_barcode/barcode_scanner.h"

#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include "vexa_qml_plugins.h"

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    LogHistory logHistory;
    initializeLogging(logHistory);
    setLogRedactor(&redactSecrets);
    // The pictures packed into one texture are icons: 512×512 holds them, where the default atlas
    // (2048×1024) would keep 8 MiB from the first icon on.
    for (const char *side : {"QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT"}) {
        if (!qEnvironmentVariableIsSet(side)) {
            qputenv(side, "512");
        }
    }

    VexaApplication app(argc, argv);
    QCoreApplication::setOrganizationName(u"VexaSell"_s);
    QCoreApplication::setApplicationName(u"VexaSell"_s);
    if (!AppStorage::protectPreferences()) {
        makeLogger(u"AppStorage"_s).warning(u"The preferences file could not be made private to this user."_s);
    }
    QCoreApplication::setApplicationVersion(QStringLiteral(VEXA_VERSION));
    QQuickStyle::setStyle(u"Material"_s);
    const QStringList arguments = QCoreApplication::arguments();

    AppLocalizations localizations(QString::fromLatin1(AppLocalizations::AssetFolder), nullptr);

    QQmlApplicationEngine engine;
    configureQmlEngine(engine);
    AppDialogs dialogs(nullptr);
    Toasts toasts(nullptr);
    ErrorHandlers errorHandlers(dialogs, localizations);
    errorHandlers.watchEngine(engine);
    LogHistoryModel::setDefaultHistory(&logHistory);
    Application application(nullptr);
    AppState appState(application, nullptr);
    auto connectivity = std::make_unique<NetworkInformationSource>();
    NetworkInformationSource &connectivityEvents = *connectivity;
    AppOfflineController offlineController(std::move(connectivity),
                                           std::make_unique<TcpReachabilityChecker>(),
                                           ReachabilitySettings::fromPreferences(), nullptr);
    PageNavigator pages(nullptr);
    UserPrinterSession printerSession;
    HeadlessBrowser browser;
    SystemPrintDialog printDialog;
    QNetworkAccessManager printerNetwork;
    // No download address: the system's headless browser prints.
    PrinterService printer({printerSession, browser, printDialog, localizations, printerNetwork}, {});
    PosModules posModules({application, appState, offlineController, printer, pages}, nullptr);
    // The screens of long runs (the master-data loader) take the display hold from here.
    InstanceLocator::instance().putOver<DisplayKeepAwake>(std::make_shared<ScreenSaverDisplayKeepAwake>());
    InstanceLocator::instance().putOver<BarcodeScannerFactory>(
        std::make_shared<SerialBarcodeScannerFactory>(SerialBarcodeScannerFactory::defaultDevicePath()));

    // The interfaces' events serve the signed-in modules (sales, their sync) only, and no first screen
    // waits on them: their backend (a plugin and the libraries it pulls in) loads once the first frame is
    // out and a user is signed in.
    const auto startConnectivityEvents = [&application, &connectivityEvents] {
        if (application.currentSession()) {
            connectivityEvents.start();
        }
    };
    // The window stays hidden until the root has made its first frame's content.
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app,
                     [&arguments, &application, &connectivityEvents, &offlineController,
                      startConnectivityEvents](QObject *object, const QUrl &) {
                         auto *window = qobject_cast<QQuickWindow *>(object);
                         if (!window) {
                             return;
                         }
                         QTimer::singleShot(0, window, [window, &arguments] { WindowStep::run(*window, arguments); });
                         QObject::connect(
                             window, &QQuickWindow::frameSwapped, &connectivityEvents,
                             [&application, &connectivityEvents, &offlineController, startConnectivityEvents] {
                                 // The first frame shows the loading page, which has no text; the faces
                                 // are in place before the root's loading, connected to this frame
                                 // later, builds the first screen.
                                 AppFonts::load();
                                 // The first probe opens its sockets here, not before the first frame: the
                                 // flag is optimistic until it reports.
                                 offlineController.start();
                                 startConnectivityEvents();
                                 QObject::connect(&application, &Application::currentSessionChanged,
                                                  &connectivityEvents, startConnectivityEvents);
                             },
                             Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
                     });
    // A language switch reloads every text of the running screens.
    QObject::connect(&localizations, &AppLocalizations::languageChanged, &engine, &QQmlEngine::retranslate);
    engine.load(QUrl(u"qrc:/qt/qml/VexaSell/App/Main.qml"_s));
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    return QCoreApplication::exec();
}
