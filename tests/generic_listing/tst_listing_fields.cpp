// The listing's input fields and choosers: the debounced search field (alone and driving a listing of
// the fake site), the date-time filter picker, the item selector's rules, and every type bound from QML.

#include "app/core/app_localizations.h"
#include "listing_controller.h"
#include "listing_date_time_picker.h"
#include "listing_item_selector.h"
#include "listing_search_field.h"

#include "listing_site_fixture.h"
#include "test_waits.h"
#include "view_harness.h"
#include "wait_for_task.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>


using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// Checks the input side of a listing, first each control alone and then as the source of real
// requests to the fake site. Typed text passes through the search field's pause to the listing's
// search, and a picked date passes from the picker's wheel through done() to a filter controller,
// whose value goes out with the next load. The requests the site recorded show what was sent, and
// the listing's rows show what came back. The last test creates the types from QML and reads them
// through bindings.
const QString ListPath = u"/api/method/vexa_pos.api.listing"_s;
/// Monday 5 February 2024, 09:07:42.5.
const QDateTime Monday(QDate(2024, 2, 5), QTime(9, 7, 42, 500));
} // namespace

class TestListingFields : public QObject
{
    Q_OBJECT

private:
    ListingSiteFixture m_fixture;

    // Gives one entry for each listing request. A request without the parameter is listed as
    // "(none)", which keeps it apart from one that sent an empty search.
    [[nodiscard]] QStringList searchesSent() const
    {
        QStringList searches;
        for (const RecordedRequest &request : m_fixture.requestsTo(ListPath)) {
            QString search = u"(none)"_s;
            for (const auto &[key, value] : request.query) {
                if (key == "search"_L1) {
                    search = value;
                }
            }
            searches.append(search);
        }
        return searches;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init() { m_fixture.beginTest(); }
    void cleanup() { m_fixture.endTest(); }

    void typingReportsOnceAfterThePause()
    {
        ListingSearchField field;
        field.setDelay(100);
        field.setTrim(true);
        QSignalSpy reports(&field, &ListingSearchField::searchRequested);
        // Each edit restarts the pause, so the three keystrokes end in one report that carries the
        // last text.
        field.edit(u" s"_s);
        field.edit(u" sa"_s);
        field.edit(u" sar "_s);
        QElapsedTimer sinceLastKey;
        sinceLastKey.start();
        // The box keeps the blanks as typed while text() is trimmed. Rewriting the box on each key
        // would disturb the user's typing.
        QCOMPARE(field.boxText(), u" sar "_s);
        QCOMPARE(field.text(), u"sar"_s);
        QCOMPARE(field.suffixIcon(), ListingSearchField::ClearIcon);
        // Editing does not report by itself; the signal has to wait for the timer.
        QCOMPARE(reports.size(), 0);
        QTRY_COMPARE(reports.size(), 1);
        // Not before the pause (a coarse timer may fire 5 % early).
        QVERIFY2(sinceLastKey.elapsed() >= 90, qPrintable(QString::number(sinceLastKey.elapsed())));
        QCOMPARE(reports.first().first().toString(), u"sar"_s);
        QTest::qWait(150); // longer than the pause: a second report would have come
        QCOMPARE(reports.size(), 1);
    }

    void enterAndTheIconsReportAtOnce()
    {
        ListingSearchField field;
        field.setDelay(100);
        QSignalSpy reports(&field, &ListingSearchField::searchRequested);
        field.edit(u"omar "_s);
        field.submit();
        // Compared without polling: submit() emits before it returns, and so does clear() below.
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.last().first().toString(), u"omar "_s); // kept as typed without trimming
        field.clear();
        QCOMPARE(reports.size(), 2);
        QCOMPARE(reports.last().first().toString(), QString());
        QCOMPARE(field.boxText(), QString());
        QCOMPARE(field.suffixIcon(), ListingSearchField::SearchIcon);
        // The wait is longer than the 100 ms pause, so a timer left running from the edit would
        // show up as a third report.
        QTest::qWait(150); // the pending report was replaced by the immediate ones
        QCOMPARE(reports.size(), 2);
    }

