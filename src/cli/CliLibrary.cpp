/*
 * Implements `varnek-cli library`, which lists the steel library or adds types, specifications and
 * grades, exports it or merges an exchange file into it. It also parses and applies the --pick
 * arguments that select a library entry into a sheet row. runLibrary first collects each option,
 * with its fixed count of following arguments, into an Action. It then loads the library and
 * either prints it as text or JSON, or runs the actions in command-line order. All argument texts
 * are checked before any action runs, type IDs and duplicates are checked against the library as
 * earlier actions left it, and the file is saved once at the end. CliPicker loads the program
 * folder's library on its first apply() and keeps it for the picks that follow.
 */
#include "cli/CliLibrary.h"

#include "cli/CliCommands.h"
#include "platform/InputFile.h"
#include "platform/ProgramFolder.h"
#include "sheet/SheetLayout.h"
#include "sheet/SteelPick.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace cli {

namespace {

enum class Op { AddType, AddSpec, AddGrade, Export, Import };

// `args` holds exactly argCount(op) strings, taken from the command line right after the option.
struct Action {
    Op op;
    QStringList args;
};

// AddSpec takes type ID, code, specification, unit weight, units and area; AddType and AddGrade
// take code and name; Export and Import take one file name.
int argCount(Op op)
{
    switch (op) {
    case Op::AddType:
    case Op::AddGrade: return 2;
    case Op::AddSpec: return 6;
    default: return 1;
    }
}

// Digits are always allowed; with an empty `allowed` only digits pass. An empty text passes too,
// so callers check emptiness on their own.
bool onlyChars(const QString& text, QStringView allowed)
{
    for (QChar c : text)
        if ((c < u'0' || c > u'9') && !allowed.contains(c))
            return false;
    return true;
}

// Empty, or digits with at most one point among them: "...." or "1.2.3" would go into the
// library as a unit weight no sheet can compute with.
bool numberOrEmpty(const QString& text)
{
    // "12.5" and "" pass, while "." and "1.2.3" are refused.
    return text.isEmpty() || (onlyChars(text, u".") && text.count(u'.') <= 1 && text != QLatin1String("."));
}

// The checks of the entry dialog: code and name present, the code in digits, unit weight
// and area in digits and points. Texts are trimmed as the dialog trims what was typed.
QString checkAction(Action& a)
{
    // The texts are trimmed in place, so the later checks and the library both get the trimmed
    // form; this is why the caller loops over actions by reference.
    for (QString& s : a.args)
        s = s.trimmed();
    if (a.op == Op::Export || a.op == Op::Import)
        return a.args[0].isEmpty() ? QStringLiteral("文件名为空") : QString();
    // For AddSpec the code is args[1] after the type ID, and args[2], the specification, stands in
    // the name's place; for the other additions the code is args[0] and the name args[1].
    const int code = a.op == Op::AddSpec ? 1 : 0;
    if (a.args[code].isEmpty() || a.args[code + 1].isEmpty())
        return QStringLiteral("参数输入不全：代号和名称不能为空");
    if (!onlyChars(a.args[code], u""))
        return QStringLiteral("代号“%1”只能由数字组成").arg(a.args[code]);
    // Only args[3], the unit weight, and args[5], the area, are checked for digits; the units text
    // in args[4] may be anything.
    if (a.op == Op::AddSpec && (!numberOrEmpty(a.args[3]) || !numberOrEmpty(a.args[5])))
        return QStringLiteral("单重和表面积只能由数字和一个小数点组成");
    return QString();
}

// A specification must belong to a type of the library (one added before it counts).
QString checkTypeId(const QString& id, const SteelLibrary& lib)
{
    for (const SteelType& t : lib.steelTypes())
        if (t.ID == id)
            return QString();
    return QStringLiteral("钢材库中没有 ID 为“%1”的类型").arg(id);
}

// Codes are what users type in the picker and names what they read in the sheet: a second
// entry with either would make one of the two unreachable or ambiguous. Texts compare
// exactly, as the picker compares codes.
QString duplicateOf(const Action& a, const SteelLibrary& lib)
{
    const QStringList& v = a.args;
    switch (a.op) {
    case Op::AddType:
        for (const SteelType& t : lib.steelTypes()) {
            // Code and name are tested in one pass, so the first library entry that matches either
            // one, in library order, is the one reported.
            if (t.SID == v[0])
                return QStringLiteral("钢材库中已有代号为“%1”的类型（%2），未添加").arg(v[0], t.Name);
            if (t.Name == v[1])
                return QStringLiteral("钢材库中已有名称为“%1”的类型（代号 %2），未添加").arg(v[1], t.SID);
        }
        break;
    case Op::AddSpec:
        // Only specifications of the same type are compared, so the same code or specification
        // text may appear under another type.
        for (const SteelSpec& s : lib.steelSpecsOf(v[0])) {
            if (s.SID == v[1])
                return QStringLiteral("类型 ID %1 中已有代号为“%2”的规格（%3），未添加").arg(v[0], v[1], s.Spec);
            if (s.Spec == v[2])
                return QStringLiteral("类型 ID %1 中已有规格“%2”（代号 %3），未添加").arg(v[0], v[2], s.SID);
        }
        break;
    case Op::AddGrade:
        for (const SteelGrade& g : lib.steelGrades()) {
            if (g.SID == v[0])
                return QStringLiteral("钢材库中已有代号为“%1”的牌号（%2），未添加").arg(v[0], g.Name);
            if (g.Name == v[1])
                return QStringLiteral("钢材库中已有牌号“%1”（代号 %2），未添加").arg(v[1], g.SID);
        }
        break;
    default:
        break;
    }
    return QString();
}

QString jsonString(const QString& s)
{
    QString o;
    o.reserve(s.size() + 2);
    o += u'"';
    for (QChar c : s) {
        switch (c.unicode()) {
        case '"': o += QLatin1String("\\\""); break;
        case '\\': o += QLatin1String("\\\\"); break;
        case '\n': o += QLatin1String("\\n"); break;
        case '\r': o += QLatin1String("\\r"); break;
        case '\t': o += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                o += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                o += c;
        }
    }
    o += u'"';
    return o;
}

// Members in the order the file format gives them, which QJsonObject would sort.
QString jsonObject(std::initializer_list<std::pair<const char*, const QString*>> members)
{
    QString o = QStringLiteral("{");
    bool first = true;
    for (const auto& [name, value] : members) {
        if (!first)
            o += u',';
        first = false;
        // The values are pointers into the library's entries, which stay alive for the whole
        // expression that builds the object.
        o += u'"' + QLatin1String(name) + QLatin1String("\":") + jsonString(*value);
    }
    return o + u'}';
}

QString listJson(const SteelLibrary& lib)
{
    QStringList types, specs, grades;
    for (const SteelType& t : lib.steelTypes())
        types << jsonObject({{"ID", &t.ID}, {"SID", &t.SID}, {"Name", &t.Name}});
    // Specifications are listed across all types; PID ties each one to the ID of its type.
    for (const SteelSpec& s : lib.steelSpecs())
        specs << jsonObject({{"PID", &s.PID}, {"SID", &s.SID}, {"Spec", &s.Spec}, {"Heft", &s.Heft}, {"Units", &s.Units},
                             {"Area", &s.Area}});
    for (const SteelGrade& g : lib.steelGrades())
        grades << jsonObject({{"SID", &g.SID}, {"Name", &g.Name}});
    return QStringLiteral("{\"types\":[%1],\"specs\":[%2],\"grades\":[%3]}\n")
        .arg(types.join(u','), specs.join(u','), grades.join(u','));
}

// Fields are separated by tabs, under one header line for each of the three sections.
QString listText(const SteelLibrary& lib)
{
    QString o = QStringLiteral("[类型] ID 代号 名称\n");
    for (const SteelType& t : lib.steelTypes())
        o += QStringList{t.ID, t.SID, t.Name}.join(u'\t') + u'\n';
    o += QStringLiteral("[规格] 类型ID 代号 规格 单重 单位 表面积\n");
    for (const SteelSpec& s : lib.steelSpecs())
        o += QStringList{s.PID, s.SID, s.Spec, s.Heft, s.Units, s.Area}.join(u'\t') + u'\n';
    o += QStringLiteral("[牌号] 代号 名称\n");
    for (const SteelGrade& g : lib.steelGrades())
        o += QStringList{g.SID, g.Name}.join(u'\t') + u'\n';
    return o;
}

} // namespace

