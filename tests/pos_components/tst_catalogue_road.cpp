// The real client against the demo site, by keyboard as a cashier works, on the sales screen's catalogue
// dialogs: variants of a template narrowed by an attribute, two of them ticked and saved into the cart; a
// cart line's related items, its alternatives listed with their code and stock, its equivalents empty, an
// alternative added. Landscape in English, portrait in Arabic.

#include "app/core/app_localizations.h"
#include "app/core/toasts.h"
#include "pos_demo_site.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "sales_screen_steps.h"
#include "test_environment.h"
#include "test_waits.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
const QString Password = u"secret"_s;
} // namespace

class TestCatalogueRoad : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    std::optional<FakeSite> m_site;
    int m_userNumber = 0;

    struct Run {
        explicit Run(TestEnvironment &environment)
            : client(environment)
        {
        }
        ClientUnderTest client;
        SalesTransactionController *sales = nullptr;

        [[nodiscard]] RootWindow &window() { return client.window; }
        [[nodiscard]] QStringList lineItems() const
        {
            QStringList ids;
            for (const auto &line : sales->currentTransaction().cart.lines()) {
                ids.append(line->item().id);
            }
            return ids;
        }
        [[nodiscard]] bool portrait() const { return client.window.window->width() < client.window.window->height(); }
    };

    std::unique_ptr<Run> start()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        auto run = std::make_unique<Run>(m_environment);
        run->window().window->resize(size);
        const QString userId = u"catalogue-%1@example.com"_s.arg(++m_userNumber);
        m_site->addUser(FakeUser::demo(userId, Password));
        if (!signInThroughForm(run->window(), m_site->url(), userId, Password)) {
            qWarning() << "No sign-in";
            return nullptr;
        }
        // The shared steps, each given long on a machine busy with other builds.
        RootWindow &window = run->window();
        QSignalSpy controllers(&run->client.modules.modules, &PosModules::salesControllerMade);
        const auto shown = [&window](const QString &name) {
            return TestWaits::waitFor([&] { return window.find(name) != nullptr; }, TestWaits::Bound);
        };
        if (!window.activateByKeyboard(u"feature_VexaPOS_Sales"_s) || !shown(u"profile_Main POS"_s)
            || !window.activateByKeyboard(u"profile_Main POS"_s) || !shown(u"openingAmount_Cash"_s)
            || !window.activateByKeyboard(u"start_shift_button"_s) || !shown(u"master_data_loader_ok_button"_s)
            || !window.activateByKeyboard(u"master_data_loader_ok_button"_s)
            || !TestWaits::waitFor([&] { return window.topScreen() == "salesTransactionScreen"_L1; }, TestWaits::Bound)
            || controllers.size() != 1) {
            qWarning() << "The sales screen did not open:" << window.topScreen();
            return nullptr;
        }
        run->sales = qobject_cast<SalesTransactionController *>(controllers.at(0).at(0).value<QObject *>());
        if (!run->sales || !salesScreenIdle(window)) {
            return nullptr;
        }
        return run;
    }

    /// Waits for the enabled control, tabs to it and presses the key.
    static bool activate(RootWindow &window, const QString &name, Qt::Key key = Qt::Key_Space)
    {
        if (!TestWaits::waitFor([] { return Toasts::instance()->rowCount() == 0; }, TestWaits::Bound)
            || !TestWaits::waitFor([&] { return window.find(name) && window.find(name)->isEnabled(); }, TestWaits::Bound)) {
            qWarning() << "Not shown or not enabled:" << name;
            return false;
        }
        if (!window.tabTo(name, 300)) {
            qWarning() << "Not reached by Tab:" << name;
            return false;
        }
        QTest::keyClick(window.window, key);
        return true;
    }

    /// Focuses a control outside the Tab order's reach (a floating entry, a list row) and presses the key.
    static bool press(RootWindow &window, const QString &name, Qt::Key key = Qt::Key_Return)
    {
        if (!TestWaits::waitFor([&] { return window.find(name) && window.find(name)->isEnabled(); }, TestWaits::Bound)) {
            qWarning() << "Not found:" << name;
            return false;
        }
        window.find(name)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window.window, key);
        return true;
    }

    /// Types into the type-ahead field and takes its first suggestion with Down and Return.
    static bool chooseSuggestion(RootWindow &window, const QString &field, const QString &typed)
    {
        if (!TestWaits::waitFor([&] { return window.find(field) != nullptr; }, TestWaits::Bound) || !window.typeByKeyboard(field, typed)
            || !TestWaits::waitFor([&] { return window.find(u"autoCompleteOption_0"_s) != nullptr; })) {
            return false;
        }
        QTest::keyClick(window.window, Qt::Key_Down);
        QTest::keyClick(window.window, Qt::Key_Return);
        return true;
    }

    static bool popupOpen(RootWindow &window, const QString &name)
    {
        const QObject *popup = window.window->findChild<QObject *>(name);
        return popup && popup->property("opened").toBool();
    }

    static QString text(RootWindow &window, const QString &name)
    {
        QQuickItem *item = window.find(name);
        return item ? item->property("text").toString() : u"<missing %1>"_s.arg(name);
    }

    /// The item lies whole inside the area (a row not cut by its list).
    static bool whollyInside(RootWindow &window, const QString &name, const QString &areaName)
    {
        QQuickItem *item = window.find(name);
        QQuickItem *area = window.find(areaName);
        if (!item || !area) {
            return false;
        }
        const QRectF itemRect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QRectF areaRect = area->mapRectToScene(QRectF(0, 0, area->width(), area->height()));
        if (!areaRect.adjusted(-1, -1, 1, 1).contains(itemRect)) {
            qWarning() << name << itemRect << "outside" << areaName << areaRect;
            return false;
        }
        return true;
    }

    static bool noWarnings(RootWindow &window)
    {
        if (!window.warnings.isEmpty()) {
            qWarning().noquote() << window.warnings.join(u'\n');
        }
        return window.warnings.isEmpty();
    }

