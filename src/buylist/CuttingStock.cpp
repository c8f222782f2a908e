#include "buylist/CuttingStock.h"

#include <coin/CbcModel.hpp>
#include <coin/ClpSimplex.hpp>
#include <coin/CoinMessageHandler.hpp>
#include <coin/OsiClpSolverInterface.hpp>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <set>

namespace cutting {

namespace {

// Beyond this the plan's bars no longer fit in memory comfortably; real take-offs stay far below.
constexpr Length kMaxPieces = 20'000'000;

using Content = std::vector<std::pair<int, Length>>;   // (item, count), item ascending

struct Item {
    Length length = 0;
    Length weight = 0;      // length + kerf
    Length demand = 0;
    std::deque<std::pair<int, Length>> tags;   // (tag, pieces still to name), in input order
};

struct StockBar {
    Length length = 0;
    Length usable = 0;
    Length capacity = 0;    // usable + kerf: room for pieces counted with one kerf each
};

struct Problem {
    std::vector<Item> items;        // longest first
    std::vector<StockBar> stocks;   // longest first
    Length kerf = 0;
    Length remnantMin = 0;
    Length pieces = 0;
    Length partLength = 0;
    Length splices = 0;
};

struct Bar {
    int stock = 0;
    Content content;
    Length times = 1;
};

Length contentWeight(const Problem& p, const Content& c)
{
    Length w = 0;
    for (auto [i, n] : c)
        w += p.items[size_t(i)].weight * n;
    return w;
}

Problem prepare(const std::vector<Piece>& pieces, const Stock& stock)
{
    Problem p;
    p.kerf = stock.kerf;
    p.remnantMin = stock.remnantMin;
    std::vector<Length> lengths = stock.lengths;
    std::sort(lengths.begin(), lengths.end(), std::greater<>());
    for (Length l : lengths)
        p.stocks.push_back({l, l - stock.trim, l - stock.trim + stock.kerf});
    const Length longest = p.stocks.empty() ? 0 : p.stocks.front().usable;

    // Pieces by length; a piece longer than the longest bar becomes whole bars plus the rest.
    std::map<Length, size_t, std::greater<>> byLength;
    auto add = [&](Length length, Length count, int tag) {
        auto [it, added] = byLength.try_emplace(length, p.items.size());
        if (added) {
            p.items.push_back(Item{});
            p.items.back().length = length;
            p.items.back().weight = length + stock.kerf;
        }
        Item& item = p.items[it->second];
        item.demand += count;
        if (!item.tags.empty() && item.tags.back().first == tag)
            item.tags.back().second += count;
        else
            item.tags.emplace_back(tag, count);
    };
    for (const Piece& piece : pieces) {
        if (piece.count <= 0)
            continue;
        p.pieces += piece.count;
        p.partLength += piece.length * piece.count;
        if (piece.length <= longest) {
            add(piece.length, piece.count, piece.tag);
            continue;
        }
        const Length whole = piece.length / longest;
        const Length rest = piece.length % longest;
        add(longest, whole * piece.count, piece.tag);
        if (rest > 0)
            add(rest, piece.count, piece.tag);
        p.splices += (rest > 0 ? whole : whole - 1) * piece.count;
    }
    // Items longest first, whatever order the map handed out indexes in.
    std::vector<Item> sorted;
    sorted.reserve(p.items.size());
    for (auto& [length, index] : byLength)
        sorted.push_back(std::move(p.items[index]));
    p.items = std::move(sorted);
    return p;
}

// First fit over the bars, by a tree of the largest free room below each node.
class FirstFit {
public:
    explicit FirstFit(Length bars)
    {
        m_size = 1;
        while (m_size < bars)
            m_size *= 2;
        m_room.assign(size_t(2 * m_size), -1);
    }
    // The first bar with at least `need` room, or -1.
    Length find(Length need) const
    {
        if (m_room[1] < need)
            return -1;
        size_t node = 1;
        while (node < size_t(m_size))
            node = m_room[2 * node] >= need ? 2 * node : 2 * node + 1;
        return Length(node) - m_size;
    }
    void set(Length bar, Length room)
    {
        size_t node = size_t(bar + m_size);
        m_room[node] = room;
        for (node /= 2; node >= 1; node /= 2)
            m_room[node] = std::max(m_room[2 * node], m_room[2 * node + 1]);
    }
    Length room(Length bar) const { return m_room[size_t(bar + m_size)]; }

private:
    Length m_size;
    std::vector<Length> m_room;
};

// The smallest stock that holds `used` (weights with kerfs), or -1.
int smallestStock(const Problem& p, Length used)
{
    for (int j = int(p.stocks.size()) - 1; j >= 0; --j)
        if (p.stocks[size_t(j)].capacity >= used)
            return j;
    return -1;
}

std::vector<Bar> mergeBars(std::vector<Bar> bars)
{
    std::map<std::pair<int, Content>, Length> merged;
    std::vector<std::pair<int, Content>> order;
    for (Bar& b : bars) {
        if (b.content.empty() || b.times <= 0)
            continue;
        auto key = std::make_pair(b.stock, std::move(b.content));
        auto [it, added] = merged.try_emplace(key, 0);
        if (added)
            order.push_back(key);
        it->second += b.times;
    }
    std::vector<Bar> out;
    out.reserve(order.size());
    for (auto& key : order)
        out.push_back(Bar{key.first, key.second, merged[key]});
    return out;
}

std::vector<Bar> firstFit(const Problem& p, const std::vector<Length>& demand)
{
    Length total = 0;
    for (Length d : demand)
        total += d;
    if (total == 0)
        return {};
    const Length cap = p.stocks.front().capacity;
    FirstFit tree(total);
    std::vector<Content> contents;
    for (size_t i = 0; i < p.items.size(); ++i) {
        const Length w = p.items[i].weight;
        for (Length n = demand[i]; n > 0; --n) {
            Length bar = tree.find(w);
            if (bar < 0) {
                bar = Length(contents.size());
                contents.emplace_back();
                tree.set(bar, cap);
            }
            Content& c = contents[size_t(bar)];
            if (!c.empty() && c.back().first == int(i))
                ++c.back().second;
            else
                c.emplace_back(int(i), 1);
            tree.set(bar, tree.room(bar) - w);
        }
    }
    std::vector<Bar> bars;
    bars.reserve(contents.size());
    for (Content& c : contents)
        bars.push_back(Bar{smallestStock(p, contentWeight(p, c)), std::move(c), 1});
    return mergeBars(std::move(bars));
}

// Bounded knapsack over one bar: the most dual value that fits. Branch and bound first; the
// exact table when the search grows too long.
struct Knapsack {
    const Problem& p;
    const std::vector<double>& value;
    const std::vector<Length>& bound;
    Length capacity;

