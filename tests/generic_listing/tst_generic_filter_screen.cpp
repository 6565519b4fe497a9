// The filter form's state: one value per key, the validator's refusal and when it goes, clear-all, Enter
// and the dates handed back.

#include "generic_filter_screen.h"

#include <QJSEngine>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using Type = FilterSpecification::Type;

namespace
{
QList<FilterSpecification> invoiceFilters(const QString &from = {}, const QString &name = {})
{
    return {{u"posting_date_from"_s, u"From"_s, from, Type::Date},
            {u"posting_date_to"_s, u"To"_s, QString(), Type::Date},
            {u"customer_name"_s, u"Customer"_s, name, Type::Text}};
}

/// Refuses exactly one of the two dates.
const QString NeedsBothDates = uR"((values => ({ isValid: !values.posting_date_from === !values.posting_date_to,
                                          message: "Both dates" })))"_s;
} // namespace

class TestGenericFilterScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsFromTheSpecificationsOneFieldPerKey()
    {
        GenericFilterScreenState form;
        QList<FilterSpecification> specifications = invoiceFilters(u"2024-05-01 00:00:00.000"_s, u"Hala"_s);
        specifications.append({u"customer_name"_s, u"Again"_s, u"Noura"_s, Type::Text});
        form.setSpecifications(specifications);
        QCOMPARE(form.fields().size(), 3);
        QCOMPARE(form.fields().at(0).toMap().value(u"isDate"_s).toBool(), true);
        QCOMPARE(form.fields().at(2).toMap().value(u"label"_s).toString(), u"Customer"_s);
        QCOMPARE(form.values().size(), 3);
        QCOMPARE(form.valueOf(u"customer_name"_s), u"Noura"_s);
        // The standard text form of a date-time and the ISO form with "T" read the same.
        QCOMPARE(form.dateOf(u"posting_date_from"_s), QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
        form.setText(u"posting_date_to"_s, u"2024-05-03T10:30:00"_s);
        QCOMPARE(form.dateOf(u"posting_date_to"_s), QDateTime(QDate(2024, 5, 3), QTime(10, 30)));
        QVERIFY(!form.dateOf(u"unknown"_s).isValid());

        // The views describe them as maps; the form starts again from the initial values.
        GenericFilterScreenState described;
        described.setFilters(form.filters());
        QCOMPARE(described.fields(), form.fields());
        QCOMPARE(described.values(), (QVariantMap{{u"posting_date_from"_s, u"2024-05-01 00:00:00.000"_s},
                                                  {u"posting_date_to"_s, QString()},
                                                  {u"customer_name"_s, u"Noura"_s}}));
    }

    void aRefusalStaysUntilTheNextEditAndClearAllKeepsIt()
    {
        QJSEngine engine;
        auto &form = *new GenericFilterScreenState;
        engine.newQObject(&form); // the engine owns it and runs its validator
        form.setSpecifications(invoiceFilters());
        form.setValidator(engine.evaluate(NeedsBothDates));
        QSignalSpy accepted(&form, &GenericFilterScreenState::accepted);

        form.setDate(u"posting_date_from"_s, QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
        QCOMPARE(form.valueOf(u"posting_date_from"_s), u"2024-05-01T00:00:00"_s);
        QVERIFY(!form.done());
        QCOMPARE(form.validationMessage(), u"Both dates"_s);
        QCOMPARE(accepted.size(), 0);

        form.clearAll();
        QCOMPARE(form.valueOf(u"posting_date_from"_s), QString());
        QCOMPARE(form.validationMessage(), u"Both dates"_s);

        form.setText(u"customer_name"_s, u"H"_s);
        QCOMPARE(form.validationMessage(), QString());

        // A date removed is handed back as the empty text, not left out.
        form.setDate(u"posting_date_to"_s, QDateTime(QDate(2024, 5, 2), QTime(0, 0)));
        QVERIFY(!form.done());
        form.setDate(u"posting_date_to"_s, QDateTime());
        QCOMPARE(form.validationMessage(), QString());
        QVERIFY(form.done());
        QCOMPARE(accepted.size(), 1);
        const QVariantMap values = accepted.at(0).at(0).toMap();
        QCOMPARE(values, (QVariantMap{{u"posting_date_from"_s, QString()},
                                      {u"posting_date_to"_s, QString()},
                                      {u"customer_name"_s, u"H"_s}}));
    }

    void enterPressedOnTheFormCompletesItOnceReleased()
    {
        GenericFilterScreenState form;
        form.setSpecifications(invoiceFilters());
        QSignalSpy accepted(&form, &GenericFilterScreenState::accepted);
        // An Enter pressed elsewhere (a button, a date field) and released on the form does nothing.
        QVERIFY(!form.keyReleased(Qt::Key_Return, false));
        QVERIFY(!form.keyPressed(Qt::Key_Space, false));
        QCOMPARE(accepted.size(), 0);

        // Held down: one completion, on the release.
        QVERIFY(form.keyPressed(Qt::Key_Return, false));
        QVERIFY(form.keyPressed(Qt::Key_Return, true));
        QVERIFY(!form.keyReleased(Qt::Key_Return, true));
        QCOMPARE(accepted.size(), 0);
        QVERIFY(form.keyReleased(Qt::Key_Return, false));
        QCOMPARE(accepted.size(), 1);
        QVERIFY(!form.keyReleased(Qt::Key_Return, false));

        QVERIFY(form.keyPressed(Qt::Key_Enter, false));
        QVERIFY(form.keyReleased(Qt::Key_Enter, false));
        QCOMPARE(accepted.size(), 2);
    }

    void aScriptValidatorDecidesAsTheCubitsDo()
    {
        QJSEngine engine;
        auto *form = new GenericFilterScreenState;
        engine.newQObject(form); // the engine owns it and runs its validator
        form->setSpecifications(invoiceFilters());
        form->setValidator(engine.evaluate(
            u"(values => ({ isValid: values.customer_name !== 'x', message: 'Not x' }))"_s));
        QSignalSpy accepted(form, &GenericFilterScreenState::accepted);
        form->setText(u"customer_name"_s, u"x"_s);
        QVERIFY(!form->done());
        QCOMPARE(form->validationMessage(), u"Not x"_s);
        form->setText(u"customer_name"_s, u"y"_s);
        QVERIFY(form->done());
        QCOMPARE(accepted.size(), 1);

        // A validator that fails refuses rather than lets the values through.
        form->setValidator(engine.evaluate(u"(values => { throw new Error('broken'); })"_s));
        QVERIFY(!form->done());
        QVERIFY(form->validationMessage().contains(u"broken"_s));
    }
};

QTEST_MAIN(TestGenericFilterScreen)
#include "tst_generic_filter_screen.moc"
