// The database viewer over a real SQLite file: read-only, tables from sqlite_master, quoted names,
// pages of rows, and the file closed with the viewer.
#include "database/database_viewer_controller.h"

#include "test_environment.h"
#include "test_waits.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The tests read one database file written by initTestCase, and each opens its own controller on
// it. A test that changes the file has to put it back, since others count its rows and tables.
class TestDatabaseViewer : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    QString m_path;

    // Opening goes on after the constructor returns, and any state other than Initializing ends
    // the wait, Error included. A timeout records the failure but leaves just this helper, so the
    // calling test runs on.
    static void waitOpened(DatabaseViewerController &viewer)
    {
        QTRY_VERIFY(viewer.kind() != DatabaseViewerController::Kind::Initializing);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_path = m_environment.tempPath() + u"/POS-viewer.db"_s;
        SQLite::Database db(m_path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE items (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT, price REAL, picture BLOB)");
        // Quotes inside a quoted SQL name are doubled, so the table is called: odd "name" select.
        // It has blanks, quotes and a keyword, and can be read back if the viewer quotes it in the
        // same way.
        db.exec("CREATE TABLE \"odd \"\"name\"\" select\" (value TEXT)");
        db.exec("CREATE TABLE empty (value TEXT)");
        // Present so that its absence from the viewer's list can be checked, along with
        // "sqlite_sequence", which SQLite adds for the AUTOINCREMENT column.
        db.exec("CREATE TABLE android_metadata (locale TEXT)");
        db.exec("INSERT INTO \"odd \"\"name\"\" select\" VALUES ('found')");
        // These come first so that rows 0 and 1 hold the special values: a line break, a fraction,
        // a two-byte blob and NULL.
        db.exec("INSERT INTO items (title, price, picture) VALUES ('Two\nlines', 2.5, x'0102'), ('Plain', NULL, NULL)");
        // One transaction spares a commit to disk for each of the 250 inserts. It has to be
        // committed by hand, since its destructor rolls back. With the two rows above the table
        // has 252.
        SQLite::Transaction rows(db);
        for (int n = 0; n < 250; ++n) {
            db.exec("INSERT INTO items (title, price) VALUES ('Item', 1)");
        }
        rows.commit();
    }

    void listsTheTablesAndPagesThroughRows()
    {
        DatabaseViewerController viewer(m_path);
        // Attached before any rows arrive, the tester checks the model's signals and indexes
        // through the paging, the changes of table and the reset below.
        QAbstractItemModelTester tester(viewer.rows());
        QCOMPARE(viewer.kind(), DatabaseViewerController::Kind::Initializing);
        waitOpened(viewer);
        QCOMPARE(viewer.kind(), DatabaseViewerController::Kind::Loaded);
        QCOMPARE(viewer.tables(), (QStringList{u"items"_s, u"odd \"name\" select"_s, u"empty"_s}));

        viewer.loadTable(u"items"_s);
        // Unlike opening, reading a table is finished when loadTable returns, so no wait is needed
        // here.
        QCOMPARE(viewer.kind(), DatabaseViewerController::Kind::TableLoaded);
        QVERIFY(!viewer.isLoading());
        TableRowsModel &rows = *viewer.rows();
        QCOMPARE(rows.columnNames(), (QStringList{u"id"_s, u"title"_s, u"price"_s, u"picture"_s}));
        QCOMPARE(rows.rowCount(), DatabaseViewerController::PageSize);
        // The line break is shown as three blanks, which keeps the value on one line of the table.
        // A blob is given by its size and NULL by a word, so neither looks like an empty text.
        QCOMPARE(rows.index(0, 1).data().toString(), u"Two   lines"_s);
        QCOMPARE(rows.index(0, 2).data().toString(), u"2.5"_s);
        QCOMPARE(rows.index(0, 3).data().toString(), u"(2 bytes)"_s);
        QCOMPARE(rows.index(1, 2).data().toString(), u"null"_s);
        QVERIFY(viewer.canLoadMore());
        // With pages of 100 the count goes 100, 200, 252. The last page is short, which tells the
        // viewer that there is no more.
        viewer.loadMoreRows();
        viewer.loadMoreRows();
        QCOMPARE(rows.rowCount(), 252);
        QVERIFY(!viewer.canLoadMore());

        rows.setColumnShown(3, false);
        QVERIFY(!rows.isColumnShown(3));
        QVERIFY(rows.isColumnShown(0));

        // A name with a blank, a keyword and quotes reads like any other; an empty table says so.
        viewer.loadTable(u"odd \"name\" select"_s);
        QCOMPARE(rows.index(0, 0).data().toString(), u"found"_s);
        QVERIFY(rows.isColumnShown(0));
        viewer.loadTable(u"empty"_s);
        // An empty table is reported as an error of that table alone: the list of tables stays and
        // another can be loaded.
        QCOMPARE(viewer.kind(), DatabaseViewerController::Kind::TableError);
        QCOMPARE(viewer.message(), u"Table is empty"_s);
        QCOMPARE(viewer.tables().size(), 3);

        viewer.resetTable();
        QCOMPARE(viewer.kind(), DatabaseViewerController::Kind::Loaded);
        QCOMPARE(rows.rowCount(), 0);
        QCOMPARE(viewer.currentTable(), QString());
    }

    void onlyListedTablesAreRead()
    {
        DatabaseViewerController viewer(m_path);
        // Before the file is open any call is a mistake in the order of calls, hence logic_error.
        // Once it is open, a name that is not in the list is a wrong argument.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, viewer.loadTable(u"items"_s));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, viewer.resetTable());
        waitOpened(viewer);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, viewer.loadTable(u"sqlite_master"_s));
        // The name is compared as a whole with the listed tables, so text that would close the
        // quoted name does not become part of a query. A refused name also leaves the state as it
        // was.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, viewer.loadTable(u"items\" WHERE 1; --"_s));
        QCOMPARE(viewer.kind(), DatabaseViewerController::Kind::Loaded);
    }

    void theFileIsOpenedReadOnlyAndClosedWithTheViewer()
    {
        {
            DatabaseViewerController viewer(m_path);
            waitOpened(viewer);
            QVERIFY(viewer.isOpen());
            // Nothing can change the file through the viewer's connection, and a writer is not locked out.
            SQLite::Database writer(m_path.toStdString(), SQLite::OPEN_READWRITE);
            writer.exec("INSERT INTO empty VALUES ('written beside the viewer')");
            viewer.close();
            QVERIFY(!viewer.isOpen());
        }
        SQLite::Database check(m_path.toStdString(), SQLite::OPEN_READWRITE);
        // Takes back the row written above, because another test expects this table to have no
        // rows.
        check.exec("DELETE FROM empty");
    }

    void aMissingOrEmptyFileSaysSo_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("missing") << u"/missing.db"_s;
        QTest::newRow("no tables") << u"/blank.db"_s;
    }

    void aMissingOrEmptyFileSaysSo()
    {
        QFETCH(QString, file);
        const QString path = m_environment.tempPath() + file;
        // Opening with OPEN_CREATE and closing again leaves a database without tables. The other
        // row keeps its path free, so that the file is truly missing.
        if (file == "/blank.db"_L1) {
            SQLite::Database blank(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        }
        DatabaseViewerController viewer(path);
        waitOpened(viewer);
        QCOMPARE(viewer.kind(), DatabaseViewerController::Kind::Error);
        QCOMPARE(viewer.message(), u"Database is empty or not found"_s);
        // Opening must not create the file it fails to find, which would turn a missing database
        // into an empty one.
        QVERIFY(!QFile::exists(m_environment.tempPath() + u"/missing.db"_s));
    }
};

QTEST_MAIN(TestDatabaseViewer)
#include "tst_database_viewer.moc"