    std::vector<int> order;
    std::vector<Length> upper;
    Content best;
    double bestValue = 0;

    std::vector<Length> current;
    long nodes = 0;
    bool aborted = false;
    static constexpr long kNodeLimit = 200'000;

    double dantzig(size_t k, Length room) const
    {
        double v = 0;
        for (; k < order.size() && room > 0; ++k) {
            const int i = order[k];
            const Length w = p.items[size_t(i)].weight;
            const Length take = std::min(upper[k], room / w);
            v += double(take) * value[size_t(i)];
            room -= take * w;
            if (take < upper[k]) {
                v += double(room) / double(w) * value[size_t(i)];
                break;
            }
        }
        return v;
    }

    void dfs(size_t k, Length room, double v)
    {
        if (aborted)
            return;
        // Groups of hundreds of lengths rarely finish the search; the table is soon cheaper.
        if (++nodes > (p.items.size() > 500 ? kNodeLimit / 10 : kNodeLimit)) {
            aborted = true;
            return;
        }
        if (v > bestValue + 1e-12) {
            bestValue = v;
            best.clear();
            for (size_t q = 0; q < k; ++q)
                if (current[q] > 0)
                    best.emplace_back(order[q], current[q]);
        }
        if (k == order.size() || v + dantzig(k, room) <= bestValue + 1e-12)
            return;
        const int i = order[k];
        const Length w = p.items[size_t(i)].weight;
        for (Length a = std::min(upper[k], room / w); a >= 0; --a) {
            current[k] = a;
            dfs(k + 1, room - a * w, v + double(a) * value[size_t(i)]);
            if (aborted)
                return;
        }
        current[k] = 0;
    }

    // The exact table, built once per pricing round at the longest bar's capacity: dp[c] is the
    // best value within c, so every shorter bar reads its answer off the same table.
    struct Table {
        struct Unit {
            int item;
            Length times;
        };
        bool built = false;
        Length capacity = 0;
        size_t words = 0;
        std::vector<Unit> units;
        std::vector<double> dp;
        std::vector<std::uint64_t> took;
    };
    Table* shared = nullptr;

