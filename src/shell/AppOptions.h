#pragma once

#include "platform/grid/GridTypes.h"

#include <QString>

// The process-wide options. Loaded at start-up from Config.ini; until then (and in
// tools and tests) the defaults below apply.
struct TAppOptions {
    int SaveTime = 0;            // auto-save minutes, 0 = off
    bool SaveHint = true;
    int RowHigh = 19;            // default row height in pixels
    QString FontName = QStringLiteral("宋体");
    int FontSize = 9;
    QString FilePath;            // initial folder of the document dialogs
    bool CreateBak = true;
    bool PrintColor = false;
    bool PrintRep = false;
    bool PrintDeh = false;
    bool CellAutoComplete = false;
    grid::Color Variable = 0x0000FF00;  // member rows
    grid::Color Amount = 0x0000FFFF;    // computed total weight / total area cells
    grid::Color Sum = 0x00F0CAA6;       // summary rows
};

extern TAppOptions AppOptions;

// Reads Config.ini (reading only; a missing file gives the start-up defaults). FilePath
// falls back to the program folder when it names no existing folder.
void LoadOptions(TAppOptions& options, const QString& iniPath);
// "$00BBGGRR"; false for anything else.
bool parseColorText(const QString& text, grid::Color& out);

// The screen height in pixels, noted when the main window is created (places popups).
extern int ScreenHeight;
