#include "sheet/SheetFiles.h"

#include "docfile/GridStream.h"
#include "platform/CsvText.h"
#include "sheet/SheetLayout.h"
#include "sheet/UpgradeSheetColumns.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace sheetfiles {

namespace {
bool isCsv(const QString& ext)
{
    return ext == QLatin1String("csv") || ext == QLatin1String("txt");
}
// Documents: .VKD, and .VKO of older versions, read by the same reader.
bool isDocument(const QString& ext)
{
    return ext == QLatin1String("vkd") || ext == QLatin1String("vko");
}
} // namespace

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
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open '%1': %2").arg(path, f.errorString());
        return LoadResult::Failed;
    }
    const QString ext = QFileInfo(path).suffix().toLower();
    if (isCsv(ext)) {
        sheetFromCsv(f.readAll(), g);
        return LoadResult::Ok;
    }
    if (isDocument(ext)) {
        f.close();
        // A document opens into a sheet made from the template, like a new window's grid.
        docfile::loadSheetTemplate(g);
        QString message;
        const docfile::ReadStatus status = docfile::LoadFromFile(g, path, &message);
        UpgradeSheetColumns(g);
        if (status == docfile::ReadStatus::Damaged) {
            error = message;
            return LoadResult::Damaged;
        }
        return LoadResult::Ok;
    }
    error = QStringLiteral("'%1': unknown file type (expected .csv, .vkd or .vko)").arg(path);
    return LoadResult::Failed;
}

bool saveSheet(const QString& path, const grid::DataGrid& g, QString& error)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (isDocument(ext)) {
        QString why;
        if (!docfile::SaveToFile(g, path, &why)) {
            error = QStringLiteral("cannot write '%1': %2").arg(path, why);
            return false;
        }
        return true;
    }
    if (!isCsv(ext)) {
        error = QStringLiteral("'%1': unknown file type (expected .csv, .vkd or .vko)").arg(path);
        return false;
    }
    QSaveFile f(path);
    const QByteArray bytes = sheetToCsv(g, true);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        error = QStringLiteral("cannot write '%1': %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

} // namespace sheetfiles
