#include "formula/TCalcClass.h"

#include <algorithm>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <locale.h>
#include <memory>
#include <string>

namespace {

// Token and node kinds.
enum : std::int32_t {
    TkEnd = 0,
    TkOpen = 1,
    TkClose = 2,
    TkPlus = 3,
    TkMinus = 4,
    TkTimes = 5,
    TkDivide = 6,
    TkNumber = 7,
    TkVariable = 8,
    TkNegate = 9,
    FnCos = 10,
    FnSin = 11,
    FnTan = 12,
    FnCtg = 13,
    FnAbs = 14,
    FnSgn = 15,
    FnSqrt = 16,
    FnLn = 17,
    FnExp = 18,
    FnArcsin = 19,
    FnArccos = 20,
    FnArctg = 21,
    FnArcctg = 22,
    FnSh = 23,
    FnCh = 24,
    FnTh = 25,
    FnCth = 26,
    FnInt = 27,
    FnSec = 28,
    FnCosec = 29,
    FnSech = 30,
    TkPower = 31,
    FnSqr = 32,
    // Internal only: a character that starts no token, and a literal too large for the
    // extended range (it must fail when evaluated, not when parsed).
    TkInvalid = 100,
};

// Steps of the postfix program. N: right operand is the op's number, V: its variable.
enum : std::int32_t {
    XNumber,
    XVariable,
    XHugeNumber, // a literal beyond the extended range: fails when evaluated, not when parsed
    XAdd,
    XSub,
    XMul,
    XDiv,
    XPow,
    XAddN,
    XSubN,
    XMulN,
    XDivN,
    XPowN,
    XAddV,
    XSubV,
    XMulV,
    XDivV,
    XPowV,
    XNegate,
    XFunction = 1000, // + function code
};

inline bool usesVariable(std::int32_t exec)
{
    return exec == XVariable || (exec >= XAddV && exec <= XPowV);
}

constexpr long double Pi = 3.1415926535897932385L;

// Names that can be referenced from a formula are looked up by scanning when the list is
// short; longer lists get a hash table.
constexpr std::size_t ScanLimit = 16;

inline bool isDigit(char16_t c)
{
    return char16_t(c - u'0') < 10;
}

inline bool isIdentStart(char16_t c)
{
    return char16_t(c - u'a') < 26 || c == u'_';
}

inline bool isIdentChar(char16_t c)
{
    return isIdentStart(c) || isDigit(c);
}

inline char16_t asciiLower(char16_t c)
{
    return char16_t(c - u'A') < 26 ? char16_t(c + 32) : c;
}

inline std::uint64_t packHead(const char16_t* s, std::uint32_t n)
{
    std::uint64_t head = 0;
    for (std::uint32_t i = 0; i < n && i < 4; ++i)
        head |= std::uint64_t(s[i]) << (16 * i);
    return head;
}

inline std::uint32_t hashName(const char16_t* s, std::size_t n)
{
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ s[i]) * 16777619u;
    return h;
}

// Compares formula text with an ASCII name of the same length.
inline bool sameName(const char16_t* s, const char* name, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (s[i] != char16_t(name[i]))
            return false;
    return true;
}

std::int32_t functionCode(const char16_t* s, qsizetype n)
{
    struct Name
    {
        const char* text;
        std::int32_t code;
    };
    static constexpr Name len2[] = {{"ln", FnLn}, {"sh", FnSh}, {"ch", FnCh}, {"th", FnTh}};
    static constexpr Name len3[] = {{"cos", FnCos}, {"sin", FnSin}, {"tan", FnTan},
                                    {"ctg", FnCtg}, {"abs", FnAbs}, {"sgn", FnSgn},
                                    {"log", FnLn},  {"exp", FnExp}, {"cth", FnCth},
                                    {"int", FnInt}, {"sec", FnSec}, {"sqr", FnSqr}};
    static constexpr Name len4[] = {{"sign", FnSgn}, {"sqrt", FnSqrt}, {"sinh", FnSh},
                                    {"cosh", FnCh},  {"tanh", FnTh},   {"coth", FnCth},
                                    {"sech", FnSech}};
    static constexpr Name len5[] = {{"arctg", FnArctg}, {"cosec", FnCosec}};
    static constexpr Name len6[] = {{"arcsin", FnArcsin}, {"arccos", FnArccos},
                                    {"arctan", FnArctg},  {"arcctg", FnArcctg}};

    auto find = [s](const auto& names, std::size_t len) -> std::int32_t {
        for (const Name& name : names)
            if (name.text[0] == s[0] && sameName(s, name.text, len))
                return name.code;
        return 0;
    };
    switch (n) {
    case 2: return find(len2, 2);
    case 3: return find(len3, 3);
    case 4: return find(len4, 4);
    case 5: return find(len5, 5);
    case 6: return find(len6, 6);
    default: return 0;
    }
}

