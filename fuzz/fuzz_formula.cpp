// Formula text comes straight from the user (and from imported sheets): no input may crash,
// hang, leak or read outside the value array.
//
// Input layout: optional variable names, one per line, then a line "=", then the formula.
// Without a "=" line the whole input is the formula.

#include "formula/TCalcClass.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList names;
    QString formula = input;
    const qsizetype split = input.indexOf(QStringLiteral("\n=\n"));
    if (split >= 0) {
        names = input.left(split).split(u'\n');
        formula = input.mid(split + 3);
        if (names.size() > 64)
            names.resize(64);
    }

    // Fewer values than names on purpose: unsupplied names must raise, not be read.
    static const long double values[] = {0, 1, -1, 2.5, 1e300L, -0.5, 3, 1e-300L};
    constexpr int high = int(std::size(values)) - 1;

    auto evaluate = [](const TCalcClass& calc, int last, bool& raised) -> long double {
        raised = false;
        try {
            return calc.Calculate(values, last);
        } catch (const TCalcError&) {
            raised = true;
            return 0;
        }
    };

    TCalcClass calc;
    calc.setFormula(formula);
    calc.setVariables(names);
    bool raised = false;
    const long double result = evaluate(calc, high, raised);

    // Names first, formula second must give the same program.
    TCalcClass other;
    other.setVariables(names);
    other.setFormula(formula);
    bool otherRaised = false;
    const long double otherResult = evaluate(other, high, otherRaised);
    if (other.failed() != calc.failed() || other.Formula() != calc.Formula()
        || otherRaised != raised || (!raised && otherResult != result))
        __builtin_trap();
    evaluate(other, high / 2, otherRaised);
    return 0;
}
