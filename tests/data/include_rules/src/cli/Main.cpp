#include "shell/DocumentIO.h"
#include <QApplication>
#include "platform/widgets/GridPainter.h"
#include "platform/widgets/GridView.h"
#include "sheet/paint/Picture.h"
