#include "sheet/SheetFiles.h"

#include "docfile/GridStream.h"
#include "platform/AtomicFile.h"
#include "platform/CsvText.h"
#include "platform/InputFile.h"
#include "platform/XlsFile.h"
#include "sheet/SheetLayout.h"
#include "sheet/UpgradeSheetColumns.h"

#include <QFile>

#include <mutex>

namespace sheetfiles {

namespace {

using Cap = SheetFileFormat::Capability;

// Reads the whole file; on failure `error` names the file and why.
bool readAll(const QString& path, qint64 limit, QByteArray& bytes, QString& error)
{
    QString why;
    if (!inputfile::readAll(path, limit, bytes, &why)) {
        error = QStringLiteral("无法打开文件“%1”：%2").arg(path, why);
        return false;
    }
    return true;
}

// The program's own document; .VKO is the older name of the same stream, opened and saved
// back under its own name, never offered for new files.
class DocumentFormat final : public SheetFileFormat {
public:
    Kind kind() const override { return Kind::Document; }
    Capabilities capabilities() const override { return Read | Write; }
    QString description() const override { return QStringLiteral("Varnek钢结构算量文件"); }
    QStringList extensions() const override { return {QStringLiteral("VKD"), QStringLiteral("VKO")}; }
    QStringList dialogExtensions(Capability c) const override
    {
        return c == Write ? QStringList{QStringLiteral("VKD")} : extensions();
    }

    ReadResult read(const QString& path, grid::DataGrid& g) override
    {
        // Checked first: the stream reader reports an unreadable file as damage, and a window
        // over an empty "damaged" sheet would offer to save it over the file.
        // The same holds for a folder, a device, a pipe or a file far too large.
        if (const QString why = inputfile::check(path, inputfile::kDocumentLimit); !why.isEmpty()) {
            setErrorString(QStringLiteral("无法打开文件“%1”：%2").arg(path, why));
            return ReadResult::Failed;
        }
        g.beginUpdate();
        // The window's grid is made from the template first; the document then replaces the
        // values and keeps the template's formatting where the file sets none.
        docfile::loadSheetTemplate(g);
        QString message;
        const docfile::ReadStatus status = docfile::LoadFromFile(g, path, &message);
        if (status == docfile::ReadStatus::Damaged && g.colCount() < kSheetColCount) {
            // Damage before the sheet's size (no sheet at all, a size of nothing): the window
            // still gets a sheet of its columns to show what was read.
            g.setColCount(kSheetColCount);
            g.setRowCount(std::max(1, g.rowCount()));
            applySheetLayout(g);
        }
        UpgradeSheetColumns(g);
        g.endUpdate();
        if (status == docfile::ReadStatus::Damaged) {
            // The reader's own words, with the record number, stay in brackets for support.
            setErrorString(QStringLiteral("文件“%1”已损坏，只读出了损坏处之前的内容（%2）。").arg(path, message));
            return ReadResult::Damaged;
        }
        setErrorString({});
        return ReadResult::Ok;
    }

    bool write(const grid::DataGrid& g, const QString& path) override
    {
        QString why;
        const bool ok = docfile::SaveToFile(g, path, &why);
        return finishWrite(ok, path, why);
    }
};

// UTF-8 with a byte-order mark, so that spreadsheets take the Chinese texts as they are.
class CsvFormat final : public SheetFileFormat {
public:
    Kind kind() const override { return Kind::Exchange; }
    Capabilities capabilities() const override { return Read | Write; }
    QString description() const override { return QStringLiteral("CSV文件"); }
    QStringList extensions() const override { return {QStringLiteral("csv")}; }

    ReadResult read(const QString& path, grid::DataGrid& g) override
    {
        QByteArray bytes;
        QString error;
        if (!readAll(path, inputfile::kWorkbookLimit, bytes, error)) {
            setErrorString(error);
            return ReadResult::Failed;
        }
        g.beginUpdate();
        sheetFromCsv(bytes, g);
        UpgradeSheetColumns(g);
        g.endUpdate();
        setErrorString({});
        return ReadResult::Ok;
    }