    static void build(Table& t, const Problem& p, const std::vector<double>& value, const std::vector<Length>& bound,
                      Length capacity)
    {
        t.built = true;
        t.capacity = capacity;
        // Binary splitting of the bounded counts into 0/1 items, then the usual table.
        // In the search's order (best value per length first), which settles the ties.
        std::vector<size_t> items;
        for (size_t i = 0; i < p.items.size(); ++i)
            if (value[i] > 1e-12 && bound[i] > 0 && p.items[i].weight <= capacity)
                items.push_back(i);
        std::stable_sort(items.begin(), items.end(), [&](size_t a, size_t b) {
            return value[a] * double(p.items[b].weight) > value[b] * double(p.items[a].weight);
        });
        for (size_t i : items) {
            for (Length left = std::min(bound[i], capacity / p.items[i].weight), m = 1; left > 0; m *= 2) {
                const Length take = std::min(m, left);
                t.units.push_back({int(i), take});
                left -= take;
            }
        }
        const size_t width = size_t(capacity) + 1;
        t.words = (width + 63) / 64;
        t.dp.assign(width, 0.0);
        t.took.assign(t.units.size() * t.words, 0);
        for (size_t u = 0; u < t.units.size(); ++u) {
            const Length w = p.items[size_t(t.units[u].item)].weight * t.units[u].times;
            const double v = value[size_t(t.units[u].item)] * double(t.units[u].times);
            std::uint64_t* bits = t.took.data() + u * t.words;
            double* dp = t.dp.data();
            for (Length c = capacity; c >= w; --c)
                if (dp[size_t(c - w)] + v > dp[size_t(c)] + 1e-12) {
                    dp[size_t(c)] = dp[size_t(c - w)] + v;
                    bits[size_t(c) / 64] |= std::uint64_t(1) << (size_t(c) % 64);
                }
        }
    }

    void table()
    {
        Table own;
        Table& t = shared ? *shared : own;
        if (!t.built)
            build(t, p, value, bound, shared ? t.capacity : capacity);
        std::map<int, Length> chosen;
        Length c = std::min(capacity, t.capacity);
        for (size_t u = t.units.size(); u-- > 0;) {
            if (t.took[u * t.words + size_t(c) / 64] >> (size_t(c) % 64) & 1) {
                chosen[t.units[u].item] += t.units[u].times;
                c -= p.items[size_t(t.units[u].item)].weight * t.units[u].times;
            }
        }
        best.assign(chosen.begin(), chosen.end());
        bestValue = t.dp[size_t(std::min(capacity, t.capacity))];
    }

    void run()
    {
        for (size_t i = 0; i < p.items.size(); ++i)
            if (value[i] > 1e-12 && bound[i] > 0 && p.items[i].weight <= capacity)
                order.push_back(int(i));
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return value[size_t(a)] * double(p.items[size_t(b)].weight) > value[size_t(b)] * double(p.items[size_t(a)].weight);
        });
        for (int i : order)
            upper.push_back(std::min(bound[size_t(i)], capacity / p.items[size_t(i)].weight));
        current.assign(order.size(), 0);
        // A search that ran too long for a longer bar of this round would for this one too:
        // the table is there already.
        if (shared && shared->built)
            aborted = true;
        else
            dfs(0, capacity, 0);
        if (aborted)
            table();
        std::sort(best.begin(), best.end());
    }
};

struct ColumnKey {
    int stock;
    Content content;
    bool operator<(const ColumnKey& o) const { return std::tie(stock, content) < std::tie(o.stock, o.content); }
};

// The restricted master problem: min sum(L_j x_p) subject to sum(a_ip x_p) >= demand_i.
class Master {
public:
    explicit Master(const Problem& p)
        : m_p(p)
    {
        const int rows = int(p.items.size());
        m_model.setLogLevel(0);
        m_model.messageHandler()->setLogLevel(0);
        m_model.resize(rows, 0);
        for (int i = 0; i < rows; ++i) {
            m_model.setRowLower(i, 0);
            m_model.setRowUpper(i, COIN_DBL_MAX);
        }
        m_model.setOptimizationDirection(1);
    }

    // Columns are queued and handed to Clp in one batch before the next solve: adding them one
    // by one copies the whole matrix each time.
    bool add(int stock, const Content& content)
    {
        if (content.empty() || !m_known.insert(ColumnKey{stock, content}).second)
            return false;
        m_starts.push_back(int(m_rows.size()));
        for (auto [i, n] : content) {
            m_rows.push_back(i);
            m_elements.push_back(double(n));
        }
        m_costs.push_back(double(m_p.stocks[size_t(stock)].length));
        m_columns.push_back(Bar{stock, content, 1});
        return true;
    }

    void flush()
    {
        if (m_costs.empty())
            return;
        m_starts.push_back(int(m_rows.size()));
        const std::vector<double> lower(m_costs.size(), 0.0), upper(m_costs.size(), COIN_DBL_MAX);
        m_model.addColumns(int(m_costs.size()), lower.data(), upper.data(), m_costs.data(), m_starts.data(), m_rows.data(),
                           m_elements.data());
        m_starts.clear();
        m_rows.clear();
        m_elements.clear();
        m_costs.clear();
    }

