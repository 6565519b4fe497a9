// The customer box, search, form and cards drawn over a sale against the fake site and a real store, in
// both orientations, in Arabic and by keyboard alone, with no QML warning.
#include "customer_screen.h"

#include "test_waits.h"
#include "view_harness.h"

#include <QAccessible>
#include <QTest>

namespace
{
const QByteArray Box = R"(
import QtQuick
import VexaSell.Pos

Item {
    required property var controller
    required property var cards
    anchors.fill: parent

    Column {
        width: parent.width

        CustomerSelectorBox {
            width: parent.width
            controller: parent.parent.controller
        }
        CustomerInformationRow {
            width: parent.width
            cards: parent.parent.cards
        }
    }
}
)";

void pressKey(QQuickWindow &window, Qt::Key key)
{
    QTest::keyClick(&window, key);
    QTest::qWait(20);
}

/// Types Latin text into the focused field, key by key.
void typeKeys(QQuickWindow &window, const QString &text)
{
    for (const QChar character : text) {
        QTest::keyClick(&window, character.toLatin1());
    }
    QTest::qWait(20);
}

QString accessibleName(QQuickItem *item)
{
    QAccessibleInterface *accessible = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

/// Tab from the current focus until `objectName` has the focus; every control passed on the way must be
/// named. False when the Tab order never reaches it.
bool tabTo(ViewHarness &harness, const QString &objectName, int limit = 80)
{
    for (int step = 0; step < limit; ++step) {
        QQuickItem *focused = harness.window().activeFocusItem();
        if (focused && focused->objectName() == objectName) {
            return true;
        }
        if (focused && focused->activeFocusOnTab() && accessibleName(focused).isEmpty()) {
            qWarning() << "unnamed control in the Tab order:" << focused;
            return false;
        }
        pressKey(harness.window(), Qt::Key_Tab);
    }
    return false;
}

/// The first visible item of that name in the visual tree under `parent` (content items and popups are
/// children there, not always in the object tree).
QQuickItem *findItem(QQuickItem *parent, const QString &objectName)
{
    if (!parent) {
        return nullptr;
    }
    for (QQuickItem *child : parent->childItems()) {
        if (child->objectName() == objectName && child->isVisible()) {
            return child;
        }
        if (QQuickItem *found = findItem(child, objectName)) {
            return found;
        }
    }
    return nullptr;
}
} // namespace

class TestCustomerViews : public QObject, public CustomerScreen
{
    Q_OBJECT

    std::unique_ptr<CustomerInformationCards> m_cards;
    std::unique_ptr<ViewHarness> m_harness;

    [[nodiscard]] QQuickItem *item(const QString &objectName) const
    {
        return findItem(m_harness->window().contentItem(), objectName);
    }

    /// A property of the named item; invalid while there is no such item.
    [[nodiscard]] QVariant property(const QString &objectName, const char *name) const
    {
        const QQuickItem *found = item(objectName);
        return found ? found->property(name) : QVariant();
    }

    /// Focuses the control and presses Space on it.
    bool activate(const QString &objectName)
    {
        QQuickItem *control = item(objectName);
        if (!control) {
            return false;
        }
        control->forceActiveFocus(Qt::TabFocusReason);
        pressKey(m_harness->window(), Qt::Key_Space);
        return true;
    }

    /// The box and the cards of a fresh online sale in a window of this size.
    QQuickItem *loadBox(QSize size)
    {
        open(true);
        m_cards = std::make_unique<CustomerInformationCards>(*m_sales);
        m_harness = std::make_unique<ViewHarness>();
        m_harness->window().resize(size);
        QQuickItem *root = m_harness->loadData(Box, {{u"controller"_s, QVariant::fromValue(m_selector.get())},
                                                     {u"cards"_s, QVariant::fromValue(m_cards.get())}});
        m_harness->settle();
        if (!root) {
            qWarning().noquote() << m_harness->warnings().join(u'\n');
        }
        return root;
    }

    void orientations()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("landscape") << QSize(1280, 800);
        QTest::newRow("portrait") << QSize(400, 800);
    }

    /// The dialog is centred in landscape and a sheet along the bottom edge in portrait: `wide` spans the
    /// dialog's width, `lowest` sits at its foot.
    static void verifyFrame(QQuickItem *wide, QQuickItem *lowest, QSize size)
    {
        const QRectF area = wide->mapRectToScene(QRectF(0, 0, wide->width(), wide->height()));
        const QRectF foot = lowest->mapRectToScene(QRectF(0, 0, lowest->width(), lowest->height()));
        if (size.width() > size.height()) {
            QVERIFY(qAbs(area.center().x() - size.width() / 2.0) < 30);
            QVERIFY(area.width() < size.width() - 100);
        } else {
            QVERIFY(area.width() > size.width() - 60);
            QVERIFY2(foot.bottom() > size.height() - 80, "the portrait sheet does not sit at the bottom edge");
        }
    }