private Q_SLOTS:
    void initTestCase() { setDatabasesPath(m_environment.tempPath()); }

    void init()
    {
        m_site.emplace();
        addPosEndpoints(*m_site);
        QVERIFY(m_site->start());
    }

    void cleanup()
    {
        m_environment.localizations().updateLanguageAndReloadApp(u"en"_s);
        m_site.reset();
    }

    void layouts_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("landscape English") << QSize(1366, 768) << u"en"_s;
        QTest::newRow("portrait Arabic") << QSize(400, 800) << u"ar"_s;
    }

    void tickedVariantsGoToTheCart_data() { layouts_data(); }

    void tickedVariantsGoToTheCart()
    {
        auto run = start();
        QVERIFY(run);
        RootWindow &window = run->window();
        const QString small = u"variant_"_s + demoItemCode(81);
        const QString large = u"variant_"_s + demoItemCode(21);

        if (run->portrait()) {
            QVERIFY(press(window, u"expandableFabOpen"_s));
            QVERIFY(press(window, u"fabItemVariants"_s));
        } else {
            QVERIFY(activate(window, u"itemVariants"_s));
        }
        QTRY_VERIFY(popupOpen(window, u"itemVariantsDialog"_s));

        // The template by its title typed in any case; its two variants with their price and stock.
        QVERIFY(chooseSuggestion(window, u"variantTemplate"_s, u"template 0"_s));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(small) && window.find(large), TestWaits::Bound);
        const QString stock = run->portrait() ? u"121.0"_s
                                              : AppLocalizations::instance()->valueOfFormat(u"in_stock"_s, {u"121.0"_s});
        QCOMPARE(window.find(large)->property("quantityText").toString(), stock);
        QVERIFY(!window.find(u"variantsSave"_s));

        // A size chosen narrows them at once; its clear button brings both back.
        QVERIFY(chooseSuggestion(window, u"variantAttribute_0"_s, u"sma"_s));
        QTRY_VERIFY(!window.find(large));
        QVERIFY(window.find(small));
        QCOMPARE(text(window, u"variantAttribute_0"_s), u"Small"_s);
        QVERIFY(activate(window, u"variantAttributeClear_0"_s));
        QTRY_VERIFY(window.find(large));
        QCOMPARE(text(window, u"variantAttribute_0"_s), QString());

        // Ticked in this order, saved, both in the cart in that order, and the dialog closes.
        QVERIFY(press(window, large, Qt::Key_Space));
        QVERIFY(press(window, small, Qt::Key_Space));
        QTRY_VERIFY(window.find(large)->property("checked").toBool() && window.find(small)->property("checked").toBool());
        QVERIFY(activate(window, u"variantsSave"_s));
        QTRY_COMPARE_WITH_TIMEOUT(run->lineItems(), (QStringList{demoItemCode(21), demoItemCode(81)}), TestWaits::Bound);
        QTRY_VERIFY(!popupOpen(window, u"itemVariantsDialog"_s));
        QVERIFY(noWarnings(window));
    }

    void aLinesAlternativeIsListedAndAdded_data() { layouts_data(); }

    void aLinesAlternativeIsListedAndAdded()
    {
        auto run = start();
        QVERIFY(run);
        RootWindow &window = run->window();
        QVERIFY(scanCode(window, u"629000000004"_s));
        QTRY_COMPARE_WITH_TIMEOUT(run->lineItems(), QStringList{demoItemCode(4)}, TestWaits::Bound);
        QVERIFY(salesScreenIdle(window));

        // Landscape: the row's swap cell; portrait: the swap icon of the line's editor in its sheet.
        if (run->portrait()) {
            QVERIFY(press(window, u"cartLine0"_s));
            QTRY_VERIFY(window.find(u"cartLineEditor"_s));
            QVERIFY(activate(window, u"editorReplace"_s));
        } else {
            QVERIFY(activate(window, u"cartLineReplace0"_s));
        }

        // The alternatives under their titles: the code, the stock, the row whole in its list.
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"alternativeCode0"_s), TestWaits::Bound);
        QVERIFY(window.find(u"alternativesHeader"_s));
        QCOMPARE(text(window, u"alternativeCode0"_s), demoItemCode(5));
        QCOMPARE(text(window, u"alternativeQuantity0"_s), u"105.0"_s);
        QVERIFY(window.find(u"alternativeStock0"_s));
        QVERIFY(window.find(u"alternativeReplace0"_s));
        QVERIFY(whollyInside(window, u"alternativeAdd0"_s, u"alternativeRows"_s));

        // The equivalents tab: none for this item; back on the alternatives, one is added.
        QVERIFY(activate(window, u"equivalentsTab"_s));
        QTRY_VERIFY(window.find(u"noAlternatives"_s));
        QVERIFY(!window.find(u"alternativeCode0"_s));
        QVERIFY(activate(window, u"alternativesTab"_s));
        QTRY_VERIFY(window.find(u"alternativeAdd0"_s));
        QVERIFY(activate(window, u"alternativeAdd0"_s));
        QTRY_COMPARE_WITH_TIMEOUT(run->lineItems(), (QStringList{demoItemCode(4), demoItemCode(5)}), TestWaits::Bound);
        QTRY_VERIFY(!popupOpen(window, u"itemReplacementDialog"_s));
        QVERIFY(noWarnings(window));
    }
};

QTEST_MAIN(TestCatalogueRoad)
#include "tst_catalogue_road.moc"