    void blanksAloneEmptyATrimmedBox()
    {
        ListingSearchField field;
        field.setTrim(true);
        field.setInitialText(u"lina"_s);
        QCOMPARE(field.boxText(), u"lina"_s);
        // With trimming on, a lone blank counts as no text, so the box is emptied too. Otherwise
        // it would look filled while the search is empty.
        field.edit(u" "_s);
        QCOMPARE(field.text(), QString());
        QCOMPARE(field.boxText(), QString());
        field.edit(u"lina "_s);
        // The new value equals the trimmed text, so the box keeps its trailing blank. If the echo
        // replaced the box, a user could not type the space before a second word.
        field.setInitialText(u"lina"_s); // a binding echoing the report changes nothing now
        QCOMPARE(field.boxText(), u"lina "_s);
    }

    void searchFieldDrivesTheListing()
    {
        const auto controller = m_fixture.controller(10);
        ListingController &listing = *controller;
        ListingSearchField field;
        field.setDelay(100);
        field.setTrim(true);
        connect(&field, &ListingSearchField::searchRequested, &listing, &ListingController::search);
        // The first load has to be finished before typing starts, so that its request, without a
        // search, is the first of the two counted below.
        waitForTask(listing.initialize({}));
        QTRY_COMPARE(listing.state().kind, ListingKinds::LoadedItems);
        field.edit(u"k"_s);
        field.edit(u"kh"_s);
        field.edit(u"kha "_s);
        QTRY_COMPARE(searchesSent().size(), 2);
        // The request is recorded before its answer has been turned into rows, so the rows are
        // read after loading has ended.
        QTRY_VERIFY(!listing.loading());
        QCOMPARE(searchesSent(), (QStringList{u"(none)"_s, u"kha"_s}));
        QCOMPARE(listing.rows()->count(), 5); // the five Khalids, all in the Retail group
        field.clear();
        QTRY_COMPARE(searchesSent().size(), 3);
        // Clearing leaves the parameter out of the request altogether, and does not send it empty.
        QCOMPARE(searchesSent().last(), u"(none)"_s);
    }

    void formControlsFilterTheListing()
    {
        const auto controller = m_fixture.controller(30);
        ListingController &listing = *controller;
        waitForTask(listing.initialize(ListingItemSelector::customerFilters(u"Main POS"_s)));
        QTRY_COMPARE(listing.state().kind, ListingKinds::LoadedItems);
        QCOMPARE(listing.rows()->count(), 30); // the Retail and Wholesale customers chosen at start

        // A filter form: the date field through the picker, the groups and the flag through their controllers.
        auto *created = qobject_cast<ListingDateTimeFilterController *>(listing.filterControllers().value(u"created_after"_s).get());
        // The lookup gives a null pointer both for a missing key and for a controller of another
        // type, so all three are verified before use. The pointers are borrowed and stay valid
        // while the listing keeps its controllers.
        auto *groups = qobject_cast<ListingDropDownFilterController *>(listing.filterControllers().value(u"customer_group"_s).get());
        auto *balance = qobject_cast<ListingFlagFilterController *>(listing.filterControllers().value(u"has_balance"_s).get());
        QVERIFY(created && groups && balance);
        // Set up from the filter controller the way a form would do it: the same mode, the same
        // lower limit and the current value, which is an invalid date when none is set.
        ListingDateTimePickerModel picker;
        picker.setDateOnly(created->dateOnly());
        picker.setMinDateTime(created->minDateTime());
        picker.setValue(created->valueOrInvalid());
        connect(&picker, &ListingDateTimePickerModel::valueChosen, created, &ListingDateTimeFilterController::setValueFromQml);
        // Turning the wheel only changes what the picker shows. The filter receives the date when
        // done() emits valueChosen.
        picker.wheelChanged(QDateTime(QDate(2024, 6, 1), QTime(0, 0), Qt::UTC));
        picker.done();
        // Replaces the groups chosen at start, so Wholesale no longer appears in the request.
        groups->selectIds({u"Clinic"_s, u"Retail"_s});
        balance->setFlag(true);
        // One load is asked for after all three filters are set. It has to mark the listing as
        // loading before it returns, or the wait below would end at once.
        listing.getListingItems();
        QTRY_VERIFY(!listing.loading());

        const RecordedRequest page = m_fixture.site.requests().last();
        // The filters are checked by position, so their order in the query is part of what is
        // tested. For created_after just the key is compared, and the group choice travels as a
        // JSON array.
        QCOMPARE(page.query.at(3), (std::pair{u"pos_profile_id"_s, u"Main POS"_s}));
        QCOMPARE(page.query.at(4), (std::pair{u"customer_group"_s, uR"(["Clinic","Retail"])"_s}));
        QCOMPARE(page.query.at(5).first, u"created_after"_s);
        QCOMPARE(page.query.at(6), (std::pair{u"has_balance"_s, u"true"_s}));
        QStringList names;
        for (const ListingItemOut &row : listing.rowList()) {
            names.append(ListingItemSelector::personName(row));
        }
        // Created from June 2024 (the 23rd customer on), Clinic or Retail, with a balance (every fourth has none).
        QCOMPARE(names, (QStringList{u"Noura Nasser"_s, u"Huda Nasser"_s, u"Lina Qasim"_s, u"Khalid Qasim"_s,
                                     u"Yousef Qasim"_s, u"Noura Qasim"_s, u"Sara Saleh"_s, u"Lina Saleh"_s,
                                     u"Yousef Saleh"_s, u"Noura Saleh"_s, u"Huda Saleh"_s}));
    }

