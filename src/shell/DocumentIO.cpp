#include "shell/DocumentIO.h"

#include "sheet/SheetFiles.h"

#include <QFileInfo>

#include "docfile/GridStream.h"
#include "sheet/UpgradeSheetColumns.h"

namespace docio {

namespace {

bool isCsv(const QString& path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    return ext == QLatin1String("csv") || ext == QLatin1String("txt");
}

} // namespace

bool documentFormatAvailable()
{
    return true;
}

LoadStatus loadDocument(grid::DataGrid& g, const QString& path, QString* message)
{
    LoadStatus status = LoadStatus::Ok;
    if (isCsv(path)) {
        QString error;
        const auto r = sheetfiles::loadSheet(path, g, error);
        if (r == sheetfiles::LoadResult::Failed) {
            if (message)
                *message = error;
            return LoadStatus::Failed;
        }
        status = r == sheetfiles::LoadResult::Damaged ? LoadStatus::Damaged : LoadStatus::Ok;
        if (message)
            *message = error;
    } else {
        if (!QFileInfo(path).isFile()) {
            if (message)
                *message = QStringLiteral("文件不存在");
            return LoadStatus::Failed;
        }
        QString msg;
        const auto r = docfile::LoadFromFile(g, path, &msg);
        if (message)
            *message = msg;
        if (r != docfile::ReadStatus::Ok)
            status = LoadStatus::Damaged;
    }
    g.beginUpdate();
    UpgradeSheetColumns(g);
    g.endUpdate();
    return status;
}

bool saveDocument(const grid::DataGrid& g, const QString& path, QString* error)
{
    if (isCsv(path)) {
        QString e;
        const bool ok = sheetfiles::saveSheet(path, g, e);
        if (!ok && error)
            *error = e;
        return ok;
    }
    return docfile::SaveToFile(g, path, error);
}

} // namespace docio
