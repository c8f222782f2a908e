// Any bytes as Config.ini and as Report.ini: the options read must be what the program can
// use and read back the same once written; the print layout must be what a page can show.

#include "platform/AppOptions.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"
#include "shell/PrintCopy.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    IniFile ini;
    ini.parse(textcodec::fromGbk(bytes));
    TAppOptions options;
    readOptions(options, ini);
    if (options.SaveTime < 0 || options.SaveTime > kMaxSaveTime || options.RowHigh < kMinRowHigh
        || options.RowHigh > kMaxRowHigh || options.FontSize > kMaxFontSize)
        __builtin_trap();
    // Written into the same document (its other lines kept) and read again: the same options.
    writeOptions(options, ini);
    const QString text = ini.toText();
    if (text.size() > 2 * (bytes.size() + 1024))
        __builtin_trap();
    IniFile again;
    again.parse(text);
    TAppOptions back;
    readOptions(back, again);
    // A line break inside a text cannot stand in a line of the file and is dropped on the
    // write; everything else reads back as it was, and a second round changes nothing.
    auto oneLine = [](TAppOptions o) {
        for (QString* t : {&o.FontName, &o.FilePath}) {
            t->remove(u'\r');
            t->remove(u'\n');
        }
        return o;
    };
    if (!(oneLine(back) == oneLine(options)))
        __builtin_trap();
    IniFile second;
    writeOptions(back, second);
    IniFile secondRead;
    secondRead.parse(second.toText());
    TAppOptions stable;
    readOptions(stable, secondRead);
    if (!(stable == back))
        __builtin_trap();

    // Report.ini is read from a file; one per process, in memory where the system has it.
    static const QString path = QDir(QFile::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm") : QDir::tempPath())
                                    .filePath(QStringLiteral("fuzz_settings-%1.ini").arg(QCoreApplication::applicationPid()));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return 0;
    f.close();
    const TReportSettings s = LoadReportSettings(path);
    for (int margin : {s.Up, s.Down, s.Left, s.Right, s.Header, s.Footer})
        if (margin < 0 || margin > 200)
            __builtin_trap();
    if (s.LineTwips > 300)
        __builtin_trap();
    for (int v : {s.CaptionSize, s.HeadSize, s.ContentSize})
        if (v < 1 || v > 400)
            __builtin_trap();
    for (int v : {s.HeadRowHeight, s.ContentHeight})
        if (v < 1 || v > 1000)
            __builtin_trap();
    return 0;
}