int runLibrary(const QStringList& args)
{
    if (wantsHelp(args))
        return printUsage();
    QString file;
    bool json = false;
    std::vector<Action> actions;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        std::optional<Op> op;
        if (a == QLatin1String("--json"))
            json = true;
        else if (a == QLatin1String("--add-type"))
            op = Op::AddType;
        else if (a == QLatin1String("--add-spec"))
            op = Op::AddSpec;
        else if (a == QLatin1String("--add-grade"))
            op = Op::AddGrade;
        else if (a == QLatin1String("--export"))
            op = Op::Export;
        else if (a == QLatin1String("--import"))
            op = Op::Import;
        else if (a.startsWith(u'-') && a.size() > 1)
            return fail(QStringLiteral("未知选项“%1”").arg(a));
        else if (file.isEmpty())
            file = a;
        else
            return fail(QStringLiteral("只能给出一个钢材库文件（多出“%1”）").arg(a));
        // Example: for "--add-type 5" at the end of the arguments, i is 0 and n is 2, and 0 + 2 >=
        // 2 reports the missing argument. The following arguments are taken even if they start
        // with "-".
        if (op) {
            const int n = argCount(*op);
            if (i + n >= args.size())
                return fail(QStringLiteral("%1 后面需要 %2 个参数").arg(a).arg(n));
            actions.push_back({*op, args.mid(i + 1, n)});
            // Skips the option's arguments so none of them is read as a file name or as another
            // option.
            i += n;
        }
    }
    if (file.isEmpty())
        file = programFile(QStringLiteral("GcData.XML"));

    // A folder, a device or a pipe is named for what it is; a missing file keeps its own words.
    if (!QFileInfo::exists(file))
        return fail(QStringLiteral("钢材库文件“%1”不存在").arg(QDir::toNativeSeparators(file)));
    if (const QString why = inputfile::check(file, inputfile::kLibraryLimit); !why.isEmpty())
        return fail(QStringLiteral("无法打开钢材库文件“%1”：%2").arg(QDir::toNativeSeparators(file), why));
    SteelLibrary lib;
    if (!lib.LoadSteelLibrary(file))
        return fail(lib.errorString());

    // Without actions the library is only listed; --json has an effect only on this listing.
    if (actions.empty()) {
        printOut(json ? listJson(lib) : listText(lib));
        std::fflush(stdout);
        return kExitOk;
    }

    // Every argument is checked before anything is written; the library is saved once at the end.
    for (Action& a : actions) {
        const QString why = checkAction(a);
        if (!why.isEmpty())
            return fail(why);
    }
    bool changed = false;
    QString report;
    // Type IDs and duplicates are checked here, against the library as the earlier actions of this
    // run left it. A failure returns before SaveSteelLibrary is called.
    for (const Action& a : actions) {
        const QStringList& v = a.args;
        if (a.op == Op::AddSpec) {
            if (const QString why = checkTypeId(v[0], lib); !why.isEmpty())
                return fail(why);
        }
        if (const QString why = duplicateOf(a, lib); !why.isEmpty())
            return fail(why);
        switch (a.op) {
        case Op::AddType: {
            QString id;
            if (!lib.appendSteelType(v[0], v[1], &id))
                return fail(lib.errorString());
            report += QStringLiteral("新增类型：ID %1，代号 %2，名称 %3\n").arg(id, v[0], v[1]);
            changed = true;
            break;
        }
        case Op::AddSpec:
            if (!lib.appendSteelSpec(v[0], v[1], v[2], v[3], v[4], v[5]))
                return fail(lib.errorString());
            report += QStringLiteral("新增规格：类型 ID %1，代号 %2，规格 %3，单重 %4 %5，表面积 %6\n")
                          .arg(v[0], v[1], v[2], v[3], v[4], v[5]);
            changed = true;
            break;
        case Op::AddGrade:
            if (!lib.appendSteelGrade(v[0], v[1]))
                return fail(lib.errorString());
            report += QStringLiteral("新增牌号：代号 %1，名称 %2\n").arg(v[0], v[1]);
            changed = true;
            break;
        // An export writes its own file and leaves `changed` as it was, so an export on its own
        // does not save the library and adds nothing to the report.
        case Op::Export:
            if (!lib.exportLibrary(v[0]))
                return fail(lib.errorString());
            break;
        case Op::Import: {
            SteelImportCounts n;
            if (!lib.importLibrary(v[0], &n))
                return fail(lib.errorString());
            report += steelImportReport(n) + QLatin1Char('\n');
            changed = true;
            break;
        }
        }
    }
    // The library is saved only when something was added or imported, and the report is printed
    // only after a successful save.
    if (changed && !lib.SaveSteelLibrary())
        return fail(lib.errorString());
    printOut(report);
    std::fflush(stdout);
    return kExitOk;
}

