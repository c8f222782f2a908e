#include "shell/DocumentIO.h"
#include <QApplication>
