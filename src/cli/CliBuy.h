#pragma once

#include <QStringList>

namespace cli {

// varnek-cli buy: the buy list of a sheet, or of a plain list of pieces (--pieces).
int runBuy(const QStringList& args);

} // namespace cli