    void setDemand(const std::vector<Length>& demand)
    {
        for (size_t i = 0; i < demand.size(); ++i)
            m_model.setRowLower(int(i), double(demand[i]));
    }

    bool solve()
    {
        flush();
        m_model.primal(m_solved ? 1 : 0);
        m_solved = true;
        return m_model.isProvenOptimal();
    }

    double objective() const { return m_model.objectiveValue(); }
    const double* duals() const { return m_model.dualRowSolution(); }
    const double* values() const { return m_model.primalColumnSolution(); }
    const std::vector<Bar>& columns() const { return m_columns; }
    // The columns values() covers: those of the last solve (later ones wait in the queue).
    size_t solvedCount() const { return size_t(m_model.numberColumns()); }

private:
    const Problem& m_p;
    ClpSimplex m_model;
    std::set<ColumnKey> m_known;
    std::vector<Bar> m_columns;
    std::vector<int> m_starts, m_rows;
    std::vector<double> m_elements, m_costs;
    bool m_solved = false;
};

struct Generation {
    double lowerBound = 0;  // valid for the demand the generation ran on
    bool converged = false;
};

// Column generation until no bar prices out, or the rounds are spent. The bound is Farley's
// at every round (the relaxation's optimum once converged).
// Cheap columns for wide groups: for each of the most valuable pieces, a bar started with
// as many of it as fit and filled greedily by value per length. Returns how many were added.
int greedyColumns(Master& master, const Problem& p, const std::vector<double>& dual, const std::vector<Length>& demand)
{
    std::vector<int> order;
    for (size_t i = 0; i < p.items.size(); ++i)
        if (dual[i] > 1e-12 && demand[i] > 0)
            order.push_back(int(i));
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return dual[size_t(a)] * double(p.items[size_t(b)].weight) > dual[size_t(b)] * double(p.items[size_t(a)].weight);
    });
    int added = 0;
    constexpr size_t kStarts = 200;
    Length lightest = std::numeric_limits<Length>::max();
    for (int i : order)
        lightest = std::min(lightest, p.items[size_t(i)].weight);
    std::vector<Length> take(p.items.size(), 0);
    std::vector<int> touched;
    for (size_t j = 0; j < p.stocks.size(); ++j) {
        const double length = double(p.stocks[j].length);
        for (size_t s = 0; s < order.size() && s < kStarts; ++s) {
            Length room = p.stocks[j].capacity;
            double value = 0;
            touched.clear();
            auto fill = [&](int i) {
                const Length w = p.items[size_t(i)].weight;
                const Length n = std::min(demand[size_t(i)] - take[size_t(i)], room / w);
                if (n > 0) {
                    if (take[size_t(i)] == 0)
                        touched.push_back(i);
                    take[size_t(i)] += n;
                    room -= n * w;
                    value += double(n) * dual[size_t(i)];
                }
            };
            fill(order[s]);
            for (size_t k = 0; k < order.size() && room >= lightest; ++k)
                fill(order[k]);
            std::sort(touched.begin(), touched.end());
            Content c;
            for (int i : touched) {
                c.emplace_back(i, take[size_t(i)]);
                take[size_t(i)] = 0;
            }
            if (value > length * (1 + 1e-9) + 1e-9 && master.add(int(j), c))
                ++added;
        }
    }
    return added;
}

// Column generation until no bar prices out, or the rounds are spent. The bound is Farley's
// at every exact round (the relaxation's optimum once converged).
Generation generate(Master& master, const Problem& p, const std::vector<Length>& demand, int& roundsLeft)
{
    Generation g;
    std::vector<double> dual(p.items.size());
    const bool wide = p.items.size() > 60;
    while (true) {
        if (!master.solve())
            return g;
        const double z = master.objective();
        std::copy(master.duals(), master.duals() + p.items.size(), dual.begin());
        // Wide groups: many cheap columns a round; the exact pricing only once they run dry.
        if (wide && greedyColumns(master, p, dual, demand) > 0) {
            if (--roundsLeft <= 0)
                return g;
            continue;
        }
        double maxRatio = 0;
        bool added = false;
        Knapsack::Table table;
        table.capacity = p.stocks.front().capacity;   // the longest bar's: every other one reads it too
        for (size_t j = 0; j < p.stocks.size(); ++j) {
            Knapsack k{p, dual, demand, p.stocks[j].capacity, {}, {}, {}, 0, {}, 0, false};
            k.shared = &table;
            k.run();
            const double length = double(p.stocks[j].length);
            maxRatio = std::max(maxRatio, k.bestValue / length);
            if (k.bestValue > length * (1 + 1e-9) + 1e-9)
                added = master.add(int(j), k.best) || added;
        }
        g.lowerBound = std::max(g.lowerBound, maxRatio > 1 ? z / maxRatio : z);
        if (!added) {
            g.converged = true;
            g.lowerBound = z;
            return g;
        }
        if (--roundsLeft <= 0)
            return g;
    }
}

