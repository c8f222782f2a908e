#include "shell/widgets/TFrmMain.h"
#include <QApplication>
