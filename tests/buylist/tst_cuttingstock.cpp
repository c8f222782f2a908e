/*
 * Checks the cutting-stock solver against hand-worked cases, random small groups, repeated runs,
 * part tags and bad input. Helpers turn the short text forms in the data rows into pieces, stock
 * lengths and a "lengthxcount" summary. `exhaustive` computes the true least bought length for
 * small inputs, and the solver's plans are compared with it. Plans are also passed to `checkPlan`,
 * which must return an empty string.
 */
#include "buylist/CuttingStock.h"

#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <random>

using namespace cutting;

namespace {

// "6000*2,3000" -> pieces, each with its own tag in input order.
std::vector<Piece> piecesOf(const QString& text)
{
    // "length*count" items are read with the count defaulting to 1. Tags follow input order, so
    // "6000*2,3000" gives {6000,2,0} and {3000,1,1}. Empty text gives no pieces.
    std::vector<Piece> out;
    int tag = 0;
    for (const QString& item : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList f = item.split(u'*');
        out.push_back({f[0].toLongLong(), f.size() > 1 ? f[1].toLongLong() : 1, tag++});
    }
    return out;
}

// Duplicates are kept, so validate can report "12,9,12".
std::vector<Length> lengthsOf(const QString& text)
{
    std::vector<Length> out;
    for (const QString& l : text.split(u',', Qt::SkipEmptyParts))
        out.push_back(l.toLongLong());
    return out;
}

// The summary follows plan order, and an empty vector gives "". The data rows use "" to mean no
// remnants.
QString barsText(const std::vector<BarCount>& bars)
{
    QStringList out;
    for (const BarCount& b : bars)
        out << QStringLiteral("%1x%2").arg(b.length).arg(b.count);
    return out.join(u',');
}

// The least bought length by trying every way of filling bars: the first remaining piece goes
// into some bar with any sub-multiset of the rest; memoised over the remaining counts.
Length exhaustive(const std::vector<Piece>& pieces, const Stock& stock)
{
    // Pieces of equal length are merged across tags, longest first. `len` and `cnt` then hold them
    // as parallel vectors.
    std::map<Length, Length, std::greater<>> byLength;
    for (const Piece& p : pieces)
        byLength[p.length] += p.count;
    std::vector<Length> len, cnt;
    for (auto [l, c] : byLength) {
        len.push_back(l);
        cnt.push_back(c);
    }
    // The stock lengths are sorted ascending, so the first bar that fits is the shortest one.
    std::vector<Length> stocks = stock.lengths;
    std::sort(stocks.begin(), stocks.end());
    // The memo is keyed by the remaining counts per length.
    std::map<std::vector<Length>, Length> memo;
    std::function<Length(std::vector<Length>&)> best = [&](std::vector<Length>& left) -> Length {
        size_t first = 0;
        while (first < left.size() && left[first] == 0)
            ++first;
        if (first == left.size())
            return 0;
        if (auto it = memo.find(left); it != memo.end())
            return it->second;
        Length result = std::numeric_limits<Length>::max();
        std::vector<Length> take(left.size(), 0);
        // The first remaining piece always goes into the new bar. This stops the same set of bars
        // being tried in every order.
        take[first] = 1;
        std::function<void(size_t, Length)> choose = [&](size_t i, Length used) {
            if (i == left.size()) {
                Length bar = -1;
                for (Length s : stocks)
                    if (used <= s - stock.trim + stock.kerf) {
                        bar = s;
                        break;
                    }
                // No stock bar can hold this selection, so the branch is dropped.
                if (bar < 0)
                    return;
                // Counts are taken off for the rest and put back afterwards, so one vector serves
                // every branch.
                for (size_t k = 0; k < left.size(); ++k)
                    left[k] -= take[k];
                const Length rest = best(left);
                for (size_t k = 0; k < left.size(); ++k)
                    left[k] += take[k];
                // The maximum value marks pieces that no bar can hold.
                if (rest != std::numeric_limits<Length>::max())
                    result = std::min(result, bar + rest);
                return;
            }
            const Length base = take[i];
            for (Length n = base; n <= left[i]; ++n) {
                take[i] = n;
                // Only the pieces beyond `base` are added here, because the base piece is already
                // in the starting `used`.
                const Length u = used + (n - base) * (len[i] + stock.kerf);
                // More pieces only lengthen the bar, so the loop stops once even the longest bar
                // is too short.
                if (u > stocks.back() - stock.trim + stock.kerf)
                    break;
                choose(i + 1, u);
            }
            take[i] = base;
        };
        choose(first, len[first] + stock.kerf);
        memo[left] = result;
        return result;
    };
    // A piece longer than every bar yields the maximum value, which is why handChecked compares
    // only plans without splices.
    return best(cnt);
}

} // namespace

