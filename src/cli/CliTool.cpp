// varnek-cli tool ...: the engineering tools without a window. Each result value goes on a
// line of its own, formatted as the window shows it.

#include "cli/CliCommands.h"

#include "platform/NumberText.h"
#include "tools/AreaData.h"
#include "tools/AreaExp.h"
#include "tools/AreaFormula.h"
#include "tools/SectionCalc.h"

#include <map>

namespace cli {

namespace {

// Each result value goes on its own line.
void line(const QString& text)
{
    printOut(text + u'\n');
}

QString toolUsage()
{
    return QStringLiteral(
        "用法：\n"
        "  varnek-cli tool unit-weight 页 名称=数值...             型钢单重；页：h、tapered、c、z、i\n"
        "  varnek-cli tool surface 页 [L=6] [n=1] 名称=数值...     型钢表面积；页：h、cz、round、angle、plate\n"
        "  varnek-cli tool area 类别 型号                          截面面积，查程序目录的 AreaData.XML\n"
        "  varnek-cli tool template 形状 名称=数值...              面积公式，模板取自程序目录的 AreaExp.XML\n"
        "  varnek-cli tool unit-weight|surface|template [页或形状] --help   列出各页的参数和单位\n"
        "  varnek-cli tool area --help                             列出类别\n"
        "\n"
        "单位：unit-weight 和 surface 的截面尺寸（h、b、tw、t、c、D、A、B、d、W、H 等）都是 mm，\n"
        "tapered 的变截长度 L 也是 mm；surface 的 L 是构件长度，单位 m（默认 6），n 是件数（根、支、块，\n"
        "默认 1）；template 的参数单位见各形状的说明（多为 mm）。\n"
        "参数值必须是数字；unit-weight 和 surface 中没有给出的尺寸按空白处理，同计算窗口；\n"
        "template 的参数必须全部给出。\n");
}

// NAME=VALUE arguments in order; false with a message when one has no name.
bool parseAssignments(const QStringList& args, std::vector<std::pair<QString, QString>>& out, QString& error)
{
    // eq <= 0 refuses both a missing '=' and an empty name such as "=5". An empty value ("h=") is
    // kept and reads as an empty box.
    for (const QString& a : args) {
        const qsizetype eq = a.indexOf(u'=');
        if (eq <= 0) {
            error = QStringLiteral("参数应为 名称=数值，而不是“%1”").arg(a);
            return false;
        }
        out.emplace_back(a.left(eq), a.mid(eq + 1));
    }
    return true;
}

// A typed value the calculators would silently read as 0 is refused; a value left empty
// is an empty box, as in the window.
QString notANumber(const QString& name, const QString& value)
{
    // Blank or whitespace-only values pass, as an empty box. Any other text must parse as a
    // number, or the calculators would read it as 0.
    long double v = 0;
    if (value.trimmed().isEmpty() || numtext::parseNumber(value, v))
        return QString();
    return QStringLiteral("参数 %1 的值“%2”不是数字").arg(name, value);
}

// The index of `name` among `names`: exact spelling first, then ignoring case (the
// evaluator ignores case, so h and H name the same box); -1 when unknown.
qsizetype boxIndex(const QStringList& names, const QString& name)
{
    // The exact spelling is tried first, so when names differ only in case the one typed exactly
    // wins.
    const qsizetype exact = names.indexOf(name);
    if (exact >= 0)
        return exact;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

template<typename Pages>
QString pageKeys(const Pages& pages)
{
    QStringList keys;
    for (const auto& p : pages)
        keys.append(p.key);
    return keys.join(u'、');
}

// A box label as a description: "外包高(H)：" → "外包高(H)".
QString labelText(const QString& label)
{
    // Both the full-width and the ASCII colon are removed.
    QString t = label.trimmed();
    if (t.endsWith(u'：') || t.endsWith(u':'))
        t.chop(1);
    return t;
}

QString padded(const QString& name)
{
    // Pads to four places and never shortens a longer name.
    return name.leftJustified(4);
}

QString weightPageHelp(const sectioncalc::WeightPageInfo& page)
{
    // Inputs listed in guards are marked as stopping the calculation when empty.
    QString o = QStringLiteral("varnek-cli tool unit-weight %1：%2\n参数（单位 mm）：\n").arg(page.key, page.caption);
    for (qsizetype i = 0; i < page.inputs.size(); ++i) {
        const QString& name = page.inputs[i];
        o += QStringLiteral("  %1%2，mm%3\n")
                 .arg(padded(name), labelText(page.labels.value(i)),
                      page.guards.contains(name) ? QStringLiteral("（为空时不计算）") : QString());
    }
    QStringList results;
    for (qsizetype i = 0; i < page.results.size(); ++i)
        results << labelText(page.results[i]).remove(u' ') + u' ' + page.units.value(i);
    return o + QStringLiteral("结果：%1\n").arg(results.join(QStringLiteral("；")));
}

QString surfacePageHelp(const sectioncalc::SurfacePageInfo& page)
{
    // The angle page labels its boxes with the shape of "L50×50×5", not with words.
    static const QStringList angleWords = {QStringLiteral("长边宽"), QStringLiteral("短边宽"), QStringLiteral("边厚")};
    QString o = QStringLiteral("varnek-cli tool surface %1：%2\n参数：\n").arg(page.key, page.caption);
    o += QStringLiteral("  %1构件长度，m（默认 %2）\n").arg(padded(QStringLiteral("L")), QString::fromUtf16(sectioncalc::kInitialLength));
    o += QStringLiteral("  %1件数（根、支、块，默认 %2）\n").arg(padded(QStringLiteral("n")), QString::fromUtf16(sectioncalc::kInitialCount));
    for (qsizetype i = 0; i < page.inputs.size(); ++i) {
        QString label = labelText(page.labels.value(i));
        // Labels shorter than two characters are replaced by the word at the same index. value()
        // gives an empty string past the third.
        if (label.size() < 2)
            label = angleWords.value(i);
        o += QStringLiteral("  %1%2，mm\n").arg(padded(page.inputs[i]), label);
    }
    return o + QStringLiteral("结果：表面积 (m2)\n");
}

QString shapeHelp(const AreaExp::Shape& shape)
{
    QString o = QStringLiteral("varnek-cli tool template %1：%2\n参数（都必须给出）：\n").arg(shape.name, shape.formula);
    for (const AreaExp::ParameterRow& row : AreaExp::parameterRows(shape))
        o += QStringLiteral("  %1%2\n").arg(padded(row.name), row.description);
    return o + QStringLiteral("结果：生成的公式和面积 (m2)\n");
}

bool helpAsked(const QStringList& args)
{
    return args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"));
}

// The help of the page the arguments name, or of every page.
template<typename Pages, typename Find, typename Help>
int printPageHelp(const QStringList& args, const Pages& pages, Find find, Help help)
{
    // When the first argument names a page, only that page is shown. Otherwise, including when it
    // is "--help" itself, every page is printed, each followed by a blank line.
    if (const auto* page = args.isEmpty() ? nullptr : find(args[0])) {
        printOut(help(*page));
        return kExitOk;
    }
    for (const auto& p : pages)
        printOut(help(p) + u'\n');
    return kExitOk;
}

int runUnitWeight(const QStringList& args)
{
    if (helpAsked(args))
        return printPageHelp(args, sectioncalc::weightPages(), sectioncalc::findWeightPage, weightPageHelp);
    if (args.isEmpty())
        return fail(QStringLiteral("tool unit-weight 缺少页（%1）").arg(pageKeys(sectioncalc::weightPages())));
    const sectioncalc::WeightPageInfo* page = sectioncalc::findWeightPage(args[0]);
    if (!page)
        return fail(QStringLiteral("没有“%1”这一页（可用的页：%2）").arg(args[0], pageKeys(sectioncalc::weightPages())));
    std::vector<std::pair<QString, QString>> values;
    QString error;
    if (!parseAssignments(args.mid(1), values, error))
        return fail(error);
    // One slot per page input. Inputs not given stay empty, as blank boxes, and a later assignment
    // to the same name overwrites an earlier one.
    QStringList boxes(page->inputs.size());
    for (const auto& [name, value] : values) {
        const qsizetype i = boxIndex(page->inputs, name);
        if (i < 0)
            return fail(QStringLiteral("%1 页没有参数“%2”（参数：%3）").arg(page->key, name, page->inputs.join(u' ')));
        if (const QString why = notANumber(name, value); !why.isEmpty())
            return fail(why);
        boxes[i] = value;
    }
    const sectioncalc::CalcResult r = sectioncalc::computeUnitWeight(page->page, boxes);
    // A guarded page is reported with the ordinary failure code. Only a calculation that fails
    // returns kExitFormula.
    if (r.status == sectioncalc::CalcResult::Guarded)
        return fail(QStringLiteral("%1 页在 %2 为空时不计算").arg(page->key, page->guards.join(QStringLiteral(" 或 "))));
    if (r.status == sectioncalc::CalcResult::Failed)
        return fail(r.error, kExitFormula);
    for (const QString& t : r.texts)
        line(t);
    return kExitOk;
}

int runSurface(const QStringList& args)
{
    if (helpAsked(args))
        return printPageHelp(args, sectioncalc::surfacePages(), sectioncalc::findSurfacePage, surfacePageHelp);
    if (args.isEmpty())
        return fail(QStringLiteral("tool surface 缺少页（%1）").arg(pageKeys(sectioncalc::surfacePages())));
    const sectioncalc::SurfacePageInfo* page = sectioncalc::findSurfacePage(args[0]);
    if (!page)
        return fail(QStringLiteral("没有“%1”这一页（可用的页：%2）").arg(args[0], pageKeys(sectioncalc::surfacePages())));
    std::vector<std::pair<QString, QString>> values;
    QString error;
    if (!parseAssignments(args.mid(1), values, error))
        return fail(error);
    // L and n start from the window's initial values. A page input with the same name is matched
    // first, so it takes precedence over L or n.
    QString length = QString::fromUtf16(sectioncalc::kInitialLength);
    QString count = QString::fromUtf16(sectioncalc::kInitialCount);
    QStringList dims(page->inputs.size());
    for (const auto& [name, value] : values) {
        const qsizetype i = boxIndex(page->inputs, name);
        if (i >= 0)
            dims[i] = value;
        else if (name.compare(QLatin1String("L"), Qt::CaseInsensitive) == 0)
            length = value;
        else if (name.compare(QLatin1String("n"), Qt::CaseInsensitive) == 0)
            count = value;
        else
            return fail(QStringLiteral("%1 页没有参数“%2”（参数：L n %3）").arg(page->key, name, page->inputs.join(u' ')));
        // The value is stored before this check, but a non-number still fails before anything is
        // computed.
        if (const QString why = notANumber(name, value); !why.isEmpty())
            return fail(why);
    }
    const sectioncalc::SurfaceResult r = sectioncalc::computeSurface(page->page, length, count, dims);
    if (r.status != sectioncalc::CalcResult::Computed)
        return fail(r.error, kExitFormula);
    line(r.resultText);
    line(r.areaText);
    return kExitOk;
}

int runArea(const QStringList& args)
{
    // Help needs AreaData loaded, because the family list comes from the file.
    if (helpAsked(args)) {
        AreaData data;
        if (!data.load(AreaData::defaultPath()))
            return fail(data.errorString());
        printOut(QStringLiteral("varnek-cli tool area 类别 型号：型钢的截面面积 (cm²)\n类别：%1\n")
                     .arg(data.familyNames().join(u'、')));
        return kExitOk;
    }
    if (args.size() != 2)
        return fail(QStringLiteral("tool area 需要类别和型号（例如 tool area 工字钢 工10）"));
    AreaData data;
    if (!data.load(AreaData::defaultPath()))
        return fail(data.errorString());
    // The family by its name, by its key, or by its name in other letter case.
    QString id;
    // familyId is tried first, then each caption by exact key or by name ignoring case. The check
    // at the top of the loop stops at the first match.
    bool found = data.familyId(args[0], id);
    for (const AreaData::Caption& c : data.captions()) {
        if (found)
            break;
        if (c.id == args[0] || c.name.compare(args[0], Qt::CaseInsensitive) == 0) {
            id = c.id;
            found = true;
        }
    }
    if (!found)
        return fail(QStringLiteral("没有“%1”这一类别（类别：%2）").arg(args[0], data.familyNames().join(u'、')));
    // The family is resolved to its id before the model is matched within it.
    const AreaData::Model* model = data.matchModel(id, args[1]);
    if (!model)
        return fail(QStringLiteral("类别“%2”中没有型号“%1”").arg(args[1], args[0]));
    for (const QString& t : AreaData::areaLines(*model))
        line(t);
    return kExitOk;
}

int runTemplate(const QStringList& args)
{
    const bool help = helpAsked(args);
    if (args.isEmpty() && !help)
        return fail(QStringLiteral("tool template 缺少形状"));
    // The shapes come from the file, so it is loaded even when only help is wanted.
    AreaExp exp;
    if (!exp.load(AreaExp::defaultPath()))
        return fail(exp.errorString());
    const AreaExp::Shape* shape = args.isEmpty() ? nullptr : exp.findShape(args[0]);
    if (help) {
        if (shape) {
            printOut(shapeHelp(*shape));
        } else {
            for (const AreaExp::Shape& s : exp.shapes())
                printOut(shapeHelp(s) + u'\n');
        }
        return kExitOk;
    }
    if (!shape)
        return fail(QStringLiteral("没有“%1”这一形状（形状：%2）").arg(args[0], exp.shapeNames().join(u'、')));
    std::vector<std::pair<QString, QString>> values;
    QString error;
    if (!parseAssignments(args.mid(1), values, error))
        return fail(error);
    // Parameter names are case-sensitive here as in the template (D and d differ).
    QStringList typed(shape->parameters.size());
    for (const auto& [name, value] : values) {
        // indexOf is case-sensitive here, unlike boxIndex on the other tools.
        const qsizetype i = shape->parameters.indexOf(name);
        if (i < 0)
            return fail(QStringLiteral("形状 %2 没有参数“%1”（参数：%3）").arg(name, shape->name, shape->parameters.join(u' ')));
        if (const QString why = notANumber(name, value); !why.isEmpty())
            return fail(why);
        typed[i] = value;
    }
    // An empty parameter would go into the formula as 0 and give an area of 0 that looks
    // like a result.
    const std::vector<AreaExp::ParameterRow> rows = AreaExp::parameterRows(*shape);
    for (qsizetype i = 0; i < typed.size(); ++i) {
        if (typed[i].trimmed().isEmpty()) {
            // The description is appended in parentheses only when the shape has a parameter row
            // with a non-empty description.
            const QString what = size_t(i) < rows.size() && !rows[size_t(i)].description.isEmpty()
                ? QStringLiteral("（%1）").arg(rows[size_t(i)].description)
                : QString();
            return fail(QStringLiteral("形状 %1 缺少参数 %2%3").arg(shape->name, shape->parameters[i], what));
        }
    }
    const QString formula = AreaExp::generate(*shape, typed);
    // The formula is printed before it is evaluated, so it is shown even when evaluation fails.
    line(formula);
    long double value = 0;
    if (!areaformula::evaluate(formula, value, error))
        return fail(error, kExitFormula);
    QString text;
    // The value is formatted as a quantity. When formatting fails, the command reports a formula
    // error with kExitFormula.
    if (!numtext::formatFloat(numtext::kQuantity, value, text))
        return fail(QStringLiteral("公式错误"), kExitFormula);
    line(text);
    return kExitOk;
}

} // namespace

int runTool(const QStringList& args)
{
    // With no arguments, usage goes to stderr with kExitUsage. An explicit --help or -h prints it
    // to stdout with kExitOk.
    if (args.isEmpty()) {
        printErr(toolUsage());
        return kExitUsage;
    }
    const QString sub = args[0];
    const QStringList rest = args.mid(1);
    if (sub == QLatin1String("unit-weight"))
        return runUnitWeight(rest);
    if (sub == QLatin1String("surface"))
        return runSurface(rest);
    if (sub == QLatin1String("area"))
        return runArea(rest);
    if (sub == QLatin1String("template"))
        return runTemplate(rest);
    if (sub == QLatin1String("--help") || sub == QLatin1String("-h")) {
        printOut(toolUsage());
        return kExitOk;
    }
    // fail()'s return value is ignored. The usage text follows on stderr, and the command always
    // returns kExitUsage.
    fail(QStringLiteral("没有“%1”这个工具").arg(sub));
    printErr(toolUsage());
    return kExitUsage;
}

} // namespace cli
