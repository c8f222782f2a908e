#pragma once

#include <QString>
#include <QStringView>

#include <functional>

// Turning what users type into evaluator input. The sheet owns the grid-facing side
// (which cell is read and written); these functions are the text rules themselves.
namespace formulatext {

// The rewrites the user gets to see in the cell: full-width brackets and stops made
// ASCII, parentheses and braces balanced, the SUM keyword upper-cased, a zero put
// before every point that has no digit in front of it.
QString normaliseForCell(QString text);

// The rewrites that only the evaluator sees: pi, blanks, percent signs, line breaks and
// [comments].
QString stripForEvaluator(QString text);

// Supplies the expansion of an exact or prefix SUM term, without the braces: "0" and
// the signed total weights of the matching rows. `prefix` is false for the exact form.
using SumLookup = std::function<QString(const QString& argument, bool prefix)>;

// Replaces every SUM term by its expansion in braces, then turns braces into
// parentheses. On an illegal term returns false and leaves `text` as it was.
bool expandSums(QString& text, const SumLookup& lookup);

// Largest number of names a range term may produce; a longer range is an illegal term.
inline constexpr int kMaxRangeTerms = 10000;

} // namespace formulatext
