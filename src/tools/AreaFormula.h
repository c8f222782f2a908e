#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The area formula generator's text rules (TFrmAreaCalc): splitting a shape's parameter
// and description lists, substituting typed values into its template, and evaluating a
// generated formula the way the sheet evaluates a length formula.
namespace areaformula {

// Splits delimited text: items separated by commas, an item may be enclosed in double
// quotes (a doubled quote inside stands for one), and outside quotes a blank also ends
// an item. Leading and trailing blanks are dropped; empty text gives no items.
QStringList splitDelimited(const QString& text);

struct Parameter {
    QString name;  // the variable name in the template
    QString value; // the text the user typed, unchanged
};

// Names longer than this take no part in the substitution.
inline constexpr int kMaxNameLength = 5;

// Replaces each parameter name in the template by its value text ("0" when the value is
// empty). Only whole names are replaced: an occurrence touching a letter, digit or
// underscore on either side belongs to a longer name (abs, b1, 2e3) and stays. Names
// match case-sensitively; for a name listed twice the first row wins. The template is
// scanned once, so a value that itself contains a name is inserted as typed.
QString generate(const QString& formulaTemplate, const std::vector<Parameter>& parameters);

// Evaluates a generated formula as the sheet evaluates a length formula (full-width
// characters, comments, pi, percent signs). A SUM term reads 0: there is no sheet.
// Returns false with the error text ("公式错误", "SUM中变量非法", ...) when it fails.
bool evaluate(const QString& formula, long double& value, QString& error);

} // namespace areaformula