// Example: "3,2=12" gives eq 3, row 3, kind 2 and code "12". Without "=", eq is -1 and qMax keeps
// the split text empty, so there is one part instead of two and the argument is refused.
bool parsePickArg(const QString& spec, PickArg& pick, QString& error)
{
    const qsizetype eq = spec.indexOf(u'=');
    const QStringList rk = spec.left(qMax<qsizetype>(eq, 0)).split(u',');
    bool okRow = false;
    bool okKind = false;
    if (eq > 0 && rk.size() == 2) {
        pick.row = rk[0].trimmed().toInt(&okRow);
        pick.kind = rk[1].trimmed().toInt(&okKind);
    }
    if (!okRow || !okKind) {
        error = QStringLiteral("--pick“%1”有误，应为 行,种类=代号").arg(spec);
        return false;
    }
    // The kind must lie from pkType to pkGrade, which the message gives as 1 to 3.
    if (pick.kind < pkType || pick.kind > pkGrade) {
        error = QStringLiteral("--pick 的种类 %1 不对，应为 1（类型）、2（规格）或 3（牌号）").arg(pick.kind);
        return false;
    }
    if (pick.row < 1) {
        error = QStringLiteral("--pick 的行 %1 不是数据行（数据行从 1 数起）").arg(pick.row);
        return false;
    }
    // The code is compared untrimmed, as typed in the picker.
    pick.code = spec.mid(eq + 1);
    return true;
}

