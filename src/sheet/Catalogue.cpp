/*
 * Walks the sheet's rows once, from row 1 past the title row, and keeps the indexes of the current
 * chapter and summary so each later row can name its parent.
 */
#include "sheet/Catalogue.h"

#include "sheet/SheetLayout.h"

#include <algorithm>

std::vector<CatalogueNode> buildCatalogue(const grid::DataGrid& g)
{
    std::vector<CatalogueNode> nodes;
    int chapter = -1;
    int summary = -1;
    // Rows past the stored ones are empty and add nothing.
    const int rows = std::min(g.rowCount(), g.storedRowCount());
    for (int r = 1; r < rows; ++r) {
        const std::vector<grid::GridCell>& cells = g.row(r).cells;
        // A row shorter than a column reads as empty there.
        auto text = [&cells](int col) -> const QString& {
            static const QString none;
            return size_t(col) < cells.size() ? cells[size_t(col)].text : none;
        };
        const QString& name = text(scMemberName);
        if (name.isEmpty())
            continue;
        if (text(scQuotaNo) == kChapterMarker) {
            chapter = int(nodes.size());
            // A new chapter ends the previous summary, so members right after it go under the
            // chapter.
            summary = -1;
            nodes.push_back({name, r, cnChapter, -1});
        }
        const QString& part = text(scPartNo);
        if (part == kSummaryMarker) {
            // Before any chapter this is -1, so the summary becomes top-level.
            const int parent = chapter;
            summary = int(nodes.size());
            nodes.push_back({name, r, cnSummary, parent});
        } else if (part == kMemberMarker) {
            nodes.push_back({name, r, cnMember, summary >= 0 ? summary : chapter});
        }
    }
    return nodes;
}
