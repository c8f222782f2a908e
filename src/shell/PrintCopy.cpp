/*
 * Builds the print copy of a sheet and exports it. BuildPrintGrid writes the sheet into an
 * in-memory document stream and reads it back into a second grid. It then trims the copy to the
 * cells in use, numbers the rows, applies PrintRep and PrintDeh and then the Report.ini fonts and
 * row heights, and fills the job. ExportSheet builds the same copy, gives white styles to the
 * cells GridPrintCellGetColor reports as white, and writes through the exchange format the path's
 * extension selects.
 */
#include "shell/PrintCopy.h"

#include "docfile/GridStream.h"
#include "platform/FileFormat.h"
#include "platform/IniFile.h"
#include "platform/grid/GridExtent.h"
#include "sheet/SheetFiles.h"
#include "sheet/SheetLayout.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

grid::GridFont fontOf(grid::GridFont f, const QString& name, int points)
{
    f.name = name;
    // Points become pixels at the logical resolution, and the +36 rounds to the nearest pixel: 10
    // points at 96 dpi give (960 + 36) / 72 = 13, stored as -13.
    f.height = -((points * grid::logicalDpi() + 36) / 72);
    return f;
}

} // namespace

TReportSettings LoadReportSettings(const QString& iniPath)
{
    TReportSettings s;
    IniFile ini;
    // A file that cannot be loaded leaves every field at its default.
    if (!ini.load(iniPath))
        return s;
    const QString page = QStringLiteral("PageInfo");
    const QString format = QStringLiteral("ReportFormat");
    s.Up = ini.intValue(page, QStringLiteral("Up"), s.Up);
    s.Down = ini.intValue(page, QStringLiteral("Down"), s.Down);
    s.Left = ini.intValue(page, QStringLiteral("Left"), s.Left);
    s.Right = ini.intValue(page, QStringLiteral("Right"), s.Right);
    s.Header = ini.intValue(page, QStringLiteral("Header"), s.Header);
    s.Footer = ini.intValue(page, QStringLiteral("Footer"), s.Footer);
    // Only 1 turns these three on. BordersLine and ExtendPrint default to 1 and are off only for
    // 0.
    s.CenterHorzAlign = ini.intValue(page, QStringLiteral("CenterHorzAlign"), 0) == 1;
    s.CenterVertAlign = ini.intValue(page, QStringLiteral("CenterVertAlign"), 0) == 1;
    s.Portrait = ini.intValue(page, QStringLiteral("Orientation"), 0) == 1;
    s.BordersLine = ini.intValue(page, QStringLiteral("BordersLine"), 1) != 0;
    s.ExtendPrint = ini.intValue(page, QStringLiteral("ExtendPrint"), 1) != 0;
    s.LineTwips = ini.intValue(page, QStringLiteral("LineTwips"), s.LineTwips);
    s.CaptionFont = ini.value(format, QStringLiteral("CaptionFont"), s.CaptionFont);
    s.CaptionSize = ini.intValue(format, QStringLiteral("CaptionSize"), s.CaptionSize);
    s.HeadFont = ini.value(format, QStringLiteral("HeadFont"), s.HeadFont);
    s.HeadSize = ini.intValue(format, QStringLiteral("HeadSize"), s.HeadSize);
    s.ContentFont = ini.value(format, QStringLiteral("ContentFont"), s.ContentFont);
    s.ContentSize = ini.intValue(format, QStringLiteral("ContentSize"), s.ContentSize);
    s.HeadRowHeight = ini.intValue(format, QStringLiteral("HeadRowHeight"), s.HeadRowHeight);
    s.ContentHeight = ini.intValue(format, QStringLiteral("ContentHeight"), s.ContentHeight);
    // A hand-edited value is kept within what a page can show: a margin past half an A3 sheet,
    // a line or a font inches wide or a row taller than a page would only make the painter
    // warn or print nothing.
    for (int* margin : {&s.Up, &s.Down, &s.Left, &s.Right, &s.Header, &s.Footer})
        *margin = std::clamp(*margin, 0, 200);
    s.LineTwips = std::min(s.LineTwips, 300);   // 0 or less keeps its meaning
    for (int* size : {&s.CaptionSize, &s.HeadSize, &s.ContentSize})
        *size = std::clamp(*size, 1, 400);
    for (int* height : {&s.HeadRowHeight, &s.ContentHeight})
        *height = std::clamp(*height, 1, 1000);
    return s;
}