private Q_SLOTS:
    void initTestCase() { startSite(); }

    void init() { resetDesk(); }

    void cleanup()
    {
        m_harness.reset();
        m_cards.reset();
        closeScreen();
        m_environment.localizations().updateLanguageAndReloadApp(u"en"_s);
    }

    void theCashierSearchesAndChoosesByKeyboard_data() { orientations(); }
    void theCashierSearchesAndChoosesByKeyboard()
    {
        QFETCH(QSize, size);
        QVERIFY(loadBox(size));
        QTRY_COMPARE(property(u"selectedCustomerName"_s, "text").toString(), u"Demo customer 0"_s);

        // Tab to the box and open the search with Return: the search field takes the focus.
        QVERIFY(tabTo(*m_harness, u"selectedCustomerTile"_s));
        pressKey(m_harness->window(), Qt::Key_Return);
        QTRY_VERIFY(m_selector->search());
        QTRY_COMPARE(m_harness->window().activeFocusItem()->objectName(), u"pagedSelectorSearch"_s);
        QTRY_VERIFY(item(u"customer_selector_list"_s));
        QQuickItem *list = item(u"customer_selector_list"_s);
        QTRY_VERIFY(list->property("count").toInt() >= 5);
        verifyFrame(list, list, size);
        // The sale's customer starts selected.
        QTRY_VERIFY(property(u"customerRow_CUST-00000"_s, "selected").toBool());

        typeKeys(m_harness->window(), u"CUST-99999"_s);
        QTRY_COMPARE_WITH_TIMEOUT(property(u"pagingMessage"_s, "text").toString(),
                                  AppLocalizations::instance()->translate(u"no_customers_found"_s), TestWaits::Bound);
        QTest::keyClick(&m_harness->window(), Qt::Key_A, Qt::ControlModifier);
        typeKeys(m_harness->window(), u"CUST-00003"_s);
        QTRY_VERIFY_WITH_TIMEOUT(list->property("count").toInt() == 1, TestWaits::Bound);
        QVERIFY(tabTo(*m_harness, u"customerRow_CUST-00003"_s));
        pressKey(m_harness->window(), Qt::Key_Return);
        QTRY_COMPARE(saleCustomer()->id, u"CUST-00003"_s);
        QTRY_VERIFY(!m_selector->search());
        QTRY_COMPARE(property(u"selectedCustomerName"_s, "text").toString(), u"Demo customer 3"_s);
        QTRY_COMPARE(property(u"customerCard_0"_s, "value").toString(), u"Demo customer 3"_s);
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    // The filter icon opens the generic filter screen with the filters in force: what was typed and not
    // applied is gone when it opens again, and its clear-all empties every field.
    void theFilterScreenShowsTheFiltersInForce_data() { orientations(); }
    void theFilterScreenShowsTheFiltersInForce()
    {
        QFETCH(QSize, size);
        QVERIFY(loadBox(size));
        QTRY_COMPARE(property(u"selectedCustomerName"_s, "text").toString(), u"Demo customer 0"_s);
        QVERIFY(activate(u"selectedCustomerTile"_s));
        QTRY_VERIFY(item(u"customer_selector_list"_s));
        QQuickItem *list = item(u"customer_selector_list"_s);
        QTRY_VERIFY(list->property("count").toInt() >= 5);
        const int all = list->property("count").toInt();
        QCOMPARE(accessibleName(item(u"pagedSelectorFilter"_s)), AppLocalizations::instance()->translate(u"filter"_s));
        const auto openFilters = [&] {
            return activate(u"pagedSelectorFilter"_s) && TestWaits::waitFor([&] { return item(u"customerFilter_title"_s); });
        };

        QVERIFY(openFilters());
        QCOMPARE(accessibleName(item(u"customerFilter_primaryEmail"_s)), AppLocalizations::instance()->translate(u"email"_s));
        for (const QString &key : {u"id"_s, u"title"_s, u"primaryPhone"_s, u"primaryEmail"_s}) {
            QCOMPARE(property(u"customerFilter_"_s + key, "text").toString(), QString());
        }
        item(u"customerFilter_primaryEmail"_s)->forceActiveFocus(Qt::TabFocusReason);
        typeKeys(m_harness->window(), u"customer3@"_s);
        QVERIFY(activate(u"customerFilterDone"_s));
        QTRY_VERIFY(!item(u"customerFilter_title"_s));
        QTRY_COMPARE(list->property("count").toInt(), 1);
        QTRY_VERIFY(item(u"customerRow_CUST-00003"_s));

        // Typed, not applied: dismissed, and gone when it opens again.
        QVERIFY(openFilters());
        QCOMPARE(property(u"customerFilter_primaryEmail"_s, "text").toString(), u"customer3@"_s);
        item(u"customerFilter_title"_s)->forceActiveFocus(Qt::TabFocusReason);
        typeKeys(m_harness->window(), u"Nobody"_s);
        pressKey(m_harness->window(), Qt::Key_Escape);
        QTRY_VERIFY(!item(u"customerFilter_title"_s));
        QVERIFY(openFilters());
        QCOMPARE(property(u"customerFilter_title"_s, "text").toString(), QString());
        QCOMPARE(property(u"customerFilter_primaryEmail"_s, "text").toString(), u"customer3@"_s);
        QCOMPARE(list->property("count").toInt(), 1);

        // Cleared and applied: every customer again.
        QVERIFY(activate(u"customerFilterClearAll"_s));
        QCOMPARE(property(u"customerFilter_primaryEmail"_s, "text").toString(), QString());
        QVERIFY(activate(u"customerFilterDone"_s));
        QTRY_VERIFY(!item(u"customerFilter_title"_s));
        QTRY_COMPARE(list->property("count").toInt(), all);
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void aNewCustomerIsTypedAndSavedByKeyboard_data() { orientations(); }
    void aNewCustomerIsTypedAndSavedByKeyboard()
    {
        QFETCH(QSize, size);
        QVERIFY(loadBox(size));
        QVERIFY(tabTo(*m_harness, u"addCustomerButton"_s));
        pressKey(m_harness->window(), Qt::Key_Space);
        QTRY_VERIFY(m_selector->form());
        QTRY_COMPARE(m_harness->window().activeFocusItem()->objectName(), u"customerChoice_customerGroup"_s);
        verifyFrame(item(u"customerNameField"_s), item(u"customerFormSave"_s), size);
        // A new customer has no address yet: the add button is dimmed.
        QTRY_VERIFY(item(u"add_Address"_s));
        QVERIFY(!item(u"add_Address"_s)->isEnabled());

        QVERIFY(tabTo(*m_harness, u"field"_s));
        QCOMPARE(accessibleName(m_harness->window().activeFocusItem()), u"Customer name"_s);
        typeKeys(m_harness->window(), u"Salma Fahd"_s);
        // The phone rows' add button comes first, then the first row: its country, then its number.
        pressKey(m_harness->window(), Qt::Key_Tab);
        QCOMPARE(accessibleName(m_harness->window().activeFocusItem()), u"Add a phone number"_s);
        pressKey(m_harness->window(), Qt::Key_Tab);
        QCOMPARE(accessibleName(m_harness->window().activeFocusItem()), u"Country: Saudi Arabia +966"_s);
        pressKey(m_harness->window(), Qt::Key_Tab);
        QCOMPARE(accessibleName(m_harness->window().activeFocusItem()), u"Phone number"_s);
        typeKeys(m_harness->window(), u"0512"_s);
        // A number that is not yet whole cannot be saved.
        QTRY_VERIFY(!m_selector->form()->canSave());
        typeKeys(m_harness->window(), u"345678"_s);
        QTRY_VERIFY(m_selector->form()->canSave());

        QVERIFY(tabTo(*m_harness, u"customerFormSave"_s));
        pressKey(m_harness->window(), Qt::Key_Return);
        QTRY_VERIFY2(!m_selector->form(), qPrintable(m_customerDialogs.toasts.join(u'\n') + m_customerDialogs.errors.join(u'\n')));
        QTRY_COMPARE(saleCustomer()->title, u"Salma Fahd"_s);
        const auto local = stored(saleCustomer()->id);
        QVERIFY(local);
        QCOMPARE(local->phone, std::optional(u"+966512345678"_s));
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void aStoredCustomerShowsItsRowsAndEveryControlIsNamed_data() { orientations(); }
    void aStoredCustomerShowsItsRowsAndEveryControlIsNamed()
    {
        QFETCH(QSize, size);
        QVERIFY(loadBox(size));
        QVERIFY(tabTo(*m_harness, u"customerDetailsButton"_s));
        pressKey(m_harness->window(), Qt::Key_Enter);
        QTRY_VERIFY(m_selector->form());
        QTRY_VERIFY(item(u"customerFormSave"_s));
        QVERIFY(item(u"customerPhone_1"_s));
        QVERIFY(item(u"customerEmail_1"_s));
        QVERIFY(item(u"customerAddress_0"_s));
        // Every control on the way to the save button has a name.
        QVERIFY(tabTo(*m_harness, u"customerFormSave"_s));

        // Removing a stored e-mail asks first; cancelling keeps it.
        m_selector->form()->removeEmail(1);
        QTRY_VERIFY(item(u"customerRemovalCancel"_s));
        QVERIFY(activate(u"customerRemovalCancel"_s));
        QTRY_VERIFY(!m_selector->form()->removalPending());
        QVERIFY(item(u"customerEmail_1"_s));

        // The address form opens over the customer form and takes the keyboard.
        m_selector->form()->openAddress(0);
        QTRY_VERIFY(item(u"addressSave"_s));
        QTRY_VERIFY(tabTo(*m_harness, u"addressSave"_s));
        QVERIFY(activate(u"addressClose"_s));
        QTRY_VERIFY(!m_selector->form()->addressForm());

        // Without changes the save closes the form and calls nothing.
        m_site.clearRequests();
        QVERIFY(tabTo(*m_harness, u"customerFormSave"_s));
        pressKey(m_harness->window(), Qt::Key_Space);
        QTRY_VERIFY(!m_selector->form());
        QVERIFY(m_site.requests().isEmpty());
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void arabicMirrorsTheBoxAndTheForm()
    {
        QVERIFY(loadBox(QSize(1280, 800)));
        m_environment.localizations().updateLanguageAndReloadApp(u"ar"_s);
        m_harness->engine().retranslate();
        m_harness->settle();
        QQuickItem *tile = item(u"selectedCustomerTile"_s);
        QQuickItem *details = item(u"customerDetailsButton"_s);
        QVERIFY2(details->mapToScene(QPointF()).x() < tile->mapToScene(QPointF()).x(),
                 "the details button did not move to the left-hand side");
        QCOMPARE(accessibleName(details), u"تفاصيل العميل"_s);
        QQuickItem *firstCard = item(u"customerCard_0"_s);
        QQuickItem *secondCard = item(u"customerCard_1"_s);
        QVERIFY(firstCard->mapToScene(QPointF()).x() > secondCard->mapToScene(QPointF()).x());

        // The search: its rows put the details button on the left.
        m_selector->select(true);
        QTRY_VERIFY(item(u"customerRow_CUST-00001"_s));
        QQuickItem *row = item(u"customerRow_CUST-00001"_s);
        QQuickItem *rowDetails = findItem(row, u"customerRowDetails"_s);
        QVERIFY(rowDetails->mapToScene(QPointF()).x() < row->mapToScene(QPointF(row->width() / 2, 0)).x());
        QCOMPARE(accessibleName(item(u"pagedSelectorSearch"_s)), AppLocalizations::instance()->translate(u"search"_s));
        QCOMPARE(accessibleName(item(u"customer_selector_list"_s)), u"اختيار عميل"_s);
        QCOMPARE(accessibleName(rowDetails), u"تفاصيل العميل"_s);
        // The row's details open over the search, which stays when they close.
        rowDetails->forceActiveFocus(Qt::TabFocusReason);
        pressKey(m_harness->window(), Qt::Key_Space);
        QTRY_VERIFY(m_selector->form());
        QCOMPARE(m_selector->form()->customer()->id, u"CUST-00001"_s);
        QVERIFY(m_selector->search());
        m_selector->closeForm();
        QTRY_VERIFY(!item(u"customerFormSave"_s));
        QVERIFY(item(u"customerRow_CUST-00001"_s));
        m_selector->closeSearch();

        m_selector->add();
        QTRY_VERIFY(item(u"customerNameField"_s));
        QQuickItem *name = item(u"customerNameField"_s);
        QQuickItem *field = findItem(name, u"field"_s);
        QCOMPARE(accessibleName(field), u"اسم العميل"_s);
        QQuickItem *phone = item(u"customerPhone_0"_s);
        QQuickItem *phoneField = findItem(phone, u"field"_s);
        QVERIFY2(phoneField->mapToScene(QPointF(phoneField->width(), 0)).x() > phone->mapToScene(QPointF(phone->width() / 2, 0)).x(),
                 "the phone field did not start on the right-hand side");
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }
};

QTEST_MAIN(TestCustomerViews)
#include "tst_customer_views.moc"
