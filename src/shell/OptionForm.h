#pragma once

#include "platform/AppOptions.h"

#include <QString>

class IniFile;

// What the options dialog shows, as it holds it: the texts of its boxes, its check marks
// and its colours. The dialog reads Config.ini itself when it opens, so it shows what the
// file says now, and its OK writes every key it shows.
struct TOptionForm {
    bool autoSave = false;
    QString minutes = QStringLiteral("10");   // digits only
    bool saveHint = false;
    QString fontName = TAppOptions{}.FontName;
    QString fontSize = QString::number(TAppOptions{}.FontSize);
    int rowHigh = TAppOptions{}.RowHigh;
    bool cellAutoComplete = true;
    bool printColor = false;
    bool printDeh = false;
    bool printRep = false;
    grid::Color variable = TAppOptions{}.Variable;
    grid::Color amount = TAppOptions{}.Amount;
    grid::Color sum = TAppOptions{}.Sum;
    QString filePath;                         // may be empty
    bool createBak = false;

    friend bool operator==(const TOptionForm&, const TOptionForm&) = default;
};

// The dialog's values from Config.ini; a missing file gives the built-in values. A value
// the program could not use shows as its default, so OK never writes it back.
TOptionForm readOptionForm(const QString& iniPath);
// The keys the dialog's OK writes, every other line of the document left as it was.
void writeOptionForm(const TOptionForm& form, IniFile& ini);
// The options the program runs with after OK: the same as Config.ini reads as once the
// form is written (an auto-save interval of 0 is off, a folder that is not there is the
// program folder).
TAppOptions optionsFromForm(const TOptionForm& form);
