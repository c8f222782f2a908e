#pragma once

#include <QString>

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

} // namespace testsupport