// Branch and bound over the generated columns for the few pieces the rounding left.
std::vector<Bar> branchAndBound(const Problem& p, const std::vector<Bar>& columns, const std::vector<Length>& demand,
                                const std::vector<Bar>& start, const Options& options)
{
    std::set<ColumnKey> seen;
    std::vector<Bar> cols;
    auto clip = [&](const Bar& b) {
        Content c;
        for (auto [i, n] : b.content)
            if (Length keep = std::min(n, demand[size_t(i)]); keep > 0)
                c.emplace_back(i, keep);
        if (!c.empty() && seen.insert(ColumnKey{b.stock, c}).second)
            cols.push_back(Bar{b.stock, c, 1});
    };
    for (const Bar& b : start)
        clip(b);
    for (const Bar& b : columns)
        clip(b);

    const int rows = int(demand.size());
    CoinPackedMatrix matrix(true, 0, 0);
    matrix.setDimensions(rows, 0);
    std::vector<double> cost, colLower, colUpper;
    for (const Bar& b : cols) {
        std::vector<int> idx;
        std::vector<double> el;
        for (auto [i, n] : b.content) {
            idx.push_back(i);
            el.push_back(double(n));
        }
        matrix.appendCol(int(idx.size()), idx.data(), el.data());
        cost.push_back(double(p.stocks[size_t(b.stock)].length));
        colLower.push_back(0);
        colUpper.push_back(COIN_DBL_MAX);
    }
    std::vector<double> rowLower(size_t(rows), 0.0), rowUpper(size_t(rows), COIN_DBL_MAX);
    for (int i = 0; i < rows; ++i)
        rowLower[size_t(i)] = double(demand[size_t(i)]);

    OsiClpSolverInterface solver;
    solver.messageHandler()->setLogLevel(0);
    solver.loadProblem(matrix, colLower.data(), colUpper.data(), cost.data(), rowLower.data(), rowUpper.data());
    for (int c = 0; c < int(cols.size()); ++c)
        solver.setInteger(c);
    CbcModel model(solver);
    model.setLogLevel(0);
    model.messageHandler()->setLogLevel(0);
    model.setMaximumNodes(options.cbcMaxNodes);
    model.setMaximumSeconds(options.cbcSeconds);
    model.setNumberThreads(0);
    // The first-fit plan of the leftovers is the first column block as it was: a start.
    std::vector<double> initial(cols.size(), 0.0);
    double initialCost = 0;
    {
        std::map<ColumnKey, size_t> where;
        for (size_t c = 0; c < cols.size(); ++c)
            where[ColumnKey{cols[c].stock, cols[c].content}] = c;
        for (const Bar& b : start)
            if (auto it = where.find(ColumnKey{b.stock, b.content}); it != where.end()) {
                initial[it->second] += double(b.times);
                initialCost += double(b.times) * double(p.stocks[size_t(b.stock)].length);
            }
    }
    model.setBestSolution(initial.data(), int(initial.size()), initialCost, true);
    model.branchAndBound();
    const double* x = model.bestSolution();
    if (!x)
        return start;
    std::vector<Bar> out;
    for (size_t c = 0; c < cols.size(); ++c)
        if (Length t = std::llround(x[c]); t > 0)
            out.push_back(Bar{cols[c].stock, cols[c].content, t});
    // Never worse than the start it was given.
    Length a = 0, b = 0;
    for (const Bar& bar : out)
        a += bar.times * p.stocks[size_t(bar.stock)].length;
    for (const Bar& bar : start)
        b += bar.times * p.stocks[size_t(bar.stock)].length;
    return a <= b ? out : start;
}

// Every pattern that no further leftover piece fits into, per stock; none when there are
// more than `limit` of them.
std::vector<Bar> allPatterns(const Problem& p, const std::vector<Length>& demand, size_t limit)
{
    std::vector<Bar> out;
    std::vector<int> items;
    for (size_t i = 0; i < demand.size(); ++i)
        if (demand[i] > 0)
            items.push_back(int(i));
    Content current;
    bool tooMany = false;
    for (size_t j = 0; j < p.stocks.size() && !tooMany; ++j) {
        const Length cap = p.stocks[j].capacity;
        std::function<void(size_t, Length)> walk = [&](size_t k, Length room) {
            if (tooMany)
                return;
            if (k == items.size()) {
                if (current.empty())
                    return;
                // Maximal: no leftover piece still fits.
                for (int i : items) {
                    Length have = 0;
                    for (auto [q, n] : current)
                        if (q == i)
                            have = n;
                    if (have < demand[size_t(i)] && p.items[size_t(i)].weight <= room)
                        return;
                }
                out.push_back(Bar{int(j), current, 1});
                tooMany = out.size() > limit;
                return;
            }
            const int i = items[k];
            const Length w = p.items[size_t(i)].weight;
            for (Length a = std::min(demand[size_t(i)], room / w); a >= 0; --a) {
                if (a > 0)
                    current.emplace_back(i, a);
                walk(k + 1, room - a * w);
                if (a > 0)
                    current.pop_back();
            }
        };
        walk(0, cap);
    }
    if (tooMany)
        out.clear();
    return out;
}

