#pragma once

#include "platform/grid/DataGrid.h"

#include <QString>
#include <QStringList>

class SteelLibrary;

// What the steel picker lists: types in the type column, the row type's specifications in
// the specification column, grades in the grade column. Kept apart from the popup so the
// command-line tool and the tests apply picks exactly as the window does.
enum PickKind : int { pkNone = 0, pkType = 1, pkSpec = 2, pkGrade = 3 };

// Columns 4, 5, 6 give kinds 1, 2, 3; any other column 0.
int pickKindOfColumn(int col);
// The sheet column a kind writes its entry into; -1 for none.
int columnOfPickKind(int kind);

// One list item: the code, two blanks, a full-width colon and a blank, the entry's text.
QString pickItemText(const QString& code, const QString& text);

// The items of the pick list for `kind`, in library order, restricted to codes that contain
// `typed` (exact, case-sensitive, untrimmed); empty or blank text restricts nothing.
// Specifications are listed only for the type whose ID `rowSid` holds: blank gives none.
QStringList pickListItems(const SteelLibrary& lib, int kind, const QString& rowSid, const QString& typed = QString());

// The item's text before the full-width colon, trimmed; empty when it has no colon.
QString CodeOfPickItem(const QString& itemText);

// Writes the entry with `code` (exact, untrimmed) into row `row` of a sheet grid. The writes
// are ordinary cell changes, so the sheet recalculates the row on its value-changed event.
// kind 1: "#" makes a chapter row, "*" empties type, specification and grade, any other code
// writes the first type's name and ID (only while the library has its type list);
// kind 2: the last specification of the row's type with that code writes specification,
// unit weight, unit and surface area; kind 3: the first grade's name. Returns whether
// anything was written.
bool ApplyPick(grid::DataGrid& g, int row, const SteelLibrary& lib, int kind, const QString& code);
