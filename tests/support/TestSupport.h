#pragma once

#include "platform/grid/DataGrid.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QTemporaryDir;

// Shared helpers for the tests.
namespace testsupport {

// Folder of the test fixtures (tests/data) and of the shipped data files (data/).
inline QString testData(const QString& name)
{
    return QStringLiteral(VARNEK_TEST_DATA "/") + name;
}
inline QString sourceData(const QString& name)
{
    return QStringLiteral(VARNEK_SOURCE_DATA "/") + name;
}
// The reference tables the shipped data comes from (may be absent outside the team's tree).
inline QString referenceData(const QString& name)
{
    return QStringLiteral(VARNEK_REFERENCE_DIR "/") + name;
}
// The folder the build puts the executables in.
inline QString binDir()
{
    return QStringLiteral(VARNEK_BIN_DIR);
}

// Makes `g` a grid whose cells name themselves as workbook cells: (0, 0) holds "A1", (2, 4) "C5".
void fillNamedCells(grid::DataGrid& g, int cols, int rows);

// What a run of varnek-cli did: its exit code (-1: it did not finish in time, -2: it
// crashed) and what it wrote.
struct CliRun {
    int code = -1;
    QString out;
    QString err;
};
// Runs a program; with `home`, that folder is its VARNEK_HOME.
CliRun runProgram(const QString& program, const QStringList& args, const QString& home = QString());
// Runs the varnek-cli of this build.
CliRun cli(const QStringList& args, const QString& home = QString());

// Writes `bytes` as the whole file; false when it could not.
bool writeFile(const QString& path, const QByteArray& bytes);
// The same into dir/name: the file's path, or an empty text when it could not be written.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes);
// The whole file, or nothing when it cannot be read.
QByteArray readFile(const QString& path);

// A saved document (.VKD bytes) whose DIMENSIONS record is changed to declare `rows` rows
// and `cols` columns, its cells left as they are: a small file that claims a huge sheet.
// Empty when the bytes have no such record.
QByteArray withDeclaredSize(QByteArray document, qint32 rows, qint32 cols);

} // namespace testsupport
