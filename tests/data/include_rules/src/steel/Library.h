#include "sheet/SheetLayout.h"
#include "summary/Totals.h"
