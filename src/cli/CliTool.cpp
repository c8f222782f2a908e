// varnek-cli tool ...: the engineering tools without a window. Each result value goes on a
// line of its own, formatted as the window shows it.

#include "cli/CliCommands.h"

#include "platform/NumberText.h"
#include "tools/AreaData.h"
#include "tools/AreaExp.h"
#include "tools/AreaFormula.h"
#include "tools/SectionCalc.h"

#include <cstdio>
#include <map>

namespace cli {

namespace {

void line(const QString& text, FILE* to = stdout)
{
    std::fputs(text.toUtf8().constData(), to);
    std::fputc('\n', to);
}

int fail(const QString& text, int code = kExitUsage)
{
    line(QStringLiteral("varnek-cli: ") + text, stderr);
    return code;
}

QString toolUsage()
{
    return QStringLiteral(
        "usage:\n"
        "  varnek-cli tool unit-weight PAGE NAME=VALUE...      PAGE: h (h b tw t), tapered (h1 h2 b t2 t1 L),\n"
        "                                                      c, z (h b c t), i (h b tw t)\n"
        "  varnek-cli tool surface PAGE [L=6] [n=1] NAME=VALUE...  PAGE: h (h b tw t), cz (h b c t), round (D),\n"
        "                                                      angle (A B d), plate (W H)\n"
        "  varnek-cli tool area FAMILY MODEL                   from AreaData.XML of the program folder\n"
        "  varnek-cli tool template SHAPE NAME=VALUE...        from AreaExp.XML of the program folder\n");
}

// NAME=VALUE arguments in order; false with a message when one has no name.
bool parseAssignments(const QStringList& args, std::vector<std::pair<QString, QString>>& out, QString& error)
{
    for (const QString& a : args) {
        const qsizetype eq = a.indexOf(u'=');
        if (eq <= 0) {
            error = QStringLiteral("expected NAME=VALUE, got '%1'").arg(a);
            return false;
        }
        out.emplace_back(a.left(eq), a.mid(eq + 1));
    }
    return true;
}

// The index of `name` among `names`: exact spelling first, then ignoring case (the
// evaluator ignores case, so h and H name the same box); -1 when unknown.
qsizetype boxIndex(const QStringList& names, const QString& name)
{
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
    return keys.join(QStringLiteral(", "));
}

int runUnitWeight(const QStringList& args)
{
    if (args.isEmpty())
        return fail(QStringLiteral("tool unit-weight needs a page (%1)").arg(pageKeys(sectioncalc::weightPages())));
    const sectioncalc::WeightPageInfo* page = sectioncalc::findWeightPage(args[0]);
    if (!page)
        return fail(QStringLiteral("unknown page '%1' (pages: %2)").arg(args[0], pageKeys(sectioncalc::weightPages())));
    std::vector<std::pair<QString, QString>> values;
    QString error;
    if (!parseAssignments(args.mid(1), values, error))
        return fail(error);
    QStringList boxes(page->inputs.size());
    for (const auto& [name, value] : values) {
        const qsizetype i = boxIndex(page->inputs, name);
        if (i < 0)
            return fail(QStringLiteral("unknown name '%1' for page %2 (names: %3)")
                            .arg(name, page->key, page->inputs.join(u' ')));
        boxes[i] = value;
    }
    const sectioncalc::CalcResult r = sectioncalc::computeUnitWeight(page->page, boxes);
    if (r.status == sectioncalc::CalcResult::Guarded)
        return fail(QStringLiteral("page %1 computes nothing while %2 is empty").arg(page->key, page->guards.join(QStringLiteral(" or "))));
    if (r.status == sectioncalc::CalcResult::Failed)
        return fail(r.error, kExitFormula);
    for (const QString& t : r.texts)
        line(t);
    return kExitOk;
}

int runSurface(const QStringList& args)
{
    if (args.isEmpty())
        return fail(QStringLiteral("tool surface needs a page (%1)").arg(pageKeys(sectioncalc::surfacePages())));
    const sectioncalc::SurfacePageInfo* page = sectioncalc::findSurfacePage(args[0]);
    if (!page)
        return fail(QStringLiteral("unknown page '%1' (pages: %2)").arg(args[0], pageKeys(sectioncalc::surfacePages())));
    std::vector<std::pair<QString, QString>> values;
    QString error;
    if (!parseAssignments(args.mid(1), values, error))
        return fail(error);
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
            return fail(QStringLiteral("unknown name '%1' for page %2 (names: L n %3)")
                            .arg(name, page->key, page->inputs.join(u' ')));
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
    if (args.size() != 2)
        return fail(QStringLiteral("tool area needs FAMILY and MODEL"));
    AreaData data;
    if (!data.load(AreaData::defaultPath()))
        return fail(data.errorString());
    // The family by its name, by its key, or by its name in other letter case.
    QString id;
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
        return fail(QStringLiteral("unknown family '%1' (families: %2)").arg(args[0], data.familyNames().join(QStringLiteral(", "))));
    const AreaData::Model* model = data.matchModel(id, args[1]);
    if (!model)
        return fail(QStringLiteral("unknown model '%1' in family '%2'").arg(args[1], args[0]));
    for (const QString& t : AreaData::areaLines(*model))
        line(t);
    return kExitOk;
}

int runTemplate(const QStringList& args)
{
    if (args.isEmpty())
        return fail(QStringLiteral("tool template needs a shape"));
    AreaExp exp;
    if (!exp.load(AreaExp::defaultPath()))
        return fail(exp.errorString());
    const AreaExp::Shape* shape = exp.findShape(args[0]);
    if (!shape)
        return fail(QStringLiteral("unknown shape '%1' (shapes: %2)").arg(args[0], exp.shapeNames().join(QStringLiteral(", "))));
    std::vector<std::pair<QString, QString>> values;
    QString error;
    if (!parseAssignments(args.mid(1), values, error))
        return fail(error);
    // Parameter names are case-sensitive here as in the template (D and d differ).
    QStringList typed(shape->parameters.size());
    for (const auto& [name, value] : values) {
        const qsizetype i = shape->parameters.indexOf(name);
        if (i < 0)
            return fail(QStringLiteral("unknown name '%1' for shape %2 (names: %3)")
                            .arg(name, shape->name, shape->parameters.join(u' ')));
        typed[i] = value;
    }
    const QString formula = AreaExp::generate(*shape, typed);
    line(formula);
    long double value = 0;
    if (!areaformula::evaluate(formula, value, error))
        return fail(error, kExitFormula);
    QString text;
    if (!numtext::formatFloat(numtext::kQuantity, value, text))
        return fail(QStringLiteral("公式错误"), kExitFormula);
    line(text);
    return kExitOk;
}

} // namespace

int runTool(const QStringList& args)
{
    if (args.isEmpty()) {
        std::fputs(toolUsage().toUtf8().constData(), stderr);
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
        std::fputs(toolUsage().toUtf8().constData(), stdout);
        return kExitOk;
    }
    fail(QStringLiteral("unknown tool '%1'").arg(sub));
    std::fputs(toolUsage().toUtf8().constData(), stderr);
    return kExitUsage;
}

} // namespace cli
