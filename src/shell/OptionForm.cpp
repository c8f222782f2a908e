/*
 * Converts Config.ini into the options dialog's form, and the form into the options the program
 * runs with. readOptionForm takes the numeric values through readOptions, the same reader start-up
 * uses, while flags and colours come straight from their keys. writeOptionForm sets only the keys
 * the dialog owns. optionsFromForm passes the form through an in-memory IniFile and readOptions,
 * so the live options match what the next start reads.
 */
#include "shell/OptionForm.h"

#include "platform/IniFile.h"

#include <QFileInfo>

namespace {
const QString kSystem = QStringLiteral("System");
const QString kColor = QStringLiteral("Color");

bool isOne(const IniFile& ini, const char* key)
{
    // Only the exact text "1" counts as on. A missing key reads as "0", and texts such as "true"
    // or "2" are off too.
    return ini.value(kSystem, QLatin1String(key), QStringLiteral("0")) == QLatin1String("1");
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

grid::Color colorOr(const IniFile& ini, const char* key, grid::Color def)
{
    grid::Color c = def;
    // A colour text that does not parse falls back to the caller's default.
    return parseColorText(ini.value(kColor, QLatin1String(key)), c) ? c : def;
}
} // namespace

TOptionForm readOptionForm(const QString& iniPath)
{
    TOptionForm f;
    IniFile ini;
    if (!QFileInfo::exists(iniPath) || !ini.load(iniPath))
        return f;

    // The numbers as the program reads them at start-up, so the dialog shows what is in effect.
    TAppOptions o;
    readOptions(o, ini);
    f.rowHigh = o.RowHigh;
    f.fontName = o.FontName;
    f.fontSize = QString::number(o.FontSize);
    f.filePath = ini.value(kSystem, QStringLiteral("FilePath"));
    f.printColor = isOne(ini, "PrintColor");
    f.printRep = isOne(ini, "PrintRep");
    f.printDeh = isOne(ini, "PrintDeh");
    f.saveHint = isOne(ini, "SaveHint");
    f.createBak = isOne(ini, "CreateBak");
    f.cellAutoComplete = o.CellAutoComplete;
    f.variable = colorOr(ini, "Variable", f.variable);
    f.amount = colorOr(ini, "Amount", f.amount);
    f.sum = colorOr(ini, "Sum", f.sum);
    // Auto-save is on exactly when the file names an interval the program runs with.
    f.autoSave = o.SaveTime >= 1;
    // With auto-save off, the box still shows 10, the value it starts from.
    f.minutes = f.autoSave ? QString::number(o.SaveTime) : QStringLiteral("10");
    return f;
}

void writeOptionForm(const TOptionForm& f, IniFile& ini)
{
    ini.setValue(kSystem, QStringLiteral("RowHigh"), QString::number(f.rowHigh));
    ini.setValue(kSystem, QStringLiteral("FontName"), f.fontName);
    ini.setValue(kSystem, QStringLiteral("FontSize"), f.fontSize);
    ini.setValue(kSystem, QStringLiteral("FilePath"), f.filePath);
    // Off is written as an empty SaveTime rather than 0, and the minutes text goes out unchanged.
    ini.setValue(kSystem, QStringLiteral("SaveTime"), f.autoSave ? f.minutes : QString());
    ini.setValue(kSystem, QStringLiteral("SaveHint"), flag(f.saveHint));
    ini.setValue(kSystem, QStringLiteral("PrintColor"), flag(f.printColor));
    ini.setValue(kSystem, QStringLiteral("PrintRep"), flag(f.printRep));
    ini.setValue(kSystem, QStringLiteral("PrintDeh"), flag(f.printDeh));
    ini.setValue(kSystem, QStringLiteral("CreateBak"), flag(f.createBak));
    ini.setValue(kSystem, QStringLiteral("CellAutoComplete"), flag(f.cellAutoComplete));
    ini.setValue(kColor, QStringLiteral("Variable"), grid::colorToText(f.variable));
    ini.setValue(kColor, QStringLiteral("Amount"), grid::colorToText(f.amount));
    ini.setValue(kColor, QStringLiteral("Sum"), grid::colorToText(f.sum));
}

TAppOptions optionsFromForm(const TOptionForm& form)
{
    // Read back from the keys OK writes: the running program and the next start agree.
    IniFile ini;
    writeOptionForm(form, ini);
    TAppOptions o;
    readOptions(o, ini);
    return o;
}
