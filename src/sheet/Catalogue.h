#pragma once

#include "platform/grid/DataGrid.h"

#include <QString>

#include <vector>

// The project catalogue: an outline of a sheet from its chapter, summary and member rows.
enum CatalogueNodeKind : int { cnChapter = 0, cnSummary = 1, cnMember = 2 };

struct CatalogueNode {
    QString name;   // the row's member name
    int row = 0;    // the grid row it stands for
    CatalogueNodeKind kind = cnChapter;
    int parent = -1;  // index of the parent node in the list, -1 at the top level

    bool operator==(const CatalogueNode&) const = default;
};

// One pass over the rows. Nodes come in row order, every parent before its children:
// a chapter starts a new top-level node; a summary goes under the current chapter; a member
// under the current summary, else the current chapter. Rows without a name add nothing; a
// row that is both a chapter and a member or summary adds the chapter first.
std::vector<CatalogueNode> buildCatalogue(const grid::DataGrid& g);
