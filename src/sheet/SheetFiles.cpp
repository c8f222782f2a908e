#include "sheet/SheetFiles.h"

#include "platform/CsvText.h"
#include "sheet/SheetLayout.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace sheetfiles {

void sheetFromCsv(const QByteArray& bytes, grid::DataGrid& g)
{
    g.beginUpdate();
    g.reset(kSheetColCount, 1);
    applySheetLayout(g);
    int row = 0;
    csv::parse(bytes, [&](const QStringList& fields) {
        if (row >= g.rowCount())
            g.setRowCount(std::max(row + 1, g.rowCount() * 2));
        // Every cell comes from the file; a missing field is an empty cell, also in the title row.
        for (int c = 0; c < kSheetColCount; ++c) {
            const QString text = c < fields.size() ? fields[c] : QString();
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
    QStringList fields;
    for (int r = 0; r < g.rowCount(); ++r) {
        fields.clear();
        for (int c = 0; c < kSheetColCount; ++c)
            fields.append(g.text(c, r));
        csv::appendRecord(bytes, fields);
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
    if (ext == QLatin1String("csv") || ext == QLatin1String("txt")) {
        sheetFromCsv(f.readAll(), g);
        return LoadResult::Ok;
    }
    error = QStringLiteral("'%1': unknown file type (expected .csv)").arg(path);
    return LoadResult::Failed;
}

bool saveSheet(const QString& path, const grid::DataGrid& g, QString& error)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext != QLatin1String("csv") && ext != QLatin1String("txt")) {
        error = QStringLiteral("'%1': unknown file type (expected .csv)").arg(path);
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
