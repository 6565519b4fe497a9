// The libraries the client loads on first use: found beside the program (here on the test's library
// paths), and a missing or foreign one reported, never a crash.

#include "app/core/client_plugin.h"
#include "pdf/pdf_printing/pdf_printing.h"
#include "pos_v3/master_data/master_data_package.h"
#include "pos_v3/master_data/zip_packages/package_reader.h"
#include "test_folder.h"

#include <QCoreApplication>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
/// The error of a failed result for a test's message; QVERIFY2 reads its message even on success.
template<typename T>
QByteArray why(const std::expected<T, QString> &result)
{
    return result ? QByteArray() : result.error().toLocal8Bit();
}
} // namespace

class TestClientPlugins : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // First: once loaded, a library stays loaded for the process.
    void aMissingPackageReaderFailsThePackageClearly()
    {
        const QStringList paths = QCoreApplication::libraryPaths();
        TestFolder empty;
        QCoreApplication::setLibraryPaths({empty.path()});
        const DecodedEntry read = decodePackageEntry(empty.filePath(u"items.zip"_s), 0, DefaultPackageSizeLimit).result();
        QCoreApplication::setLibraryPaths(paths);

        QVERIFY(!read);
        QVERIFY2(read.error().contains(u"\"vexa_zip_packages\" is not on "_s + empty.path()), qPrintable(read.error()));
    }

    void eachLibraryOffersItsInterface()
    {
        const auto reader = clientPlugin<PackageReader>(u"vexa_zip_packages"_s);
        QVERIFY2(reader, why(reader).constData());
        const auto printing = clientPlugin<PdfPrinting>(u"vexa_pdf_printing"_s);
        QVERIFY2(printing, why(printing).constData());
        // Loaded once: the same object again.
        QCOMPARE(*clientPlugin<PackageReader>(u"vexa_zip_packages"_s), *reader);

        TestFolder folder;
        const DecodedEntry notZip = (*reader)->readEntry(folder.filePath(u"missing.zip"_s), 0, DefaultPackageSizeLimit);
        QVERIFY(!notZip && notZip.error().contains(u"as a ZIP archive"_s));
        QVERIFY(!(*printing)->isReadablePdf(folder.filePath(u"missing.pdf"_s)));
    }

    void aLibraryOfAnotherInterfaceIsRefused()
    {
        const auto wrong = clientPlugin<PdfPrinting>(u"vexa_zip_packages"_s);
        QVERIFY(!wrong);
        QCOMPARE(wrong.error(), u"The library \"vexa_zip_packages\" is not the one this program expects"_s);
    }
};

QTEST_GUILESS_MAIN(TestClientPlugins)
#include "tst_client_plugins.moc"