// Powers of ten that are exact in the 64-bit mantissa of the extended format (5^27 < 2^64).
constexpr int MaxExactPow10 = 27;
constexpr auto pow10Table = [] {
    struct Table
    {
        long double p[MaxExactPow10 + 1];
    } t{};
    long double v = 1;
    for (int i = 0; i <= MaxExactPow10; ++i) {
        t.p[i] = v;
        v *= 10;
    }
    return t;
}();

// Decimal conversion independent of the process locale (a Qt program runs under the user's
// locale, whose decimal separator may not be the point).
long double convertSlow(const char16_t* s, qsizetype n)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    char local[128];
    std::string heap;
    char* buf = local;
    if (n >= qsizetype(sizeof local)) {
        heap.resize(std::size_t(n) + 1);
        buf = heap.data();
    }
    for (qsizetype i = 0; i < n; ++i)
        buf[i] = char(s[i]); // the number reader only accepts ASCII
    buf[n] = '\0';
    return strtold_l(buf, nullptr, cLocale);
}

[[noreturn]] [[gnu::noinline]] [[gnu::cold]] void raiseError()
{
    throw TCalcError();
}

inline long double checked(long double v)
{
    // Also false for NaN: every invalid operation and overflow ends here.
    if (!(std::fabs(v) <= LDBL_MAX)) [[unlikely]]
        raiseError();
    return v;
}

inline long double divide(long double a, long double b)
{
    if (b == 0) [[unlikely]]
        raiseError();
    return checked(a / b);
}

long double power(long double base, long double exponent)
{
    if (std::fabs(exponent) <= 2147483647.0L && exponent == std::trunc(exponent)) {
        const long long e = static_cast<long long>(exponent);
        unsigned long long n = e < 0 ? static_cast<unsigned long long>(-e)
                                     : static_cast<unsigned long long>(e);
        long double result = 1;
        long double x = base;
        while (n) {
            if (n & 1)
                result *= x;
            n >>= 1;
            if (n)
                x *= x;
        }
        // An overflowing power is a fault even when its reciprocal would be representable.
        checked(result);
        return e < 0 ? divide(1, result) : result;
    }
    if (base < 0)
        raiseError();
    return checked(std::exp(exponent * std::log(base)));
}

long double applyFunction(std::int32_t code, long double x)
{
    switch (code) {
    case FnCos: return checked(std::cos(x * Pi / 180));
    case FnSin: return checked(std::sin(x * Pi / 180));
    case FnTan: return checked(std::tan(x * Pi / 180));
    case FnCtg: return divide(1, checked(std::tan(x)));
    case FnAbs: return std::fabs(x);
    case FnSgn: return x < 0 ? -1.0L : (x > 0 ? 1.0L : 0.0L);
    case FnSqrt:
        if (x < 0)
            raiseError();
        return std::sqrt(x);
    case FnLn:
        if (x <= 0)
            raiseError();
        return checked(std::log(x));
    case FnExp: return checked(std::exp(x));
    case FnArcsin:
        if (x < -1 || x > 1)
            raiseError();
        return std::asin(x) * 180 / Pi;
    case FnArccos:
        if (x < -1 || x > 1)
            raiseError();
        return std::acos(x) * 180 / Pi;
    case FnArctg: return std::atan(x) * 180 / Pi;
    case FnArcctg: return 90 - std::atan(x) * 180 / Pi;
    case FnSh: return checked((checked(std::exp(x)) - checked(std::exp(-x))) / 2);
    case FnCh: return checked((checked(std::exp(x)) + checked(std::exp(-x))) / 2);
    case FnTh: {
        const long double a = checked(std::exp(x)), b = checked(std::exp(-x));
        return divide(a - b, a + b);
    }
    case FnCth: {
        const long double a = checked(std::exp(x)), b = checked(std::exp(-x));
        return divide(a + b, a - b);
    }
    case FnInt: return std::trunc(x);
    case FnSec: return divide(1, std::cos(x * Pi / 180));
    case FnCosec: return divide(1, std::sin(x * Pi / 180));
    case FnSech: return divide(2, checked(std::exp(x)) - checked(std::exp(-x)));
    case FnSqr: return checked(x * x);
    default: raiseError();
    }
}