    // One picker is taken through its modes, and the text follows each change at once: the hint,
    // then the date, then date and time joined by " @ ", then the time alone.
    void pickerShowsTheValueOrTheHint()
    {
        ListingDateTimePickerModel picker;
        picker.setHint(u"Created after"_s);
        picker.setDateOnly(true);
        QVERIFY(picker.visible());
        QVERIFY(picker.showsHint());
        QCOMPARE(picker.text(), u"Created after"_s);
        QCOMPARE(picker.trailing(), ListingDateTimePickerModel::CalendarIcon);
        picker.setValue(Monday);
        QCOMPARE(picker.text(), u"Mon, 05 Feb 2024"_s);
        // The trailing icon depends on there being a value: a calendar while the hint shows, a
        // clear button afterwards.
        QCOMPARE(picker.trailing(), ListingDateTimePickerModel::ClearButton);
        picker.setDateOnly(false);
        QCOMPARE(picker.text(), u"Mon, 05 Feb 2024 @ 09:07 AM"_s);
        picker.setTimeOnly(true);
        QCOMPARE(picker.text(), u"09:07 AM"_s);
        QCOMPARE(picker.pickerMode(), ListingDateTimePickerModel::TimeMode);
        // The same picker is kept across the language change, which shows that the text follows
        // the current language and not the one it was created under.
        m_fixture.environment->localizations().updateLanguageAndReloadApp(u"ar"_s);
        picker.setTimeOnly(false);
        const QString arabic = picker.text();
        // Just the day name, the month name and the separator are looked for, which leaves digits
        // and word order to the Arabic locale.
        QVERIFY2(arabic.contains(u"الاثنين"_s) && arabic.contains(u"فبراير"_s) && arabic.contains(u" @ "_s), qPrintable(arabic));
        QVERIFY2(arabic.contains(u"ص"_s), qPrintable(arabic)); // the Arabic "AM"
    }

    void disabledField()
    {
        ListingDateTimePickerModel picker;
        picker.setEnabled(false);
        // A disabled field with nothing to show is hidden altogether. Given a value it appears,
        // but can be neither cleared nor opened.
        QVERIFY(!picker.visible());
        picker.setValue(Monday);
        QVERIFY(picker.visible());
        QCOMPARE(picker.trailing(), ListingDateTimePickerModel::NoTrailing);
        QVERIFY(!picker.open());
    }