void ApplyReportSettings(grid::DataGrid& g, const TReportSettings& s)
{
    // The whole grid takes the content font. The heading-row cells then get the heading font name
    // and size, keeping their other font attributes, and only the heading row gets its own height.
    g.setFont(fontOf(g.font(), s.ContentFont, s.ContentSize));
    if (g.rowCount() > 0) {
        for (int c = 0; c < g.colCount(); ++c)
            g.setCellFont(c, 0, fontOf(g.cellFont(c, 0), s.HeadFont, s.HeadSize));
        g.setRowHeight(0, s.HeadRowHeight);
    }
    g.setDefaultRowHeight(s.ContentHeight);
}

QString ReplaceOutsideBrackets(const QString& text, QChar ch, const QString& replacement)
{
    // By code points, so that a character outside the basic plane counts as one.
    const QList<uint> points = text.toUcs4();
    QString out;
    std::vector<QString> parts(size_t(points.size()));
    int depth = 0;
    // Scanning backwards raises the depth at a "]" before the text it closes is reached:
    // "2*[a*b]*3" with '*' gives "2×[a*b]×3". A "]" with no "[" to its left keeps everything to
    // its left as it is.
    for (qsizetype i = points.size() - 1; i >= 0; --i) {
        const uint u = points[i];
        if (u == ']')
            ++depth;
        else if (u == '[')
            --depth;
        if (depth == 0 && u == ch.unicode())
            parts[size_t(i)] = replacement;
        else
            parts[size_t(i)] = QString::fromUcs4(reinterpret_cast<const char32_t*>(&points[i]), 1);
    }
    for (const QString& p : parts)
        out += p;
    return out;
}

QString nothingToPrintMessage()
{
    return QStringLiteral("\"Varnek钢结构算量软件\"未发现可以打印的内容!");
}

