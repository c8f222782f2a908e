/*
 * Moves page setup values between the printout's settings and Report.ini. pageSetupValues turns
 * read settings into the dialog's form, with the numbers as text. SaveReportSettings merges those
 * values into the file's PageInfo and ReportFormat sections. It loads the existing file first, so
 * only the keys it sets change, and then writes everything back in one save.
 */
#include "shell/ReportIni.h"

#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// Clamps to ±1e9, then drops the fraction toward zero: 12.7 gives "12" and -3.9 gives "-3".
QString truncated(double v)
{
    // Spin boxes hold whole numbers of any size we offer; the clamp keeps a stray value in int.
    return QString::number(qint64(std::trunc(std::clamp(v, -1e9, 1e9))));
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

TPageSetupValues pageSetupValues(const TReportSettings& s)
{
    TPageSetupValues v;
    v.Up = s.Up;
    v.Down = s.Down;
    v.Left = s.Left;
    v.Right = s.Right;
    v.Header = s.Header;
    v.Footer = s.Footer;
    v.CenterHorzAlign = s.CenterHorzAlign;
    v.CenterVertAlign = s.CenterVertAlign;
    v.Portrait = s.Portrait;
    v.BordersLine = s.BordersLine;
    v.ExtendPrint = s.ExtendPrint;
    v.LineTwips = s.LineTwips;
    v.CaptionFont = s.CaptionFont;
    // The numeric sizes and heights become their decimal text, the form in which the dialog edits
    // them.
    v.CaptionSize = QString::number(s.CaptionSize);
    v.HeadFont = s.HeadFont;
    v.HeadSize = QString::number(s.HeadSize);
    v.ContentFont = s.ContentFont;
    v.ContentSize = QString::number(s.ContentSize);
    v.HeadRowHeight = QString::number(s.HeadRowHeight);
    v.ContentHeight = QString::number(s.ContentHeight);
    return v;
}

bool SaveReportSettings(const QString& iniPath, const TPageSetupValues& v, QString& error)
{
    // A missing file starts from an empty IniFile, so only the keys below end up in it.
    IniFile ini;
    // A file that is there but cannot be read is never replaced by our keys alone.
    if (QFileInfo::exists(iniPath) && !ini.load(iniPath)) {
        error = QStringLiteral("无法读取文件“%1”").arg(QDir::toNativeSeparators(iniPath));
        return false;
    }
    const QString page = QStringLiteral("PageInfo");
    ini.setValue(page, QStringLiteral("Up"), truncated(v.Up));
    ini.setValue(page, QStringLiteral("Down"), truncated(v.Down));
    ini.setValue(page, QStringLiteral("Left"), truncated(v.Left));
    ini.setValue(page, QStringLiteral("Right"), truncated(v.Right));
    ini.setValue(page, QStringLiteral("Header"), truncated(v.Header));
    ini.setValue(page, QStringLiteral("Footer"), truncated(v.Footer));
    ini.setValue(page, QStringLiteral("CenterHorzAlign"), flag(v.CenterHorzAlign));
    ini.setValue(page, QStringLiteral("CenterVertAlign"), flag(v.CenterVertAlign));
    // Orientation is written as 1 for portrait and 0 for landscape.
    ini.setValue(page, QStringLiteral("Orientation"), flag(v.Portrait));
    ini.setValue(page, QStringLiteral("BordersLine"), flag(v.BordersLine));
    ini.setValue(page, QStringLiteral("ExtendPrint"), flag(v.ExtendPrint));
    // A LineTwips below 1, NaN included, is written as "1"; 4.9 becomes "4" and 0.5 becomes "1".
    ini.setValue(page, QStringLiteral("LineTwips"), v.LineTwips >= 1 ? truncated(v.LineTwips) : QStringLiteral("1"));
    const QString format = QStringLiteral("ReportFormat");
    // The format values go in unchanged, with no check that they are numbers.
    ini.setValue(format, QStringLiteral("CaptionFont"), v.CaptionFont);
    ini.setValue(format, QStringLiteral("CaptionSize"), v.CaptionSize);
    ini.setValue(format, QStringLiteral("HeadFont"), v.HeadFont);
    ini.setValue(format, QStringLiteral("HeadSize"), v.HeadSize);
    ini.setValue(format, QStringLiteral("ContentFont"), v.ContentFont);
    ini.setValue(format, QStringLiteral("ContentSize"), v.ContentSize);
    ini.setValue(format, QStringLiteral("HeadRowHeight"), v.HeadRowHeight);
    ini.setValue(format, QStringLiteral("ContentHeight"), v.ContentHeight);
    QString why;
    if (!ini.save(iniPath, &why)) {
        error = QStringLiteral("无法保存文件“%1”：%2").arg(QDir::toNativeSeparators(iniPath), why);
        return false;
    }
    // Emptied on success, so the caller never sees an earlier failure's text.
    error.clear();
    return true;
}
