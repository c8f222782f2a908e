// varnek-cli dump FILE: lists the records of a document, for diagnosing files.

#include "cli/CliCommands.h"

#include "docfile/RecordDump.h"
#include "docfile/RecordIds.h"
#include "platform/ByteIo.h"
#include "platform/FileFormat.h"
#include "platform/InputFile.h"

#include <QFile>

#include <cstdio>

namespace cli {

namespace {

void printErr(const QString& text)
{
    std::fprintf(stderr, "varnek-cli: %s\n", text.toUtf8().constData());
}

} // namespace

int runDump(const QStringList& args)
{
    if (wantsHelp(args))
        return printUsage();
    if (args.size() != 1) {
        printErr(QStringLiteral("dump needs exactly one file"));
        return kExitUsage;
    }
    const QString path = args.front();
    QByteArray bytes;
    QString why;
    if (!inputfile::readAll(path, inputfile::kDocumentLimit, bytes, &why)) {
        printErr(QStringLiteral("无法打开文件“%1”：%2").arg(path, why));
        return kExitUsage;
    }
    // A document starts with a BOF; anything else (a CSV, a picture) would be listed as
    // records made up of its text, so it is refused before a line is printed.
    qint64 pos = 0;
    byteio::Body first;
    const auto frame = byteio::nextRecord(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size(), pos, first);
    if (frame == byteio::Frame::Ok && first.id != docfile::rec::BOF) {
        printErr(QStringLiteral("文件“%1”不是文档：第一个记录是 0x%2，不是 BOF（0x0809）")
                     .arg(path, QString::number(first.id, 16).toUpper().rightJustified(4, u'0')));
        return kExitDamaged;
    }
    QString damage;
    const QStringList lines = docfile::dumpRecords(bytes, &damage);
    for (const QString& line : lines) {
        std::fputs(line.toUtf8().constData(), stdout);
        std::fputc('\n', stdout);
    }
    if (!damage.isEmpty()) {
        std::fprintf(stderr, "%s\n", damage.toUtf8().constData());
        return kExitDamaged;
    }
    return kExitOk;
}

} // namespace cli
