/*
 * Turns the steel library into pick-list items for the type, specification and grade columns, and
 * writes a chosen entry back into a sheet row. Items are built as code, separator and text.
 * CodeOfPickItem recovers the code from a chosen item, and ApplyPick takes that code. A type pick
 * stores the type's ID in the SID column, which specification lists and specification picks then
 * read, so a row needs its type before its specification can be picked.
 */
#include "sheet/SteelPick.h"

#include "sheet/SheetLayout.h"
#include "steel/SteelLibrary.h"

namespace {

// Holds the full-width colon that CodeOfPickItem searches for. pickItemText("A1", "x") gives "A1
// ： x", and CodeOfPickItem turns that back into "A1".
const QString kSeparator = QStringLiteral("  \uFF1A ");

bool restricts(const QString& typed)
{
    return !typed.trimmed().isEmpty();
}

} // namespace

int pickKindOfColumn(int col)
{
    switch (col) {
    case scType: return pkType;
    case scSpec: return pkSpec;
    case scGrade: return pkGrade;
    default: return pkNone;
    }
}

int columnOfPickKind(int kind)
{
    switch (kind) {
    case pkType: return scType;
    case pkSpec: return scSpec;
    case pkGrade: return scGrade;
    default: return -1;
    }
}

QString pickItemText(const QString& code, const QString& text)
{
    return code + kSeparator + text;
}

// Blankness is judged on the trimmed text, but matching uses the text as typed. " " lists
// everything, while "1 " lists only codes containing "1 ".
QStringList pickListItems(const SteelLibrary& lib, int kind, const QString& rowSid, const QString& typed)
{
    QStringList out;
    const bool filter = restricts(typed);
    switch (kind) {
    case pkType:
        for (const SteelType& t : lib.steelTypes())
            if (!filter || t.SID.contains(typed))
                out.append(pickItemText(t.SID, t.Name));
        break;
    case pkSpec:
        if (rowSid.trimmed().isEmpty())
            break;
        for (const SteelSpec& s : lib.steelSpecsOf(rowSid))
            if (!filter || s.SID.contains(typed))
                out.append(pickItemText(s.SID, s.Spec));
        break;
    case pkGrade:
        for (const SteelGrade& gr : lib.steelGrades())
            if (!filter || gr.SID.contains(typed))
                out.append(pickItemText(gr.SID, gr.Name));
        break;
    default:
        break;
    }
    return out;
}

QString CodeOfPickItem(const QString& itemText)
{
    // The first full-width colon ends the code, and trimming removes the two blanks in front of
    // it.
    const qsizetype colon = itemText.indexOf(QChar(0xFF1A));
    if (colon < 0)
        return QString();
    return itemText.left(colon).trimmed();
}

bool ApplyPick(grid::DataGrid& g, int row, const SteelLibrary& lib, int kind, const QString& code)
{
    if (row < 0 || row >= g.rowCount())
        return false;
    switch (kind) {
    case pkType: {
        if (!lib.hasTypeList())
            return false;
        // The chapter marker goes into the quota-number cell, which isChapter reads; the type
        // cells are left as they are.
        if (code == kChapterMarker) {
            g.setText(scQuotaNo, row, code);
            return true;
        }
        if (code == kMemberMarker) {
            g.setText(scType, row, QString());
            g.setText(scSpec, row, QString());
            g.setText(scGrade, row, QString());
            return true;
        }
        // The first type with the code wins. Its ID goes into the SID column, where the
        // specification case below looks it up.
        for (const SteelType& t : lib.steelTypes()) {
            if (t.SID == code) {
                g.setText(scType, row, t.Name);
                g.setText(scSID, row, t.ID);
                return true;
            }
        }
        return false;
    }
    case pkSpec: {
        const QString& typeId = g.text(scSID, row);
        if (typeId.trimmed().isEmpty())
            return false;
        // Several specifications may share a code: the last one in the list wins.
        const QList<SteelSpec> specs = lib.steelSpecsOf(typeId);
        const SteelSpec* hit = nullptr;
        // Each match overwrites hit, so the last one in the list is kept. specs is a local
        // variable, so the pointer stays valid for the writes below.
        for (const SteelSpec& s : specs)
            if (s.SID == code)
                hit = &s;
        if (!hit)
            return false;
        const SteelSpec s = *hit;
        g.setText(scSpec, row, s.Spec);
        g.setText(scUnitWeight, row, s.Heft);
        g.setText(scWeightUnit, row, s.Units);
        g.setText(scSurfaceArea, row, s.Area);
        return true;
    }
    case pkGrade:
        for (const SteelGrade& gr : lib.steelGrades()) {
            if (gr.SID == code) {
                g.setText(scGrade, row, gr.Name);
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}