const QString& numberErrorText()
{
    static const QString text = QStringLiteral("错误的号码？");
    return text;
}

const QString& formulaErrorText()
{
    static const QString text = QStringLiteral("公式错误");
    return text;
}

} // namespace

const char* TCalcError::what() const noexcept
{
    return "公式错误";
}

TCalcClass::TCalcClass()
    : m_formula(QStringLiteral("0"))
{
    parse();
}

TCalcClass::~TCalcClass() = default;

QString TCalcClass::Formula() const
{
    return m_formula;
}

void TCalcClass::setFormula(const QString& text)
{
    const auto* src = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    qsizetype firstUpper = 0;
    while (firstUpper < n && char16_t(src[firstUpper] - u'A') >= 26)
        ++firstUpper;
    if (firstUpper == n) {
        // Already lower case: share, no copy (and no reference counting for the same text).
        if (m_formula.constData() != text.constData() || m_formula.size() != n)
            m_formula = text;
    } else {
        // Reuse our own buffer when it is not shared, so steady editing does not allocate.
        if (m_formula.isDetached() && m_formula.capacity() >= n)
            m_formula.resize(n);
        else
            m_formula = QString(n, Qt::Uninitialized);
        auto* dst = reinterpret_cast<char16_t*>(m_formula.data());
        for (qsizetype i = 0; i < n; ++i)
            dst[i] = asciiLower(src[i]);
    }
    parse();
}

const QStringList& TCalcClass::Variables() const
{
    return m_variables;
}

void TCalcClass::setVariables(const QStringList& names)
{
    // The same shared list (the sheet hands over its variable table for every row) needs no
    // new index.
    if (!names.isSharedWith(m_variables) || names.size() != m_variables.size()) {
        m_variables = names;
        buildNameIndex();
    }
    // The grammar does not depend on the names, only the variables' indices do: resolving
    // them again gives exactly the program a fresh parse would build.
    m_resolved = false;
}

bool TCalcClass::failed() const
{
    return m_failed;
}

QString TCalcClass::errorText() const
{
    return m_errorText;
}

long double TCalcClass::Calculate(std::span<const long double> values, int high) const
{
    if (!m_hasTree)
        raiseError();
    if (!m_resolved)
        resolveVariables();
    const std::uint32_t count = high < 0
        ? 0
        : std::uint32_t(std::min<std::size_t>(std::size_t(high) + 1, values.size()));
    auto variable = [&](const Op& op) {
        // Also catches -1, the index of an unknown name.
        if (std::uint32_t(op.index) >= count) [[unlikely]]
            raiseError();
        return checked(values[std::size_t(op.index)]);
    };

    // The top of the value stack lives in a register; the rest below it in memory.
    long double local[64];
    std::unique_ptr<long double[]> heap;
    long double* sp = local;
    if (m_stackNeeded + 1 > int(std::size(local))) {
        heap.reset(new long double[std::size_t(m_stackNeeded) + 1]);
        sp = heap.get();
    }
    long double top = 0;

    for (const Op& op : m_program) {
        switch (op.exec) {
        case XNumber:
            *sp++ = top;
            top = op.value;
            break;
        case XVariable:
            *sp++ = top;
            top = variable(op);
            break;
        case XHugeNumber: raiseError();
        case XAdd: top = checked(*--sp + top); break;
        case XSub: top = checked(*--sp - top); break;
        case XMul: top = checked(*--sp * top); break;
        case XDiv: top = divide(*--sp, top); break;
        case XPow: top = power(*--sp, top); break;
        case XAddN: top = checked(top + op.value); break;
        case XSubN: top = checked(top - op.value); break;
        case XMulN: top = checked(top * op.value); break;
        case XDivN: top = divide(top, op.value); break;
        case XPowN: top = power(top, op.value); break;
        case XAddV: top = checked(top + variable(op)); break;
        case XSubV: top = checked(top - variable(op)); break;
        case XMulV: top = checked(top * variable(op)); break;
        case XDivV: top = divide(top, variable(op)); break;
        case XPowV: top = power(top, variable(op)); break;
        case XNegate: top = -top; break;
        default: top = applyFunction(op.exec - XFunction, top); break;
        }
    }
    return top;
}