bool BuildPrintGrid(const grid::DataGrid& sheet, grid::DataGrid& print, const TAppOptions& options,
                    const QString& caption, const QString& reportIniPath, TPrintJob& job, QString& error)
{
    // Through the document stream, so the copy has everything a saved document has.
    QByteArray bytes;
    {
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        QString why;
        if (!docfile::SaveToStream(sheet, out, &why)) {
            error = why;
            return false;
        }
    }
    {
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        QString why;
        // Any read status other than Ok fails the build with the reader's message.
        if (docfile::LoadFromStream(print, in, &why) != docfile::ReadStatus::Ok) {
            error = why;
            return false;
        }
    }
    print.beginUpdate();
    // A document may declare a million rows and thousands of columns and hold a few: the
    // printout and the workbook follow what it holds.
    const grid::GridExtent used = grid::usedExtent(print);
    print.setRowCount(used.rows);
    print.setColCount(used.cols);
    // 序号: the row number the sheet shows beside each row, also on the member rows that
    // remain alone on paper.
    for (int r = 1; r < print.rowCount(); ++r)
        print.setText(scNo, r, QString::number(r));
    print.setColAlign(scNo, grid::HAlign::Center);  // centred, as beside the sheet
    if (options.PrintRep) {
        for (int r = 1; r < print.rowCount(); ++r) {
            const QString& formula = print.text(scLengthFormula, r);
            if (formula.contains(u'*'))
                print.setText(scLengthFormula, r, ReplaceOutsideBrackets(formula, u'*', QStringLiteral("×")));
            const QString& count = print.text(scCountFormula, r);
            if (count.contains(u'/'))
                print.setText(scCountFormula, r, ReplaceOutsideBrackets(count, u'/', QStringLiteral("÷")));
        }
    }
    if (options.PrintDeh) {
        // From the bottom, deleting runs of rows at once: a long sheet stays linear.
        int r = print.rowCount() - 1;
        // Only rows whose part number is "*" survive, and each run of other rows goes in one
        // deleteRows call. E.g. with "*" on rows 2 and 5 of rows 1-5, rows 3-4 and then row 1 are
        // deleted. Going upwards keeps the indices still to visit valid.
        while (r >= 1) {
            if (print.text(scPartNo, r).trimmed() == QLatin1String("*")) {
                --r;
                continue;
            }
            int top = r;
            while (top - 1 >= 1 && print.text(scPartNo, top - 1).trimmed() != QLatin1String("*"))
                --top;
            print.deleteRows(top, r - top + 1);
            r = top - 1;
        }
    }
    print.endUpdate();
    const QString fileName = QFileInfo(caption).fileName();
    job = TPrintJob{};
    // Drops the last four characters: "bridge.VKD" gives "bridge", and a name shorter than four
    // characters gives an empty name.
    job.documentName = fileName.left(std::max<qsizetype>(0, fileName.size() - 4));
    job.headerLeft = QStringLiteral("工程名称：") + job.documentName;
    // The job's names are filled before this test, so the caller gets them even when nothing can
    // be printed. With only the heading row left, the copy is emptied of rows.
    if (print.rowCount() < 2) {
        print.reset(print.colCount(), 0);
        error = nothingToPrintMessage();
        return false;
    }
    job.report = LoadReportSettings(reportIniPath);
    ApplyReportSettings(print, job.report);
    error.clear();
    return true;
}

grid::Color GridPrintCellGetColor(const grid::DataGrid& g, int col, int row, const TAppOptions& options)
{
    if (!options.PrintColor || col == scTotalWeight)
        return grid::clWindow;
    return g.cellColor(col, row);
}

bool ExportSheet(const grid::DataGrid& sheet, const TAppOptions& options, const QString& caption,
                 const QString& reportIniPath, const QString& path, QString& error)
{
    sheetfiles::registerBuiltinFormats();
    SheetFileFormat* format = fileformats::formatForFile(path, SheetFileFormat::Write);
    // An unknown extension and a writable document format are refused alike; only exchange formats
    // are exported.
    if (!format || format->kind() != SheetFileFormat::Kind::Exchange) {
        error = fileformats::unknownTypeMessage(path, SheetFileFormat::Write, SheetFileFormat::Kind::Exchange);
        return false;
    }
    grid::DataGrid print;
    TPrintJob job;
    if (!BuildPrintGrid(sheet, print, options, caption, reportIniPath, job, error))
        return false;
    // The workbook gets the colours the printout shows; styles are mapped once each, not per cell.
    QHash<quint32, quint32> whiteOf;
    // Each style id is mapped once. A style that is already white is kept; any other gets one
    // added copy with a white background, which every cell using it then shares.
    auto white = [&](quint32 style) {
        auto it = whiteOf.constFind(style);
        if (it == whiteOf.constEnd()) {
            grid::GridStyle st = print.style(style);
            st.background = grid::clWindow;
            it = whiteOf.insert(style, print.style(style).background == grid::clWindow ? style : print.addStyle(st));
        }
        return *it;
    };
    for (int r = 0; r < print.rowCount(); ++r) {
        std::vector<grid::GridCell>& cells = print.mutableRow(r).cells;
        for (size_t c = 0; c < cells.size(); ++c) {
            // Cells with style 0 are left alone. Only cells whose printed colour is white are
            // remapped, so coloured cells keep their background when PrintColor is on.
            if (GridPrintCellGetColor(print, int(c), r, options) == grid::clWindow && cells[c].style)
                cells[c].style = white(cells[c].style);
        }
    }
    if (!format->write(print, path)) {
        error = format->errorString();
        return false;
    }
    return true;
}
