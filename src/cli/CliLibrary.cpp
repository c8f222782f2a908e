#include "cli/CliLibrary.h"

#include "cli/CliCommands.h"
#include "platform/InputFile.h"
#include "platform/ProgramFolder.h"
#include "sheet/SheetLayout.h"
#include "sheet/SteelPick.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <vector>

namespace cli {

namespace {

void out(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

int fail(const QString& text)
{
    std::fputs(("varnek-cli: " + text + u'\n').toUtf8().constData(), stderr);
    return kExitUsage;
}

enum class Op { AddType, AddSpec, AddGrade, Export, Import };

struct Action {
    Op op;
    QStringList args;
};

int argCount(Op op)
{
    switch (op) {
    case Op::AddType:
    case Op::AddGrade: return 2;
    case Op::AddSpec: return 6;
    default: return 1;
    }
}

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
    return text.isEmpty() || (onlyChars(text, u".") && text.count(u'.') <= 1 && text != QLatin1String("."));
}

// The checks of the entry dialog: code and name present, the code in digits, unit weight
// and area in digits and points. Texts are trimmed as the dialog trims what was typed.
QString checkAction(Action& a)
{
    for (QString& s : a.args)
        s = s.trimmed();
    if (a.op == Op::Export || a.op == Op::Import)
        return a.args[0].isEmpty() ? QStringLiteral("文件名为空") : QString();
    const int code = a.op == Op::AddSpec ? 1 : 0;
    if (a.args[code].isEmpty() || a.args[code + 1].isEmpty())
        return QStringLiteral("参数输入不全：代号和名称不能为空");
    if (!onlyChars(a.args[code], u""))
        return QStringLiteral("代号“%1”只能由数字组成").arg(a.args[code]);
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
        o += u'"' + QLatin1String(name) + QLatin1String("\":") + jsonString(*value);
    }
    return o + u'}';
}

QString listJson(const SteelLibrary& lib)
{
    QStringList types, specs, grades;
    for (const SteelType& t : lib.steelTypes())
        types << jsonObject({{"ID", &t.ID}, {"SID", &t.SID}, {"Name", &t.Name}});
    for (const SteelSpec& s : lib.steelSpecs())
        specs << jsonObject({{"PID", &s.PID}, {"SID", &s.SID}, {"Spec", &s.Spec}, {"Heft", &s.Heft}, {"Units", &s.Units},
                             {"Area", &s.Area}});
    for (const SteelGrade& g : lib.steelGrades())
        grades << jsonObject({{"SID", &g.SID}, {"Name", &g.Name}});
    return QStringLiteral("{\"types\":[%1],\"specs\":[%2],\"grades\":[%3]}\n")
        .arg(types.join(u','), specs.join(u','), grades.join(u','));
}

QString listText(const SteelLibrary& lib)
{
    QString o = QStringLiteral("[types] ID SID Name\n");
    for (const SteelType& t : lib.steelTypes())
        o += QStringList{t.ID, t.SID, t.Name}.join(u'\t') + u'\n';
    o += QStringLiteral("[specs] PID SID Spec Heft Units Area\n");
    for (const SteelSpec& s : lib.steelSpecs())
        o += QStringList{s.PID, s.SID, s.Spec, s.Heft, s.Units, s.Area}.join(u'\t') + u'\n';
    o += QStringLiteral("[grades] SID Name\n");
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
            return fail(QStringLiteral("unknown option '%1'").arg(a));
        else if (file.isEmpty())
            file = a;
        else
            return fail(QStringLiteral("only one library file may be given"));
        if (op) {
            const int n = argCount(*op);
            if (i + n >= args.size())
                return fail(QStringLiteral("%1 needs %2 argument(s)").arg(a).arg(n));
            actions.push_back({*op, args.mid(i + 1, n)});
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

    if (actions.empty()) {
        out(json ? listJson(lib) : listText(lib));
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
    for (const Action& a : actions) {
        const QStringList& v = a.args;
        switch (a.op) {
        case Op::AddType: {
            QString id;
            if (!lib.appendSteelType(v[0], v[1], &id))
                return fail(lib.errorString());
            report += QStringLiteral("新增类型 ID %1\n").arg(id);
            changed = true;
            break;
        }
        case Op::AddSpec:
            if (const QString why = checkTypeId(v[0], lib); !why.isEmpty())
                return fail(why);
            if (!lib.appendSteelSpec(v[0], v[1], v[2], v[3], v[4], v[5]))
                return fail(lib.errorString());
            changed = true;
            break;
        case Op::AddGrade:
            if (!lib.appendSteelGrade(v[0], v[1]))
                return fail(lib.errorString());
            changed = true;
            break;
        case Op::Export:
            if (!lib.exportLibrary(v[0]))
                return fail(lib.errorString());
            break;
        case Op::Import: {
            SteelImportCounts n;
            if (!lib.importLibrary(v[0], &n))
                return fail(lib.errorString());
            report += QStringLiteral("导入类型 %1 个，规格 %2 个，牌号 %3 个\n").arg(n.types).arg(n.specs).arg(n.grades);
            changed = true;
            break;
        }
        }
    }
    if (changed && !lib.SaveSteelLibrary())
        return fail(lib.errorString());
    out(report);
    std::fflush(stdout);
    return kExitOk;
}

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
        error = QStringLiteral("malformed --pick '%1' (expected ROW,KIND=CODE)").arg(spec);
        return false;
    }
    if (pick.kind < pkType || pick.kind > pkGrade) {
        error = QStringLiteral("--pick kind %1 is not 1 (type), 2 (specification) or 3 (grade)").arg(pick.kind);
        return false;
    }
    if (pick.row < 1) {
        error = QStringLiteral("--pick row %1 is not a data row").arg(pick.row);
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
    if (m_lib->isDamaged()) {
        error = m_lib->errorString();
        return false;
    }
    if (pick.row >= g.rowCount()) {
        error = QStringLiteral("--pick row %1 is outside the sheet (%2 rows)").arg(pick.row).arg(g.rowCount());
        return false;
    }
    // The picker does not open on member and summary rows.
    const TRowKind kind = rowKind(g, pick.row);
    if (kind == rkMember || kind == rkSummary) {
        std::fputs(QStringLiteral("varnek-cli: --pick row %1 is a member or summary row; nothing picked\n").arg(pick.row).toUtf8().constData(), stderr);
        return true;
    }
    // The picker works on the current row, entered in the column of its kind.
    g.setCurrentCell(columnOfPickKind(pick.kind), pick.row);
    ApplyPick(g, pick.row, *m_lib, pick.kind, pick.code);
    return true;
}

} // namespace cli
