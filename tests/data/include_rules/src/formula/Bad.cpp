#include "formula/Own.h"
#include "sheet/SheetLayout.h"
#include <QString>
#include <QColor>
#include <vector>
