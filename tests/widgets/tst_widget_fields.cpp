// The list tile and the text fields as views, offscreen: geometry in both directions, keys, pointer and
// the accessibility interface, and no QML warning.

#include "app/core/app_localizations.h"
#include "controls/phone_numbers.h"

#include "test_environment.h"
#include "test_waits.h"
#include "view_harness.h"
#include "widget_views.h"

#include <QFont>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace WidgetViews;

namespace
{
// Maps the item's own top left corner into the scene, so items nested in different parents can be
// compared. In a mirrored layout the result is still the left edge, not the leading one.
QPointF scenePosition(QQuickItem *item)
{
    return item->mapToScene(QPointF(0, 0));
}
} // namespace

// Each test builds its own ViewHarness and view, while m_environment is shared by all of them; the
// language is what the tests change in it. Handlers in the QML snippets write to the root's
// `clicks` and `reported` properties, and the C++ side reads them back by name.
// VIEW_HARNESS_VERIFY_CLEAN stands last in each test, after everything that could have raised a
// warning.
class TestWidgetFields : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;

private Q_SLOTS:
    // Qt Test runs this after every test function and every data row, even when a failed check
    // returned early. Without it an Arabic row would leave the next test, which expects English
    // names, in Arabic.
    void cleanup() { m_environment.localizations().updateLanguageAndReloadApp(u"en"_s); }

    void listTilePlacesItsPartsInBothDirections_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("left to right") << u"en"_s;
        QTest::newRow("right to left") << u"ar"_s;
    }

    void listTilePlacesItsPartsInBothDirections()
    {
        QFETCH(QString, language);
        // The language is set before the view is loaded, so the snippet's bindings see the chosen
        // direction from the start.
        m_environment.localizations().updateLanguageAndReloadApp(language);
        const bool rtl = language == "ar"_L1;
        ViewHarness harness;
        // The expected positions below are worked out from this width of 400.
        harness.window().resize(400, 800);
        QVERIFY(harness.loadData(snippet(R"qml(
            Column {
                width: 400
                LayoutMirroring.enabled: AppDirectionality.isRightToLeft
                LayoutMirroring.childrenInherit: true
                CustomListTile {
                    objectName: "tile"
                    width: parent.width
                    title: "Panadol"
                    leading: Rectangle { objectName: "leading"; width: 10; height: 10 }
                    trailing: Rectangle { objectName: "trailing"; width: 24; height: 24 }
                }
                CustomListTile {
                    objectName: "twoLines"
                    width: parent.width
                    dense: true
                    title: "Panadol Extra"
                    subtitle: "500 mg"
                }
            }
        )qml")));
        QQuickItem *tile = harness.find(u"tile"_s);
        QCOMPARE(tile->height(), 56.0);
        // Content inset 16 on each side: 368 wide inside; the texts start 31 after the leading part's edge.
        const qreal leadingX = scenePosition(harness.find(u"leading"_s)).x();
        const qreal trailingX = scenePosition(harness.find(u"trailing"_s)).x();
        // Left edges are compared in both directions, so the part's own width is subtracted when
        // it lies on the right: leading is at 16 or at 400 - 16 - 10 = 374, trailing at 400 - 16 -
        // 24 = 360 or at 16.
        QCOMPARE(leadingX, rtl ? 400.0 - 16 - 10 : 16.0);
        QCOMPARE(trailingX, rtl ? 16.0 : 400.0 - 16 - 24);
        QCOMPARE(scenePosition(harness.find(u"leading"_s)).y(), tile->y() + 16); // (56 - 10) / 2, at most 16
        // The trailing part reaches 16 by plain centring, (56 - 24) / 2, whereas the leading
        // part's 23 is cut down to it. The two checks therefore cover both sides of the limit.
        QCOMPARE(scenePosition(harness.find(u"trailing"_s)).y(), tile->y() + 16);

        QQuickItem *twoLines = harness.find(u"twoLines"_s);
        QCOMPARE(twoLines->height(), 64.0);
        QCOMPARE(twoLines->property("titleFontSize").toInt(), 13);
        QCOMPARE(twoLines->property("subtitleFontSize").toInt(), 12);
        // Title and subtitle are read out as one name joined by a comma, since the tile is a
        // single item to assistive tools.
        QCOMPARE(accessibleOf(twoLines)->text(QAccessible::Name), u"Panadol Extra, 500 mg"_s);
        QCOMPARE(accessibleOf(twoLines)->role(), QAccessible::ListItem);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void listTileActsOnlyWithAnActionWhileEnabled()
    {
        ViewHarness harness;
        // The tile without an action adds 100 and the tappable one adds 1, so a click that reaches
        // the wrong tile shows at once in the shared counter.
        QQuickItem *root = harness.loadData(snippet(R"qml(
            property bool enabledTile: true
            Column {
                width: 400
                TextField { objectName: "before" }
                CustomListTile { objectName: "plain"; width: parent.width; title: "Shown only"; onClicked: root.clicks += 100 }
                CustomListTile {
                    objectName: "tile"
                    width: parent.width
                    title: "Cash"
                    tappable: true
                    enabled: root.enabledTile
                    selected: true
                    selectedTileColor: AppStyle.secondaryColor
                    onClicked: root.clicks++
                }
                TextField { objectName: "after" }
            }
        )qml"));
        QVERIFY(root);
        QQuickItem *tile = harness.find(u"tile"_s);
        harness.find(u"before"_s)->forceActiveFocus();
        pressKey(harness.window(), Qt::Key_Tab); // the tile without an action takes no focus
        QCOMPARE(harness.window().activeFocusItem(), tile);
        // Each of the three keys must count exactly once, which brings the counter to 3.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            pressKey(harness.window(), key);
        }
        QCOMPARE(root->property("clicks").toInt(), 3);
        // This interface is kept and used again after the tile is disabled, to check that the
        // accessibility route is closed too.
        QAccessibleInterface *accessible = accessibleOf(tile);
        QVERIFY(accessible->state().selected);
        // One press through accessibility and one by pointer take the counter from 3 to 5.
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(harness.click(u"tile"_s));
        QCOMPARE(root->property("clicks").toInt(), 5);
        QCOMPARE(tile->property("titleColor").value<QColor>(), QColor(u"#BC4229"_s)); // selected

        root->setProperty("enabledTile", false);
        harness.settle();
        // The focus has to go back to the first field, because the tile took it earlier. Tab must
        // now pass over both tiles and land on the last field.
        harness.find(u"before"_s)->forceActiveFocus();
        pressKey(harness.window(), Qt::Key_Tab);
        QCOMPARE(harness.window().activeFocusItem(), harness.find(u"after"_s));
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(root->property("clicks").toInt(), 5);
        QCOMPARE(tile->property("titleColor").value<QColor>(), QColor(u"#61000000"_s)); // disabled
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void formFieldLabelsValidatesAndMovesOn()
    {
        ViewHarness harness;
        // The first field names the second as its `nextField`; the second names none, so the two
        // cover both outcomes of Return and Enter.
        QQuickItem *root = harness.loadData(snippet(R"qml(
            Column {
                width: 400
                PrimaryTextFormField {
                    objectName: "city"
                    width: parent.width
                    hint: "City"
                    isMandatory: true
                    autoValidate: true
                    validation: text => text.trim().length > 0 ? "" : "Enter the required fields"
                    nextField: notes
                }
                PrimaryTextFormField {
                    id: notes
                    objectName: "notes"
                    width: parent.width
                    hint: "Notes"
                    maximumLength: 10
                    onSubmitted: root.clicks++
                }
            }
        )qml"));
        QVERIFY(root);
        QQuickItem *city = harness.find(u"city"_s);
        QCOMPARE(accessibleOf(city)->text(QAccessible::Name), u"City"_s);
        // A single space is text but trims to length 0, so this shows that the validation function
        // decides and not a mere check for empty text.
        QVERIFY(harness.typeText(u"city"_s, u" "_s));
        QCOMPARE(city->property("validationError").toString(), u"Enter the required fields"_s);
        // The error is also exposed as the accessible description, so it is not conveyed by sight
        // alone.
        QCOMPARE(accessibleOf(city)->text(QAccessible::Description), u"Enter the required fields"_s);
        QVERIFY(harness.typeText(u"city"_s, u"Riyadh"_s));
        QVERIFY(city->property("validationError").toString().isEmpty());
        pressKey(harness.window(), Qt::Key_Return);
        QCOMPARE(harness.window().activeFocusItem(), harness.find(u"notes"_s));
        QVERIFY(harness.typeText(u"notes"_s, u"more than ten letters"_s));
        // Ten characters remain: "more" is 4, the space 5, "than" 9 and the second space 10. The
        // trailing space is part of the expected text.
        QCOMPARE(harness.find(u"notes"_s)->property("text").toString(), u"more than "_s);
        pressKey(harness.window(), Qt::Key_Enter); // no next field: the focus leaves, then submitted()
        QCOMPARE(root->property("clicks").toInt(), 1);
        QVERIFY(!harness.find(u"notes"_s)->hasActiveFocus());
        QVERIFY(harness.find(u"notes"_s)->property("showsCounter").toBool());
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void shadowedFieldOffersClearOnceEditedAndMovesOn()
    {
        ViewHarness harness;
        // The first wrapper holds its field directly. In the second the text area sits inside a
        // ScrollView, so `textItem` tells the wrapper which item to watch and clear.
        QQuickItem *root = harness.loadData(snippet(R"qml(
            Column {
                width: 400
                CustomTextFieldWidget {
                    width: parent.width
                    TextField { objectName: "reason"; text: "Damaged"; Accessible.name: "Reason" }
                }
                CustomTextFieldWidget {
                    width: parent.width
                    fieldHeight: 100
                    textItem: notes
                    ScrollView {
                        TextArea { id: notes; objectName: "notes"; Accessible.name: "Notes" }
                    }
                }
                TextField { objectName: "after"; Accessible.name: "After" }
            }
        )qml"));
        QVERIFY(root);
        // Opened on its text: nothing to clear yet.
        QVERIFY(!harness.find(u"reasonClear"_s)->isVisible());
        QCOMPARE(harness.find(u"reason"_s)->property("font").value<QFont>().bold(), true);
        // The first edit is what brings up the clear button; the text the field was opened with
        // did not.
        QVERIFY(harness.typeText(u"reason"_s, u"Broken seal"_s));
        QQuickItem *clear = harness.find(u"reasonClear"_s);
        QVERIFY(clear->isVisible());
        QCOMPARE(accessibleOf(clear)->text(QAccessible::Name), localized(u"clear"_s));
        // One click does three things, checked in turn: the text is emptied, the button hides
        // itself, and the focus moves on to the notes field.
        QVERIFY(harness.click(u"reasonClear"_s));
        // A null QString compares equal to an empty one, so this holds for either.
        QCOMPARE(harness.find(u"reason"_s)->property("text").toString(), QString());
        QVERIFY(!clear->isVisible());
        QCOMPARE(harness.window().activeFocusItem(), harness.find(u"notes"_s));

        // Emptied by typing, it offers nothing to clear; the multi-line field clears as well.
        QVERIFY(harness.typeText(u"notes"_s, u"x"_s));
        QVERIFY(harness.find(u"notesClear"_s)->isVisible());
        // Typing an empty text removes what was there: typeText replaces the content here and does
        // not append to it.
        QVERIFY(harness.typeText(u"notes"_s, QString()));
        QVERIFY(!harness.find(u"notesClear"_s)->isVisible());
        QVERIFY(harness.typeText(u"notes"_s, u"two words"_s));
        // The clear button is found as the field's object name plus "Clear", for the text area as
        // for the single-line field.
        QVERIFY(harness.click(u"notesClear"_s));
        QCOMPARE(harness.find(u"notes"_s)->property("text").toString(), QString());
        QCOMPARE(harness.window().activeFocusItem(), harness.find(u"after"_s));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void typeAheadPicksByKeysPointerAndFocusLoss()
    {
        ViewHarness harness;
        // The options have the indexes Pan 0, Panadol 1, Brufen 2 and Panadol Extra 3. All the
        // numbers reported below refer to this list.
        QQuickItem *root = harness.loadData(snippet(R"qml(
            Column {
                width: 400
                AutoCompleteTextFormField {
                    objectName: "medicine"
                    width: parent.width
                    hint: "Medicine"
                    options: ["Pan", "Panadol", "Brufen", "Panadol Extra"]
                    onOptionChosen: index => root.reported = root.reported.concat([index])
                }
                TextField { objectName: "after" }
            }
        )qml"));
        QVERIFY(root);
        QQuickItem *field = harness.find(u"medicine"_s);
        // Reads the property afresh at each call, because toList() returns a copy that later
        // reports would not reach.
        const auto chosen = [&] { return root->property("reported").toList(); };

        // Empty: every option; Enter takes the highlighted one (the second after one Down).
        field->forceActiveFocus();
        harness.settle();
        QCOMPARE(field->property("shownOptions").toStringList().size(), 4);
        // The first row is highlighted when the list opens, so one Down moves to row 1, Panadol.
        pressKey(harness.window(), Qt::Key_Down);
        pressKey(harness.window(), Qt::Key_Return);
        QCOMPARE(chosen(), QVariantList{1});
        QCOMPARE(field->property("text").toString(), u"Panadol"_s);

        // Typed text inside a word, case ignored; a tap on a row.
        QVERIFY(harness.typeText(u"medicine"_s, u"FEN"_s));
        QCOMPARE(field->property("shownOptions").toStringList(), QStringList{u"Brufen"_s});
        // The rows belong to the popup's content item, not to the text field. This pointer is used
        // again further down, after the list has closed and reopened.
        QQuickItem *options = qvariant_cast<QQuickItem *>(harness.findObject(u"autoCompleteOptions"_s)->property("contentItem"));
        QQuickItem *row = nullptr;
        // The method is called by name through the meta-object, so no C++ type for the list view
        // is needed. The call is direct within one thread, so `row` is filled when it returns.
        QMetaObject::invokeMethod(options, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, 0));
        QVERIFY(harness.click(row));
        // The tapped row is row 0 of the filtered list, yet 2 is reported: the index is that of
        // the full list of options.
        QCOMPARE(chosen().last().toInt(), 2);
        QCOMPARE(field->property("text").toString(), u"Brufen"_s);
        // The tapped list goes, so that it lies over none of the fields below.
        QTRY_VERIFY(!harness.findObject(u"autoCompleteOptions"_s)->property("visible").toBool());
        // A tap in the whole list, which the choice narrows to one row, the tapped row with them: the list
        // goes all the same and stays gone.
        QVERIFY(harness.typeText(u"medicine"_s, QString()));
        // F4 opens the list by key. With the text emptied all four options are shown, so row and
        // option indexes coincide again.
        pressKey(harness.window(), Qt::Key_F4);
        QTRY_VERIFY(harness.findObject(u"autoCompleteOptions"_s)->property("opened").toBool());
        QCOMPARE(field->property("shownOptions").toStringList().size(), 4);
        QMetaObject::invokeMethod(options, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, 2));
        // The pointer still held the earlier row before the call, so it is checked anew: a view
        // returns null for an index that has no item at the moment.
        QVERIFY(row);
        QVERIFY(harness.click(row));
        QCOMPARE(chosen().last().toInt(), 2);
        // Choosing writes "Brufen" into the field, and that text filters the list down to one row
        // while the click on row 2 is still being handled.
        QCOMPARE(field->property("shownOptions").toStringList(), QStringList{u"Brufen"_s});
        QTRY_VERIFY(!harness.findObject(u"autoCompleteOptions"_s)->property("visible").toBool());
        QVERIFY(field->hasActiveFocus());
        // Gives a delayed reopening the time to happen; the check before it could have caught just
        // a short moment of closure.
        harness.settle();
        QVERIFY(!harness.findObject(u"autoCompleteOptions"_s)->property("visible").toBool());

        // Leaving with a text that equals one option and is part of others settles on it; with none, -1.
        QVERIFY(harness.typeText(u"medicine"_s, u"pan"_s));
        pressKey(harness.window(), Qt::Key_Tab);
        // "pan" is found in options 0, 1 and 3 but equals only "Pan" once case is ignored, so the
        // exact match wins over the partial ones.
        QCOMPARE(chosen().last().toInt(), 0);
        QVERIFY(harness.typeText(u"medicine"_s, u"ana"_s));
        pressKey(harness.window(), Qt::Key_Tab);
        // "ana" is part of two options and equals none, so leaving reports -1 and the typed text
        // stays as it is.
        QCOMPARE(chosen().last().toInt(), -1);
        QCOMPARE(field->property("text").toString(), u"ana"_s);

        // Enter with nothing to take changes nothing and does not fail.
        QVERIFY(harness.typeText(u"medicine"_s, u"zzz"_s));
        // Counted after the typing, so that the comparison covers nothing but the Return key.
        const qsizetype before = chosen().size();
        pressKey(harness.window(), Qt::Key_Return);
        QCOMPARE(chosen().size(), before);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void mobileFieldReadsTheNumberInTheChosenCountry_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("dropDown");
        QTest::newRow("portrait: a dialog") << QSize(400, 800) << false;
        QTest::newRow("landscape: a drop-down") << QSize(1280, 800) << true;
    }

    void mobileFieldReadsTheNumberInTheChosenCountry()
    {
        QFETCH(QSize, window);
        QFETCH(bool, dropDown);
        ViewHarness harness;
        // The size is set before loading, because the shape of the window decides between dialog
        // and drop-down.
        harness.window().resize(window);
        // The validation accepts an empty text and otherwise relies on the field's own `valid`,
        // which depends on the chosen country as well as on the digits.
        QQuickItem *root = harness.loadData(snippet(R"qml(
            POSMobileField {
                objectName: "phone"
                width: 360
                labelText: "Phone number"
                validation: text => text.length === 0 || valid ? "" : "Invalid phone"
                onInputChanged: number => root.reported = root.reported.concat([number.phoneNumber])
            }
        )qml"));
        QVERIFY(root);
        QQuickItem *field = harness.find(u"phone"_s);
        QVERIFY(harness.typeText(u"mobileNumberField"_s, u"0501234567"_s));
        // The leading zero is dropped when the dial code is put in front: 0501234567 becomes +966
        // followed by 501234567.
        QCOMPARE(root->property("reported").toList().last().toString(), u"+966501234567"_s);
        QVERIFY(field->property("valid").toBool());
        QCOMPARE(accessibleOf(harness.find(u"countryButton"_s))->text(QAccessible::Name), u"Country: Saudi Arabia +966"_s);

        QVERIFY(harness.click(u"countryButton"_s));
        QObject *popup = harness.findObject(u"countryPopup"_s);
        // `opened` turns true once the popup has finished its opening transition, hence the
        // waiting form of the check.
        QTRY_VERIFY(popup->property("opened").toBool());
        QCOMPARE(popup->property("dropDown").toBool(), dropDown);
        // The dialog blocks the page behind it and the drop-down does not, so the two properties
        // must be opposites.
        QCOMPARE(popup->property("modal").toBool(), !dropDown);
        QVERIFY(harness.find(u"countrySearch"_s)->hasActiveFocus());
        QVERIFY(harness.typeText(u"countrySearch"_s, u"Egypt"_s));
        // Return takes the country that the search has left, so no row has to be clicked.
        pressKey(harness.window(), Qt::Key_Return);
        QTRY_VERIFY(!popup->property("opened").toBool());
        QCOMPARE(field->property("dialCode").toString(), u"+20"_s);
        // Changing the country reports the number again with no new typing: the same digits, now
        // behind +20.
        QCOMPARE(root->property("reported").toList().last().toString(), u"+20501234567"_s);
        QCOMPARE(harness.find(u"mobileNumberField"_s)->property("validationError").toString(), QString()); // valid there too
        QVERIFY(harness.typeText(u"mobileNumberField"_s, u"0100123456"_s));
        // Both numbers have ten digits, yet this one fails under +20 and the earlier one passes.
        // The check therefore looks at more than the length.
        QCOMPARE(harness.find(u"mobileNumberField"_s)->property("validationError").toString(), u"Invalid phone"_s);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void mobileFieldInArabic()
    {
        m_environment.localizations().updateLanguageAndReloadApp(u"ar"_s);
        ViewHarness harness;
        QVERIFY(harness.loadData(snippet("POSMobileField { objectName: \"phone\"; width: 360; labelText: \"رقم الهاتف\" }")));
        QCOMPARE(accessibleOf(harness.find(u"countryButton"_s))->text(QAccessible::Name),
                 u"الدولة: المملكة العربية السعودية +966"_s);
        // The effective alignment is the one after mirroring. It must stay left in Arabic, since a
        // phone number is read from left to right there too.
        QCOMPARE(harness.find(u"mobileNumberField"_s)->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignLeft));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void dateTimePickerTurnsByKeys()
    {
        ViewHarness harness;
        // JavaScript counts months from 0, so `new Date(2024, 4, 31)` is 31 May 2024, and the
        // range runs from 1 January 2024 to 31 December 2025.
        QQuickItem *root = harness.loadData(snippet(R"qml(
            AppDateTimePicker {
                objectName: "picker"
                width: 400
                mode: DateTimePickerModel.Date
                minimum: new Date(2024, 0, 1)
                maximum: new Date(2025, 11, 31)
                dateTime: new Date(2024, 4, 31)
                onPicked: dateTime => root.reported = root.reported.concat([dateTime])
            }
        )qml"));
        // A failed load gives a null root; the collected warnings are printed with it, as they
        // hold the reason.
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(!harness.find(u"hourWheel"_s)->isVisible());
        QQuickItem *month = harness.find(u"monthWheel"_s);
        QCOMPARE(accessibleOf(month)->text(QAccessible::Name), u"Month"_s);
        QCOMPARE(accessibleOf(month)->text(QAccessible::Description), u"May"_s);
        month->forceActiveFocus();
        pressKey(harness.window(), Qt::Key_Down);
        // The wheel needs time to turn, so the report is awaited. The month and the day both
        // change here, yet one key press may give just one report.
        QTRY_COMPARE(root->property("reported").toList().size(), 1);
        const QVariantList chosen = root->property("reported").toList();
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.front().toDateTime().date(), QDate(2024, 6, 30)); // 31 June does not exist
        // The day wheel's list shrinks from 31 to 30 along with the month, which keeps 31 June out
        // of reach.
        QCOMPARE(harness.find(u"dayWheel"_s)->property("count").toInt(), 30);
        QCOMPARE(accessibleOf(month)->text(QAccessible::Description), u"Jun"_s);
        // The day wheel still turns by keys once the month has changed its list of days.
        harness.find(u"dayWheel"_s)->forceActiveFocus();
        pressKey(harness.window(), Qt::Key_Up);
        QTRY_COMPARE(root->property("reported").toList().size(), 2);
        const QVariantList later = root->property("reported").toList();
        QCOMPARE(later.size(), 2);
        // One step up from the corrected day 30 gives 29, so the wheel started from the day that
        // was reported and not from the original 31.
        QCOMPARE(later.back().toDateTime().date(), QDate(2024, 6, 29));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void dateTimePickerTurnsByMouse()
    {
        ViewHarness harness;
        QQuickItem *root = harness.loadData(snippet(R"qml(
            AppDateTimePicker {
                objectName: "picker"
                width: 400
                mode: DateTimePickerModel.Date
                minimum: new Date(2024, 0, 1)
                maximum: new Date(2025, 11, 31)
                dateTime: new Date(2024, 4, 15)
                onPicked: dateTime => root.reported = root.reported.concat([dateTime])
            }
        )qml"));
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        // The day wheel stands still on the chosen day before a click reads its rows.
        QTRY_VERIFY(!harness.find(u"dayWheel"_s)->property("moving").toBool()
                    && harness.find(u"dayWheel"_s)->property("currentIndex").toInt() == 14);
        // With no report yet this gives a null date, which a waiting comparison can retry on;
        // constLast() on an empty list would be invalid.
        const auto lastPicked = [root] {
            const QVariantList reported = root->property("reported").toList();
            return reported.isEmpty() ? QDate() : reported.constLast().toDateTime().date();
        };
        const auto reportedCount = [root] { return root->property("reported").toList().size(); };
        QQuickItem *day = harness.find(u"dayWheel"_s);
        QWindow *window = &harness.window();
        // Five days show, the chosen one in the middle: a click on the one below it chooses that day.
        const QPointF middle = day->mapToScene(QPointF(day->width() / 2, day->height() / 2));
        const qreal rowHeight = day->height() / 5;
        // One row below the middle is the day after the chosen one: 15 + 1 = 16.
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, (middle + QPointF(0, rowHeight)).toPoint());
        QTRY_COMPARE(lastPicked(), QDate(2024, 5, 16));
        // The 16th now stands in the middle, so two rows up is 14. Waiting for the first pick
        // beforehand is what makes this sum hold.
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, (middle - QPointF(0, 2 * rowHeight)).toPoint());
        QTRY_COMPARE(lastPicked(), QDate(2024, 5, 14));
        // A notch of the wheel turns one step: down to the next year, up back again.
        QQuickItem *year = harness.find(u"yearWheel"_s);
        const QPointF over = year->mapToScene(QPointF(year->width() / 2, year->height() / 2));
        // Builds the wheel event by hand and delivers it at once through sendEvent. Angles are in
        // eighths of a degree, so 120 is the usual 15 degree notch; the pixel delta is left empty,
        // as with a plain mouse.
        const auto turnWheel = [window, over](int angle) {
            QWheelEvent notch(over, window->mapToGlobal(over), QPoint(), QPoint(0, angle), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(window, &notch);
        };
        // Two notches must add exactly two reports to this count, whatever the clicks before them
        // added.
        const int before = reportedCount();
        turnWheel(-120);
        QTRY_COMPARE(lastPicked(), QDate(2025, 5, 14));
        turnWheel(120);
        QTRY_COMPARE(lastPicked(), QDate(2024, 5, 14));
        harness.settle(500); // time for a report too many, were one made
        QCOMPARE(reportedCount(), before + 2);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }
};

// Supplies main() for the test. The class is declared in a .cpp file, so its moc output has to be
// included below.
QTEST_MAIN(TestWidgetFields)
#include "tst_widget_fields.moc"
