#include "sheet/paint/Picture.h"
#include "platform/widgets/GridPainter.h"
#include "platform/widgets/GridView.h"
#include <QPainter>
#include <QWidget>
