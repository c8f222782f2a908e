#pragma once

#include "shell/PrintCopy.h"

#include <QString>

// Writing Report.ini, as the page setup dialog does. The reader is LoadReportSettings.

// What the page setup dialog hands over: the page keys as its spin boxes hold them
// (written as integers), the format keys as typed (written as they are, so a size of
// "10.5" is kept and reads as the default at the next printout).
struct TPageSetupValues {
    double Up = 10;
    double Down = 6;
    double Left = 13;
    double Right = 13;
    double Header = 13;
    double Footer = 6;
    bool CenterHorzAlign = false;
    bool CenterVertAlign = false;
    bool Portrait = false;
    bool BordersLine = true;
    bool ExtendPrint = true;
    double LineTwips = 4;
    QString CaptionFont = QStringLiteral("黑体");
    QString CaptionSize = QStringLiteral("14");
    QString HeadFont = QStringLiteral("宋体");
    QString HeadSize = QStringLiteral("10");
    QString ContentFont = QStringLiteral("宋体");
    QString ContentSize = QStringLiteral("10");
    QString HeadRowHeight = QStringLiteral("21");
    QString ContentHeight = QStringLiteral("20");
};

// The values the dialog shows for a Report.ini as a printout reads it.
TPageSetupValues pageSetupValues(const TReportSettings& settings);

// Writes every key of both sections into `iniPath`: margins truncated toward zero, the
// flags as 1 or 0, LineTwips at least 1. Keys, sections and comments the file holds besides
// are kept. Atomic; false with a Chinese reason when the file could not be read or written.
bool SaveReportSettings(const QString& iniPath, const TPageSetupValues& values, QString& error);
