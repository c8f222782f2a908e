#include "formula/FormulaText.h"

namespace formulatext {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

void balance(QString& text, QChar open, QChar close)
{
    const qsizetype opens = text.count(open);
    const qsizetype closes = text.count(close);
    if (closes > opens)
        text.prepend(QString(closes - opens, open));
    else if (opens > closes)
        text.append(QString(opens - closes, close));
}

inline char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// Replaces `word` (lower case ASCII) in any ASCII letter case. The keywords are ASCII and
// so is the evaluator; Unicode case folding would also take letters such as the long s
// for an s.
void replaceAsciiWord(QString& text, QStringView word, QStringView by)
{
    const qsizetype n = word.size();
    QString out;
    qsizetype from = 0;
    for (qsizetype i = 0; i + n <= text.size();) {
        qsizetype k = 0;
        while (k < n && asciiLower(text[i + k].unicode()) == word[k])
            ++k;
        if (k < n) {
            ++i;
            continue;
        }
        out += QStringView(text).sliced(from, i - from);
        out += by;
        i += n;
        from = i;
    }
    if (from == 0)
        return;
    out += QStringView(text).sliced(from);
    text = std::move(out);
}

// Most formulas need none of the rewrites; one scan tells, and saves the copies.
bool cellFormNeedsWork(const QString& text)
{
    qsizetype parens = 0;
    qsizetype braces = 0;
    QChar prev;
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'（': case u'）': case u'。': case u'｛': case u'｝':
        case u's': case u'S':
            return true;
        case u'(': ++parens; break;
        case u')': --parens; break;
        case u'{': ++braces; break;
        case u'}': --braces; break;
        case u'.':
            if (!isDigit(prev))
                return true;
            break;
        default:
            break;
        }
        prev = c;
    }
    return parens != 0 || braces != 0;
}

bool evaluatorFormNeedsWork(const QString& text)
{
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'p': case u'P': case u' ': case u'%': case u'\r': case u'\n': case u'[':
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace

QString normaliseForCell(QString text)
{
    if (!cellFormNeedsWork(text))
        return text;
    text.replace(u'（', u'(');
    text.replace(u'）', u')');
    text.replace(u'。', u'.');
    text.replace(u'｛', u'{');
    text.replace(u'｝', u'}');
    balance(text, u'(', u')');
    balance(text, u'{', u'}');
    replaceAsciiWord(text, u"sum", u"SUM");
    QString out;
    out.reserve(text.size() + 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'.' && (i == 0 || !isDigit(text[i - 1])))
            out += u'0';
        out += text[i];
    }
    return out;
}

QString stripForEvaluator(QString text)
{
    if (!evaluatorFormNeedsWork(text))
        return text;
    replaceAsciiWord(text, u"pi", u"3.141592653589");
    text.remove(u' ');
    text.replace(QStringLiteral("%"), QStringLiteral("*0.01"));
    text.remove(u'\r');
    text.remove(u'\n');
    // Comments in square brackets. A ']' with no '[' before it never matches and stays,
    // so the evaluator rejects the formula. Built in one pass: removing comments one at a
    // time moves the rest of the text each time, which stalls on a text of many comments.
    qsizetype open = text.indexOf(u'[');
    if (open < 0)
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    while (open >= 0) {
        const qsizetype close = text.indexOf(u']', open + 1);
        if (close < 0)
            break;
        out += QStringView(text).sliced(from, open - from);
        from = close + 1;
        open = text.indexOf(u'[', from);
    }
    out += QStringView(text).sliced(from);
    return out;
}

bool expandSums(QString& text, const SumLookup& lookup)
{
    if (!text.contains(QStringLiteral("SUM")) && !text.contains(u'{') && !text.contains(u'}'))
        return true;
    // The result is built as the terms are found: replacing each term in place would move
    // the rest of the text once per term.
    const QString& work = text;
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = work.indexOf(QStringLiteral("SUM"), from);
        if (at < 0)
            break;
        const qsizetype open = at + 3;
        if (open >= work.size() || work[open] != u'(')
            return false;
        const qsizetype close = work.indexOf(u')', open + 1);
        if (close < 0)
            return false;
        const QString arg = work.mid(open + 1, close - open - 1);
        QString expansion;
        const qsizetype colon = arg.indexOf(u':');
        if (colon >= 0) {
            const QString name = arg.left(colon);
            const QString last = arg.mid(colon + 1);
            if (last.isEmpty() || last.size() > 9)
                return false;
            for (QChar c : last)
                if (!isDigit(c))
                    return false;
            qsizetype firstDigit = -1;
            for (qsizetype i = 0; i < name.size(); ++i) {
                if (isDigit(name[i])) {
                    firstDigit = i;
                    break;
                }
            }
            if (firstDigit < 0)
                return false;
            const QString numberText = name.mid(firstDigit);
            for (QChar c : numberText)
                if (!isDigit(c))
                    return false;
            if (numberText.size() > 9)
                return false;
            const qint64 first = numberText.toLongLong();
            const qint64 to = last.toLongLong();
            if (to - first >= kMaxRangeTerms)
                return false;
            const QString prefix = name.left(firstDigit);
            expansion = name;
            for (qint64 k = first + 1; k <= to; ++k) {
                expansion += u'+';
                expansion += prefix;
                expansion += QString::number(k);
            }
        } else {
            if (arg.isEmpty())
                return false;
            expansion = lookup(arg, !isDigit(arg.back()));
        }
        // Go on after the inserted text: a cell text that itself contains SUM must not
        // make the expansion loop forever; it simply stays and fails in the evaluator.
        result += QStringView(work).sliced(from, at - from);
        result += u'{';
        result += expansion;
        result += u'}';
        from = close + 1;
    }
    result += QStringView(work).sliced(from);
    result.replace(u'{', u'(');
    result.replace(u'}', u')');
    text = std::move(result);
    return true;
}

} // namespace formulatext
