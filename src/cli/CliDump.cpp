// varnek-cli dump FILE: lists the records of a document, for diagnosing files.

#include "cli/CliCommands.h"

#include "docfile/RecordDump.h"
#include "docfile/RecordIds.h"
#include "platform/ByteIo.h"
#include "platform/FileFormat.h"
#include "platform/InputFile.h"

#include <QFile>

namespace cli {

int runDump(const QStringList& args)
{
    if (wantsHelp(args))
        return printUsage();
    if (args.size() != 1)
        return fail(QStringLiteral("dump 需要一个文档（只能一个）"));
    const QString path = args.front();
    QByteArray bytes;
    QString why;
    if (!inputfile::readAll(path, inputfile::kDocumentLimit, bytes, &why))
        return fail(QStringLiteral("无法打开文件“%1”：%2").arg(path, why));
    // A document starts with a BOF; anything else (a CSV, a picture) would be listed as
    // records made up of its text, so it is refused before a line is printed.
    qint64 pos = 0;
    byteio::Body first;
    const auto frame = byteio::nextRecord(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size(), pos, first);
    if (frame == byteio::Frame::Ok && first.id != docfile::rec::BOF) {
        return fail(QStringLiteral("文件“%1”不是文档：第一个记录是 0x%2，不是 BOF（0x0809）")
                        .arg(path, QString::number(first.id, 16).toUpper().rightJustified(4, u'0')),
                    kExitDamaged);
    }
    QString damage;
    const QStringList lines = docfile::dumpRecords(bytes, &damage);
    for (const QString& line : lines)
        printOut(line + u'\n');
    if (!damage.isEmpty()) {
        printErr(damage);
        return kExitDamaged;
    }
    return kExitOk;
}

} // namespace cli