Length boughtOf(const Problem& p, const std::vector<Bar>& bars)
{
    Length total = 0;
    for (const Bar& b : bars)
        total += b.times * p.stocks[size_t(b.stock)].length;
    return total;
}

// Removes pieces cut more often than asked (the relaxation only asks for at least), drops
// bars left empty and moves each bar to the shortest stock that still holds it.
std::vector<Bar> tidy(const Problem& p, std::vector<Bar> bars)
{
    std::vector<Length> excess(p.items.size(), 0);
    for (const Bar& b : bars)
        for (auto [i, n] : b.content)
            excess[size_t(i)] += n * b.times;
    for (size_t i = 0; i < p.items.size(); ++i)
        excess[i] -= p.items[i].demand;
    std::vector<Bar> out;
    // Take the extra pieces from the fullest bars first, the latest pattern first.
    for (size_t q = bars.size(); q-- > 0;) {
        Bar& b = bars[q];
        while (b.times > 0) {
            bool over = false;
            for (auto [i, n] : b.content)
                over = over || excess[size_t(i)] > 0;
            if (!over)
                break;
            Bar single{b.stock, {}, 1};
            for (auto [i, n] : b.content) {
                const Length drop = std::min(n, excess[size_t(i)]);
                excess[size_t(i)] -= drop;
                if (n - drop > 0)
                    single.content.emplace_back(i, n - drop);
            }
            out.push_back(std::move(single));
            --b.times;
        }
        if (b.times > 0)
            out.push_back(b);
    }
    std::reverse(out.begin(), out.end());
    for (Bar& b : out)
        if (!b.content.empty())
            b.stock = smallestStock(p, contentWeight(p, b.content));
    return mergeBars(std::move(out));
}

Plan finish(Problem& p, const std::vector<Bar>& bars, double relaxation, bool proven, const Stock& stock)
{
    Plan plan;
    plan.pieces = p.pieces;
    plan.partLength = p.partLength;
    plan.splices = p.splices;
    plan.boundProven = proven;

    std::map<Length, Length, std::greater<>> perStock, remnants;
    auto emit = [&](const Bar& b, std::vector<Cut> cuts) {
        const StockBar& s = p.stocks[size_t(b.stock)];
        Length used = 0;
        for (const Cut& c : cuts)
            used += c.length + p.kerf;
        Pattern pat;
        pat.stock = s.length;
        pat.times = b.times;
        pat.remnant = std::max<Length>(0, s.usable - used);
        pat.cuts = std::move(cuts);
        perStock[s.length] += b.times;
        if (pat.remnant > 0 && pat.remnant >= p.remnantMin)
            remnants[pat.remnant] += b.times;
        plan.boughtLength += s.length * b.times;
        plan.patterns.push_back(std::move(pat));
    };
    // Each piece named by its part: copies of a bar share their names while the parts last,
    // so a pattern splits only where one part runs out and the next begins.
    for (Bar b : bars) {
        while (b.times > 0) {
            Length copies = b.times;
            for (auto [i, n] : b.content)
                copies = std::min(copies, p.items[size_t(i)].tags.front().second / n);
            std::vector<Cut> cuts;
            if (copies > 0) {
                for (auto [i, n] : b.content) {
                    Item& item = p.items[size_t(i)];
                    for (Length k = 0; k < n; ++k)
                        cuts.push_back({item.length, item.tags.front().first});
                    item.tags.front().second -= n * copies;
                    if (item.tags.front().second == 0)
                        item.tags.pop_front();
                }
            } else {
                copies = 1;
                for (auto [i, n] : b.content) {
                    Item& item = p.items[size_t(i)];
                    for (Length k = 0; k < n; ++k) {
                        cuts.push_back({item.length, item.tags.front().first});
                        if (--item.tags.front().second == 0)
                            item.tags.pop_front();
                    }
                }
            }
            Bar part = b;
            part.times = copies;
            emit(part, std::move(cuts));
            b.times -= copies;
        }
    }
    for (auto [l, n] : perStock)
        plan.bars.push_back({l, n});
    for (auto [l, n] : remnants)
        plan.remnants.push_back({l, n});

    // Rounded up to whole bars when they are all one length; to the unit otherwise. The
    // tolerance absorbs the solver's own rounding, never a real unit.
    Length bound;
    if (stock.lengths.size() == 1) {
        const double L = double(stock.lengths.front());
        bound = Length(std::ceil(relaxation / L - 1e-7)) * stock.lengths.front();
    } else {
        bound = Length(std::ceil(relaxation - 1e-6 * std::max(1.0, relaxation / 1e6)));
    }
    // Any plan bounds the optimum from above, so a bound above this one is the solver's noise.
    plan.lowerBound = std::clamp<Length>(bound, 0, plan.boughtLength);
    return plan;
}