// ---- parsing ----

void TCalcClass::parse()
{
    m_begin = reinterpret_cast<const char16_t*>(m_formula.constData());
    m_cursor = m_begin;
    m_end = m_begin + m_formula.size();
    m_program.clear();
    // Every step stems from at least one character of the text.
    m_program.reserve(std::size_t(m_formula.size()) + 1);
    m_failed = false;
    m_hasTree = false;
    m_resolved = false;
    m_token = TkEnd;
    m_curKind = TkEnd;
    m_prevKind = TkEnd;
    m_depth = 0;
    m_nesting = 0;
    m_stackDepth = 0;
    m_stackNeeded = 0;

    // Unbalanced parentheses leave the depth off zero without a grammar error; they are a
    // failed parse like any other, so failed() says so (and errorText(), unless a malformed
    // number has already named the fault).
    if (parseExpression() && m_depth != 0 && !m_failed)
        fail(formulaErrorText());
    if (m_failed)
        m_program.clear();
    else
        m_hasTree = true;
}

bool TCalcClass::fail(const QString& text)
{
    // The most recent fault names it: reading goes on after a malformed number, and a
    // grammar fault after it is what the text reports.
    m_failed = true;
    m_errorText = text;
    return false;
}

[[gnu::always_inline]] inline void TCalcClass::emitOp(std::int32_t exec)
{
    if (exec >= XAdd && exec <= XPow) {
        --m_stackDepth;
        // A right operand that is a single leaf travels with the operator.
        Op& last = m_program.back();
        if (last.exec == XNumber) {
            last.exec = exec + (XAddN - XAdd);
            return;
        }
        if (last.exec == XVariable) {
            last.exec = exec + (XAddV - XAdd);
            return;
        }
    }
    m_program.push_back(Op{0, exec, -1, 0, 0});
}

[[gnu::always_inline]] inline void TCalcClass::emitNumber(long double value)
{
    const bool finite = std::fabs(value) <= LDBL_MAX;
    m_program.push_back(Op{value, finite ? XNumber : XHugeNumber, -1, 0, 0});
    if (++m_stackDepth > m_stackNeeded)
        m_stackNeeded = m_stackDepth;
}

[[gnu::always_inline]] inline void TCalcClass::emitVariable()
{
    m_program.push_back(
        Op{0, XVariable, -1, std::uint32_t(m_tokenStart - m_begin), m_tokenLength});
    if (++m_stackDepth > m_stackNeeded)
        m_stackNeeded = m_stackDepth;
}

void TCalcClass::nextToken()
{
    const char16_t* p = m_cursor;
    while (p < m_end && *p == u' ')
        ++p;
    m_cursor = p;
    if (p >= m_end) {
        // The remembered kinds stay as they are at the end of the text.
        m_token = TkEnd;
        return;
    }
    std::int32_t kind;
    const char16_t c = *p;
    switch (c) {
    case u'(': kind = TkOpen; m_cursor = p + 1; break;
    case u')': kind = TkClose; m_cursor = p + 1; break;
    case u'+': kind = TkPlus; m_cursor = p + 1; break;
    case u'*': kind = TkTimes; m_cursor = p + 1; break;
    case u'/': kind = TkDivide; m_cursor = p + 1; break;
    case u'^': kind = TkPower; m_cursor = p + 1; break;
    case u'-':
        // A negative literal only where no operand can precede it.
        if (p + 1 < m_end && isDigit(p[1]) && (m_curKind == TkEnd || m_curKind == TkOpen)) {
            readNumber(p + 1);
            kind = TkNumber;
            m_tokenValue = -m_tokenValue;
        } else {
            kind = TkMinus;
            m_cursor = p + 1;
        }
        break;
    default:
        if (isDigit(c)) {
            readNumber(p);
            kind = TkNumber;
        } else if (isIdentStart(c)) {
            readIdentifier();
            kind = m_token;
        } else {
            kind = TkInvalid;
            m_cursor = p + 1;
        }
        break;
    }
    m_prevKind = m_curKind;
    m_curKind = kind;
    m_token = kind;
}

