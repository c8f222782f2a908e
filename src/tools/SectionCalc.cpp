/*
 * Holds the page tables and computations of the unit-weight and surface-area calculators. Each
 * table is a function-local static built on first use, and weightPage and surfacePage index it by
 * enum value, so the entries must stay in enum order. computeUnitWeight checks the guard boxes,
 * reads box texts as numbers, adds XS on the hot-rolled H page and evaluates every formula of the
 * page. computeSurface evaluates the formula of the H and C(Z) pages and computes the other pages
 * directly. Both format results with numtext's weight format and treat a value that cannot be
 * formatted as a failure.
 */
#include "tools/SectionCalc.h"

#include "formula/TCalcClass.h"
#include "platform/NumberText.h"

#include <array>

namespace sectioncalc {

namespace {

// A missing box or text that is not a number reads as 0.
long double boxValue(const QStringList& texts, qsizetype i)
{
    return i < texts.size() ? numtext::toNumber(texts[i], 0) : 0;
}

QString boxText(const QStringList& texts, qsizetype i)
{
    // A missing trailing box reads as empty, which the guard check counts as unfilled.
    return i < texts.size() ? texts[i] : QString();
}

// One evaluation through the shared evaluator; false with the error text on any fault.
bool evaluate(const QString& formula, const QStringList& names, const std::vector<long double>& values,
              long double& out, QString& error)
{
    TCalcClass calc;
    calc.setFormula(formula);
    calc.setVariables(names);
    if (calc.failed()) {
        error = calc.errorText();
        return false;
    }
    try {
        // The last index passed is values.size() - 1; on the hot-rolled H page that is 4, the XS
        // slot.
        out = calc.Calculate(values, int(values.size()) - 1);
    } catch (const TCalcError&) {
        // The evaluator's own text is preferred, and the fixed message is used only when it is
        // empty.
        error = calc.errorText();
        if (error.isEmpty())
            error = QStringLiteral("公式错误");
        return false;
    }
    return true;
}

QString formatWeight(long double v)
{
    QString text;
    // When formatFloat refuses the value, the empty text returned here is the failure signal both
    // callers test for.
    if (!numtext::formatFloat(numtext::kWeight, v, text))
        return QString();
    return text;
}

} // namespace

// ---------------------------------------------------------------------------
// Unit weight

const std::vector<WeightPageInfo>& weightPages()
{
    // Entries follow WeightPage order. Worked example for hot-rolled H with h=200, b=100, tw=5.5,
    // t=8: XS=0.169, so ((1.6+1.012)+0.169*0.8584)*7.85 ≈ 21.64 kg/m. The tapered page is the only
    // one with two formulas, weight and surface area.
    static const std::vector<WeightPageInfo> pages = {
        {WeightPage::HotRolledH, QStringLiteral("h"), QStringLiteral("热扎H型钢"),
         {QStringLiteral("h"), QStringLiteral("b"), QStringLiteral("tw"), QStringLiteral("t")},
         {QStringLiteral("外包高(H)："), QStringLiteral("翼缘宽(b)："), QStringLiteral("腹板厚度(tw)："), QStringLiteral("翼板厚度(t)：")},
         {QStringLiteral("tw"), QStringLiteral("t")},
         {QStringLiteral("((2*b/1000*t+(h/1000-t/500)*tw)+XS*(4-3.1415926))*7.85")},
         {QStringLiteral("理论重量：")},
         {QStringLiteral("(Kg/m)")}},
        {WeightPage::TaperedH, QStringLiteral("tapered"), QStringLiteral("变截面H型钢"),
         {QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("b"), QStringLiteral("t2"), QStringLiteral("t1"),
          QStringLiteral("L")},
         {QStringLiteral("变截高度(h1)："), QStringLiteral("变截高度(h2)："), QStringLiteral("翼缘宽度(b)："),
          QStringLiteral("腹板厚度(t2)："), QStringLiteral("翼缘厚度(t1)："), QStringLiteral("变截长度(L)：")},
         {QStringLiteral("h1"), QStringLiteral("h2")},
         {QStringLiteral("((h1+h2)*L*t2/2+b*L*t1+b*t1*SQRT(h2*h2-2*h1*h2+h1*h1+L*L))*7.85/1000000"),
          QStringLiteral("((b*L)*2-(L*t2)+L*(h1-t1*2)*2+(h2-h1)*L+SQRT((h2-h1)^2+L^2)*b*2-SQRT((h2-h1)^2+L^2)*t2"
                         "+SQRT((h2-h1)^2+L^2)*t1*2)/1000000")},
         {QStringLiteral("理 论 重 量："), QStringLiteral("表面积：")},
         {QStringLiteral("(Kg/个)"), QStringLiteral("(m2)")}},
        {WeightPage::C, QStringLiteral("c"), QStringLiteral("C型钢"),
         {QStringLiteral("h"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("t")},
         {QStringLiteral("H："), QStringLiteral("b："), QStringLiteral("C："), QStringLiteral("T：")},
         {QStringLiteral("c"), QStringLiteral("t")},
         {QStringLiteral("(h+2*(b+c))*t*7.85/1000")},
         {QStringLiteral("理论重量：")},
         {QStringLiteral("(Kg/m)")}},
        {WeightPage::Z, QStringLiteral("z"), QStringLiteral("Z型钢"),
         {QStringLiteral("h"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("t")},
         {QStringLiteral("H："), QStringLiteral("b："), QStringLiteral("C："), QStringLiteral("T：")},
         {QStringLiteral("c"), QStringLiteral("t")},
         {QStringLiteral("(h+2*(b+c))*t*7.85/1000*0.95")},
         {QStringLiteral("理论重量：")},
         {QStringLiteral("(Kg/m)")}},
        {WeightPage::IBeam, QStringLiteral("i"), QStringLiteral("工字钢"),
         {QStringLiteral("h"), QStringLiteral("b"), QStringLiteral("tw"), QStringLiteral("t")},
         {QStringLiteral("外包高(H)："), QStringLiteral("翼缘宽(b)："), QStringLiteral("腹板厚度(tw)："), QStringLiteral("翼板厚度(t)：")},
         {QStringLiteral("tw"), QStringLiteral("t")},
         {QStringLiteral("(2*b/1000*t+(h/1000-t/500)*tw)*7.85")},
         {QStringLiteral("理论重量：")},
         {QStringLiteral("(Kg/m)")}},
    };
    return pages;
}

const WeightPageInfo* findWeightPage(const QString& key)
{
    for (const WeightPageInfo& p : weightPages()) {
        // Keys compare case-insensitively, so "H" finds the h page.
        if (p.key.compare(key, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

const WeightPageInfo& weightPage(WeightPage page)
{
    // The enum value is used directly as the index into the table.
    return weightPages()[size_t(page)];
}

long double xsForHeight(long double h)
{
    // The square of the root radius (mm) over 1000 for the usual height ranges; beyond
    // 912 mm the table has no radius.
    if (h <= 175)
        return 0.1L;
    // The bounds are inclusive: h=250 still gets 0.169, and h=251 gets 0.256.
    if (h <= 250)
        return 0.169L;
    if (h <= 400)
        return 0.256L;
    if (h <= 506)
        return 0.4L;
    if (h <= 606)
        return 0.576L;
    if (h <= 912)
        return 0.784L;
    return 0;
}

CalcResult computeUnitWeight(WeightPage page, const QStringList& boxTexts)
{
    const WeightPageInfo& info = weightPage(page);
    CalcResult result;
    for (const QString& guard : info.guards) {
        // Only an empty text stops the computation, and it stops before any evaluation; a text of
        // blanks passes and then reads as 0.
        if (boxText(boxTexts, info.inputs.indexOf(guard)).isEmpty()) {
            result.status = CalcResult::Guarded;
            return result;
        }
    }
    QStringList names = info.inputs;
    std::vector<long double> values;
    for (qsizetype i = 0; i < info.inputs.size(); ++i)
        values.push_back(boxValue(boxTexts, i));
    // XS is appended last, after the box variables, and its value is chosen from values[0], the h
    // box.
    if (page == WeightPage::HotRolledH) {
        names.append(QStringLiteral("XS"));
        values.push_back(xsForHeight(values[0]));
    }
    for (const QString& formula : info.formulas) {
        long double v = 0;
        // On any failure the partial results are cleared, so a caller never sees half a page of
        // values.
        if (!evaluate(formula, names, values, v, result.error)) {
            result.status = CalcResult::Failed;
            result.values.clear();
            result.texts.clear();
            return result;
        }
        const QString text = formatWeight(v);
        if (text.isEmpty()) {
            result.status = CalcResult::Failed;
            result.error = QStringLiteral("公式错误");
            result.values.clear();
            result.texts.clear();
            return result;
        }
        result.values.push_back(v);
        result.texts.append(text);
    }
    // values and texts hold one entry per formula, in formula order.
    result.status = CalcResult::Computed;
    return result;
}

// ---------------------------------------------------------------------------
// Surface area

const std::vector<SurfacePageInfo>& surfacePages()
{
    // Entries follow SurfacePage order; only the H and C(Z) pages carry an evaluator formula.
    static const std::vector<SurfacePageInfo> pages = {
        {SurfacePage::H, QStringLiteral("h"), QStringLiteral("H型钢"),
         {QStringLiteral("h"), QStringLiteral("b"), QStringLiteral("tw"), QStringLiteral("t")},
         {QStringLiteral("外包高(H)："), QStringLiteral("翼缘宽(b)："), QStringLiteral("腹板厚度(tw)："), QStringLiteral("翼板厚度(t)：")},
         QStringLiteral("l*n*(h+2*b-tw)/500")},
        {SurfacePage::CZ, QStringLiteral("cz"), QStringLiteral("C(Z)型钢"),
         {QStringLiteral("h"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("t")},
         {QStringLiteral("H："), QStringLiteral("b："), QStringLiteral("C："), QStringLiteral("T：")},
         QStringLiteral("L*N*(H+2*(B+C)+T)/500")},
        {SurfacePage::Round, QStringLiteral("round"), QStringLiteral("圆钢(管)"), {QStringLiteral("D")},
         {QStringLiteral("钢管外径：")}, QString()},
        {SurfacePage::Angle, QStringLiteral("angle"), QStringLiteral("角钢"),
         {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("d")},
         {QStringLiteral("L"), QStringLiteral("×"), QStringLiteral("×")}, QString()},
        {SurfacePage::Plate, QStringLiteral("plate"), QStringLiteral("钢板"), {QStringLiteral("W"), QStringLiteral("H")},
         {QStringLiteral("钢板宽度："), QStringLiteral("钢板厚度：")}, QString()},
    };
    return pages;
}

const SurfacePageInfo* findSurfacePage(const QString& key)
{
    for (const SurfacePageInfo& p : surfacePages()) {
        if (p.key.compare(key, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

const SurfacePageInfo& surfacePage(SurfacePage page)
{
    return surfacePages()[size_t(page)];
}

SurfaceResult computeSurface(SurfacePage page, const QString& lengthText, const QString& countText,
                             const QStringList& dimTexts)
{
    // A length or count that is not a number reads as 0, which makes the area 0 on every page.
    const long double l = numtext::toNumber(lengthText, 0);
    const long double n = numtext::toNumber(countText, 0);
    SurfaceResult result;
    long double area = 0;
    switch (page) {
    case SurfacePage::H:
    case SurfacePage::CZ: {
        // The caption uses the raw texts, so count "2" and length "6" give "2根6米 H型钢表面积约为：" even
        // when the texts are not valid numbers.
        result.resultText = countText + QStringLiteral("根") + lengthText
            + (page == SurfacePage::H ? QStringLiteral("米 H型钢表面积约为：") : QStringLiteral("米 C(Z)型钢表面积约为："));
        // t goes in on the H page as well although its formula does not use it.
        const QStringList names = page == SurfacePage::H
            ? QStringList{QStringLiteral("h"), QStringLiteral("b"), QStringLiteral("tw"), QStringLiteral("t"),
                          QStringLiteral("l"), QStringLiteral("n")}
            : QStringList{QStringLiteral("h"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("t"),
                          QStringLiteral("l"), QStringLiteral("n")};
        std::vector<long double> values;
        // Exactly four dimension values go in. Worked example for H with h=200, b=100, tw=5.5,
        // l=6, n=1: 6*(200+200-5.5)/500 = 4.734.
        for (qsizetype i = 0; i < 4; ++i)
            values.push_back(boxValue(dimTexts, i));
        values.push_back(l);
        values.push_back(n);
        // On failure, result.area stays 0 and areaText stays empty.
        if (!evaluate(surfacePage(page).formula, names, values, area, result.error)) {
            result.status = CalcResult::Failed;
            return result;
        }
        break;
    }
    case SurfacePage::Round:
        result.resultText = countText + QStringLiteral("条") + lengthText + QStringLiteral("米 圆钢(管)表面积约为：");
        // Worked example with D=100, l=6, n=1: 6*3.1415926*100/1000 ≈ 1.885.
        area = l * n * 3.1415926L * boxValue(dimTexts, 0) / 1000;
        break;
    case SurfacePage::Angle:
        // The thickness does not enter: the legs' outer faces give the paint area.
        result.resultText = countText + QStringLiteral("支") + lengthText + QStringLiteral("米 角钢表面积约为：");
        // Worked example with A=B=50, l=6, n=1: 6*100/500 = 1.2.
        area = l * n * (boxValue(dimTexts, 0) + boxValue(dimTexts, 1)) / 500;
        break;
    case SurfacePage::Plate: {
        result.resultText = countText + QStringLiteral("块钢板表面积约为：");
        const long double w = boxValue(dimTexts, 0);
        const long double h = boxValue(dimTexts, 1);
        // The sum covers two faces (l*w), two long edges (l*h) and two ends (w*h/1000), with l in
        // m and w, h in mm. Worked example with l=6, w=200, h=10, n=1: 2*(1200+60+2)/1000 = 2.524.
        // The caption omits the length.
        area = 2 * n * (l * w + l * h + w * h / 1000) / 1000;
        break;
    }
    }
    result.areaText = formatWeight(area);
    if (result.areaText.isEmpty()) {
        // Huge typed values can overflow; the box keeps its text as on an evaluator fault.
        result.status = CalcResult::Failed;
        result.error = QStringLiteral("公式错误");
        return result;
    }
    // area is set only after formatting succeeds, so a failed result keeps area at 0.
    result.area = area;
    result.status = CalcResult::Computed;
    return result;
}

} // namespace sectioncalc
