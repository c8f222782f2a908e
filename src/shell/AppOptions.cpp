#include "shell/AppOptions.h"

TAppOptions AppOptions;
