#pragma once

#include "platform/grid/GridTypes.h"

#include <QString>

class IniFile;

// The user's options as Config.ini keeps them. These member values are the only
// defaults: a missing file, a missing key and a key that does not read all give them.
struct TAppOptions {
    int SaveTime = 0;            // auto-save minutes, 0 = off
    bool SaveHint = false;       // ask before each auto-save
    int RowHigh = 19;            // default row height in pixels
    QString FontName = QStringLiteral("宋体");
    int FontSize = 9;
    QString FilePath;            // initial folder of the document dialogs
    bool CreateBak = false;      // backup copies of opened and saved documents
    bool PrintColor = false;
    bool PrintRep = false;
    bool PrintDeh = false;
    bool CellAutoComplete = true;
    grid::Color Variable = 0x0000FF00;  // member rows
    grid::Color Amount = 0x0000FFFF;    // computed total weight / total area cells
    grid::Color Sum = 0x00F0CAA6;       // summary rows

    friend bool operator==(const TAppOptions&, const TAppOptions&) = default;
};

// What the program can use; a number outside its range reads as the default. The auto-save
// timer counts milliseconds in an int, the row height and font size are what a screen can show.
inline constexpr int kMaxSaveTime = 9999;      // minutes
inline constexpr int kMinRowHigh = 1;
inline constexpr int kMaxRowHigh = 500;        // pixels
inline constexpr int kMaxFontSize = 200;       // points

// Reads Config.ini (a missing file gives the defaults). FilePath falls back to the program
// folder when it names no existing folder.
void LoadOptions(TAppOptions& options, const QString& iniPath);
// The same from an INI document already read.
void readOptions(TAppOptions& options, const IniFile& ini);
// The options as keys of an INI document, every other line of it left as it was. With
// `since`, only the keys whose values differ from it are written.
void writeOptions(const TAppOptions& options, IniFile& ini, const TAppOptions* since = nullptr);
// "$00BBGGRR"; false for anything else.
bool parseColorText(const QString& text, grid::Color& out);
