/*
 * Adapts the sheet file layer for the windows. Loading and saving go straight to sheetfiles, and
 * their results are turned into this namespace's status and message conventions. The four dialog
 * filters and the new-document suffix are read from the format registry once the built-in formats
 * are registered.
 */
#include "shell/DocumentIO.h"

#include "platform/FileFormat.h"
#include "sheet/SheetFiles.h"

namespace docio {

namespace {

QString filter(SheetFileFormat::Kind kind, SheetFileFormat::Capability capability)
{
    // Registering first means the registry holds the built-in formats before a filter is built,
    // whichever entry point runs first.
    sheetfiles::registerBuiltinFormats();
    return fileformats::nameFilters(kind, capability);
}

} // namespace

LoadStatus loadDocument(grid::DataGrid& g, const QString& path, QString* message)
{
    QString error;
    const sheetfiles::LoadResult r = sheetfiles::loadSheet(path, g, error);
    // The message is passed on for every outcome, so Ok and Damaged also hand back the loader's
    // text.
    if (message)
        *message = error;
    switch (r) {
    case sheetfiles::LoadResult::Ok: return LoadStatus::Ok;
    case sheetfiles::LoadResult::Damaged: return LoadStatus::Damaged;
    case sheetfiles::LoadResult::Failed: break;
    }
    return LoadStatus::Failed;
}

bool saveDocument(const grid::DataGrid& g, const QString& path, QString* error)
{
    QString e;
    const bool ok = sheetfiles::saveSheet(path, g, e);
    if (!ok && error)
        *error = e;
    return ok;
}

QString openFilter()
{
    return filter(SheetFileFormat::Kind::Document, SheetFileFormat::Read);
}

QString saveFilter()
{
    return filter(SheetFileFormat::Kind::Document, SheetFileFormat::Write);
}

QString importFilter()
{
    return filter(SheetFileFormat::Kind::Exchange, SheetFileFormat::Read);
}

QString exportFilter()
{
    return filter(SheetFileFormat::Kind::Exchange, SheetFileFormat::Write);
}

QString documentSuffix()
{
    sheetfiles::registerBuiltinFormats();
    // The first registered writable document format decides. Its first write extension is the
    // suffix, and an empty string comes back when there is no such format.
    for (SheetFileFormat* f : fileformats::formats())
        if (f->kind() == SheetFileFormat::Kind::Document && f->capabilities().testFlag(SheetFileFormat::Write))
            return f->dialogExtensions(SheetFileFormat::Write).value(0);
    return {};
}

} // namespace docio
