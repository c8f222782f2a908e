#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// One-dimensional cutting stock: which stock bars to buy, and how to cut them, so that all the
// pieces come out of the least bought length. Lengths are whole numbers in one unit (the
// buy list uses millimetres); the solver never converts.
//
// Kerf rule: every cut costs one kerf, and a bar with n pieces needs n cuts, except when the
// last piece ends exactly at the bar's end (then n - 1): the pieces fit when
// sum(length) + n * kerf <= usable + kerf, usable being the bar's length less the end trim.
namespace cutting {

using Length = std::int64_t;

struct Piece {
    Length length = 0;
    Length count = 0;
    int tag = -1;       // the caller's name for the piece (a part row); kept on every cut
};

struct Stock {
    std::vector<Length> lengths;    // the bars on offer, any order, no duplicates
    Length kerf = 0;
    Length trim = 0;                // cut off every bar before use
    Length remnantMin = 0;          // offcuts at least this long are kept; shorter ones are waste
};

struct Cut {
    Length length = 0;
    int tag = -1;
    bool operator==(const Cut&) const = default;
};

// One way of cutting a bar, used `times` times. Cuts longest first.
struct Pattern {
    Length stock = 0;
    Length times = 0;
    std::vector<Cut> cuts;
    Length remnant = 0;     // what is left after the cuts and their kerfs (the trim not counted)
};

struct BarCount {
    Length length = 0;
    Length count = 0;
};

struct Plan {
    std::vector<Pattern> patterns;
    std::vector<BarCount> bars;         // per stock length, longest first
    std::vector<BarCount> remnants;     // offcuts of at least remnantMin, longest first
    Length pieces = 0;
    Length partLength = 0;              // sum of the pieces' lengths
    Length boughtLength = 0;
    // No plan can buy less: the optimum of the linear relaxation, rounded up to whole bars
    // when all bars are equal.
    Length lowerBound = 0;
    bool boundProven = true;            // false when the relaxation was stopped early (the bound is then a weaker one)
    Length splices = 0;                 // joints of pieces longer than the longest bar
    Length firstFitLength = 0;          // what first-fit decreasing buys, for comparison
};

struct Options {
    int maxColumnRounds = 400;      // pricing rounds of the relaxation before settling for a weaker bound
    int maxDives = 400;             // bars fixed one by one from the relaxation before first fit takes the rest
    int diveTries = 6;              // candidates a dive step weighs against the bound
    int exactPieces = 0;            // leftovers this few go to branch and bound over every pattern
    int cbcMaxNodes = 2000;         // branch-and-bound nodes for the leftover pieces (a count, not a time: deterministic)
    double cbcSeconds = 5;          // a safety net only
    bool useCbc = true;
};

// Checks the input: a reason in Chinese, or an empty text.
QString validate(const std::vector<Piece>& pieces, const Stock& stock);

// The plan of least bought length the solver finds, with its lower bound. The same input gives
// the same plan on every run. Call validate() first; invalid input gives an empty plan.
Plan solve(const std::vector<Piece>& pieces, const Stock& stock, const Options& options = {});

// Longest piece first into the first bar it fits, a new longest bar when none; each bar then
// shrunk to the shortest stock length that holds it. The hand method, for comparison.
Plan firstFitDecreasing(const std::vector<Piece>& pieces, const Stock& stock);

// The plan's own check: every piece cut exactly as often as asked, every bar holds its cuts
// by the kerf rule, the totals add up. Empty when sound.
QString checkPlan(const Plan& plan, const std::vector<Piece>& pieces, const Stock& stock);

} // namespace cutting
