#pragma once

#include "platform/grid/DataGrid.h"

#include <QFlags>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Sheet file formats: each one reads a file into a grid and/or writes a grid to a file.
// The command line, the windows' file dialogs and the tests find formats through the
// registry below, so a new format (a workbook, a PDF printout) is one class and one
// registerFormat() call, with no change to the windows.
class SheetFileFormat {
public:
    enum Capability { Read = 0x1, Write = 0x2 };
    Q_DECLARE_FLAGS(Capabilities, Capability)

    // Documents open into a sheet window and are saved back; exchange formats are imported
    // and exported.
    enum class Kind { Document, Exchange };

    enum class ReadResult {
        Ok,
        Damaged,  // errorString() says where; the grid holds everything read until the damage
        Failed,   // nothing read: the grid is not to be used
    };

    virtual ~SheetFileFormat() = default;

    virtual Kind kind() const = 0;
    virtual Capabilities capabilities() const = 0;
    // The description shown in a file dialog, without the patterns ("Varnek钢结构算量文件").
    virtual QString description() const = 0;
    // Extensions without the dot, as they are shown; the first is the one new files get.
    // Files are matched without regard to letter case, for reading and writing alike.
    virtual QStringList extensions() const = 0;
    // What the file dialogs offer, when fewer than extensions() (an older document type is
    // opened and saved back under its own name, but new files never get it).
    virtual QStringList dialogExtensions(Capability) const { return extensions(); }

    // "Varnek钢结构算量文件(*.VKD *.VKO)": the patterns of what `capability` covers.
    QString nameFilter(Capability capability) const;
    virtual bool supportsFile(const QString& path, Capability capability = Read) const;

    virtual ReadResult read(const QString& path, grid::DataGrid& g);
    // Atomic: on failure the old file on disk is unchanged.
    virtual bool write(const grid::DataGrid& g, const QString& path);

    // Chinese, naming the file and where it failed.
    QString errorString() const { return m_error; }

protected:
    void setErrorString(const QString& text) { m_error = text; }
    // The end of every write: no error, or the save message with the reason the writer gave.
    bool finishWrite(bool ok, const QString& path, const QString& why);

private:
    QString m_error;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SheetFileFormat::Capabilities)

namespace fileformats {

// Takes ownership. Formats are matched in the order they were registered.
void registerFormat(std::unique_ptr<SheetFileFormat> format);
std::vector<SheetFileFormat*> formats();

// The first format that can do `capability` with the file, by its extension; nullptr if none.
SheetFileFormat* formatForFile(const QString& path, SheetFileFormat::Capability capability);
// Filters for the file dialogs, ";;"-separated, in registration order.
QString nameFilters(SheetFileFormat::Kind kind, SheetFileFormat::Capability capability);
// ".VKD、.VKO、.csv": the extensions that can be read or written, for error messages.
QString extensionList(SheetFileFormat::Capability capability);
// The same for the formats of one kind only.
QString extensionList(SheetFileFormat::Capability capability, SheetFileFormat::Kind kind);

// Messages shared by every format, so that a file fails the same way whichever format reads it.
QString cannotOpenMessage(const QString& path);                         // the reason from the file system
QString unknownTypeMessage(const QString& path, SheetFileFormat::Capability capability);
// For a command that takes the formats of one kind only (导出EXCEL: no documents): it names those.
QString unknownTypeMessage(const QString& path, SheetFileFormat::Capability capability, SheetFileFormat::Kind kind);
QString cannotSaveMessage(const QString& path, const QString& reason);

} // namespace fileformats