bool TCalcClass::readNumber(const char16_t* digits)
{
    // Up to 19 significant digits fit the 64-bit mantissa exactly; scaled by an exact power of
    // ten, one correctly rounded multiplication or division gives the same value as the
    // standard conversion. Anything else goes through it.
    std::uint64_t mantissa = 0;
    int significant = 0;
    long long scale = 0;
    bool fast = true;
    auto take = [&](char16_t ch, bool fraction) {
        if (significant == 0 && ch == u'0') {
            if (fraction)
                --scale;
        } else if (significant < 19) {
            mantissa = mantissa * 10 + std::uint64_t(ch - u'0');
            ++significant;
            if (fraction)
                --scale;
        } else {
            fast = false;
        }
    };
    // A malformed number still ends as a number token and the parse goes on after the
    // characters taken; the formula ends invalid all the same.
    auto malformed = [&](const char16_t* at) {
        m_cursor = at;
        m_tokenValue = 0;
        fail(numberErrorText());
        return false;
    };

    const char16_t* p = digits;
    const char16_t* const end = m_end;
    while (p < end && isDigit(*p))
        take(*p++, false);
    if (p < end && *p == u'.') {
        ++p;
        if (p >= end || !isDigit(*p))
            return malformed(p);
        while (p < end && isDigit(*p))
            take(*p++, true);
    }
    if (p < end && *p == u'e') {
        ++p;
        if (p >= end)
            return malformed(p);
        bool negativeExponent = false;
        if (*p == u'+' || *p == u'-') {
            negativeExponent = *p == u'-';
            ++p;
        }
        if (p >= end || !isDigit(*p))
            return malformed(p);
        int exponent = 0;
        while (p < end && isDigit(*p)) {
            if (exponent < 100000)
                exponent = exponent * 10 + (*p - u'0');
            ++p;
        }
        scale += negativeExponent ? -exponent : exponent;
    }
    m_cursor = p;

    if (fast && mantissa == 0)
        m_tokenValue = 0;
    else if (fast && scale >= 0 && scale <= MaxExactPow10)
        m_tokenValue = static_cast<long double>(mantissa) * pow10Table.p[scale];
    else if (fast && scale < 0 && -scale <= MaxExactPow10)
        m_tokenValue = static_cast<long double>(mantissa) / pow10Table.p[-scale];
    else
        m_tokenValue = convertSlow(digits, p - digits);
    return true;
}

void TCalcClass::readIdentifier()
{
    const char16_t* const start = m_cursor;
    const char16_t* p = start;
    while (p < m_end && isIdentChar(*p))
        ++p;
    m_cursor = p;
    m_tokenStart = start;
    m_tokenLength = std::uint32_t(p - start);
    const std::int32_t code = functionCode(start, p - start);
    m_token = code ? code : TkVariable;
}

bool TCalcClass::parseExpression()
{
    if (!parseTerm())
        return false;
    while (m_token != TkEnd && m_token != TkClose) {
        const std::int32_t op = m_token;
        if (op != TkPlus && op != TkMinus)
            return fail(formulaErrorText());
        if (!parseTerm())
            return false;
        emitOp(op == TkPlus ? XAdd : XSub);
    }
    if (m_token == TkClose)
        --m_depth;
    return true;
}

bool TCalcClass::parseTerm()
{
    nextToken();
    bool negate = false;
    if (m_prevKind == TkEnd || m_prevKind == TkOpen) {
        if (m_token == TkMinus) {
            negate = true;
            nextToken();
        }
        if (m_token == TkPlus)
            nextToken();
    }
    if (!parseFactor())
        return false;
    while (m_token == TkTimes || m_token == TkDivide) {
        const std::int32_t op = m_token;
        nextToken();
        if (!parseFactor())
            return false;
        emitOp(op == TkTimes ? XMul : XDiv);
    }
    if (negate)
        emitOp(XNegate); // -a*b is -(a*b)
    return true;
}

bool TCalcClass::parseFactor()
{
    const std::int32_t token = m_token;
    switch (token) {
    case TkOpen:
        if (++m_nesting > MaxNesting)
            return fail(formulaErrorText());
        ++m_depth;
        if (!parseExpression())
            return false;
        --m_nesting;
        break;
    case TkNumber: emitNumber(m_tokenValue); break;
    case TkVariable: emitVariable(); break;
    default:
        if ((token < FnCos || token > FnSech) && token != FnSqr)
            return fail(formulaErrorText());
        nextToken();
        if (m_token != TkOpen)
            return fail(formulaErrorText());
        if (++m_nesting > MaxNesting)
            return fail(formulaErrorText());
        ++m_depth;
        if (!parseExpression())
            return false;
        --m_nesting;
        emitOp(XFunction + token);
        break;
    }
    nextToken();
    while (m_token == TkPower) {
        if (!parseExponent())
            return false;
    }
    return true;
}

