#include "platform/widgets/GridView.h"
#include "shell/widgets/TFrmMain.h"
#include <QWidget>
