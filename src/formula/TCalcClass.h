#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <exception>
#include <span>
#include <vector>

// Raised by TCalcClass::Calculate for a formula without a tree, an unknown or unsupplied
// variable, and every arithmetic fault. The sheet shows the text in the row.
class TCalcError : public std::exception
{
public:
    const char* what() const noexcept override;
};

// The arithmetic evaluator of the sheet and the section calculators.
//
// Parsing happens when the formula or the variable list is set; Calculate walks the stored
// program and can be repeated with other values. All arithmetic is 80-bit extended.
//
// The parsed formula is kept as a postfix program in one contiguous array: evaluation is a
// flat loop (no recursion, so long operator chains cannot exhaust the stack) and a re-parse
// reuses the array's storage.
//
// One object serves one thread: the first Calculate after a change completes the program.
class TCalcClass
{
public:
    TCalcClass();
    ~TCalcClass();
    TCalcClass(const TCalcClass&) = delete;
    TCalcClass& operator=(const TCalcClass&) = delete;

    QString Formula() const;
    void setFormula(const QString& text);

    const QStringList& Variables() const;
    void setVariables(const QStringList& names);

    // values[i] belongs to Variables()[i]; high is the index of the last value supplied.
    // A name without a value, an unknown name and every arithmetic fault raise TCalcError.
    long double Calculate(std::span<const long double> values, int high) const;

    bool failed() const;
    QString errorText() const;

    // Deeper nesting of parentheses and function arguments is rejected as a formula error,
    // so hostile text cannot exhaust the parser's stack.
    static constexpr int MaxNesting = 1000;

private:
    // One step of the postfix program. A binary operator whose right operand is a single
    // number or variable carries that operand itself, which halves the steps of typical
    // take-off formulas.
    struct Op
    {
        long double value; // number operand
        std::int32_t exec; // what to do, see the .cpp
        std::int32_t index; // variable operand: index in the list, -1 when unknown
        std::uint32_t offset; // variable operand: its name in m_formula, for re-resolving
        std::uint32_t length;
    };
    struct NameKey
    {
        std::uint64_t head; // first four characters, lower-cased
        std::uint32_t offset; // whole lower-cased name in m_namePool
        std::uint32_t length;
        std::uint32_t hash;
        std::int32_t index;
    };

    void parse();
    bool parseExpression();
    bool parseTerm();
    bool parseFactor();
    bool parseExponent();
    void nextToken();
    bool readNumber(const char16_t* digits);
    void readIdentifier();
    bool fail(const QString& text);
    void emitOp(std::int32_t exec);
    void emitNumber(long double value);
    void emitVariable();

    void buildNameIndex();
    int lookupName(const char16_t* name, std::uint32_t length) const;
    void resolveVariables() const;

    QString m_formula;
    QStringList m_variables;
    // Variable indices are resolved at the first evaluation after the formula or the names
    // changed: the sheet sets both back to back, and each name is then looked up once.
    mutable std::vector<Op> m_program;
    mutable bool m_resolved = false;
    int m_stackNeeded = 0;
    bool m_hasTree = false;
    bool m_failed = false;
    QString m_errorText;

    // Name lookup: lower-cased names that can match an identifier at all, in list order.
    // Long lists get an open-addressing table; short ones are scanned.
    std::vector<char16_t> m_namePool;
    std::vector<NameKey> m_names;
    std::vector<std::int32_t> m_nameTable;

    // Parse state; meaningful only while parsing.
    const char16_t* m_begin = nullptr;
    const char16_t* m_cursor = nullptr;
    const char16_t* m_end = nullptr;
    std::int32_t m_token = 0;
    std::int32_t m_curKind = 0;
    std::int32_t m_prevKind = 0;
    int m_depth = 0;
    int m_nesting = 0;
    int m_stackDepth = 0;
    long double m_tokenValue = 0;
    const char16_t* m_tokenStart = nullptr;
    std::uint32_t m_tokenLength = 0;
};
