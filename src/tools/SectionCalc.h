#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The section calculators of the tools menu as pure functions: the unit-weight
// calculator (TFrmSteelDZ) and the surface-area calculator (TFrmCalcBMJ). A window
// hands over the raw texts of its boxes and shows what comes back; the command line
// does the same without a window.
namespace sectioncalc {

// ---------------------------------------------------------------------------
// Unit weight

enum class WeightPage { HotRolledH, TaperedH, C, Z, IBeam };

struct WeightPageInfo {
    WeightPage page;
    QString key;          // command-line name: h, tapered, c, z, i
    QString caption;      // page caption
    QStringList inputs;   // variable names of the dimension boxes, in box order
    QStringList labels;   // the boxes' labels, in box order; every box is in mm
    QStringList guards;   // boxes that must not be empty before anything is computed
    QStringList formulas; // one fixed formula per result
    QStringList results;  // result labels, one per formula
    QStringList units;    // result units, one per formula
};

// The five pages in page order.
const std::vector<WeightPageInfo>& weightPages();
const WeightPageInfo* findWeightPage(const QString& key);
const WeightPageInfo& weightPage(WeightPage page);

// The fillet term of the hot-rolled H formula, chosen by the height in mm.
long double xsForHeight(long double h);

struct CalcResult {
    enum Status {
        Computed,
        Guarded, // a guard box is empty: the results keep their text
        Failed,  // the evaluator failed: the results keep their text
    };
    Status status = Failed;
    std::vector<long double> values;
    QStringList texts; // values formatted "0.###", as the result boxes show them
    QString error;     // evaluator's error text when Failed
};

// boxTexts holds the texts of the page's input boxes in the order of `inputs`;
// missing trailing texts count as empty. Text that is not a number counts as 0.
CalcResult computeUnitWeight(WeightPage page, const QStringList& boxTexts);

// ---------------------------------------------------------------------------
// Surface area

enum class SurfacePage { H, CZ, Round, Angle, Plate };

struct SurfacePageInfo {
    SurfacePage page;
    QString key;         // command-line name: h, cz, round, angle, plate
    QString caption;     // page caption
    QStringList inputs;  // names of the dimension boxes in box order
    QStringList labels;  // the text before each box (the angle page: "L", "×", "×")
    QString formula;     // evaluator formula, empty where computed directly
};

const std::vector<SurfacePageInfo>& surfacePages();
const SurfacePageInfo* findSurfacePage(const QString& key);
const SurfacePageInfo& surfacePage(SurfacePage page);

inline constexpr char16_t kInitialLength[] = u"6";
inline constexpr char16_t kInitialCount[] = u"1";

struct SurfaceResult {
    CalcResult::Status status = CalcResult::Failed;
    long double area = 0;
    QString areaText;   // "0.###"; empty unless Computed
    QString resultText; // the text before the result box, built from the raw box texts
    QString error;
};

// lengthText and countText are the raw texts of the length (m) and count boxes;
// dimTexts the page's dimension boxes in the order of `inputs`.
SurfaceResult computeSurface(SurfacePage page, const QString& lengthText, const QString& countText,
                             const QStringList& dimTexts);

} // namespace sectioncalc