    // An invalid date in the wheel column means the wheel is not touched.
    void doneReportsWhatIsShown_data()
    {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QDateTime>("wheel");
        QTest::addColumn<QDateTime>("reported");
        // Has to stay equal to the clock set in doneReportsWhatIsShown, since the first row's
        // expected result is derived from it: 14:33:21.250 becomes 14:33:00.
        const QDateTime now(QDate(2024, 6, 1), QTime(14, 33, 21, 250));
        QTest::newRow("no value, wheel untouched: now at zero seconds") << QDateTime() << QDateTime()
                                                                        << QDateTime(now.date(), QTime(14, 33));
        // An untouched value comes back unchanged, with its 42.5 seconds. Seconds are dropped for
        // the current time and for the wheel, as in 18:45:59 becoming 18:45:00.
        QTest::newRow("a value, wheel untouched: the value") << Monday << QDateTime() << Monday;
        QTest::newRow("wheel turned: its value at zero seconds")
            << Monday << QDateTime(QDate(2024, 2, 7), QTime(18, 45, 59)) << QDateTime(QDate(2024, 2, 7), QTime(18, 45));
    }
    void doneReportsWhatIsShown()
    {
        QFETCH(QDateTime, value);
        QFETCH(QDateTime, wheel);
        QFETCH(QDateTime, reported);
        ListingDateTimePickerModel picker;
        // A fixed clock makes the result independent of the moment the test runs.
        picker.setClock([] { return QDateTime(QDate(2024, 6, 1), QTime(14, 33, 21, 250)); });
        picker.setValue(value);
        // The start keeps its seconds, so the cut to the full minute belongs to done().
        QCOMPARE(picker.pickerStart(), value.isValid() ? value : QDateTime(QDate(2024, 6, 1), QTime(14, 33, 21, 250)));
        QSignalSpy chosen(&picker, &ListingDateTimePickerModel::valueChosen);
        if (wheel.isValid()) {
            picker.wheelChanged(wheel);
        }
        picker.done();
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toDateTime(), reported);
    }

    void cancelledWheelLastsUntilTheParentPassesTheValue()
    {
        ListingDateTimePickerModel picker;
        picker.setValue(Monday);
        QSignalSpy chosen(&picker, &ListingDateTimePickerModel::valueChosen);
        picker.wheelChanged(Monday.addDays(1));
        QCOMPARE(picker.shown().date(), Monday.date().addDays(1));
        // The picker already holds this very value, yet setting it again must discard the turned
        // wheel. A shortcut that skips equal values would leave Tuesday on show.
        picker.setValue(Monday);
        QCOMPARE(picker.shown(), Monday);
        picker.clear();
        // The single report comes from clear() and carries an invalid date. Neither the wheel nor
        // the two setValue calls reported anything.
        QCOMPARE(chosen.size(), 1);
        QVERIFY(!chosen.first().first().toDateTime().isValid());
    }

    void selectorRules()
    {
        ListingItemOut person;
        person.id = u"CUST-0007"_s;
        // The last two strings differ so that the test shows which one is used: the name is taken
        // from the fourth, "Noura Haddad".
        person.data = QList<ListingItemPropertyOut>{{u"full_name"_s, u"Name"_s, u"Noura"_s, u"Noura Haddad"_s}};
        QCOMPARE(ListingItemSelector::personName(person), u"Noura Haddad"_s);
        QVERIFY(ListingItemSelector::isSelected(person, u"CUST-0007"_s));
        QVERIFY(!ListingItemSelector::isSelected(person, u"CUST-0008"_s));
        const ListingItemOut nameless;
        QCOMPARE(ListingItemSelector::personName(nameless), QString());
        // A row without an id does not count as selected even when the selected id is empty; the
        // two must not be treated as equal.
        QVERIFY(!ListingItemSelector::isSelected(nameless, QString()));
        // The limit is a share of the given height: 65 % with true, so 650 of 1000, and 80 % with
        // false, so 800.
        QCOMPARE(ListingItemSelector::listMaxHeight(true, 1000), 650.0);
        QCOMPARE(ListingItemSelector::listMaxHeight(false, 1000), 800.0);
        QCOMPARE(ListingItemSelector::customerFilters(u"Main POS"_s), (QVariantMap{{u"pos_profile_id"_s, u"Main POS"_s}}));
    }

    void typesAreUsableFromQml()
    {
        ViewHarness harness;
        // Each enum is compared inside QML, because a name that is not registered reads as
        // undefined there and turns the flag false. The sample bindings allow for no row being set
        // yet.
        QQuickItem *root = harness.loadData(R"(
            import QtQuick
            import VexaSell.Listing
            Item {
                readonly property bool clearIcon: search.suffixIcon === ListingSearchField.ClearIcon
                readonly property string pickerText: picker.text
                readonly property bool calendar: picker.trailing === ListingDateTimePickerModel.CalendarIcon
                readonly property int pageSize: ListingItemSelector.pageSize
                readonly property int columns: card.columns
                readonly property int area: listing.rowsArea
                readonly property bool initial: listing.state.kind === ListingKinds.Initial
                readonly property int titleWeight: card.cardStyle.titleWeight
                readonly property int headerCount: card.headerEntries.length
                property var sample
                readonly property string sampleId: sample ? sample.id : ""
                readonly property string sampleName: sample ? ListingItemSelector.personName(sample) : ""
                readonly property int sampleCells: card.tableRows.length
                ListingSearchField { id: search; initialText: "sara" }
                ListingDateTimePickerModel { id: picker; hint: "From"; dateOnly: true }
                ListingController { id: listing; pageSize: 10 }
                ListingCardStyles { id: styles; defaultFieldStyle: "Info" }
                ListingCardModel { id: card; objectName: "card"; styles: styles; windowWidth: 700 }
            }
        )");
        // Loading has to have succeeded before the properties are read, as there is no root object
        // otherwise.
        QVERIFY(root);
        QCOMPARE(root->property("sampleId").toString(), QString());
        ListingItemOut row;
        row.id = u"CUST-0001"_s;
        row.data = QList<ListingItemPropertyOut>{{u"full_name"_s, u"Name"_s, u"Sara"_s, u"Sara Al-Harbi"_s},
                                                 {u"mobile_no"_s, u"Mobile"_s, u"+966"_s, u"+966"_s}};
        // The row crosses into QML inside a QVariant. The bindings on sample are evaluated again
        // during the call, so the new values can be read right after it.
        root->setProperty("sample", QVariant::fromValue(row));
        // The card is found by its objectName, since an id in QML is not visible from C++.
        harness.findObject(u"card"_s)->setProperty("row", QVariant::fromValue(row));
        QCOMPARE(root->property("sampleId").toString(), u"CUST-0001"_s);
        QCOMPARE(root->property("sampleName").toString(), u"Sara Al-Harbi"_s);
        // At a window width of 700 the card has four columns, and the two properties of this row
        // give one table row.
        QCOMPARE(root->property("sampleCells").toInt(), 1);
        QVERIFY(root->property("clearIcon").toBool());
        QCOMPARE(root->property("pickerText").toString(), u"From"_s);
        QVERIFY(root->property("calendar").toBool());
        QCOMPARE(root->property("pageSize").toInt(), 30);
        QCOMPARE(root->property("columns").toInt(), 4);
        // No load was started, so the listing is still in its initial state and has nothing to
        // show in the rows area.
        QCOMPARE(root->property("area").toInt(), int(ListingKinds::Nothing));
        QVERIFY(root->property("initial").toBool());
        QCOMPARE(root->property("titleWeight").toInt(), 500);
        QCOMPARE(root->property("headerCount").toInt(), 0);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }
};

// Kept after the class, as is the moc include, because both need its full definition.
QTEST_MAIN(TestListingFields)
#include "tst_listing_fields.moc"
