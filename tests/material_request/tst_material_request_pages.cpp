// The C++ half of the material-request screens: how a card shows its status, what a date picker's
// answer means, and the dialogs a page asks its screen to draw.

#include "app/core/app_localizations.h"
#include "pos_v3/material_request/screens/material_request_pages.h"
#include "test_environment.h"
#include "wait_for_task.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks the static helpers of MaterialRequestCards against tables of inputs, and the
// question-and-answer life of MaterialRequestPageDialogs. Each _data() slot feeds the slot of the
// same name, one run per row. The dialog tests play the screen's part: a signal spy catches the
// request and its id, and answered() with that id lets the waiting task finish. The language is
// shared through the one test environment, so a test that changes it must put it back.
class TestMaterialRequestPages : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;

private Q_SLOTS:
    void cardStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("transferStatus");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QColor>("colour");
        // Built from a single integer, a QColor ignores the alpha byte and is opaque.
        const QColor green(0xFF00BC35);
        const QColor red(0xFFFF2650);
        const QColor primary(0xFFEB5333);
        const QColor secondary(0xFFF9AD42);
        QTest::newRow("pending, no transfer") << u"Pending"_s << QString() << u"Pending"_s << primary;
        // A transfer status that is present replaces the request's own, so Pending with In Transit
        // shows In Transit.
        QTest::newRow("the transfer status wins") << u"Pending"_s << u"In Transit"_s << u"In Transit"_s << secondary;
        QTest::newRow("completed transfer") << u"Received"_s << u"Completed"_s << u"Completed"_s << green;
        QTest::newRow("submitted") << u"Submitted"_s << QString() << u"Submitted"_s << green;
        QTest::newRow("issued is red") << u"Issued"_s << QString() << u"Issued"_s << red;
        QTest::newRow("stopped") << u"Stopped"_s << QString() << u"Stopped"_s << red;
        QTest::newRow("cancelled") << u"Cancelled"_s << QString() << u"Cancelled"_s << red;
        // Lower-case "pending" misses the match that gives "Pending" the primary colour and falls
        // back to secondary, as an unknown word does.
        QTest::newRow("compared exactly") << u"pending"_s << QString() << u"pending"_s << secondary;
        QTest::newRow("unknown") << u"Draft"_s << QString() << u"Draft"_s << secondary;
    }

    void cardStatus()
    {
        QFETCH(QString, status);
        QFETCH(QString, transferStatus);
        QFETCH(QString, shown);
        QFETCH(QColor, colour);
        QCOMPARE(MaterialRequestCards::statusText(status, transferStatus), shown);
        // The colour is asked for the text shown, not the raw status: Pending with In Transit must
        // give secondary, not primary.
        QCOMPARE(MaterialRequestCards::statusColor(shown), colour);
    }

    void statusesAndTypesReadInTheUsersLanguage()
    {
        m_environment.localizations().updateLanguageAndReloadApp(u"ar"_s);
        // A failing QCOMPARE returns from the slot early; the guard still restores English for the
        // tests that follow.
        const auto reset = qScopeGuard([this] { m_environment.localizations().updateLanguageAndReloadApp(u"en"_s); });
        for (const auto &[word, key] : {std::pair{u"In Transit"_s, u"material_request_in_transit"_s},
                                        std::pair{u"Pending"_s, u"material_request_pending"_s},
                                        std::pair{u"Outward"_s, u"material_request_outward"_s}}) {
            const QString shown = MaterialRequestCards::shownText(word);
            QCOMPARE(shown, m_environment.localizations().translate(key));
            // Without this, a word passed through untranslated could go unnoticed.
            QVERIFY2(shown != word, qPrintable(word));
        }
        // A word the client does not know is shown as the server wrote it.
        QCOMPARE(MaterialRequestCards::shownText(u"Partially Received"_s), u"Partially Received"_s);
    }

    void pickedDate_data()
    {
        QTest::addColumn<QVariant>("picked");
        QTest::addColumn<QDate>("date");
        const QDate day(2026, 3, 31);
        QTest::newRow("a date") << QVariant(day) << day;
        // Local time, near midnight: a conversion to UTC would move 23:30 to 1 April wherever the
        // zone is behind UTC.
        QTest::newRow("a moment late in the local day") << QVariant(QDateTime(day, QTime(23, 30))) << day;
        QTest::newRow("dismissed") << QVariant() << QDate();
        QTest::newRow("an invalid moment") << QVariant(QDateTime()) << QDate();
        // Even well-formed ISO text gives a null date; only date and moment values count as an
        // answer.
        QTest::newRow("text") << QVariant(u"2026-03-31"_s) << QDate();
    }

    void pickedDate()
    {
        QFETCH(QVariant, picked);
        QFETCH(QDate, date);
        QCOMPARE(MaterialRequestCards::pickedDate(picked), date);
    }

    void dialogsWaitForTheScreensAnswer()
    {
        MaterialRequestPageDialogs dialogs;
        QSignalSpy numbers(&dialogs, &MaterialRequestPageDialogs::requestNumberRequested);
        QSignalSpy printing(&dialogs, &MaterialRequestPageDialogs::printingRequested);
        int prints = 0;
        const auto print = [&prints]() -> QCoro::Task<> {
            ++prints;
            co_return;
        };

        // The task runs up to its first suspension within the call, so the signal has already been
        // recorded on the next line.
        QCoro::Task<> shown = dialogs.showMaterialRequestInfo(u"MR-1001"_s);
        QCOMPARE(numbers.size(), 1);
        QCOMPARE(numbers.at(0).at(1).toString(), u"MR-1001"_s);
        QVERIFY(!shown.isReady());
        dialogs.answered(numbers.at(0).at(0).toInt(), true);
        waitForTask(std::move(shown));

        // "no" prints nothing, "print" prints once; an unknown or repeated answer changes nothing.
        for (const bool accepted : {false, true}) {
            QCoro::Task<> question = dialogs.showPrintingDialog(u"title"_s, u"message"_s, print);
            // The spy keeps both passes' signals, so the last one carries the current question's
            // id.
            const int id = printing.constLast().at(0).toInt();
            dialogs.answered(id + 100, true);
            QVERIFY(!question.isReady());
            dialogs.answered(id, accepted);
            // After a "no", this late "yes" must not print; after a "yes", it must not print
            // again.
            dialogs.answered(id, true);
            waitForTask(std::move(question));
        }
        QCOMPARE(printing.size(), 2);
        QCOMPARE(prints, 1);
    }

    void aDialogNobodyDrawsEndsAtOnceAndAPageThatGoesAnswersNo()
    {
        int prints = 0;
        const auto print = [&prints]() -> QCoro::Task<> {
            ++prints;
            co_return;
        };
        {
            // No spy is connected here, so no answer could ever come and both tasks have to finish
            // by themselves.
            MaterialRequestPageDialogs unheard;
            waitForTask(unheard.showPrintingDialog(u"title"_s, u"message"_s, print));
            waitForTask(unheard.showMaterialRequestInfo(u"MR-1001"_s));
        }
        auto dialogs = std::make_unique<MaterialRequestPageDialogs>();
        // The connected spy counts as a listener, which keeps the question open until the object
        // is destroyed.
        QSignalSpy printing(dialogs.get(), &MaterialRequestPageDialogs::printingRequested);
        QCoro::Task<> question = dialogs->showPrintingDialog(u"title"_s, u"message"_s, print);
        QCOMPARE(printing.size(), 1);
        // Destroys the object while its task is still suspended; the task must then resume as if
        // answered "no".
        dialogs.reset();
        waitForTask(std::move(question));
        // Covers both the unheard question and the abandoned one, as they share this counter.
        QCOMPARE(prints, 0);
    }
};

QTEST_MAIN(TestMaterialRequestPages)
#include "tst_material_request_pages.moc"