std::vector<Length> demands(const Problem& p)
{
    std::vector<Length> d;
    for (const Item& i : p.items)
        d.push_back(i.demand);
    return d;
}

} // namespace

QString validate(const std::vector<Piece>& pieces, const Stock& stock)
{
    if (stock.lengths.empty())
        return QStringLiteral("没有可用的定尺长度");
    if (stock.kerf < 0)
        return QStringLiteral("锯缝不能为负数");
    if (stock.trim < 0)
        return QStringLiteral("端头切除不能为负数");
    std::vector<Length> sorted = stock.lengths;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
        return QStringLiteral("定尺长度 %1 重复").arg(*std::adjacent_find(sorted.begin(), sorted.end()));
    for (Length l : sorted)
        if (l - stock.trim <= 0)
            return QStringLiteral("定尺长度 %1 不大于端头切除").arg(l);
    Length total = 0;
    for (const Piece& p : pieces) {
        if (p.length <= 0)
            return QStringLiteral("零件长度必须大于零");
        if (p.count < 0)
            return QStringLiteral("零件个数不能为负数");
        if (p.count > kMaxPieces || (total += p.count) > kMaxPieces)
            return QStringLiteral("零件总数超过 %1 件").arg(kMaxPieces);
    }
    return {};
}

Plan firstFitDecreasing(const std::vector<Piece>& pieces, const Stock& stock)
{
    if (!validate(pieces, stock).isEmpty())
        return {};
    Problem p = prepare(pieces, stock);
    if (p.items.empty())
        return finish(p, {}, 0, true, stock);
    const std::vector<Bar> bars = firstFit(p, demands(p));
    return finish(p, bars, 0, false, stock);
}

