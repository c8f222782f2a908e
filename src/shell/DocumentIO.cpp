#include "shell/DocumentIO.h"

#include "sheet/SheetFiles.h"

#include <QFileInfo>

#if __has_include("docfile/GridStream.h")
#include "docfile/GridStream.h"
#define VARNEK_HAVE_DOCFILE 1
#endif
#if __has_include("sheet/UpgradeSheetColumns.h")
#include "sheet/UpgradeSheetColumns.h"
#define VARNEK_HAVE_UPGRADE 1
#endif

namespace docio {

namespace {

bool isCsv(const QString& path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    return ext == QLatin1String("csv") || ext == QLatin1String("txt");
}

void upgrade(grid::DataGrid& g)
{
#ifdef VARNEK_HAVE_UPGRADE
    UpgradeSheetColumns(g);
#else
    for (int c = 18; c <= 20 && c < g.colCount(); ++c)
        g.setColVisible(c, false);
#endif
}

const QString kNoFormat = QStringLiteral("此版本不能读写VKD文档");

} // namespace

bool documentFormatAvailable()
{
#ifdef VARNEK_HAVE_DOCFILE
    return true;
#else
    return false;
#endif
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
#ifdef VARNEK_HAVE_DOCFILE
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
#else
        if (message)
            *message = kNoFormat;
        return LoadStatus::Failed;
#endif
    }
    g.beginUpdate();
    upgrade(g);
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
#ifdef VARNEK_HAVE_DOCFILE
    return docfile::SaveToFile(g, path, error);
#else
    if (error)
        *error = kNoFormat;
    return false;
#endif
}

} // namespace docio