bool CliPicker::apply(grid::DataGrid& g, const PickArg& pick, QString& error)
{
    if (!m_lib) {
        m_lib.emplace();
        if (!m_lib->LoadSteelLibrary()) {
            error = m_lib->errorString();
            return false;
        }
    }
    // A damaged library refuses every pick, including the first one after it was loaded.
    if (m_lib->isDamaged()) {
        error = m_lib->errorString();
        return false;
    }
    if (pick.row >= g.rowCount()) {
        error = QStringLiteral("--pick 的行 %1 超出计算表（共 %2 行）").arg(pick.row).arg(g.rowCount());
        return false;
    }
    // The picker does not open on member and summary rows.
    const TRowKind kind = rowKind(g, pick.row);
    // Such a row is skipped with a message on standard error, but the method returns true, so the
    // command goes on with its remaining edits and picks.
    if (kind == rkMember || kind == rkSummary) {
        fail(QStringLiteral("--pick 第 %1 行是构件行或汇总行，选材窗口在这里不打开，未选取").arg(pick.row));
        return true;
    }
    // A specification belongs to the row's type: without one nothing can be found.
    const QString typeId = g.text(scSID, pick.row);
    // A specification is looked up under the row's type ID in scSID, so the row must have a type
    // picked before its specification.
    if (pick.kind == pkSpec && typeId.trimmed().isEmpty()) {
        error = QStringLiteral("--pick 第 %1 行还没有类型，先选类型（--pick %1,1=代号）再选规格").arg(pick.row);
        return false;
    }
    // The picker works on the current row, entered in the column of its kind.
    g.setCurrentCell(columnOfPickKind(pick.kind), pick.row);
    if (!ApplyPick(g, pick.row, *m_lib, pick.kind, pick.code)) {
        // An unknown code would leave the row without a unit weight, and so out of the summary.
        if (pick.kind == pkSpec)
            error = QStringLiteral("--pick 第 %1 行：钢材库中类型“%2”（ID %3）下没有代号为“%4”的规格")
                        .arg(pick.row)
                        .arg(g.text(scType, pick.row), typeId, pick.code);
        else
            error = QStringLiteral("--pick 第 %1 行：钢材库中没有代号为“%2”的%3")
                        .arg(pick.row)
                        .arg(pick.code, pick.kind == pkType ? QStringLiteral("类型") : QStringLiteral("牌号"));
        return false;
    }
    return true;
}

} // namespace cli