    bool write(const grid::DataGrid& g, const QString& path) override
    {
        QString why;
        const bool ok = AtomicFile::writeFile(path, sheetToCsv(g, true), &why);
        return finishWrite(ok, path, why);
    }
};

// Excel 97-2003 workbooks: the first worksheet is read as a sheet (A1 into the title row and
// the number column, like CSV); writing puts the grid into one worksheet.
// The computed figures go to a workbook as numbers, the codes and formulas as the texts they
// are: a plate "-10" is no number, a unit weight "78.500" is one.
xls::ColumnKinds sheetColumnKinds()
{
    xls::ColumnKinds kinds(kSheetColCount, xls::ColumnKind::Text);
    for (int c : {int(scNo), int(scQuantity), int(scCountValue), int(scUnitWeight), int(scTotalWeight),
                  int(scSurfaceArea), int(scTotalArea), int(scMemberCount)})
        kinds[size_t(c)] = xls::ColumnKind::Number;
    return kinds;
}

// The first worksheet of a workbook (.xls, .xlsx, .ods) as a sheet.
class WorkbookFormat : public SheetFileFormat {
public:
    ReadResult read(const QString& path, grid::DataGrid& g) override
    {
        xls::Worksheet ws;
        QString error;
        if (!xls::readWorksheet(path, 0, ws, error)) {
            setErrorString(error);
            return ReadResult::Failed;
        }
        g.beginUpdate();
        docfile::loadSheetTemplate(g);
        g.setColCount(kSheetColCount);
        g.setRowCount(std::max(1, ws.rowCount));
        applySheetLayout(g);
        for (const xls::Cell& c : ws.cells)
            if (c.col < kSheetColCount)
                g.setText(c.col, c.row, c.text);
        UpgradeSheetColumns(g);
        g.endUpdate();
        setErrorString({});
        return ReadResult::Ok;
    }
};

class XlsFormat final : public WorkbookFormat {
public:
    Kind kind() const override { return Kind::Exchange; }
    Capabilities capabilities() const override { return Read | Write; }
    QString description() const override { return QStringLiteral("Excel文件"); }
    QStringList extensions() const override { return {QStringLiteral("xls")}; }

    bool write(const grid::DataGrid& g, const QString& path) override
    {
        QString why;
        const bool ok = xls::writeXls(g, exportSheetName(), path, why, sheetColumnKinds());
        return finishWrite(ok, path, why);
    }
};

class XlsxFormat final : public WorkbookFormat {
public:
    Kind kind() const override { return Kind::Exchange; }
    Capabilities capabilities() const override { return Read | Write; }
    QString description() const override { return QStringLiteral("Excel 2007文件"); }
    QStringList extensions() const override { return {QStringLiteral("xlsx")}; }

    bool write(const grid::DataGrid& g, const QString& path) override
    {
        QString why;
        const bool ok = xls::writeXlsx(g, exportSheetName(), path, why, sheetColumnKinds());
        return finishWrite(ok, path, why);
    }
};

class OdsFormat final : public WorkbookFormat {
public:
    Kind kind() const override { return Kind::Exchange; }
    Capabilities capabilities() const override { return Read; }
    QString description() const override { return QStringLiteral("OpenDocument电子表格"); }
    QStringList extensions() const override { return {QStringLiteral("ods")}; }

};

} // namespace

QString exportSheetName()
{
    return QStringLiteral("工程量明细表");
}

void registerBuiltinFormats()
{
    static std::once_flag once;
    std::call_once(once, [] {
        fileformats::registerFormat(std::make_unique<DocumentFormat>());
        fileformats::registerFormat(std::make_unique<CsvFormat>());
        fileformats::registerFormat(std::make_unique<XlsFormat>());
        fileformats::registerFormat(std::make_unique<XlsxFormat>());
        fileformats::registerFormat(std::make_unique<OdsFormat>());
    });
}

void sheetFromCsv(const QByteArray& bytes, grid::DataGrid& g)
{
    g.beginUpdate();
    // A new sheet starts from the built-in template, like a new document window's grid.
    docfile::loadSheetTemplate(g);
    g.setColCount(kSheetColCount);
    g.setRowCount(1);
    applySheetLayout(g);
    int row = 0;
    csv::parse(bytes, [&](std::span<const QString> fields) {
        if (row >= g.rowCount())
            g.setRowCount(std::max(row + 1, g.rowCount() * 2));
        // Every cell comes from the file; a missing field is an empty cell, also in the title row.
        for (int c = 0; c < kSheetColCount; ++c) {
            const QString text = size_t(c) < fields.size() ? fields[size_t(c)] : QString();
            if (!text.isEmpty() || row == 0)
                g.setText(c, row, text);
        }
        ++row;
    });
    g.setRowCount(row);
    g.endUpdate();
}

QByteArray sheetToCsv(const grid::DataGrid& g, bool withBom)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(g.rowCount()) * 96);
    if (withBom)
        bytes += "\xEF\xBB\xBF";
    for (int r = 0; r < g.rowCount(); ++r) {
        for (int c = 0; c < kSheetColCount; ++c) {
            if (c)
                bytes += ',';
            csv::appendField(bytes, g.text(c, r));
        }
        bytes += "\r\n";
    }
    return bytes;
}

LoadResult loadSheet(const QString& path, grid::DataGrid& g, QString& error)
{
    registerBuiltinFormats();
    SheetFileFormat* format = fileformats::formatForFile(path, Cap::Read);
    if (!format) {
        error = fileformats::unknownTypeMessage(path, Cap::Read);
        return LoadResult::Failed;
    }
    const LoadResult r = format->read(path, g);
    error = format->errorString();
    return r;
}

bool saveSheet(const QString& path, const grid::DataGrid& g, QString& error)
{
    registerBuiltinFormats();
    SheetFileFormat* format = fileformats::formatForFile(path, Cap::Write);
    if (!format) {
        error = fileformats::unknownTypeMessage(path, Cap::Write);
        return false;
    }
    if (format->write(g, path))
        return true;
    error = format->errorString();
    return false;
}

} // namespace sheetfiles
