/*
 * Holds the process-wide list of sheet file formats and answers which format handles a path. It
 * also builds the dialog filter strings and the Chinese error messages. The base SheetFileFormat
 * fails read and write with an unsupported-type message. finishWrite turns a writer's outcome into
 * its errorString.
 */
#include "platform/FileFormat.h"

#include "platform/AtomicFile.h"

#include <QFileInfo>

#include <optional>

namespace {

std::vector<std::unique_ptr<SheetFileFormat>>& registry()
{
    // This is a function-local static, so the list exists before the first registerFormat call.
    static std::vector<std::unique_ptr<SheetFileFormat>> formats;
    return formats;
}

} // namespace

// Gives the description followed by the patterns in parentheses, e.g. description + "(*.x *.y)"
// for two extensions.
QString SheetFileFormat::nameFilter(Capability capability) const
{
    QStringList patterns;
    for (const QString& ext : dialogExtensions(capability))
        patterns.append(QStringLiteral("*.") + ext);
    return description() + u'(' + patterns.join(u' ') + u')';
}

bool SheetFileFormat::supportsFile(const QString& path, Capability capability) const
{
    if (!capabilities().testFlag(capability))
        return false;
    // QFileInfo::suffix is the text after the last dot, so "a.b.c" is matched on "c"; the
    // comparison ignores case.
    return extensions().contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}

SheetFileFormat::ReadResult SheetFileFormat::read(const QString& path, grid::DataGrid&)
{
    setErrorString(fileformats::unknownTypeMessage(path, Read));
    return ReadResult::Failed;
}

bool SheetFileFormat::write(const grid::DataGrid&, const QString& path)
{
    setErrorString(fileformats::unknownTypeMessage(path, Write));
    return false;
}

bool SheetFileFormat::finishWrite(bool ok, const QString& path, const QString& why)
{
    // Success clears any earlier message, so errorString is empty after a good write.
    setErrorString(ok ? QString() : fileformats::cannotSaveMessage(path, why));
    return ok;
}

namespace fileformats {

void registerFormat(std::unique_ptr<SheetFileFormat> format)
{
    registry().push_back(std::move(format));
}

std::vector<SheetFileFormat*> formats()
{
    std::vector<SheetFileFormat*> out;
    for (const auto& f : registry())
        out.push_back(f.get());
    return out;
}

// The first registered format that matches wins, so registration order decides between formats
// sharing an extension.
SheetFileFormat* formatForFile(const QString& path, SheetFileFormat::Capability capability)
{
    for (const auto& f : registry())
        if (f->supportsFile(path, capability))
            return f.get();
    return nullptr;
}

QString nameFilters(SheetFileFormat::Kind kind, SheetFileFormat::Capability capability)
{
    QStringList filters;
    for (const auto& f : registry())
        if (f->kind() == kind && f->capabilities().testFlag(capability))
            filters.append(f->nameFilter(capability));
    // ";;" separates filters in the string that Qt's file dialogs take.
    return filters.join(QStringLiteral(";;"));
}

namespace {

QString extensionsOf(SheetFileFormat::Capability capability, const std::optional<SheetFileFormat::Kind>& kind)
{
    QStringList exts;
    for (const auto& f : registry()) {
        // Without `kind`, every format with the capability contributes its extensions.
        if (!f->capabilities().testFlag(capability) || (kind && f->kind() != *kind))
            continue;
        for (const QString& ext : f->extensions())
            exts.append(u'.' + ext);
    }
    // The extensions are listed with a leading dot and joined by the Chinese enumeration comma,
    // e.g. ".x、.y".
    return exts.join(u'、');
}

QString unknownType(const QString& path, SheetFileFormat::Capability capability, const QString& extensions)
{
    return QStringLiteral("无法%1文件“%2”：不支持的文件类型，可用的扩展名是 %3")
        .arg(capability == SheetFileFormat::Write ? QStringLiteral("保存") : QStringLiteral("打开"), path, extensions);
}

} // namespace

QString extensionList(SheetFileFormat::Capability capability)
{
    return extensionsOf(capability, std::nullopt);
}

QString extensionList(SheetFileFormat::Capability capability, SheetFileFormat::Kind kind)
{
    return extensionsOf(capability, kind);
}

QString cannotOpenMessage(const QString& path)
{
    // The reason comes from readFailureReason, which checks what the path is before saying it
    // cannot be read.
    return QStringLiteral("无法打开文件“%1”：%2").arg(path, readFailureReason(path));
}

QString unknownTypeMessage(const QString& path, SheetFileFormat::Capability capability)
{
    return unknownType(path, capability, extensionList(capability));
}

QString unknownTypeMessage(const QString& path, SheetFileFormat::Capability capability, SheetFileFormat::Kind kind)
{
    return unknownType(path, capability, extensionList(capability, kind));
}

QString cannotSaveMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("无法保存文件“%1”：%2").arg(path, reason);
}

} // namespace fileformats
