// The registry of sheet file formats as the windows and varnek-cli see it.

#include "docfile/GridStream.h"
#include "platform/FileFormat.h"
#include "sheet/SheetFiles.h"
#include "sheet/SheetLayout.h"
#include "shell/DocumentIO.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An output-only format, as a printout would be.
class FakePrintout final : public SheetFileFormat {
public:
    // Exchange kind with only the Write capability, so it is listed among the export formats but
    // not the import formats, and formatForFile finds it only for writing.
    Kind kind() const override { return Kind::Exchange; }
    Capabilities capabilities() const override { return Write; }
    QString description() const override { return QStringLiteral("PDF文件"); }
    QStringList extensions() const override { return {QStringLiteral("pdf")}; }
    // Records the member name of row 1 and reports success without touching the path, so saving
    // into a folder that doesn't exist still succeeds.
    bool write(const grid::DataGrid& g, const QString&) override
    {
        written = g.text(scMemberName, 1);
        return true;
    }
    QString written;
};

} // namespace

class TestSheetFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dialogFilters()
    {
        // Documents open as .VKD or .VKO but are saved only as .VKD.
        QCOMPARE(docio::openFilter(), QStringLiteral("Varnek钢结构算量文件(*.VKD *.VKO)"));
        QCOMPARE(docio::saveFilter(), QStringLiteral("Varnek钢结构算量文件(*.VKD)"));
        QCOMPARE(docio::documentSuffix(), QStringLiteral("VKD"));
        QCOMPARE(docio::importFilter(),
                 QStringLiteral("CSV文件(*.csv);;Excel文件(*.xls);;Excel 2007文件(*.xlsx);;OpenDocument电子表格(*.ods)"));
    }

    // A format plugged in later shows up in the dialogs and the loaders without their being changed.
    void pluggedInFormat()
    {
        // The built-in formats are registered first, so the plugged-in printout comes last in the
        // export filter. The registry takes ownership, and the raw pointer is kept for the checks
        // below.
        sheetfiles::registerBuiltinFormats();
        auto owned = std::make_unique<FakePrintout>();
        FakePrintout* printout = owned.get();
        fileformats::registerFormat(std::move(owned));

        QCOMPARE(docio::exportFilter(), QStringLiteral("CSV文件(*.csv);;Excel文件(*.xls);;Excel 2007文件(*.xlsx);;PDF文件(*.pdf)"));
        QCOMPARE(docio::importFilter(),
                 QStringLiteral("CSV文件(*.csv);;Excel文件(*.xls);;Excel 2007文件(*.xlsx);;OpenDocument电子表格(*.ods)"));
        // Extension matching ignores case: .PDF finds the printout for writing, while a lookup for
        // reading finds no format.
        QCOMPARE(fileformats::formatForFile(QStringLiteral("/x/a.PDF"), SheetFileFormat::Write), printout);
        QCOMPARE(fileformats::formatForFile(QStringLiteral("/x/a.pdf"), SheetFileFormat::Read), nullptr);

        grid::DataGrid g;
        setupNewSheet(g);
        g.setText(scMemberName, 1, QStringLiteral("钢梁"));
        QString error;
        QVERIFY(sheetfiles::saveSheet(QStringLiteral("/x/a.pdf"), g, error));
        QCOMPARE(printout->written, QStringLiteral("钢梁"));
        // Output only: opening one names what can be opened.
        QCOMPARE(sheetfiles::loadSheet(QStringLiteral("/x/a.pdf"), g, error), sheetfiles::LoadResult::Failed);
        // The error names the path and lists every readable extension. .ods is in that list and in
        // the import filter, but not in the export filter.
        QVERIFY2(error.contains(QStringLiteral("/x/a.pdf")) && error.endsWith(QStringLiteral(".VKD、.VKO、.csv、.xls、.xlsx、.ods")), qPrintable(error));
    }

    void saveFailuresNameTheFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        // A missing folder makes the save fail for documents and CSV alike, and an unknown
        // extension makes it fail as well.
        QTest::newRow("document") << "missing/a.VKD" << QStringLiteral("文件夹不存在");
        QTest::newRow("csv") << "missing/a.csv" << QStringLiteral("文件夹不存在");
        QTest::newRow("unknown extension") << "a.txt" << QStringLiteral("不支持的文件类型");
    }

    void saveFailuresNameTheFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        grid::DataGrid g;
        setupNewSheet(g);
        QString error;
        // The message must hold both the full path and the reason, and no file may be left behind.
        QVERIFY(!docio::saveDocument(g, path, &error));
        QVERIFY2(error.contains(path) && error.contains(reason), qPrintable(error));
        QVERIFY(!QFile::exists(path));
    }

    // An opened .VKO is saved back under its own name, as a document.
    void olderDocumentSavedUnderItsName()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.VKO"));
        grid::DataGrid g;
        setupNewSheet(g);
        g.setText(scMemberName, 1, QStringLiteral("钢梁"));
        QString error;
        // Saving under the .VKO name succeeds, and the file reads back with its text.
        QVERIFY2(docio::saveDocument(g, path, &error), qPrintable(error));
        grid::DataGrid back;
        QCOMPARE(docio::loadDocument(back, path, &error), docio::LoadStatus::Ok);
        QCOMPARE(back.text(scMemberName, 1), QStringLiteral("钢梁"));
    }

    // The window's grid is made from the template before a document is read, as a new
    // window's grid is: a column the file sets nothing for keeps the template's width.
    void documentReadOverTheTemplate()
    {
        grid::DataGrid bare;
        // The grid is a plain 3 by 3 grid rather than the template, and its bytes go to disk
        // through docfile directly, bypassing docio.
        bare.reset(3, 3);
        bare.setText(1, 1, QStringLiteral("钢梁"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bare.VKD"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(docfile::saveToBytes(bare));
        f.close();
        grid::DataGrid g;
        QString message;
        QCOMPARE(docio::loadDocument(g, path, &message), docio::LoadStatus::Ok);
        QCOMPARE(g.text(1, 1), QStringLiteral("钢梁"));
        grid::DataGrid t;
        docfile::loadSheetTemplate(t);
        // The widths must differ; otherwise the next comparison couldn't tell the template's width
        // from the file's.
        QVERIFY(t.colWidth(0) != bare.colWidth(0));
        QCOMPARE(g.colWidth(0), t.colWidth(0));
    }
};

QTEST_GUILESS_MAIN(TestSheetFiles)
#include "tst_sheetfiles.moc"
