#pragma once

#include <QString>

// The folder every data file of the program is found in: the executable's folder, or
// the folder named by the environment variable VARNEK_HOME when it is set.
QString programFolder();
// A file of the program folder by name.
QString programFile(const QString& name);
