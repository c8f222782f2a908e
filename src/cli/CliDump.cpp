// varnek-cli dump FILE: lists the records of a document, for diagnosing files.

#include "cli/CliCommands.h"

#include "docfile/RecordDump.h"

#include <QFile>

#include <cstdio>

namespace cli {

int runDump(const QStringList& args)
{
    if (args.size() != 1) {
        std::fputs("varnek-cli: dump needs exactly one file\n", stderr);
        return kExitUsage;
    }
    QFile f(args.front());
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "varnek-cli: cannot open '%s': %s\n", args.front().toUtf8().constData(),
                     f.errorString().toUtf8().constData());
        return kExitUsage;
    }
    QString damage;
    const QStringList lines = docfile::dumpRecords(f.readAll(), &damage);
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
