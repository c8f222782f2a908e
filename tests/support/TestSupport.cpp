/*
 * Shared test helpers: a grid filled with cell names, running a program and collecting what it
 * did, whole-file reads and writes, and patching the declared size in a saved document. runProgram
 * and cli share the CliRun result, whose code stays -1 when the program does not finish within two
 * minutes.
 */
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace testsupport {

void fillNamedCells(grid::DataGrid& g, int cols, int rows)
{
    // reset comes first so cells of an earlier size go; column c, row r then gets the letter 'A' +
    // c and the number r + 1.
    g.reset(cols, rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            g.setText(c, r, QString(QChar(u'A' + c)) + QString::number(r + 1));
}

CliRun runProgram(const QString& program, const QStringList& args, const QString& home)
{
    QProcess p;
    if (!home.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VARNEK_HOME"), home);
        p.setProcessEnvironment(env);
    }
    p.start(program, args);
    CliRun r;
    // Two minutes; a longer run returns code -1 and empty texts.
    if (!p.waitForFinished(120000))
        return r;
    // When the program crashed its exit code means nothing, so -2 stands in its place.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

CliRun cli(const QStringList& args, const QString& home)
{
    return runProgram(binDir() + QStringLiteral("/varnek-cli"), args, home);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A short write counts as failure too.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    return writeFile(path, bytes) ? path : QString();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray withDeclaredSize(QByteArray doc, qint32 rows, qint32 cols)
{
    // Little-endian 16-bit read; the mask through quint8 keeps high bytes from sign-extending.
    auto u16 = [&doc](qsizetype at) { return int(quint8(doc[at])) | int(quint8(doc[at + 1])) << 8; };
    auto put32 = [&doc](qsizetype at, qint32 v) {
        for (int i = 0; i < 4; ++i)
            doc[at + i] = char((quint32(v) >> (8 * i)) & 0xFF);
    };
    // Records: 16-bit id, 16-bit length, body; DIMENSIONS (0x0200) of a current document is
    // fixed rows, last row, fixed columns, last column, 32 bits each.
    for (qsizetype at = 0; at + 4 <= doc.size(); at += 4 + u16(at + 2)) {
        // Only a 16-byte body lying wholly inside the array is patched: the last row at body
        // offset 4 (at + 8) and the last column at body offset 12 (at + 16), each a count minus
        // one, so rows 1000 writes 999.
        if (u16(at) == 0x0200 && u16(at + 2) == 16 && at + 20 <= doc.size()) {
            put32(at + 8, rows - 1);
            put32(at + 16, cols - 1);
            return doc;
        }
    }
    return {};
}

} // namespace testsupport
