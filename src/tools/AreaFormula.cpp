/*
 * Holds the text rules of the area formula generator. splitDelimited tokenizes comma- or
 * blank-separated lists that may contain quoted items. generate substitutes parameter values into
 * a template by whole-name matching. evaluate runs a generated formula through the formula-text
 * normalisation and the TCalcClass evaluator with no variables.
 */
#include "tools/AreaFormula.h"

#include "formula/FormulaText.h"
#include "formula/TCalcClass.h"

namespace areaformula {

namespace {

inline bool isBlank(QChar c)
{
    // A blank is any code unit from 1 to 32, so NUL is not a blank; splitDelimited treats NUL as
    // the end of the text instead.
    return c.unicode() >= 1 && c.unicode() <= u' ';
}

inline bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

QStringList splitDelimited(const QString& text)
{
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && isBlank(text[i]))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        // A doubled quote inside quotes gives one quote, so "a""b" yields a"b. An unclosed quote
        // takes the rest of the text.
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const qsizetype start = i;
            // An unquoted item ends at a blank, a comma or a NUL, so a comma right at the start
            // gives an empty first item: ",a" yields "" and "a".
            while (i < n && !isBlank(text[i]) && text[i] != u',' && text[i] != QChar(0))
                ++i;
            item = text.mid(start, i - start);
        }
        items.append(item);
        skipBlanks();
        // At most one comma is consumed per item. "a, b," yields a, b and an empty item, and "a b"
        // yields two items without any comma.
        if (i < n && text[i] == u',') {
            if (i + 1 == n)
                items.append(QString()); // a trailing comma ends one more, empty item
            ++i;
            skipBlanks();
        } else if (i < n && text[i] == QChar(0)) {
            break;
        }
    }
    return items;
}

QString generate(const QString& formulaTemplate, const std::vector<Parameter>& parameters)
{
    // Longer names first, then grid order, so that of two names starting alike the
    // longer one is tried first at each place.
    std::vector<const Parameter*> order;
    // Names of length 0 or longer than kMaxNameLength never enter the order list.
    for (int k = kMaxNameLength; k >= 1; --k) {
        for (const Parameter& p : parameters) {
            if (p.name.size() == k)
                order.push_back(&p);
        }
    }
    // With nothing to substitute, the template comes back unchanged.
    if (order.empty())
        return formulaTemplate;

    const QString& t = formulaTemplate;
    const qsizetype n = t.size();
    QString out;
    out.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        const Parameter* hit = nullptr;
        for (const Parameter* p : order) {
            const qsizetype len = p->name.size();
            if (i + len > n || QStringView(t).mid(i, len) != p->name)
                continue;
            // A whole name: the characters around it cannot continue it.
            if (i > 0 && isNameChar(t[i - 1]) && isNameChar(p->name.front()))
                continue;
            if (i + len < n && isNameChar(t[i + len]) && isNameChar(p->name.back()))
                continue;
            hit = p;
            break;
        }
        if (hit) {
            out += hit->value.isEmpty() ? QStringLiteral("0") : hit->value;
            i += hit->name.size();
        } else {
            // Skip the rest of a name or number so nothing inside it can match.
            if (isNameChar(t[i])) {
                while (i < n && isNameChar(t[i]))
                    out += t[i++];
            } else {
                out += t[i++];
            }
        }
    }
    return out;
}

bool evaluate(const QString& formula, long double& value, QString& error)
{
    // The text is normalised and stripped first; SUM terms are then expanded with every term read
    // as "0".
    QString text = formulatext::stripForEvaluator(formulatext::normaliseForCell(formula));
    if (!formulatext::expandSums(text, [](const QString&, bool) { return QStringLiteral("0"); })) {
        error = QStringLiteral("SUM中变量非法");
        return false;
    }
    TCalcClass calc;
    calc.setFormula(text);
    // No variables are defined, and Calculate below gets an empty value list with index -1.
    calc.setVariables({});
    if (calc.failed()) {
        error = calc.errorText();
        return false;
    }
    try {
        // Any evaluator exception is reported with one fixed message.
        value = calc.Calculate({}, -1);
    } catch (const TCalcError&) {
        error = QStringLiteral("公式错误");
        return false;
    }
    return true;
}

} // namespace areaformula
