/*
 * Reads the program options from an INI file into a TAppOptions. Every field starts from a
 * built-in value, and values from the file's system and Color sections override these when the
 * file exists and loads. Colour entries are a dollar sign followed by eight hex digits and are
 * parsed by parseColorText. The globals AppOptions and ScreenHeight are defined here, and
 * ScreenHeight starts at 0.
 */
#include "shell/AppOptions.h"

#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

TAppOptions AppOptions;
int ScreenHeight = 0;

// Accepts, after trimming, exactly a '$' and eight hex digits. For example, "$0000FF00" gives
// 0x0000FF00, while "$FF00" fails on length. On failure out is left unchanged.
bool parseColorText(const QString& text, grid::Color& out)
{
    const QString t = text.trimmed();
    if (t.size() != 9 || !t.startsWith(u'$'))
        return false;
    bool ok = false;
    const uint v = t.mid(1).toUInt(&ok, 16);
    if (!ok)
        return false;
    out = v;
    return true;
}

void LoadOptions(TAppOptions& o, const QString& iniPath)
{
    // Colours are set first because a missing or malformed colour entry leaves parseColorText
    // without effect, and these values then stand.
    o.Variable = 0x0000FF00;
    o.Amount = 0x0000FFFF;
    o.Sum = 0x00F0CAA6;
    // Without a file these keep their empty start values; the file's defaults match.
    o.SaveTime = 0;
    o.SaveHint = false;
    o.CreateBak = false;
    o.FilePath.clear();

    IniFile ini;
    // An unreadable file counts as absent, so every field takes the else branch's built-in values.
    const bool present = QFileInfo::exists(iniPath) && ini.load(iniPath);
    const QString sys = QStringLiteral("system");
    if (present) {
        o.SaveTime = ini.intValue(sys, QStringLiteral("SaveTime"), 0);
        // These flags are true only for exactly 1; a stored 2 reads as false.
        o.SaveHint = ini.intValue(sys, QStringLiteral("SaveHint"), 0) == 1;
        o.RowHigh = ini.intValue(sys, QStringLiteral("RowHigh"), 19);
        o.FontName = ini.value(sys, QStringLiteral("FontName"), QStringLiteral("宋体"));
        o.FontSize = ini.intValue(sys, QStringLiteral("FontSize"), 9);
        o.FilePath = ini.value(sys, QStringLiteral("FilePath"));
        o.CreateBak = ini.intValue(sys, QStringLiteral("CreateBak"), 0) == 1;
        // This flag is compared as text against "1", so a stored "01" reads as false.
        o.PrintColor = ini.value(sys, QStringLiteral("PrintColor"), QStringLiteral("0")) == QLatin1String("1");
        o.PrintRep = ini.intValue(sys, QStringLiteral("PrintRep"), 0) == 1;
        o.PrintDeh = ini.intValue(sys, QStringLiteral("PrintDeh"), 0) == 1;
        // Auto-completion is the one flag that defaults to on when its key is missing.
        o.CellAutoComplete = ini.intValue(sys, QStringLiteral("CellAutoComplete"), 1) == 1;
        const QString color = QStringLiteral("Color");
        parseColorText(ini.value(color, QStringLiteral("Variable"), QStringLiteral("$0000FF00")), o.Variable);
        parseColorText(ini.value(color, QStringLiteral("Amount"), QStringLiteral("$0000FFFF")), o.Amount);
        parseColorText(ini.value(color, QStringLiteral("Sum"), QStringLiteral("$00F0CAA6")), o.Sum);
    } else {
        o.RowHigh = 19;
        o.FontName = QStringLiteral("宋体");
        o.FontSize = 9;
        o.PrintColor = false;
        o.PrintRep = false;
        o.PrintDeh = false;
        o.CellAutoComplete = true;
    }
    // A missing or nonexistent folder falls back to the program folder, as an absolute path ending
    // in '/'.
    if (o.FilePath.isEmpty() || !QFileInfo(o.FilePath).isDir())
        o.FilePath = QDir(programFolder()).absolutePath() + u'/';
}
