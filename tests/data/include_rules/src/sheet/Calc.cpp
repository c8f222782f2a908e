#include "Near.h"
#include "formula/FormulaText.h"
#include "steel/SteelLibrary.h"
#include "shell/AppOptions.h"
#include "platform/widgets/GridView.h"
  #  include <QtWidgets/QWidget>
#include <QtCore/QObject>
#include "sheet/paint/Picture.h"