Plan solve(const std::vector<Piece>& pieces, const Stock& stock, const Options& options)
{
    if (!validate(pieces, stock).isEmpty())
        return {};
    Problem p = prepare(pieces, stock);
    if (p.items.empty())
        return finish(p, {}, 0, true, stock);
    std::vector<Length> demand = demands(p);
    const std::vector<Bar> ffd = firstFit(p, demand);
    const Length ffdLength = boughtOf(p, ffd);

    Master master(p);
    master.setDemand(demand);
    for (const Bar& b : ffd)
        master.add(b.stock, b.content);
    for (size_t i = 0; i < p.items.size(); ++i)
        for (size_t j = 0; j < p.stocks.size(); ++j)
            if (Length n = std::min(demand[i], p.stocks[j].capacity / p.items[i].weight); n > 0)
                master.add(int(j), Content{{int(i), n}});

    int rounds = options.maxColumnRounds;
    const Generation first = generate(master, p, demand, rounds);
    double bound = first.lowerBound;

    // Residual rounding: keep the whole bars of the relaxation and solve again for the rest;
    // when no bar is whole any more, dive: take the bar the relaxation uses most, once, and
    // solve again. Each step solves a smaller problem, so the plan stays close to the bound.
    std::vector<Bar> fixed;
    std::vector<Length> left = demand;
    auto take = [&](const Bar& col, Length times) {
        Bar bar{col.stock, {}, times};
        for (auto [i, n] : col.content) {
            const Length keep = std::min(n, left[size_t(i)]);
            if (keep > 0)
                bar.content.emplace_back(i, keep);
            left[size_t(i)] = std::max<Length>(0, left[size_t(i)] - n * times);
        }
        if (!bar.content.empty())
            fixed.push_back(std::move(bar));
    };
    int dives = 0;
    const int maxDives = options.maxDives;
    auto roundBound = [&](double z) -> Length {
        if (p.stocks.size() == 1)
            return Length(std::ceil(z / double(p.stocks[0].length) - 1e-7)) * p.stocks[0].length;
        return Length(std::ceil(z - 1e-6));
    };
    const Length target = roundBound(bound);
    for (int pass = 0; pass < 100000; ++pass) {
        const double* x = master.values();
        const std::vector<Bar>& cols = master.columns();
        const size_t solved = master.solvedCount();
        bool took = false;
        for (size_t c = 0; c < solved; ++c) {
            const Length whole = Length(std::floor(x[c] + 1e-9));
            if (whole > 0) {
                take(cols[c], whole);
                took = true;
            }
        }
        Length piecesLeft = 0;
        for (Length d : left)
            piecesLeft += d;
        // Few pieces left: an exact search over every way of cutting them does better than diving.
        if (!took && dives < maxDives && !(options.useCbc && piecesLeft <= options.exactPieces)) {
            // Candidates by their use in the relaxation, largest first. A candidate whose rest
            // can no longer reach the bound is put back and the next one tried.
            std::vector<size_t> order;
            for (size_t c = 0; c < solved; ++c)
                if (x[c] > 1e-6)
                    order.push_back(c);
            if (order.empty())
                break;
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return x[a] > x[b] + 1e-9; });
            const bool wide = p.items.size() > 200;
            if (wide) {
                for (size_t c : order)
                    if (c == order.front() || x[c] >= 0.6)
                        take(cols[c], 1);
            } else {
                const std::vector<Length> savedLeft = left;
                const size_t savedFixed = fixed.size();
                const std::vector<Bar> candidates = [&] {
                    std::vector<Bar> v;
                    for (size_t k = 0; k < order.size() && k < size_t(options.diveTries); ++k)
                        v.push_back(cols[order[k]]);
                    return v;
                }();
                size_t chosen = 0;
                Length bestEstimate = std::numeric_limits<Length>::max();
                for (size_t k = 0; k < candidates.size(); ++k) {
                    take(candidates[k], 1);
                    master.setDemand(left);
                    int more = std::max(rounds, 50);
                    generate(master, p, left, more);
                    const Length estimate = boughtOf(p, fixed) + roundBound(master.objective());
                    left = savedLeft;
                    fixed.resize(savedFixed);
                    if (estimate < bestEstimate) {
                        bestEstimate = estimate;
                        chosen = k;
                    }
                    if (estimate <= target)
                        break;
                }
                take(candidates[chosen], 1);
            }
            ++dives;
            took = true;
        }
        if (!took || std::all_of(left.begin(), left.end(), [](Length d) { return d == 0; }))
            break;
        master.setDemand(left);
        int more = std::max(rounds, 50);
        generate(master, p, left, more);
    }

    std::vector<Bar> rest = firstFit(p, left);
    Length restBars = 0;
    for (const Bar& b : rest)
        restBars += b.times;
    if (options.useCbc && restBars > 1) {
        std::vector<Bar> columns = master.columns();
        const std::vector<Bar> all = allPatterns(p, left, 50000);
        columns.insert(columns.end(), all.begin(), all.end());
        rest = branchAndBound(p, columns, left, rest, options);
    }
    std::vector<Bar> plan = fixed;
    plan.insert(plan.end(), rest.begin(), rest.end());
    plan = tidy(p, std::move(plan));
    // Small groups: branch and bound over every pattern, from the plan found, so that a
    // rounding that fixed bars no optimum has is undone.
    if (options.useCbc && p.items.size() <= 300 && boughtOf(p, plan) > target) {
        std::vector<Bar> columns = master.columns();
        if (p.items.size() <= 40) {
            const std::vector<Bar> all = allPatterns(p, demand, 5000);
            columns.insert(columns.end(), all.begin(), all.end());
        }
        plan = tidy(p, branchAndBound(p, columns, demand, plan, options));
    }
    plan = tidy(p, std::move(plan));
    if (boughtOf(p, plan) > ffdLength)
        plan = ffd;
    Plan result = finish(p, plan, bound, first.converged, stock);
    result.firstFitLength = ffdLength;
    return result;
}

QString checkPlan(const Plan& plan, const std::vector<Piece>& pieces, const Stock& stock)
{
    Problem p = prepare(pieces, stock);
    std::map<Length, Length> want, got;
    for (const Item& i : p.items)
        want[i.length] += i.demand;
    Length bought = 0;
    for (const Pattern& pat : plan.patterns) {
        if (std::find(stock.lengths.begin(), stock.lengths.end(), pat.stock) == stock.lengths.end())
            return QStringLiteral("定尺 %1 不在可选长度中").arg(pat.stock);
        Length used = 0;
        for (const Cut& c : pat.cuts) {
            used += c.length + stock.kerf;
            got[c.length] += pat.times;
        }
        if (used > pat.stock - stock.trim + stock.kerf)
            return QStringLiteral("定尺 %1 放不下它的零件").arg(pat.stock);
        bought += pat.stock * pat.times;
    }
    if (want != got)
        return QStringLiteral("切出的零件与所需不符");
    if (bought != plan.boughtLength)
        return QStringLiteral("采购长度合计不符");
    if (plan.lowerBound > plan.boughtLength)
        return QStringLiteral("下限高于方案");
    return {};
}

} // namespace cutting
