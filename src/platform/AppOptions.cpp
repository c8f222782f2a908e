/*
 * Moves application options between a TAppOptions value and an IniFile with a System and a Color
 * section. readOptions starts from a default TAppOptions and takes each stored value only when it
 * reads and is usable, so a missing or bad key keeps its default. LoadOptions reads the file only
 * if it exists, then hands over to readOptions. writeOptions writes every field, or, given an
 * earlier snapshot, only the fields that differ from it.
 */
#include "platform/AppOptions.h"

#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kSystem = QStringLiteral("System");
const QString kColor = QStringLiteral("Color");

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// A number the program cannot use (a row height of 0, an interval that overflows the
// timer) is no better than one that does not read.
int inRange(int value, int low, int high, int def)
{
    // Both bounds are inclusive; for example value 0 with low 1 gives def.
    return value >= low && value <= high ? value : def;
}
} // namespace

bool parseColorText(const QString& text, grid::Color& out)
{
    const QString t = text.trimmed();
    // Nine characters after trimming means '$' plus exactly eight hex digits; on any failure out
    // is left untouched, so the caller's default survives.
    if (t.size() != 9 || !t.startsWith(u'$'))
        return false;
    bool ok = false;
    // Eight hex digits fit a 32-bit uint, so ok is false only for characters that are not hex.
    const uint v = t.mid(1).toUInt(&ok, 16);
    if (!ok)
        return false;
    out = v;
    return true;
}

void LoadOptions(TAppOptions& o, const QString& iniPath)
{
    IniFile ini;
    if (QFileInfo::exists(iniPath))
        ini.load(iniPath);
    readOptions(o, ini);
}

void readOptions(TAppOptions& o, const IniFile& ini)
{
    const TAppOptions d;
    // Resetting first means fields with no key here, and colors that fail to parse, keep their
    // defaults.
    o = d;
    o.SaveTime = inRange(ini.intValue(kSystem, QStringLiteral("SaveTime"), d.SaveTime), 0, kMaxSaveTime, d.SaveTime);
    // Only exactly 1 turns the flag on; any other number reads as off.
    o.SaveHint = ini.intValue(kSystem, QStringLiteral("SaveHint"), 0) == 1;
    o.RowHigh = inRange(ini.intValue(kSystem, QStringLiteral("RowHigh"), d.RowHigh), kMinRowHigh, kMaxRowHigh, d.RowHigh);
    o.FontName = ini.value(kSystem, QStringLiteral("FontName"));
    if (o.FontName.isEmpty())
        o.FontName = d.FontName;
    o.FontSize = inRange(ini.intValue(kSystem, QStringLiteral("FontSize"), d.FontSize), 1, kMaxFontSize, d.FontSize);
    o.FilePath = ini.value(kSystem, QStringLiteral("FilePath"));
    o.CreateBak = ini.intValue(kSystem, QStringLiteral("CreateBak"), 0) == 1;
    // Compared as text, so only the exact string "1" turns it on.
    o.PrintColor = ini.value(kSystem, QStringLiteral("PrintColor"), QStringLiteral("0")) == QLatin1String("1");
    o.PrintRep = ini.intValue(kSystem, QStringLiteral("PrintRep"), 0) == 1;
    o.PrintDeh = ini.intValue(kSystem, QStringLiteral("PrintDeh"), 0) == 1;
    // Only 0 turns it off; any other number is no setting and reads as the default, on.
    o.CellAutoComplete = ini.intValue(kSystem, QStringLiteral("CellAutoComplete"), 1) != 0;
    parseColorText(ini.value(kColor, QStringLiteral("Variable")), o.Variable);
    parseColorText(ini.value(kColor, QStringLiteral("Amount")), o.Amount);
    parseColorText(ini.value(kColor, QStringLiteral("Sum")), o.Sum);
    // An empty path or one that is not an existing directory falls back to the program folder,
    // with a trailing slash.
    if (o.FilePath.isEmpty() || !QFileInfo(o.FilePath).isDir())
        o.FilePath = QDir(programFolder()).absolutePath() + u'/';
}

void writeOptions(const TAppOptions& o, IniFile& ini, const TAppOptions* since)
{
    // With since null every field is written; otherwise unchanged fields leave their existing ini
    // entries alone.
    auto put = [&](const QString& section, const char* key, auto member, auto toText) {
        if (!since || o.*member != since->*member)
            ini.setValue(section, QLatin1String(key), toText(o.*member));
    };
    auto number = [](int v) { return QString::number(v); };
    auto text = [](const QString& v) { return v; };
    auto color = [](grid::Color v) { return grid::colorToText(v); };
    put(kSystem, "RowHigh", &TAppOptions::RowHigh, number);
    put(kSystem, "FontName", &TAppOptions::FontName, text);
    put(kSystem, "FontSize", &TAppOptions::FontSize, number);
    put(kSystem, "FilePath", &TAppOptions::FilePath, text);
    put(kSystem, "SaveTime", &TAppOptions::SaveTime, number);
    put(kSystem, "SaveHint", &TAppOptions::SaveHint, flag);
    put(kSystem, "PrintColor", &TAppOptions::PrintColor, flag);
    put(kSystem, "PrintRep", &TAppOptions::PrintRep, flag);
    put(kSystem, "PrintDeh", &TAppOptions::PrintDeh, flag);
    put(kSystem, "CreateBak", &TAppOptions::CreateBak, flag);
    put(kSystem, "CellAutoComplete", &TAppOptions::CellAutoComplete, flag);
    put(kColor, "Variable", &TAppOptions::Variable, color);
    put(kColor, "Amount", &TAppOptions::Amount, color);
    put(kColor, "Sum", &TAppOptions::Sum, color);
}
