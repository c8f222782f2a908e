// varnek-cli eval: one formula through the evaluator, typed as in a sheet cell.

#include "cli/CliCommands.h"

#include "formula/FormulaText.h"
#include "formula/TCalcClass.h"
#include "platform/NumberText.h"
#include "sheet/TSheetCalc.h"

#include <cstdio>
#include <vector>

namespace cli {

namespace {

// One --var entry: `value` is what the evaluator receives, `text` is the trimmed value as typed,
// which is spliced into SUM expansions.
struct Variable {
    QString name;
    QString text;  // the value as typed, for SUM terms
    long double value = 0;
};

// The sheet's SUM terms, with the --var list standing in for the sheet's variable column.
QString sumOfVariables(const std::vector<Variable>& vars, const QString& arg, bool prefix)
{
    // Starting from "0" makes a SUM with no matching variable evaluate to 0. Example: with a1=2,
    // a2=-3, b=+4 and prefix "a", a1 gives "0+2", a2 gives "0+2-3", and b is skipped because its
    // name does not start with "a".
    QString out = QStringLiteral("0");
    for (const Variable& v : vars) {
        if (prefix ? !v.name.startsWith(arg) : v.name != arg)
            continue;
        QString t = v.text;
        // A leading plus is dropped so that "+4" is appended as "+4" and not "++4".
        if (t.startsWith(u'+'))
            t.remove(0, 1);
        if (!t.startsWith(u'-'))
            out += u'+';
        out += t;
    }
    return out;
}

} // namespace

int runEval(const QStringList& args)
{
    // Not -h: that is a formula negating the variable h.
    if (wantsHelp(args, false))
        return printUsage();
    std::vector<Variable> vars;
    QString formula;
    bool haveFormula = false;
    bool optionsDone = false;
    bool raw = false;
    // Options are read only until "--" or the formula. A text starting with a single "-", such as
    // "-5" or "-h", is taken as the formula, and once the formula is seen a later "--var" counts
    // as a second formula and is refused.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!optionsDone && a == QLatin1String("--")) {
            optionsDone = true;
        } else if (!optionsDone && a == QLatin1String("--raw")) {
            raw = true;
        } else if (!optionsDone && a == QLatin1String("--var")) {
            if (i + 1 >= args.size())
                return fail(QStringLiteral("--var 后面缺少 名称=数值"));
            const QString spec = args[++i];
            const qsizetype eq = spec.indexOf(u'=');
            Variable v;
            // eq <= 0 rejects both a missing "=" and an empty name; the number after "=" must
            // parse, or the whole option is refused.
            if (eq <= 0 || !numtext::parseNumber(QStringView(spec).mid(eq + 1), v.value))
                return fail(QStringLiteral("--var“%1”有误，应为 名称=数值").arg(spec));
            v.name = spec.left(eq);
            v.text = spec.mid(eq + 1).trimmed();
            vars.push_back(v);
        } else if (!optionsDone && a.startsWith(QLatin1String("--"))) {
            return fail(QStringLiteral("未知选项“%1”").arg(a));
        } else {
            if (haveFormula)
                return fail(QStringLiteral("只能给出一个公式（多出“%1”）").arg(a));
            formula = a;
            haveFormula = true;
            optionsDone = true;
        }
    }
    if (!haveFormula)
        return fail(QStringLiteral("eval 缺少公式"));

    QString input = formula;
    if (!raw) {
        // What the sheet does to a typed length or count formula before evaluating it.
        input = formulatext::stripForEvaluator(formulatext::normaliseForCell(formula));
        const bool expanded = formulatext::expandSums(
            input, [&vars](const QString& arg, bool prefix) { return sumOfVariables(vars, arg, prefix); });
        // A SUM that cannot be expanded is reported with the sheet's own message and exit code 1,
        // before the evaluator ever sees the formula.
        if (!expanded) {
            printErr(TSheetCalc::kSumError);
            return kExitFormula;
        }
    }
    // Names and values are filled in the same order, so value i belongs to name i as setVariables
    // and Calculate receive them.
    QStringList names;
    std::vector<long double> values;
    for (const Variable& v : vars) {
        names << v.name;
        values.push_back(v.value);
    }
    TCalcClass calc;
    calc.setFormula(input);
    calc.setVariables(names);
    if (calc.failed()) {
        printErr(calc.errorText());
        return kExitFormula;
    }
    long double result = 0;
    try {
        // The second argument is the index of the last value, which is -1 when no --var is given.
        result = calc.Calculate(values, int(values.size()) - 1);
    } catch (...) {
        printErr(TSheetCalc::kFormulaError);
        return kExitFormula;
    }
    if (result == 0)
        result = 0; // no "-0"
    // Up to 15 significant digits with trailing zeros dropped: 1/3 prints as 0.333333333333333 and
    // 2.50 as 2.5.
    std::printf("%.15Lg\n", result);
    return kExitOk;
}

} // namespace cli