class TestCuttingStock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void handChecked_data()
    {
        QTest::addColumn<QString>("stocks");
        QTest::addColumn<int>("kerf");
        QTest::addColumn<int>("trim");
        QTest::addColumn<int>("remnantMin");
        QTest::addColumn<QString>("pieces");
        QTest::addColumn<QString>("bars");
        QTest::addColumn<qint64>("lowerBound");
        QTest::addColumn<QString>("remnants");
        QTest::addColumn<qint64>("splices");

        // Two halves fill one bar exactly; 4 x 4000 cannot share a 12 m bar.
        QTest::newRow("single stock") << "12000" << 0 << 0 << 1000 << "6000*4,4000*4" << "12000x4" << qint64(48000) << "8000x1" << qint64(0);
        QTest::newRow("mixed stocks, 9+3 in one 12 m bar") << "12000,9000,6000" << 0 << 0 << 1000 << "9000,3000" << "12000x1" << qint64(12000) << "" << qint64(0);
        QTest::newRow("mixed stocks, short bar for the rest") << "12000,9000,6000" << 0 << 0 << 1000 << "7000*2,5000*2" << "12000x2" << qint64(24000) << "" << qint64(0);
        // 9000 − 7000 − 3 = 1997, which is above the 1000 minimum, so the offcut is kept as a
        // remnant.
        QTest::newRow("one part takes the shortest bar that holds it") << "12000,9000,6000" << 3 << 0 << 1000 << "7000" << "9000x1" << qint64(9000) << "1997x1" << qint64(0);
        // The last piece ends at the bar's end: two cuts' worth of kerf is not needed.
        QTest::newRow("kerf, last piece at the end") << "12000" << 3 << 0 << 1000 << "5998*2" << "12000x1" << qint64(12000) << "" << qint64(0);
        // 6000 + 3 + 6000 = 12003 exceeds 12000, so each half gets its own bar and leaves 5997.
        QTest::newRow("kerf between two halves") << "12000" << 3 << 0 << 1000 << "6000*2" << "12000x2" << qint64(24000) << "5997x2" << qint64(0);
        // 3 × 4002 − 3 = 12003 does not fit. Two pieces share a bar, leaving 12000 − 8004 = 3996,
        // and one piece leaves 7998.
        QTest::newRow("kerf, three do not fit") << "12000" << 3 << 0 << 1000 << "3999*3" << "12000x2" << qint64(24000) << "7998x1,3996x1" << qint64(0);
        QTest::newRow("kerf, three just fit") << "12000" << 3 << 0 << 1000 << "3998*3" << "12000x1" << qint64(12000) << "" << qint64(0);
        // A trim of 10 leaves 5990, which is less than 6000, so each 3000 piece gets its own bar.
        QTest::newRow("trim takes the room") << "6000" << 0 << 10 << 0 << "3000*2" << "6000x2" << qint64(12000) << "2990x2" << qint64(0);
        // 6000 − 5003 = 997 is below 1000, so no remnant is listed.
        QTest::newRow("offcut under the threshold is waste") << "12000,9000,6000" << 3 << 0 << 1000 << "5000" << "6000x1" << qint64(6000) << "" << qint64(0);
        QTest::newRow("offcut over the threshold is kept") << "12000" << 3 << 0 << 1000 << "5000" << "12000x1" << qint64(12000) << "6997x1" << qint64(0);
        // The 30000 piece is made from 12000 + 12000 + 6000, joined by two splices.
        QTest::newRow("part longer than the stock") << "12000,9000,6000" << 0 << 0 << 1000 << "30000" << "12000x2,6000x1" << qint64(30000) << "" << qint64(2);
        QTest::newRow("part of whole bars") << "12000" << 0 << 0 << 1000 << "24000*2" << "12000x4" << qint64(48000) << "" << qint64(2);
        QTest::newRow("equal parts") << "12000" << 0 << 0 << 1000 << "2000*12" << "12000x2" << qint64(24000) << "" << qint64(0);
        QTest::newRow("one part") << "12000" << 0 << 0 << 1000 << "1" << "12000x1" << qint64(12000) << "11999x1" << qint64(0);
        // Bin packing where first fit is one bar worse: 5 bars suffice (LP bound 5).
        QTest::newRow("first fit loses a bar") << "100" << 0 << 0 << 50 << "49*2,42*2,33*2,26*2,23*2,21*2,17*2,15*2,12*2,6*2" << "100x5" << qint64(500) << "" << qint64(0);
    }

    void handChecked()
    {
        QFETCH(QString, stocks);
        QFETCH(int, kerf);
        QFETCH(int, trim);
        QFETCH(int, remnantMin);
        QFETCH(QString, pieces);
        // Fields in order are stock lengths, kerf, trim and the minimum remnant.
        const Stock stock{lengthsOf(stocks), kerf, trim, remnantMin};
        const std::vector<Piece> p = piecesOf(pieces);
        QCOMPARE(validate(p, stock), QString());
        const Plan plan = solve(p, stock);
        QCOMPARE(checkPlan(plan, p, stock), QString());
        QTEST(barsText(plan.bars), "bars");
        QTEST(qint64(plan.lowerBound), "lowerBound");
        QTEST(barsText(plan.remnants), "remnants");
        QTEST(qint64(plan.splices), "splices");
        QVERIFY(plan.boundProven);
        // Exhaustive search never splices, so it is compared only on plans without splices.
        if (plan.splices == 0)
            QCOMPARE(plan.boughtLength, exhaustive(p, stock));
        // The first-fit length is reported alongside the plan and is never shorter.
        QVERIFY(plan.firstFitLength >= plan.boughtLength);
    }

    // Random tiny groups: the plan is the exhaustive optimum, the bound never above it and
    // never below the plain material bound.
    void againstExhaustiveSearch()
    {
        // A fixed seed makes every round repeatable.
        std::mt19937 rng(20261213);
        const std::vector<std::vector<Length>> stockSets = {{10}, {10, 7}, {12, 9, 6}, {13, 8, 5}};
        for (int round = 0; round < 300; ++round) {
            Stock stock;
            stock.lengths = stockSets[size_t(round) % stockSets.size()];
            stock.kerf = rng() % 2;
            // Every seventh round has a trim of 1.
            stock.trim = round % 7 == 0 ? 1 : 0;
            std::vector<Piece> pieces;
            const int kinds = 1 + int(rng() % 4);
            for (int k = 0; k < kinds; ++k)
                pieces.push_back({Length(1 + rng() % 9), Length(1 + rng() % 3), k});
            const Plan plan = solve(pieces, stock);
            const QByteArray what = QStringLiteral("round %1").arg(round).toUtf8();
            QVERIFY2(checkPlan(plan, pieces, stock).isEmpty(), what);
            const Length optimum = exhaustive(pieces, stock);
            // The pieces of a failing round are printed before the assertion reports it.
            if (plan.boughtLength != optimum)
                for (const Piece& p : pieces)
                    qDebug() << p.length << p.count << stock.kerf << stock.trim;
            QVERIFY2(plan.boughtLength == optimum, what + " bought " + QByteArray::number(qint64(plan.boughtLength)) + " optimum " + QByteArray::number(qint64(optimum)));
            QVERIFY2(plan.lowerBound <= optimum, what);
            // Material alone: every bar holds at most its capacity's worth of pieces and kerfs,
            // at the best price per unit of capacity.
            double best = 0;
            for (Length s : stock.lengths)
                best = std::max(best, double(s - stock.trim + stock.kerf) / double(s));
            double need = 0;
            for (const Piece& p : pieces)
                need += double((p.length + stock.kerf) * p.count);
            QVERIFY2(double(plan.lowerBound) >= need / best - 1e-6, what);
        }
    }

    void sameInputSamePlan()
    {
        std::mt19937 rng(7);
        std::vector<Piece> pieces;
        for (int k = 0; k < 60; ++k)
            pieces.push_back({Length(300 + rng() % 8000), Length(1 + rng() % 6), k});
        // The stock is 12, 9 and 6 m bars with a 3 mm kerf, no trim and a 1000 mm remnant minimum.
        const Stock stock{{12000, 9000, 6000}, 3, 0, 1000};
        const Plan a = solve(pieces, stock);
        // Solving twice must give the same patterns in the same order.
        const Plan b = solve(pieces, stock);
        QCOMPARE(checkPlan(a, pieces, stock), QString());
        QCOMPARE(a.boughtLength, b.boughtLength);
        QCOMPARE(a.patterns.size(), b.patterns.size());
        for (size_t i = 0; i < a.patterns.size(); ++i) {
            QCOMPARE(a.patterns[i].stock, b.patterns[i].stock);
            QCOMPARE(a.patterns[i].times, b.patterns[i].times);
            QVERIFY(a.patterns[i].cuts == b.patterns[i].cuts);
        }
        QVERIFY(a.boughtLength <= a.firstFitLength);
    }

    // Pieces keep their part: a repeated pattern splits where one part runs out.
    void cutsNamedByPart()
    {
        // Both tags have the same length: three cuts must carry tag 7 and one tag 9, counted over
        // pattern repeats, in two 12 m bars.
        const std::vector<Piece> pieces{{6000, 3, 7}, {6000, 1, 9}};
        const Plan plan = solve(pieces, Stock{{12000}, 0, 0, 0});
        std::map<int, Length> named;
        for (const Pattern& p : plan.patterns)
            for (const Cut& c : p.cuts)
                named[c.tag] += p.times;
        QCOMPARE(named[7], Length(3));
        QCOMPARE(named[9], Length(1));
        QCOMPARE(plan.boughtLength, Length(24000));
    }

    void badInput_data()
    {
        QTest::addColumn<QString>("stocks");
        QTest::addColumn<QString>("pieces");
        QTest::addColumn<int>("trim");
        QTest::addColumn<QString>("message");
        QTest::newRow("no stock") << "" << "5" << 0 << "没有可用的定尺长度";
        QTest::newRow("duplicate stock") << "12,9,12" << "5" << 0 << "定尺长度 12 重复";
        QTest::newRow("zero piece") << "12" << "0" << 0 << "零件长度必须大于零";
        QTest::newRow("negative piece") << "12" << "-3" << 0 << "零件长度必须大于零";
        // A trim of 6 against a 6 stock length leaves that bar no room.
        QTest::newRow("trim eats the bar") << "12,6" << "5" << 6 << "定尺长度 6 不大于端头切除";
    }

    void badInput()
    {
        QFETCH(QString, stocks);
        QFETCH(QString, pieces);
        QFETCH(int, trim);
        const Stock stock{lengthsOf(stocks), 0, trim, 0};
        QTEST(validate(piecesOf(pieces), stock), "message");
        // Input that fails validation gives a plan with no patterns.
        QVERIFY(solve(piecesOf(pieces), stock).patterns.empty());
    }
};

QTEST_GUILESS_MAIN(TestCuttingStock)
#include "tst_cuttingstock.moc"
