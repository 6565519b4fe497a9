/*
 * Tests a fixed-capacity ring buffer on its own, then the logging whose history is read back
 * through the same kind of indexed access. The ring tests fill a local buffer of 200 ints and
 * compare its length, order and errors. The logger tests create a TestEnvironment first, log
 * through makeLogger and then read that environment's records, oldest at index 0. Slots ending in
 * _data supply the rows that the slot of the same name fetches.
 */
#include "app/core/append_only_circular_buffer.h"
#include "app/core/logging.h"

#include "test_environment.h"

#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

class TestLogging : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ringKeepsNewestInOrder_data()
    {
        QTest::addColumn<int>("appended");
        QTest::addColumn<int>("expectedFirst");
        QTest::addColumn<int>("expectedLength");
        QTest::addColumn<int>("expectedWritePosition");
        QTest::newRow("empty") << 0 << 0 << 0 << 0;
        QTest::newRow("three") << 3 << 1 << 3 << 3;
        // The write position is back at 0 here, as in the empty ring, so only the length tells the
        // two apart.
        QTest::newRow("exactly full") << 200 << 1 << 200 << 0;
        QTest::newRow("one past full") << 201 << 2 << 200 << 1;
        // 250 values in 200 places push out 1 to 50: 51 is the oldest left, and the next write
        // goes to 250 mod 200 = 50.
        QTest::newRow("wrapped") << 250 << 51 << 200 << 50;
        QTest::newRow("twice around") << 400 << 201 << 200 << 0;
    }

    void ringKeepsNewestInOrder()
    {
        QFETCH(int, appended);
        QFETCH(int, expectedFirst);
        QFETCH(int, expectedLength);
        QFETCH(int, expectedWritePosition);

        AppendOnlyCircularBuffer<int> ring(200);
        for (int i = 1; i <= appended; ++i) {
            ring.append(i);
        }
        QCOMPARE(ring.length(), expectedLength);
        QCOMPARE(ring.writePosition(), expectedWritePosition);

        int expected = expectedFirst;
        for (int value : ring) {
            QCOMPARE(value, expected++);
        }
        // Catches an iteration that stops early, which the comparisons inside the loop would not
        // notice.
        QCOMPARE(expected, expectedFirst + expectedLength);
        for (int i = 0; i < ring.length(); ++i) {
            QCOMPARE(ring[i], expectedFirst + i);
        }
    }

    void ringRejectsBadIndexes_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("index");
        QTest::newRow("at length") << 3 << 3;
        QTest::newRow("negative") << 3 << -1;
        QTest::newRow("empty ring") << 0 << 0;
        // 250 values were appended but 200 are held, so the last good index is 199.
        QTest::newRow("full ring, past end") << 250 << 200;
    }

    void ringRejectsBadIndexes()
    {
        QFETCH(int, held);
        QFETCH(int, index);
        AppendOnlyCircularBuffer<int> ring(200);
        for (int i = 0; i < held; ++i) {
            ring.append(i);
        }
        try {
            (void)ring[index];
            // Reached only when the access throws nothing; an exception of another type would
            // leave the slot uncaught.
            QFAIL("no error for a bad index");
        } catch (const AppendOnlyCircularBuffer<int>::IndexError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), u"index out of range"_s);
            QCOMPARE(AppendOnlyCircularBuffer<int>::IndexError::argumentName(), u"index"_s);
        }
    }

    void ringCapacityIsWrittenOnce()
    {
        // The constructor's 200 counts as the one permitted write, so the first setMaxSize call
        // already throws.
        AppendOnlyCircularBuffer<int> ring(200);
        try {
            ring.setMaxSize(10);
            QFAIL("capacity written twice");
        } catch (const std::logic_error &error) {
            QVERIFY(QString::fromUtf8(error.what()).contains(u"maxSize"_s));
        }
        // The refused write must leave the old capacity in place.
        QCOMPARE(ring.maxSize(), 200);
    }

    void recordLineFormat_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("line");
        // The 21 milliseconds are padded to three digits, giving .021.
        QTest::newRow("info") << int(LogLevel::Info) << QDateTime(QDate(2026, 3, 5), QTime(9, 4, 7, 21))
                              << u"Opened"_s << u"[INFO] (2026-03-05 09:04:07.021) Opened"_s;
        QTest::newRow("severe, whole second") << int(LogLevel::Severe)
                                              << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))
                                              << u"Failed: x"_s << u"[SEVERE] (2026-12-31 23:59:59.000) Failed: x"_s;
        // An empty message still leaves the space after the closing bracket.
        QTest::newRow("warning") << int(LogLevel::Warning) << QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0, 999))
                                 << u""_s << u"[WARNING] (2025-01-01 00:00:00.999) "_s;
    }

    void recordLineFormat()
    {
        QFETCH(int, level);
        QFETCH(QDateTime, time);
        QFETCH(QString, message);
        QFETCH(QString, line);
        // The logger name "Test" appears in none of the expected lines: the format shows level,
        // time and message.
        LogRecord record{static_cast<LogLevel>(level), message, u"Test"_s, time, {}, {}};
        QCOMPARE(formatLogLine(record), line);
    }

    void loggersFeedTheHistory()
    {
        TestEnvironment environment;
        const Logger logger = makeLogger(u"POS Item Repository"_s);
        // Dropped for its level, so three calls leave two records and the info one is at index 0.
        logger.finer(u"below the root level"_s);
        logger.info(u"saved 3 items"_s);
        logger.error(u"save failed"_s, u"disk full"_s);

        const auto &records = environment.logHistory().records();
        QCOMPARE(records.length(), 2);
        QCOMPARE(records[0].level, LogLevel::Info);
        QCOMPARE(records[0].loggerName, u"POS Item Repository"_s);
        QCOMPARE(records[0].message, u"saved 3 items"_s);
        QCOMPARE(records[1].level, LogLevel::Severe);
        QCOMPARE(records[1].message, u"save failed"_s);
        QCOMPARE(records[1].error, u"disk full"_s);
    }

    void historyHoldsTheLast200Records()
    {
        TestEnvironment environment;
        const Logger logger = makeLogger(u"Ring"_s);
        for (int i = 1; i <= 250; ++i) {
            logger.info(QString::number(i));
        }
        const auto &records = environment.logHistory().records();
        QCOMPARE(records.length(), 200);
        QCOMPARE(records[0].message, u"51"_s);
        QCOMPARE(records[199].message, u"250"_s);
    }

    void historyRecordsAreShortenedWhileTheConsoleGetsTheWholeLine()
    {
        TestEnvironment environment;
        // The body has 10 + 10,000 + 2 = 10,012 characters; with the 13 of "OUTPUT 200 : " the
        // line has 10,025, the number the shortening mark must give.
        const QString body = u"{\"items\":["_s + QString(10'000, u'x') + u"]}"_s;
        QTemporaryFile console;
        QVERIFY(console.open());
        // Empties what is buffered into the real stderr before the descriptor is switched, or it
        // would land in the temporary file.
        std::fflush(stderr);
        // Keeps the real stderr so it can be put back. No check stands between the switch and the
        // restore, since a failing one would return with stderr still redirected.
        const int savedStderr = ::dup(STDERR_FILENO);
        ::dup2(console.handle(), STDERR_FILENO);
        const QString line = u"OUTPUT 200 : "_s + body;
        makeLogger(u"POSClient"_s).info(line);
        makeLogger(u"POSClient"_s).info(u"short"_s);
        // Pushes buffered output into the temporary file while the descriptor still points there.
        std::fflush(stderr);
        ::dup2(savedStderr, STDERR_FILENO);
        ::close(savedStderr);

        const auto &records = environment.logHistory().records();
        const QString kept = records[0].message;
        const QString mark = u" … [shortened from "_s + QString::number(line.size()) + u" characters]"_s;
        // The mark comes on top of the limit, so a shortened text is longer than MaxTextLength.
        QCOMPARE(kept, line.left(LogHistory::MaxTextLength) + mark);
        QCOMPARE(records[1].message, u"short"_s);
        // The duplicated descriptor shares its offset with the file, so logging left it at the
        // end.
        console.seek(0);
        QVERIFY(QString::fromUtf8(console.readAll()).contains(line + u'\n'));
    }

    void redactorCleansMessagesAndErrors()
    {
        TestEnvironment environment;
        setLogRedactor([](const QString &text) { return QString(text).replace(u"s3cret"_s, u"***"_s); });
        makeLogger(u"Secrets"_s).error(u"token s3cret refused"_s, u"body: s3cret"_s);
        // Removed before the comparisons, because a failing one returns at once and would leave
        // the redactor set for later tests. It also shows that the stored text was already
        // redacted, not merely changed on reading.
        setLogRedactor({});
        const auto &record = environment.logHistory().records()[0];
        QCOMPARE(record.message, u"token *** refused"_s);
        QCOMPARE(record.error, u"body: ***"_s);
    }
};

QTEST_GUILESS_MAIN(TestLogging)
#include "tst_logging.moc"
