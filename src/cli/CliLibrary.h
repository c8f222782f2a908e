#pragma once

#include "platform/grid/DataGrid.h"
#include "steel/SteelLibrary.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace cli {

// varnek-cli library [FILE] [--json] [--add-type ...] [--add-spec ...] [--add-grade ...]
//                    [--export FILE.GCK] [--import FILE.GCK]
int runLibrary(const QStringList& args);

// One --pick ROW,KIND=CODE of the sheet command.
struct PickArg {
    int row = 0;
    int kind = 0;
    QString code;
};
// False with a message when the argument is malformed.
bool parsePickArg(const QString& spec, PickArg& pick, QString& error);

// Applies picks with the program folder's library, read once at the first pick, as a sheet
// window does when the user picks in the row.
class CliPicker {
public:
    // False with a message when the library file is damaged or the row is outside the sheet.
    bool apply(grid::DataGrid& g, const PickArg& pick, QString& error);

private:
    std::optional<SteelLibrary> m_lib;
};

} // namespace cli