// An exponent is one number or variable, optionally in parentheses; powers chain left to right.
bool TCalcClass::parseExponent()
{
    nextToken();
    const bool parenthesised = m_token == TkOpen;
    if (parenthesised)
        nextToken();
    if (m_token == TkNumber)
        emitNumber(m_tokenValue);
    else if (m_token == TkVariable)
        emitVariable();
    else
        return fail(formulaErrorText());
    emitOp(XPow);
    if (parenthesised) {
        nextToken();
        if (m_token != TkClose)
            return fail(formulaErrorText());
    }
    nextToken();
    return true;
}

// ---- variable names ----

void TCalcClass::buildNameIndex()
{
    m_namePool.clear();
    m_names.clear();
    m_nameTable.clear();
    for (qsizetype i = 0; i < m_variables.size(); ++i) {
        const QString& name = m_variables.at(i);
        const auto* s = reinterpret_cast<const char16_t*>(name.constData());
        const qsizetype n = name.size();
        // Only names spelled like an identifier can ever be referenced.
        if (n == 0 || n > 0xFFFFFF || !isIdentStart(asciiLower(s[0])))
            continue;
        bool usable = true;
        for (qsizetype k = 1; k < n && usable; ++k)
            usable = isIdentChar(asciiLower(s[k]));
        if (!usable)
            continue;
        const auto offset = std::uint32_t(m_namePool.size());
        for (qsizetype k = 0; k < n; ++k)
            m_namePool.push_back(asciiLower(s[k]));
        const char16_t* lowered = m_namePool.data() + offset;
        m_names.push_back(NameKey{packHead(lowered, std::uint32_t(n)), offset, std::uint32_t(n),
                                  0, std::int32_t(i)});
    }
    if (m_names.size() <= ScanLimit)
        return;

    std::size_t size = 64;
    while (size < m_names.size() * 2)
        size *= 2;
    m_nameTable.assign(size, -1);
    const std::size_t mask = size - 1;
    for (std::size_t k = 0; k < m_names.size(); ++k) {
        NameKey& key = m_names[k];
        key.hash = hashName(m_namePool.data() + key.offset, key.length);
        for (std::size_t slot = key.hash & mask;; slot = (slot + 1) & mask) {
            const std::int32_t at = m_nameTable[slot];
            if (at < 0) {
                m_nameTable[slot] = std::int32_t(k);
                break;
            }
            const NameKey& other = m_names[std::size_t(at)];
            if (other.hash == key.hash && other.length == key.length && other.head == key.head
                && std::equal(m_namePool.begin() + other.offset,
                              m_namePool.begin() + other.offset + other.length,
                              m_namePool.begin() + key.offset))
                break; // the earlier entry of a duplicated name wins
        }
    }
}

int TCalcClass::lookupName(const char16_t* name, std::uint32_t length) const
{
    const std::uint64_t head = packHead(name, length);
    auto matches = [&](const NameKey& key) {
        if (key.head != head || key.length != length)
            return false;
        const char16_t* pooled = m_namePool.data() + key.offset;
        for (std::uint32_t i = 4; i < length; ++i)
            if (pooled[i] != name[i])
                return false;
        return true;
    };
    if (m_nameTable.empty()) {
        for (const NameKey& key : m_names)
            if (matches(key))
                return key.index;
        return -1;
    }
    const std::uint32_t h = hashName(name, length);
    const std::size_t mask = m_nameTable.size() - 1;
    for (std::size_t slot = h & mask;; slot = (slot + 1) & mask) {
        const std::int32_t at = m_nameTable[slot];
        if (at < 0)
            return -1;
        const NameKey& key = m_names[std::size_t(at)];
        if (key.hash == h && matches(key))
            return key.index;
    }
}

void TCalcClass::resolveVariables() const
{
    const auto* text = reinterpret_cast<const char16_t*>(m_formula.constData());
    for (Op& op : m_program)
        if (usesVariable(op.exec))
            op.index = lookupName(text + op.offset, op.length);
    m_resolved = true;
}
